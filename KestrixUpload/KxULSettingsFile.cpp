/*
 * Turns the upload settings into a small tagged text file and back. Saving checks that every value
 * fits the single-byte text, builds the text from Entries, restricts the file's mode and then
 * replaces the content. Reading takes the bytes up to a size limit, decodes them and picks each
 * value out by its key. Keys are spelled out separately for writing and for reading, so a new
 * setting has to be added in both places.
 */
#include "KxULSettingsFile.h"

#include "DorvelFileBytes.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "KxULJobTexts.h"
#include "StreamUtil.h"

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace
{

struct Entry
{
    const char* key;
    PMString value;
};

// The order here is the order of the lines in the file and also decides which setting
// FirstUnstorableSetting names when several are unfit. Flags are stored as the words "kTrue" and
// "kFalse".
std::vector<Entry> Entries(const UploadSettings& s)
{
    return {{"WorkspaceFile", s.workspaceFile},
            {"WorkspaceHttp", s.workspaceHttp},
            {"WorkspacePort", s.workspacePort},
            {"ConnectType", s.connectType},
            {"ClientGroup", s.clientGroup},
            {"SubFolder", s.subFolder},
            {"UserName", s.userName},
            {"UserPassword", s.userPassword},
            {"CheckCreateFullPreview", PMString(s.fullPreview ? "kTrue" : "kFalse")},
            {"CheckSendInDesignTemplate", PMString(s.sendTemplate ? "kTrue" : "kFalse")}};
}

// Undoes the escaping of EscapedValue after the lookup, not before it: decoding the whole text
// first would let a "<" inside a value pass for markup.
PMString Value(const PMString& text, const char* key)
{
    PMString value;
    ParseXMLOrderfile(text, PMString(key), value);
    return PMString(DecodeXMLEntities(WideString(value)));
}

// Creates the file owner-only when missing and makes it so otherwise: the atomic writer keeps
// the mode, so the new content is never readable by others.
void MakePrivate(const std::filesystem::path& file)
{
    std::error_code ignored;
    // Opened in append mode so that a file created by someone else between the check and this line
    // is not cut to nothing.
    if (!std::filesystem::exists(file, ignored))
        std::ofstream(file, std::ios::binary | std::ios::app).close();
    // `replace` sets exactly read and write for the owner and clears the other permission bits. A
    // failure is ignored here.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ignored);
}

} // namespace

PMString UploadSettingsPath()
{
    PMString path = PrefLocation();
    path += "Dorvel Upload Prefs.xml";
    return path;
}

UploadSettings ReadUploadSettings(const PMString& path)
{
    // A preference file above the limit is not read (its values would be quoted and carried
    // into every job); its settings read as empty.
    PMString text;
    std::string bytes;
    if (DorvelFileBytes::ReadWholeFileUpTo(path, bytes, kMaxPreferenceFileBytes) ==
        DorvelFileBytes::WholeFile::Read)
        text = DorvelFileBytes::DecodeSingleByte(bytes);
    UploadSettings s;
    s.workspaceFile = Value(text, "WorkspaceFile");
    s.workspaceHttp = Value(text, "WorkspaceHttp");
    s.workspacePort = Value(text, "WorkspacePort");
    s.connectType = Value(text, "ConnectType");
    s.clientGroup = Value(text, "ClientGroup");
    s.subFolder = Value(text, "SubFolder");
    s.userName = Value(text, "UserName");
    s.userPassword = Value(text, "UserPassword");
    // Only the exact word "kTrue" switches a flag on; a missing key or another spelling reads as
    // off.
    s.fullPreview = Value(text, "CheckCreateFullPreview") == PMString("kTrue");
    s.sendTemplate = Value(text, "CheckSendInDesignTemplate") == PMString("kTrue");
    return s;
}

PMString UploadSettingsText(const UploadSettings& settings)
{
    PMString text("<?xml version=\"1.0\" encoding=\"ANSI\" ?>\r");
    for (const Entry& entry : Entries(settings))
    {
        text += "<";
        text += entry.key;
        text += ">";
        text += EscapedValue(entry.value);
        text += "</";
        text += entry.key;
        text += ">\r";
    }
    return text;
}

// A character without a single-byte form comes back as "?", so a "?" that was not one before marks
// the text as unfit. A question mark the user typed passes the second test.
bool FitsSingleByteText(const PMString& text)
{
    for (PlatformChar c : text)
        if (c.GetAsOneByteChar() == '?' && c.GetValue() != '?')
            return false;
    return true;
}

PMString FirstUnstorableSetting(const UploadSettings& settings)
{
    for (const Entry& entry : Entries(settings))
        if (!FitsSingleByteText(entry.value))
            return PMString(entry.key);
    return PMString();
}

bool SaveUploadSettings(const PMString& path, const UploadSettings& settings, PMString& reason)
{
    // Checked before the disk is touched, so a refused value leaves the old file alone. The
    // escaping done later adds only ASCII characters and cannot make a checked value unfit.
    const PMString unstorable = FirstUnstorableSetting(settings);
    if (!unstorable.empty())
    {
        reason = "the value of ";
        reason += unstorable;
        reason += " holds a character that the settings file cannot store";
        return false;
    }
    std::string bytes;
    for (PlatformChar c : UploadSettingsText(settings))
        bytes += c.GetAsOneByteChar();
    // Has to come before the write, since the new file takes over the mode that the old one has at
    // that moment.
    MakePrivate(std::filesystem::path(path.GetUTF8String()));
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return StreamUtil::WriteWholeFile(file, bytes, &reason) == kSuccess;
}
