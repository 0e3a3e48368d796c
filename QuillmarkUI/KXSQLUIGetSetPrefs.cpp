/*
 * Reads and rewrites a product's settings file for the palette. The rewrite cuts the old records
 * out as raw text and puts a fresh header before them, so no record goes through decoding and
 * encoding again. The list instead parses the file as Unicode text and decodes the names; it alone
 * follows the sync flag to another product's file.
 */
#include "KXSQLUIGetSetPrefs.h"

#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "StreamUtil.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace
{

std::string ReadBytes(const PMString& path)
{
    std::ifstream in(path.GetUTF8String(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The inner bytes of each "<BaseSettings>" record, as they stand in the file.
std::vector<std::string_view> RawRecords(std::string_view bytes)
{
    constexpr std::string_view open = "<BaseSettings>";
    constexpr std::string_view close = "</BaseSettings>";
    std::vector<std::string_view> records;
    for (std::size_t at = bytes.find(open); at != std::string_view::npos;)
    {
        const std::size_t start = at + open.size();
        if (start >= bytes.size())
            break;
        // Without a closing tag the record runs to the end of the bytes and the search stops
        // there.
        const std::size_t end = bytes.find(close, start);
        records.push_back(bytes.substr(start, (end == std::string_view::npos ? bytes.size() : end) - start));
        at = end == std::string_view::npos ? end : bytes.find(open, start);
    }
    return records;
}

// The file holds connection passwords: only its owner may read it, also while it is replaced.
void MakePrivate(const PMString& path)
{
    namespace fs = std::filesystem;
    const fs::path file(path.GetUTF8String());
    std::error_code ignored;
    // Permissions can be set only on a file that exists, so a missing one is created empty; append
    // mode leaves existing content alone.
    if (!fs::exists(file, ignored))
        std::ofstream(file, std::ios::binary | std::ios::app).close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ignored);
}

} // namespace

bool16 ChangeSelectedSettingsToPrefs(PMString product, PMString selected, bool sync)
{
    const PMString path = PrefsFileOfProduct(product);
    // Must outlive the loop below, whose records are views into this string. A file that cannot be
    // opened gives an empty string, hence a header without records.
    const std::string old = ReadBytes(path);
    std::string text = "\xEF\xBB\xBF<?xml>\r<SelectedBase>" +
                       PMString(EncodeXMLEntities(WideString(selected))).GetUTF8String() +
                       "</SelectedBase>\r<SyncPrefs>" + GetAsText(sync).GetUTF8String() +
                       "</SyncPrefs>\r";
    for (std::string_view record : RawRecords(old))
    {
        text += "<BaseSettings>";
        text += record;
        text += "</BaseSettings>\r\r";
    }
    MakePrivate(path);
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return StreamUtil::WriteWholeFile(file, text) == kSuccess ? kTrue : kFalse;
}

void CreateSettingsList(PMString& list, PMString product)
{
    WideString text;
    ReadUnicodeFileUTF8(PrefsFileOfProduct(product), text);
    // Only one redirect is followed: the flag in the second file is not looked at.
    if (GetAsBool(PMString(GetField(text, WideString("SyncPrefs")))))
    {
        text.clear();
        ReadUnicodeFileUTF8(PrefsFileOfProduct("Kestrix Suite"), text);
    }
    PMString names;
    for (const WideString& record : GetAllElements(text, WideString("BaseSettings")))
    {
        if (!names.empty())
            names.Append('\r');
        names.Append(PMString(DecodeXMLEntities(GetField(record, WideString("BaseSettingName")))));
    }
    // Sorted before the heading goes in front, so names B and A end as "Project Settings..", "-",
    // A, B.
    SortProjectList(names);
    list = "Project Settings..\r-\r";
    list.Append(names);
}
