#include "DorvelProjectPassword.h"

#include "DorvelDataQuery.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int32 kPasswordValue = 4;
constexpr int32 kPortValue = 2;
constexpr int32 kGroupContentsValue = 15;
constexpr int32 kDataQueryValue = 16;

// The record key of each value of a database settings string, in value order.
// clang-format off
constexpr std::array<const char*, 22> kValueKeys = {
    "IPNumber", "PortNumber", "User", "Password", "Database", "Datatable", "DataID",
    "ImageExtention", "ImagePath", "SelectedConnection", "ODBCBase", "FileBase",
    "WordStylingFile", "GroupUsingListField", "GroupContens", "DataQuery", "DesignPath",
    "ScriptPath", "PreScriptFile", "PostScriptFile", "DataList", "DataDate"};
// clang-format on

// Settings values are stored with their XML entities.
PMString Field(const WideString& record, const char* key)
{
    return PMString(DecodeXMLEntities(GetField(record, WideString(key))));
}

struct Connection
{
    PMString type, server;
    int32 port = 0;
    PMString user, database, odbcSource;
};

bool SameConnection(const WideString& record, const Connection& c)
{
    if (Field(record, "SelectedConnection") != c.type || Field(record, "User") != c.user)
        return false;
    if (c.type == PMString("ODBC"))
        return Field(record, "ODBCBase") == c.odbcSource;
    return Field(record, "IPNumber") == c.server &&
           Field(record, "PortNumber").GetAsNumber() == c.port &&
           Field(record, "Database") == c.database;
}

// Whether every value of the settings but the password is the record's, read as the settings
// readers read it (the port as a number, the group contents whole, the DataQuery as SQL reads it).
bool SameValues(const WideString& record, const PMString& settings)
{
    for (int32 n = 1; n <= int32(kValueKeys.size()); ++n)
    {
        const char* key = kValueKeys[std::size_t(n - 1)];
        const PMString value = myGetLine(settings, ';', n);
        if (n == kPasswordValue)
            continue;
        if (n == kPortValue)
        {
            if (Field(record, key).GetAsNumber() != value.GetAsNumber())
                return false;
        }
        else if (n == kGroupContentsValue)
        {
            if (PMString(DecodeXMLEntities(GetAbsoluteField(record, WideString(key)))) != value)
                return false;
        }
        else if (n == kDataQueryValue)
        {
            // A settings string saved before the sql_mode was read carries the earlier form.
            const std::u16string typed = TypedDataQuery(record);
            const PMString type = Field(record, "SelectedConnection");
            if (CarriedDataQuery(typed, type) != value.GetUTF16String() &&
                EarlierCarriedDataQuery(typed, type) != value.GetUTF16String())
                return false;
        }
        else if (Field(record, key) != value)
            return false;
    }
    return true;
}

struct Candidate
{
    PMString name, password;
    int rank;
};

// settings, when given, is the whole settings string of the connection.
ProjectPassword Choose(const Connection& connection, const PMString* settings)
{
    ProjectPassword chosen;
    if (connection.type != PMString("mySQL") && connection.type != PMString("ODBC"))
        return chosen;
    std::vector<Candidate> candidates;
    for (const char* file : {"Dorvel Kestrix Prefs.xml", "Dorvel Connect Prefs.xml"})
    {
        WideString text;
        ReadUnicodeFileUTF8(PrefLocation() + PMString(file), text);
        const PMString selected = Field(text, "SelectedBase");
        for (const WideString& record : GetAllElements(text, WideString("BaseSettings")))
        {
            if (!SameConnection(record, connection))
                continue;
            const PMString password = Field(record, "Password");
            if (password.empty())
                continue;
            const PMString name = Field(record, "BaseSettingName");
            const int rank = (settings != nullptr && SameValues(record, *settings) ? 2 : 0) +
                             (name == selected ? 1 : 0);
            candidates.push_back(Candidate{name, password, rank});
        }
    }
    if (candidates.empty())
        return chosen;
    const auto best =
        std::max_element(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    // max_element gives the first of equal ranks.
    chosen.password = best->password;
    chosen.setting = best->name;
    for (const Candidate& other : candidates)
        if (other.password != chosen.password &&
            std::find(chosen.others.begin(), chosen.others.end(), other.name) ==
                chosen.others.end())
            chosen.others.push_back(other.name);
    return chosen;
}

} // namespace

ProjectPassword ChooseProjectPassword(const PMString& settings)
{
    const Connection connection{myGetLine(settings, ';', 10),
                                myGetLine(settings, ';', 1),
                                myGetLine(settings, ';', 2).GetAsNumber(),
                                myGetLine(settings, ';', 3),
                                myGetLine(settings, ';', 5),
                                myGetLine(settings, ';', 11)};
    return Choose(connection, &settings);
}

PMString ProjectSettingsPassword(const PMString& connectionType, const PMString& server, int32 port,
                                 const PMString& user, const PMString& database,
                                 const PMString& odbcSource)
{
    return Choose(Connection{connectionType, server, port, user, database, odbcSource}, nullptr)
        .password;
}

PMString FillPasswordFromProjectSettings(const PMString& settings, ProjectPassword* chosen)
{
    if (CountNumber(settings, ';') < kPasswordValue || !myGetLine(settings, ';', 4).empty())
        return settings;
    ProjectPassword choice = ChooseProjectPassword(settings);
    const PMString password = choice.password;
    if (chosen != nullptr)
        *chosen = std::move(choice);
    if (password.empty())
        return settings;
    // The password goes between the third and the fourth ";".
    int32 at = -1;
    for (int32 seen = 0; seen < 3;)
        if (settings.GetChar(++at) == ';')
            ++seen;
    PMString filled = settings;
    filled.Insert(password, at + 1);
    return filled;
}

namespace
{

// Whether the connector's sentence tells a login the server or the driver refused for its
// password: the user's access denied by the MySQL server (not to a database), no password given,
// or ODBC's SQLSTATE 28000 (invalid authorization).
bool IsPasswordCause(const std::string& why)
{
    return why.starts_with("No password is given for user ") ||
           (why.starts_with("Access denied for user ") &&
            why.find("\" by the MySQL server at ") != std::string::npos) ||
           why.find("(SQLSTATE 28000: ") != std::string::npos;
}

} // namespace

PMString WithPasswordLender(const PMString& why, const PMString& settings, const PMString& named)
{
    const PMString type = myGetLine(settings, ';', 10);
    if ((type != PMString("mySQL") && type != PMString("ODBC")) ||
        !IsPasswordCause(why.GetUTF8String()))
        return why;
    const PMString lender = myGetLine(settings, ';', kPasswordValue).empty()
                                ? ChooseProjectPassword(settings).setting
                                : named;
    if (lender.empty())
        return why;
    return PMString(why.GetUTF8String() + " The password is that of the base setting \"" +
                    kx::Excerpt(lender.GetUTF8String()) + "\".");
}
