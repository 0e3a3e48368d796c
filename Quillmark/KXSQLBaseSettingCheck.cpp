#include "KXSQLBaseSettingCheck.h"

#include "CreateObject.h"
#include "DorvelDataQuery.h"
#include "DorvelFieldNames.h"
#include "DorvelTableText.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "IKXCOBaseCheck.h"
#include "InterfacePtr.h"
#include "KXSQLSharedPrefs.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Names a sentence lists before it says how many more there are.
constexpr std::size_t kListedNames = 10;

// A value as a refusal quotes it: a long one cut, with its length (TextExcerpt.h).
std::string Quoted(const PMString& text)
{
    return "\"" + kx::Excerpt(text.GetUTF8String()) + "\"";
}

std::string Quoted(std::u16string_view text)
{
    return Quoted(PMString(WideString(std::u16string(text))));
}

// The names of the base settings that GetPrefSettings found, in the file's order, each once.
std::vector<std::u16string_view> SettingNames()
{
    std::vector<std::u16string_view> names;
    const std::u16string_view list = SettingsList.GetUTF16String();
    for (std::size_t start = 0, end; (end = list.find(u'\r', start)) != std::u16string_view::npos;
         start = end + 1)
        if (const std::u16string_view name = list.substr(start, end - start);
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

// Whether the last record of the base setting in the project settings file ends with its
// closing tag: a file cut short ends inside its last record, whose missing values would read as
// empty ones.
bool SettingIsWhole(const WideString& decoded, const PMString& name)
{
    const std::u16string_view text = decoded.GetUTF16String();
    const std::u16string_view open = u"<BaseSettings>", close = u"</BaseSettings>";
    bool whole = true;
    for (std::size_t at = text.find(open); at != std::u16string_view::npos;)
    {
        const std::size_t next = text.find(open, at + open.size());
        const std::size_t end = text.find(close, at);
        const std::u16string_view record =
            text.substr(at, (next == std::u16string_view::npos ? text.size() : next) - at);
        const WideString recordName = DecodeXMLEntities(
            GetField(WideString(std::u16string(record)), WideString("BaseSettingName")));
        if (PMString(recordName) == name)
            whole = end != std::u16string_view::npos &&
                    (next == std::u16string_view::npos || end < next);
        at = next;
    }
    return whole;
}

// What the data source of settings makes of their DataQuery: an ODBC data source's driver is
// asked through the connector, since only it tells how its database reads the text.
DorvelSQLText::QueryKind DataQueryKindOf(const PMString& settings)
{
    if (myGetLine(settings, ';', 10) == PMString("ODBC"))
        if (InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
            check != nullptr)
            return check->DataQueryKind(settings);
    return CarriedQueryKind(myGetLine(settings, ';', 16).GetUTF16String(),
                            myGetLine(settings, ';', 10));
}

std::string NotInSettingsFile(const PMString& name, const PMString& file)
{
    std::string sentence = "The base setting " + Quoted(name) +
                           " is not in the project settings file " + Quoted(file);
    const std::vector<std::u16string_view> names = SettingNames();
    if (names.empty())
        return sentence + ", which holds no base setting.";
    const std::u16string_view nearest =
        DorvelFieldNames::NearestName(names, name.GetUTF16String());
    if (!nearest.empty())
        sentence += ": did you mean " + Quoted(nearest) + "?";
    else
        sentence += ".";
    return sentence + (names.size() == 1 ? " Its base setting is " : " Its base settings are ") +
           DorvelFieldNames::ListedNames(names, "\"", "\"", kListedNames) + ".";
}

} // namespace

PMString LoadBaseSetting(const PMString& name, const PMString& product)
{
    const PMString file = PrefsFileOfProduct(product);
    bool whole = true;
    {
        // A project settings file that is not read (one above the size limit) is named as such.
        WideString prefs;
        PMString unread;
        if (!ReadPreferenceFile(file, prefs, unread))
            return unread;
        std::error_code failed;
        if (!std::filesystem::exists(file.GetUTF8String(), failed))
            return PMString("The project settings file " + Quoted(file) +
                            " does not exist, so it holds no base setting " + Quoted(name) + ".");
        whole = SettingIsWhole(prefs, name);
    }
    GetPrefSettings(name, product);
    const std::vector<std::u16string_view> names = SettingNames();
    if (std::find(names.begin(), names.end(), name.GetUTF16String()) == names.end())
        return PMString(NotInSettingsFile(name, file));
    if (!whole)
        return PMString("The base setting " + Quoted(name) +
                        " is cut short in the project settings file " + Quoted(file) +
                        ": it has no closing </BaseSettings>.");
    // Every placed item would carry an overlong or cut value in its database settings string.
    if (const PMString problem = LoadedSettingValueProblem(name); !problem.empty())
        return problem;
    // Without a key field every item gets an empty record key, which no refresh can find.
    if (BaseIDField.empty())
        return PMString("The base setting " + Quoted(name) +
                        " names no DataID field, so its records have no key.");
    return PMString();
}

PMString LoadedSettingValueProblem(const PMString& name)
{
    const PMString problem = SettingValueProblem();
    if (problem.empty())
        return problem;
    return PMString("The base setting " + Quoted(name) + " is not used: " +
                    problem.GetUTF8String() + ".");
}

std::string FieldsOfHeader(const WideString& header, const char* open, const char* close)
{
    return DorvelFieldNames::ListedNames(DorvelFieldNames::HeaderNames(header.GetUTF16String()),
                                         open, close, kListedNames);
}

std::string SettingSubject(const PMString& name)
{
    return name.empty() ? std::string("The base setting of the build")
                        : "The base setting " + Quoted(name);
}

PMString MissingFieldProblem(const std::string& subject, const WideString& header,
                             const PMString& field, const char* tag, const std::string& data)
{
    const std::vector<std::u16string_view> fields =
        DorvelFieldNames::HeaderNames(header.GetUTF16String());
    const std::u16string_view wanted = field.GetUTF16String();
    if (field.empty() || fields.empty() ||
        std::find(fields.begin(), fields.end(), wanted) != fields.end())
        return PMString();
    return PMString(subject + " names the field " + Quoted(field) + " as its " + tag + ", which " +
                    data + " does not have" +
                    DorvelFieldNames::LackedFieldEnding(fields, wanted, kListedNames));
}

PMString KeyFieldProblem(const std::string& subject, const WideString& header,
                         const PMString& idField)
{
    if (idField.empty())
        return PMString(subject + " names no DataID field, so its records have no key.");
    return MissingFieldProblem(subject, header, idField, "DataID");
}

PMString BaseSettingNameOf(const PMString& settings, const PMString& product)
{
    // The values a run may choose for itself: the password (never stored), the image folder and
    // the file base (asked for when the setting says "PROMPT", or Shift is held).
    auto comparable = [](const PMString& values)
    {
        PMString kept;
        for (int32 n = 1; n <= CountNumber(values, ';'); ++n)
        {
            if (n != 4 && n != 9 && n != 12)
                kept.Append(myGetLine(values, ';', n));
            kept.Append(';');
        }
        return kept;
    };
    const PMString wanted = comparable(settings);
    PMString selected;
    bool sync = false;
    GetSelectedSetting(product, selected, sync);
    GetPrefSettings(selected, product);
    std::vector<PMString> names;
    for (const std::u16string_view name : SettingNames())
    {
        PMString setting{WideString(std::u16string(name))};
        names.insert(setting == selected ? names.begin() : names.end(), setting);
    }
    for (const PMString& name : names)
    {
        GetPrefSettings(name, product);
        PMString candidate;
        CreateDBInfo(candidate);
        if (comparable(candidate) == wanted)
            return name;
    }
    return PMString();
}

PMString BaseDataProblem(const PMString& name, const WideString& header, const WideString& data,
                         const PMString& givenFileBase)
{
    const std::string given =
        givenFileBase.empty() ? std::string() : "the file base " + Quoted(givenFileBase) + " given";
    // "The file base "P" given for the base setting "S"", or "The base setting "S"".
    std::string subject = SettingSubject(name);
    if (!given.empty())
    {
        subject.front() = 't';
        subject = "The" + given.substr(3) + " for " + subject;
    }
    const std::vector<std::u16string_view> fields =
        DorvelFieldNames::HeaderNames(header.GetUTF16String());
    if (fields.empty())
        return PMString(
            (given.empty() ? "The data source of the base setting " + Quoted(name) : subject) +
            " delivers no field names: it cannot be read.");
    const std::pair<const char*, const PMString*> keys[] = {{"DataID", &BaseIDField},
                                                            {"DataList", &BaseListField}};
    for (const auto& [tag, value] : keys)
        if (PMString problem = MissingFieldProblem(SettingSubject(name), header, *value, tag,
                                                   given.empty() ? "its data" : given);
            !problem.empty())
            return problem;
    PMString settings;
    CreateDBInfo(settings);
    return NoRecordProblem(subject, header, data, settings, DataQuery);
}

PMString NoRecordProblem(const std::string& subject, const WideString& header,
                         const WideString& data, const PMString& settings,
                         const PMString& writtenQuery)
{
    const PMString idField = myGetLine(settings, ';', 7), query = myGetLine(settings, ';', 16);
    // "The base setting ..." inside a sentence.
    std::string setting = subject;
    if (!setting.empty())
        setting.front() = 't';
    // Read up to the first line with a key (or, without a key column, the first line).
    const int keyColumn = GetIndexOfHeaderField(header, WideString(idField));
    const std::u16string_view text = data.GetUTF16String();
    std::size_t lines = 0;
    // A script base's last line may lack its CR.
    for (std::size_t start = 0, cr; start < text.size(); start = cr + 1)
    {
        cr = std::min(text.find(u'\r', start), text.size());
        const std::u16string_view line = text.substr(start, cr - start);
        if (DorvelTable::IsBlankLine(line))
            continue;
        ++lines;
        if (keyColumn < 1 || !DorvelTable::HasNoKey(line, keyColumn))
            return PMString();
    }
    if (lines == 0)
    {
        // The setting's DataQuery stands in the place of every query of the data.
        // A text without WHERE or SELECT first was looked for, not read as a condition; one of
        // only blanks and comments selects every record.
        const DorvelSQLText::QueryKind kind = DataQueryKindOf(settings);
        const std::string quoted =
            "\"" +
            kx::OneLineExcerpt((writtenQuery.empty() ? query : writtenQuery).GetUTF8String()) +
            "\"";
        if (kind == DorvelSQLText::QueryKind::Term)
            return PMString("The DataQuery " + quoted + " of " + setting +
                            " matches no record of its data: it was looked for as a text in "
                            "every field, since it begins neither with WHERE, which begins a "
                            "condition, nor with SELECT.");
        if (kind != DorvelSQLText::QueryKind::None)
            return PMString("The DataQuery " + quoted + " of " + setting +
                            " matches no record of its data.");
        return PMString("The data of " + setting + " holds no record.");
    }
    return PMString("No record of " + setting + " has a key: its DataID field " +
                    Quoted(idField) + " is empty on every line (" + std::to_string(lines) +
                    (lines == 1 ? " line)." : " lines)."));
}
