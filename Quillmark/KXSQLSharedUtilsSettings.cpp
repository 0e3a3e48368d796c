// The database settings string (22 values, each followed by ";"), the picture file a settings
// string and a name give, and the text booleans.
#include "DorvelFilenameHandlers.h"
#include "DorvelFolderNames.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Both value tables below have this size, and WithFileBase pads shorter strings to it.
constexpr int32 kSettingsValues = 22;
// Counted from 1, after server, port and user.
constexpr int32 kPasswordValue = 4;

} // namespace

// Writes the values in a fixed order that GetDatabaseSettingsFromPersist must mirror. Positions
// are the only key to the values and nothing is escaped, so no value may itself contain ";".
void CreateDatabaseSettingsToPersist(PMString& output, PMString server, int32 port,
                                     PMString user, PMString password, PMString database,
                                     PMString table, PMString idField, PMString imageExtension,
                                     PMString imageFolder, PMString connection,
                                     PMString odbcSource, PMString fileBase,
                                     PMString wordStyling, PMString groupField,
                                     PMString groupContents, PMString dataQuery,
                                     PMString scriptFolder, PMString preScript,
                                     PMString postScript, PMString designFolder,
                                     PMString listField, PMString dateField)
{
    PMString portText;
    portText.AppendNumber(port);
    // Value order: the design folder (parameter 20) is value 17.
    const PMString* values[kSettingsValues] = {
        &server,      &portText,   &user,         &password,   &database,      &table,
        &idField,     &imageExtension, &imageFolder, &connection, &odbcSource,  &fileBase,
        &wordStyling, &groupField, &groupContents, &dataQuery, &designFolder, &scriptFolder,
        &preScript,   &postScript, &listField,    &dateField};
    // The inputs were passed as copies, so clearing output does no harm even if the caller also
    // passed that same string as one of the values.
    output.clear();
    for (const PMString* value : values)
    {
        // An empty value still gets its ";", which keeps all later values at their positions.
        output.Append(*value);
        output.Append(';');
    }
}

void GetDatabaseSettingsFromPersist(PMString settings, PMString& server, int32& port,
                                    PMString& user, PMString& password, PMString& database,
                                    PMString& table, PMString& idField, PMString& imageExtension,
                                    PMString& imageFolder, PMString& connection,
                                    PMString& odbcSource, PMString& fileBase,
                                    PMString& wordStyling, PMString& groupField,
                                    PMString& groupContents, PMString& dataQuery,
                                    PMString& scriptFolder, PMString& preScript,
                                    PMString& postScript, PMString& designFolder,
                                    PMString& listField, PMString& dateField)
{
    // This table must keep the order of the one in CreateDatabaseSettingsToPersist. The null entry
    // holds the place of the port, which is read separately because it is a number.
    PMString* values[kSettingsValues] = {
        &server,      nullptr,     &user,         &password,   &database,      &table,
        &idField,     &imageExtension, &imageFolder, &connection, &odbcSource,  &fileBase,
        &wordStyling, &groupField, &groupContents, &dataQuery, &designFolder, &scriptFolder,
        &preScript,   &postScript, &listField,    &dateField};
    // myGetLine counts values from 1, the table from 0.
    for (int32 n = 1; n <= kSettingsValues; ++n)
        if (values[n - 1] != nullptr)
            *values[n - 1] = myGetLine(settings, ';', n);
    port = myGetLine(settings, ';', 2).GetAsNumber();
}

// Empties the password value but keeps its ";", so later values do not move: "s;80;u;pw;db;"
// becomes "s;80;u;;db;".
PMString WithoutStoredPassword(const PMString& settings)
{
    // The text before the password value and from the ";" that ends it, in one pass: every
    // item's data string is written through here.
    const std::u16string& units = settings.GetUTF16String();
    std::size_t start = 0;
    // Steps past three separators to reach the start of value 4. In "s;80;u;pw;db;" start goes
    // from 0 to 2, 5 and 7, and the end found below is 9. With fewer than three separators there
    // is no such value and the text is returned as it came.
    for (int32 n = 1; n < kPasswordValue && start != std::u16string::npos; ++n)
    {
        start = units.find(u';', start);
        if (start != std::u16string::npos)
            ++start;
    }
    const std::size_t end = start == std::u16string::npos ? start : units.find(u';', start);
    if (end == std::u16string::npos)
        return settings;
    return PMString(units.substr(0, start) + units.substr(end));
}

namespace
{

// A name as a refusal quotes it: a NUL character shown as "\0".
std::string NameAsTold(const PMString& name)
{
    std::string text;
    // Going byte by byte is sound for UTF-8: a zero byte occurs only as the NUL character itself,
    // never inside a longer sequence.
    for (const char c : name.GetUTF8String())
        text += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "\"" + text + "\"";
}

} // namespace

// Returns the settings with value 12, the file base, replaced. The string is taken apart and
// rebuilt, so the result has at least 22 values, each ended by ";", even if the input was shorter
// or lacked the last separator.
PMString WithFileBase(const PMString& settings, const PMString& fileBase)
{
    const std::string text = settings.GetUTF8String();
    std::vector<std::string> values;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(';', from)) != std::string::npos; from = end + 1)
        values.push_back(text.substr(from, end - from));
    // Keeps a last value that has no ";" after it. Text that ends in ";" leaves nothing here, so
    // no extra empty value is added.
    if (from < text.size())
        values.push_back(text.substr(from));
    // Guarantees that index 11 exists. Values beyond the 22nd are kept, not cut off.
    values.resize(std::max<std::size_t>(values.size(), kSettingsValues));
    values[11] = fileBase.GetUTF8String();
    std::string rebuilt;
    for (const std::string& value : values)
        rebuilt += value + ";";
    return PMString(rebuilt.c_str());
}

// Gives the path of a picture, or an empty string if the name is refused. The refusal text is
// optional and written only on refusal; otherwise it keeps the caller's value.
PMString PictureFileOfName(const PMString& folder, const PMString& name, const PMString& extension,
                           PMString* refusal)
{
    // No file name holds a NUL; the system's file calls would read the name as cut there.
    const bool holdsNul = name.GetUTF16String().find(u'\0') != std::u16string::npos;
    // The name is tested before it is joined to the folder, so a refused name never reaches the
    // file system. An empty name is not refused.
    if (holdsNul || (!name.empty() && !IsNameInsideFolder(name)))
    {
        if (refusal != nullptr)
            *refusal = PMString(
                NameAsTold(name) +
                (holdsNul ? " holds a NUL character, which no file name has"
                          : " leaves the image folder \"" + folder.GetUTF8String() + "\""));
        return PMString();
    }
    PMString file = FileOfFolderAndName(folder, WithImageExtension(name, extension));
    // With the error code, exists does not throw; a failed check reads as "not there" and leads on
    // to the search that ignores case.
    std::error_code failed;
    if (name.empty() || std::filesystem::exists(file.GetUTF8String(), failed))
        return file;
    // Named but for case: the one file of the folder that matches stands for it.
    const std::vector<PMString> matches = FilesNamedIgnoringCase(file);
    // With no match or several, the choice would be arbitrary, so the path is returned as asked
    // and may name a file that does not exist.
    return matches.size() == 1 ? matches.front() : file;
}

// Reads what GetAsText writes. Other text, such as "1" or an empty string, is false.
bool GetAsBool(PMString text)
{
    return text == PMString("kTrue");
}

PMString GetAsText(bool value)
{
    return value ? "kTrue" : "kFalse";
}

PMString GetBoolAsPMString(int16 value)
{
    // Any value but 0 counts as true, so -1 also gives "kTrue".
    return GetAsText(value != 0);
}

PMString GetIntAsPMString(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

// Sorts the CR-separated entries in place; a list without a CR is left as it is.
void SortProjectList(PMString& list)
{
    const int32 separators = CountNumber(list, '\r');
    if (separators == 0)
        return;
    std::vector<PMString> entries;
    // The views made from this string point into it, so it must outlive the loop.
    const std::u16string units = list.GetUTF16String();
    for (const std::u16string_view line : DorvelCore::SplitViews(std::u16string_view(units), u'\r'))
        entries.push_back(PMString(std::u16string(line)));
    std::sort(entries.begin(), entries.end());
    PMString sorted;
    for (const PMString& entry : entries)
    {
        // No CR is written while the result is still empty. Empty entries sort to the front and so
        // vanish: "b", an empty line and "a" become "a" and "b", with one CR between them.
        if (!sorted.empty())
            sorted.Append('\r');
        sorted.Append(entry);
    }
    list = sorted;
}
