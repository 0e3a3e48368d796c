#include "QMSEGetSetPrefs.h"

#include "DorvelFileBytes.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "KXSQLSharedUtils.h"
#include "StreamUtil.h"
#include "StringUtils.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

PMString SelectedSettings;
bool SyncPrefs = true;
PMString PrefsForPlugIn;
PMString NewBaseName;

const char* const kSettingListHead = "Select a base setting\r-\rNew\rDelete\r-\r";

namespace
{

const PMString kQuillmark("Quillmark");
const PMString kSuite("Kestrix Suite");

std::string Encoded(const PMString& value)
{
    return PMString(EncodeXMLEntities(WideString(value))).GetUTF8String();
}

PMString Decoded(const PMString& value)
{
    return PMString(DecodeXMLEntities(WideString(value)));
}

PMString FieldOf(const WideString& text, const char* key)
{
    return Decoded(PMString(GetField(text, WideString(key))));
}

struct PrefsFile
{
    PMString path;
    WideString text;
    bool sync = false;
};

// A UTF-16 file is written back in its own byte order; any other in UTF-8.
const char* FileEncoding(const PMString& path)
{
    std::string bytes;
    if (!DorvelFileBytes::ReadWholeFile(path, bytes))
        return "UTF-8";
    const PMString encoding = DorvelFileBytes::DetectEncoding(bytes);
    if (encoding == PMString("UTF-16 Little Endian"))
        return "UTF-16 Little Endian";
    if (encoding == PMString("UTF-16 Big Endian"))
        return "UTF-16 Big Endian";
    return "UTF-8";
}

// The product's file, or the suite's while the Quillmark file's sync is on; sync is the value
// the product's own file holds.
PrefsFile ReadForWriting(const PMString& product)
{
    PrefsFile file{PrefsFileOfProduct(product), WideString(), false};
    ReadUnicodeFileUTF8(file.path, file.text);
    file.sync = GetAsBool(FieldOf(file.text, "SyncPrefs"));
    if (file.sync && product == kQuillmark)
    {
        file.path = PrefsFileOfProduct(kSuite);
        file.text.clear();
        ReadUnicodeFileUTF8(file.path, file.text);
    }
    return file;
}

std::vector<WideString> Records(const WideString& text)
{
    return GetAllElements(text, WideString("BaseSettings"));
}

std::string Header(const PMString& selected, const PMString* sync)
{
    std::string out = "\xEF\xBB\xBF<?xml>\r<SelectedBase>" + Encoded(selected) + "</SelectedBase>\r";
    if (sync != nullptr)
        out += "<SyncPrefs>" + sync->GetUTF8String() + "</SyncPrefs>\r";
    return out;
}

std::string Carried(const WideString& record, const char* end)
{
    return "<BaseSettings>" + PMString(record).GetUTF8String() + "</BaseSettings>" + end;
}

std::string FreshRecord(const PMString& name)
{
    std::string out = "<BaseSettings>\r<BaseSettingName>" + Encoded(name) + "</BaseSettingName>\r";
    for (const BaseSettingKey& key : BaseSettingKeys())
        out += std::string("<") + key.tag + ">" + Encoded(*key.global) + "</" + key.tag + ">\r";
    return out + "</BaseSettings>\r";
}

// The file holds connection passwords: it is created owner-only before it is written, and the
// whole-file writer keeps that mode when it replaces it.
bool16 WritePrivate(const PMString& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    const fs::path file(path.GetUTF8String());
    std::error_code ignored;
    if (!fs::exists(file, ignored))
        std::ofstream(file, std::ios::binary | std::ios::app).close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ignored);
    const char* encoding = FileEncoding(path);
    IDFile id;
    FileUtils::PMStringToIDFile(path, id);
    if (std::string_view(encoding) == "UTF-8")
        return StreamUtil::WriteWholeFile(id, bytes) == kSuccess ? kTrue : kFalse;
    // bytes are UTF-8 after their byte-order mark.
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(std::string_view(bytes).substr(3), text);
    return StreamUtil::WriteWholeFile(id, DorvelFileBytes::EncodeText(text, encoding)) == kSuccess
               ? kTrue
               : kFalse;
}

PMString RecordName(const WideString& record)
{
    return FieldOf(record, "BaseSettingName");
}

} // namespace

bool IsNoSettingName(const PMString& name)
{
    for (const char* head : {"", "Select a base setting", "-", "New", "Delete"})
        if (name == PMString(head))
            return true;
    return false;
}

bool16 SavePrefs(PMString product, PMString name)
{
    if (name.empty())
        name = "Default";
    const PrefsFile file = ReadForWriting(product);
    SettingsList = kSettingListHead;
    const PMString sync = GetAsText(file.sync);
    std::string out = Header(name, &sync);
    const std::string fresh = FreshRecord(name);
    bool placed = false;
    for (const WideString& record : Records(file.text))
    {
        if (RecordName(record) == name)
        {
            out += fresh;
            placed = true;
        }
        else
            out += Carried(record, "\r\r");
    }
    if (!placed)
        out += fresh;
    return WritePrivate(file.path, out);
}

bool16 DeletePrefsSetting(PMString name)
{
    const PrefsFile file = ReadForWriting(PrefsForPlugIn);
    // The sync line is kept: dropping it would switch sync off for the product.
    const PMString sync = GetAsText(GetAsBool(FieldOf(file.text, "SyncPrefs")));
    const bool hasSync = CountElementDepth(file.text, WideString("SyncPrefs")) > 0;
    std::string out = Header(PMString(), hasSync ? &sync : nullptr);
    for (const WideString& record : Records(file.text))
        if (RecordName(record) != name)
            out += Carried(record, "\r");
    return WritePrivate(file.path, out);
}

bool16 ChangeSyncPrefs(PMString product, bool sync)
{
    if (product != kQuillmark)
        return kTrue;
    const PMString path = PrefsFileOfProduct(product);
    WideString text;
    ReadUnicodeFileUTF8(path, text);
    SettingsList = kSettingListHead;
    const PMString syncText = GetAsText(sync);
    std::string out = Header(FieldOf(text, "SelectedBase"), &syncText);
    for (const WideString& record : Records(text))
        out += Carried(record, "\r\r");
    return WritePrivate(path, out);
}

