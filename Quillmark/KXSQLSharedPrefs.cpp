/*
 * Loads a named base setting from an XML preference file into globals, packs those globals into a
 * database settings string and checks that they can be packed. GetPrefSettings comes first: the
 * packing and checking functions take no setting as a parameter and work on whatever the globals
 * hold. One table ties each XML tag to its global and serves both loading and checking.
 */
#include "KXSQLSharedPrefs.h"

#include "DorvelDataQuery.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <string>

// The palette starts on a MySQL connection, the settings dialog on a file base.
#ifndef KXSQL_INITIAL_CONNECTION
#define KXSQL_INITIAL_CONNECTION "mySQL"
#endif

PMString IPNumber("127.0.0.1");
PMString PortNumber("3306");
// The number that is packed; PortNumber is only its text. Loading a setting renews both, and other
// code that changes PortNumber must set this too, or the old port goes into the string.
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

// PrefsFileOfProduct gives the suite's file for every name but "Quillmark", so this name only has
// to differ from that one.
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

// The product's file, or the suite's while the Quillmark file says SyncPrefs.
WideString ReadSyncedPrefs(const PMString& product)
{
    // The redirect is a single step: the suite's file is read as it is, whatever its own SyncPrefs
    // says.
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
    // sync reports the flag of the product's own file, for any product, but only "Quillmark" has
    // its selected name replaced by the suite's.
    const WideString text = ReadPrefs(product);
    selected = Field(text, "SelectedBase");
    sync = GetAsBool(Field(text, "SyncPrefs"));
    if (sync && product == PMString("Quillmark"))
        selected = Field(ReadPrefs(kSuiteProduct), "SelectedBase");
}

std::span<const BaseSettingKey> BaseSettingKeys()
{
    // Static, because callers keep the span and pointers to its entries. The entries point at the
    // globals themselves, so the table shows current values without being rebuilt.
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
    // Rebuilt on every call, even when no record has the wanted name. Records "A" and "B" give "A
    // CR B CR".
    SettingsList.clear();
    // The loop doesn't stop at a match, since the names after it are still needed for the list;
    // this is also why a later record of the same name overwrites an earlier one.
    for (const WideString& record : records)
    {
        const PMString recordName = Field(record, "BaseSettingName");
        if (recordName == name)
        {
            for (const BaseSettingKey& key : BaseSettingKeys())
                if (key.global == &DataQuery) // as written: SQL's reading is made where it is used
                    DataQuery = PMString(WideString(TypedDataQuery(record)));
                else if (key.global != &GroupContens)
                    *key.global = Field(record, key.tag);
                else // a value that holds elements of its own is taken whole
                    GroupContens = PMString(DecodeXMLEntities(GetAbsoluteField(record, WideString(key.tag))));
            // Set after the key loop, when PortNumber already holds this record's text.
            IPPort = PortNumber.GetAsNumber();
        }
        SettingsList.Append(recordName);
        SettingsList.Append('\r');
    }
}

namespace
{

// The password is a parameter so that each caller decides whether it goes in; everything else
// comes from the globals. DesignPath stands after PostScriptFile because the packing function
// expects the design folder there.
void PackSettings(PMString& output, const PMString& password)
{
    CreateDatabaseSettingsToPersist(
        output, IPNumber, IPPort, UserName, password, BaseName, BaseTable, BaseIDField,
        ImageExtention, ImagePath, SelectedConnection, ODBCBase, FileBase, WordStylingFile,
        GroupUsingListField, GroupContens, CarriedQuery(), ScriptPath, PreScriptFile,
        PostScriptFile, DesignPath, BaseListField, BaseDateField);
}

} // namespace

// Depends on two globals, the query and the connection type, so both must come from the same
// loaded setting.
PMString CarriedQuery()
{
    return PMString(WideString(CarriedDataQuery(DataQuery.GetUTF16String(), SelectedConnection)));
}

void CreateDBInfo(PMString& output)
{
    PackSettings(output, PMString());
}

bool ConnectsWithPassword()
{
    // An exact comparison: the connection type has to be spelled just as it is here.
    return SelectedConnection == PMString("mySQL") || SelectedConnection == PMString("ODBC");
}

void CreateConnectionDBInfo(PMString& output)
{
    PackSettings(output, ConnectsWithPassword() ? UserPassword : PMString());
}

// A value of exactly 32768 characters passes and one of 32769 is returned. Every key is measured,
// also those that are never packed, and DataQuery counts as written, with its notes. The pointer
// leads into the static table and stays valid.
const BaseSettingKey* OverlongSettingValue()
{
    for (const BaseSettingKey& key : BaseSettingKeys())
        if (key.global->CharCount() > kMaxSettingValueCharacters)
            return &key;
    return nullptr;
}

std::string SemicolonRefusal(bool password)
{
    // Starts with a space because the caller puts the value's name directly in front.
    return std::string(" holds a \";\", which ends a value in the database settings string ") +
           (password ? "that its connections are made with" : "that its linked items carry") +
           ": write it without the \";\"";
}

// Looks for a ";" in all values before it measures any length. With an overlong ImagePath and a
// ";" in PostScriptFile, the message is therefore about PostScriptFile. Within each check the
// first key in table order is named.
PMString SettingValueProblem()
{
    for (const BaseSettingKey& packed : BaseSettingKeys())
    {
        // The port is packed as a number, the template folder not at all, the password only into
        // the string a connection is made with.
        const bool password = packed.global == &UserPassword;
        // The DataQuery is carried as SQL reads it: a ";" in a note of it is not.
        const PMString carried = packed.global == &DataQuery ? CarriedQuery() : *packed.global;
        // A ";" does no harm in a value that isn't packed as text, so the port, the template
        // folder and an unused password are skipped. For a file base, a password "a;b" passes; for
        // "mySQL" it is refused, since it would be cut to "a" and "b" read as the next value.
        if (packed.global == &PortNumber || packed.global == &InDesignTemplatePath ||
            (password && !ConnectsWithPassword()) ||
            carried.GetUTF16String().find(u';') == std::u16string::npos)
            continue;
        return PMString("its " + std::string(packed.tag) + SemicolonRefusal(password));
    }
    // Reached only when no packed value holds a ";"; an empty result then means that the setting
    // passed both checks.
    const BaseSettingKey* key = OverlongSettingValue();
    if (key == nullptr)
        return PMString();
    return PMString("its " + std::string(key->tag) + " has " +
                    std::to_string(key->global->CharCount()) + " characters, more than the " +
                    std::to_string(kMaxSettingValueCharacters) + " a value may have");
}
