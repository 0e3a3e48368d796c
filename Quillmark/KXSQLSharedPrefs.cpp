#include "KXSQLSharedPrefs.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelSQLText.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <optional>
#include <string>

// The palette starts on a MySQL connection, the settings dialog on a file base.
#ifndef KXSQL_INITIAL_CONNECTION
#define KXSQL_INITIAL_CONNECTION "mySQL"
#endif

PMString IPNumber("127.0.0.1");
PMString PortNumber("3306");
int32 IPPort = 3306;
PMString UserName;
PMString UserPassword;
PMString BaseName;
PMString BaseTable;
PMString BaseListField;
PMString BaseIDField;
PMString BaseDateField;
PMString DesignPath;
PMString ImagePath;
PMString ImageExtention;
PMString SelectedConnection(KXSQL_INITIAL_CONNECTION);
PMString ODBCBase;
PMString FileBase;
PMString WordStylingFile;
PMString InDesignTemplatePath;
PMString GroupUsingListField;
PMString GroupContens;
PMString DataQuery;
PMString ScriptPath;
PMString PreScriptFile;
PMString PostScriptFile;
PMString SettingsList;

namespace
{

const PMString kSuiteProduct("Kestrix Suite");

WideString ReadPrefs(const PMString& product)
{
    WideString text;
    ReadUnicodeFileUTF8(PrefsFileOfProduct(product), text);
    return text;
}

// A value of the settings file, its XML entities decoded (the suite's files write them so).
PMString Field(const WideString& text, const char* tag)
{
    return PMString(DecodeXMLEntities(GetField(text, WideString(tag))));
}

// How the data source of a base setting reads a backslash in a quoted text; nullopt where it
// depends on the ODBC data source's driver (MariaDB's escapes, SQLite's does not).
std::optional<DorvelSQLText::Quoting> QuotingOf(const PMString& connection)
{
    if (connection == PMString("mySQL"))
        return DorvelSQLText::Quoting::BackslashEscapes;
    if (connection == PMString("ODBC"))
        return std::nullopt;
    return DorvelSQLText::Quoting::Standard;
}

// The DataQuery as it was typed: a line end (CR, LF, CR LF) or TAB in it as itself, however the
// file writes it: as itself (GetField gives "<br>" and "<tb>"; a "<" the user typed is written
// "&lt;") or as a character reference ("&#10;", "&#13;", "&#x9;").
std::u16string TypedQuery(const WideString& record)
{
    const std::u16string marked = GetField(record, WideString("DataQuery")).GetUTF16String();
    const std::u16string_view view = marked;
    std::u16string query;
    query.reserve(marked.size());
    for (std::size_t at = 0; at < view.size(); ++at)
    {
        const std::u16string_view rest = view.substr(at);
        if (rest.starts_with(u"<br>") || rest.starts_with(u"<tb>"))
        {
            query += rest[1] == u'b' ? u'\n' : u'\t';
            at += 3;
        }
        else
            query += view[at];
    }
    const std::u16string decoded = DecodeXMLEntities(WideString(std::move(query))).GetUTF16String();
    std::u16string lines;
    lines.reserve(decoded.size());
    for (std::size_t at = 0; at < decoded.size(); ++at)
        if (decoded[at] != u'\r')
            lines += decoded[at];
        else if (at + 1 == decoded.size() || decoded[at + 1] != u'\n')
            lines += u'\n';
    return lines;
}

// The DataQuery as the settings string carries it: its line ends and TABs read as blanks, as SQL
// reads them. A condition or statement first goes without its line comments ("-- note", "# note"),
// each ending at its line end as typed (else "-- note" and the condition on the next line would
// be one comment and every record built), read with the quoting of the setting's data source. An
// ODBC data source's driver is not known here: where MariaDB's reading of a quoted backslash and
// SQLite's would end a comment in different places, the query keeps its line ends, so that the
// driver's own reading ends each. Any other text is looked for as it was written.
PMString QueryField(const WideString& record)
{
    std::u16string query = TypedQuery(record);
    const DorvelSQLText::QueryKind kind = DorvelSQLText::KindOf(query);
    if (kind == DorvelSQLText::QueryKind::Clause || kind == DorvelSQLText::QueryKind::Statement)
    {
        using DorvelSQLText::Quoting;
        if (const auto quoting = QuotingOf(Field(record, "SelectedConnection")))
            query = DorvelSQLText::WithoutLineComments(query, *quoting);
        else if (std::u16string standard =
                     DorvelSQLText::WithoutLineComments(query, Quoting::Standard);
                 standard == DorvelSQLText::WithoutLineComments(query, Quoting::BackslashEscapes))
            query = std::move(standard);
        else
            return PMString(WideString(std::move(query)));
    }
    std::replace_if(
        query.begin(), query.end(), [](char16_t c) { return c == u'\n' || c == u'\t'; }, u' ');
    return PMString(WideString(std::move(query)));
}

// The product's file, or the suite's while the Quillmark file says SyncPrefs.
WideString ReadSyncedPrefs(const PMString& product)
{
    WideString text = ReadPrefs(product);
    if (product == PMString("Quillmark") && GetAsBool(Field(text, "SyncPrefs")))
        text = ReadPrefs(kSuiteProduct);
    return text;
}

} // namespace

PMString PrefsFileOfProduct(const PMString& product)
{
    return PrefLocation() + PMString(product == PMString("Quillmark") ? "Dorvel Connect Prefs.xml"
                                                                      : "Dorvel Kestrix Prefs.xml");
}

void GetSelectedSetting(PMString product, PMString& selected, bool& sync)
{
    const WideString text = ReadPrefs(product);
    selected = Field(text, "SelectedBase");
    sync = GetAsBool(Field(text, "SyncPrefs"));
    if (sync && product == PMString("Quillmark"))
        selected = Field(ReadPrefs(kSuiteProduct), "SelectedBase");
}

std::span<const BaseSettingKey> BaseSettingKeys()
{
    static const BaseSettingKey keys[] = {
        {"IPNumber", &IPNumber},
        {"PortNumber", &PortNumber},
        {"User", &UserName},
        {"Password", &UserPassword},
        {"Database", &BaseName},
        {"Datatable", &BaseTable},
        {"DataID", &BaseIDField},
        {"DataDate", &BaseDateField},
        {"DataList", &BaseListField},
        {"DesignPath", &DesignPath},
        {"ImagePath", &ImagePath},
        {"ImageExtention", &ImageExtention},
        {"SelectedConnection", &SelectedConnection},
        {"ODBCBase", &ODBCBase},
        {"FileBase", &FileBase},
        {"WordStylingFile", &WordStylingFile},
        {"InDesignTemplatePath", &InDesignTemplatePath},
        {"GroupUsingListField", &GroupUsingListField},
        {"GroupContens", &GroupContens},
        {"DataQuery", &DataQuery},
        {"ScriptPath", &ScriptPath},
        {"PreScriptFile", &PreScriptFile},
        {"PostScriptFile", &PostScriptFile},
    };
    return keys;
}

void GetPrefSettings(PMString name, PMString product)
{
    // The file's text goes as soon as its records are taken.
    const std::vector<WideString> records =
        GetAllElements(ReadSyncedPrefs(product), WideString("BaseSettings"));
    SettingsList.clear();
    for (const WideString& record : records)
    {
        const PMString recordName = Field(record, "BaseSettingName");
        if (recordName == name)
        {
            for (const BaseSettingKey& key : BaseSettingKeys())
                if (key.global == &DataQuery)
                    DataQuery = QueryField(record);
                else if (key.global != &GroupContens)
                    *key.global = Field(record, key.tag);
                else // a value that holds elements of its own is taken whole
                    GroupContens = PMString(DecodeXMLEntities(GetAbsoluteField(record, WideString(key.tag))));
            IPPort = PortNumber.GetAsNumber();
        }
        SettingsList.Append(recordName);
        SettingsList.Append('\r');
    }
}

namespace
{

void PackSettings(PMString& output, const PMString& password)
{
    CreateDatabaseSettingsToPersist(
        output, IPNumber, IPPort, UserName, password, BaseName, BaseTable, BaseIDField,
        ImageExtention, ImagePath, SelectedConnection, ODBCBase, FileBase, WordStylingFile,
        GroupUsingListField, GroupContens, DataQuery, ScriptPath, PreScriptFile, PostScriptFile,
        DesignPath, BaseListField, BaseDateField);
}

} // namespace

void CreateDBInfo(PMString& output)
{
    PackSettings(output, PMString());
}

bool ConnectsWithPassword()
{
    return SelectedConnection == PMString("mySQL") || SelectedConnection == PMString("ODBC");
}

void CreateConnectionDBInfo(PMString& output)
{
    PackSettings(output, ConnectsWithPassword() ? UserPassword : PMString());
}

const BaseSettingKey* OverlongSettingValue()
{
    for (const BaseSettingKey& key : BaseSettingKeys())
        if (key.global->CharCount() > kMaxSettingValueCharacters)
            return &key;
    return nullptr;
}

PMString SettingValueProblem()
{
    for (const BaseSettingKey& packed : BaseSettingKeys())
    {
        // The port is packed as a number, the template folder not at all, the password only into
        // the string a connection is made with.
        const bool password = packed.global == &UserPassword;
        if (packed.global == &PortNumber || packed.global == &InDesignTemplatePath ||
            (password && !ConnectsWithPassword()) ||
            packed.global->GetUTF16String().find(u';') == std::u16string::npos)
            continue;
        return PMString("its " + std::string(packed.tag) +
                        " holds a \";\", which ends a value in the database settings string " +
                        (password ? "that its connections are made with"
                                  : "that its linked items carry") +
                        ": write it without the \";\"");
    }
    const BaseSettingKey* key = OverlongSettingValue();
    if (key == nullptr)
        return PMString();
    return PMString("its " + std::string(key->tag) + " has " +
                    std::to_string(key->global->CharCount()) + " characters, more than the " +
                    std::to_string(kMaxSettingValueCharacters) + " a value may have");
}
