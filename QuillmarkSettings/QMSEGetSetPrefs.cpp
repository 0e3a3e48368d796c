#include "QMSEGetSetPrefs.h"

#include "DorvelDataQuery.h"
#include "DorvelFileBytes.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "KXSQLSharedUtils.h"
#include "StreamUtil.h"

#include <algorithm>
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

// The file is built as UTF-16, the host's text, and encoded once in the file's own encoding:
// a value that UTF-8 cannot hold (a lone surrogate read from a UTF-16 file) stays as it was.
std::u16string Units(const char* ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

std::u16string Encoded(const PMString& value)
{
    return EncodeXMLEntities(WideString(value)).GetUTF16String();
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
    bool read = true; // false: the file is refused (too large, unreadable) and must not be written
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

// The file as the writers read it: a file that is not read is not replaced, or its records
// would be lost. Its line ends are kept as it holds them, so that a DataQuery nobody edited (one
// written with LF in an editor) is written back byte for byte (Records).
bool ReadFile(const PMString& path, WideString& text)
{
    PMString reason;
    return ReadPreferenceFile(path, text, reason, true);
}

// The product's file, or the suite's while the Quillmark file's sync is on; sync is the value
// the product's own file holds.
PrefsFile ReadForWriting(const PMString& product)
{
    PrefsFile file{PrefsFileOfProduct(product), WideString(), false};
    file.read = ReadFile(file.path, file.text);
    file.sync = GetAsBool(FieldOf(file.text, "SyncPrefs"));
    if (file.read && file.sync && product == kQuillmark)
    {
        file.path = PrefsFileOfProduct(kSuite);
        file.text.clear();
        file.read = ReadFile(file.path, file.text);
    }
    return file;
}

// The text with each raw line end (CR LF, LF) a CR.
std::u16string CRLines(std::u16string_view text)
{
    std::u16string lines = WithLineFeeds(text);
    std::replace(lines.begin(), lines.end(), u'\n', u'\r');
    return lines;
}

// Where a record's DataQuery stands: its characters up to the next closing tag, as GetField
// reads them; empty, at the record's end, in a record without one.
struct QuerySpan
{
    std::size_t start;
    std::size_t end;
};
QuerySpan DataQuerySpan(std::u16string_view record)
{
    constexpr std::u16string_view open = u"<DataQuery>";
    const std::size_t tag = record.find(open);
    if (tag == record.npos)
        return {record.size(), record.size()};
    const std::size_t start = tag + open.size();
    return {start, std::min(record.find(u"</", start), record.size())};
}

// A record as the writers keep it: each raw line end between its values a CR, the suite's; its
// DataQuery's characters as the file held them, since they are the query's own (an LF typed in an
// editor stays an LF).
WideString WithCRLines(const WideString& record)
{
    const std::u16string_view text = record.GetUTF16String();
    const QuerySpan query = DataQuerySpan(text);
    return WideString(CRLines(text.substr(0, query.start)) +
                      std::u16string(text.substr(query.start, query.end - query.start)) +
                      CRLines(text.substr(query.end)));
}

// The file's records, read with its line ends as it holds them (ReadFile).
std::vector<WideString> Records(const WideString& text)
{
    std::vector<WideString> records = GetAllElements(text, WideString("BaseSettings"));
    for (WideString& record : records)
        record = WithCRLines(record);
    return records;
}

std::u16string Header(const PMString& selected, const PMString* sync)
{
    std::u16string out =
        Units("<?xml>\r<SelectedBase>") + Encoded(selected) + Units("</SelectedBase>\r");
    if (sync != nullptr)
        out += Units("<SyncPrefs>") + sync->GetUTF16String() + Units("</SyncPrefs>\r");
    return out;
}

std::u16string Carried(const WideString& record, const char* end)
{
    return Units("<BaseSettings>") + record.GetUTF16String() + Units("</BaseSettings>") +
           Units(end);
}

// The DataQuery as the record holds it: its characters up to the next closing tag, as GetField
// reads them, each line end as the file writes it.
std::u16string StoredQuery(const WideString& record)
{
    const QuerySpan query = DataQuerySpan(record.GetUTF16String());
    return std::u16string(record.GetUTF16String().substr(query.start, query.end - query.start));
}

// The DataQuery written for the setting saved, kept as written (notes, line ends): the
// characters its record held while they read as the query shown (a line end the file writes as
// "&#10;" stays so), else the query as typed.
std::u16string WrittenQuery(const WideString* replaced)
{
    if (replaced != nullptr &&
        WithLineFeeds(TypedDataQuery(*replaced)) == WithLineFeeds(DataQuery.GetUTF16String()))
        return StoredQuery(*replaced);
    return Encoded(DataQuery);
}

// A record of the current settings named name; replaced: the record it replaces, if any.
std::u16string FreshRecord(const PMString& name, const WideString* replaced)
{
    std::u16string out =
        Units("<BaseSettings>\r<BaseSettingName>") + Encoded(name) + Units("</BaseSettingName>\r");
    for (const BaseSettingKey& key : BaseSettingKeys())
        out += Units("<") + Units(key.tag) + Units(">") +
               (key.global == &DataQuery ? WrittenQuery(replaced) : Encoded(*key.global)) +
               Units("</") + Units(key.tag) + Units(">\r");
    return out + Units("</BaseSettings>\r");
}

// The file holds connection passwords: it is created owner-only before it is written, and the
// whole-file writer keeps that mode when it replaces it. UTF-8 files get a byte-order mark.
bool16 WritePrivate(const PMString& path, const std::u16string& text)
{
    namespace fs = std::filesystem;
    const fs::path file(path.GetUTF8String());
    std::error_code ignored;
    if (!fs::exists(file, ignored))
        std::ofstream(file, std::ios::binary | std::ios::app).close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ignored);
    IDFile id;
    FileUtils::PMStringToIDFile(path, id);
    return StreamUtil::WriteWholeFile(
               id, DorvelFileBytes::EncodeText(WideString(text), FileEncoding(path))) == kSuccess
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
    if (!file.read)
        return kFalse;
    const PMString sync = GetAsText(file.sync);
    std::u16string out = Header(name, &sync);
    bool placed = false;
    for (const WideString& record : Records(file.text))
    {
        if (RecordName(record) == name)
        {
            out += FreshRecord(name, &record);
            placed = true;
        }
        else
            out += Carried(record, "\r\r");
    }
    if (!placed)
        out += FreshRecord(name, nullptr);
    return WritePrivate(file.path, out);
}

bool16 DeletePrefsSetting(PMString name)
{
    const PrefsFile file = ReadForWriting(PrefsForPlugIn);
    if (!file.read)
        return kFalse;
    // The sync line is kept: dropping it would switch sync off for the product.
    const PMString sync = GetAsText(GetAsBool(FieldOf(file.text, "SyncPrefs")));
    const bool hasSync = CountElementDepth(file.text, WideString("SyncPrefs")) > 0;
    std::u16string out = Header(PMString(), hasSync ? &sync : nullptr);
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
    SettingsList = kSettingListHead;
    if (!ReadFile(path, text))
        return kFalse;
    const PMString syncText = GetAsText(sync);
    std::u16string out = Header(FieldOf(text, "SelectedBase"), &syncText);
    for (const WideString& record : Records(text))
        out += Carried(record, "\r\r");
    return WritePrivate(path, out);
}

