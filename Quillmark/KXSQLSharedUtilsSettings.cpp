// The database settings string (22 values, each followed by ";"), the picture file a settings
// string and a name give, and the text booleans.
#include "DorvelFilenameHandlers.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int32 kSettingsValues = 22;
constexpr int32 kPasswordValue = 4;

} // namespace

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
    output.clear();
    for (const PMString* value : values)
    {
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
    PMString* values[kSettingsValues] = {
        &server,      nullptr,     &user,         &password,   &database,      &table,
        &idField,     &imageExtension, &imageFolder, &connection, &odbcSource,  &fileBase,
        &wordStyling, &groupField, &groupContents, &dataQuery, &designFolder, &scriptFolder,
        &preScript,   &postScript, &listField,    &dateField};
    for (int32 n = 1; n <= kSettingsValues; ++n)
        if (values[n - 1] != nullptr)
            *values[n - 1] = myGetLine(settings, ';', n);
    port = myGetLine(settings, ';', 2).GetAsNumber();
}

PMString WithoutStoredPassword(const PMString& settings)
{
    if (CountNumber(settings, ';') < kPasswordValue)
        return settings;
    PMString result;
    for (int32 n = 1; n <= CountNumber(settings, ';') + 1; ++n)
    {
        if (n > 1)
            result.Append(';');
        if (n != kPasswordValue)
            result.Append(myGetLine(settings, ';', n));
    }
    return result;
}

PMString WithFileBase(const PMString& settings, const PMString& fileBase)
{
    const std::string text = settings.GetUTF8String();
    std::vector<std::string> values;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(';', from)) != std::string::npos; from = end + 1)
        values.push_back(text.substr(from, end - from));
    if (from < text.size())
        values.push_back(text.substr(from));
    values.resize(std::max<std::size_t>(values.size(), kSettingsValues));
    values[11] = fileBase.GetUTF8String();
    std::string rebuilt;
    for (const std::string& value : values)
        rebuilt += value + ";";
    return PMString(rebuilt.c_str());
}

PMString PictureFileOfName(const PMString& folder, const PMString& name, const PMString& extension,
                           PMString* refusal)
{
    if (!name.empty() && !IsNameInsideFolder(name))
    {
        if (refusal != nullptr)
            *refusal = PMString("\"" + name.GetUTF8String() + "\" leaves the image folder \"" +
                                folder.GetUTF8String() + "\"");
        return PMString();
    }
    PMString file = JoinFolderAndName(folder, name);
    if (!extension.empty())
    {
        file.Append('.');
        file.Append(extension);
    }
    return file;
}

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
    return GetAsText(value != 0);
}

PMString GetIntAsPMString(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

void SortProjectList(PMString& list)
{
    const int32 separators = CountNumber(list, '\r');
    if (separators == 0)
        return;
    std::vector<PMString> entries;
    const std::u16string units = list.GetUTF16String();
    for (const std::u16string_view line : DorvelCore::SplitViews(std::u16string_view(units), u'\r'))
        entries.push_back(PMString(std::u16string(line)));
    std::sort(entries.begin(), entries.end());
    PMString sorted;
    for (const PMString& entry : entries)
    {
        if (!sorted.empty())
            sorted.Append('\r');
        sorted.Append(entry);
    }
    list = sorted;
}
