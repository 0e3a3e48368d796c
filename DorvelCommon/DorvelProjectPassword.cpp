#include "DorvelProjectPassword.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"

namespace
{

constexpr int32 kPasswordValue = 4;

// Settings values are stored with their XML entities.
PMString Field(const WideString& record, const char* key)
{
    return PMString(DecodeXMLEntities(GetField(record, WideString(key))));
}

bool Matches(const WideString& record, const PMString& type, const PMString& server, int32 port,
             const PMString& user, const PMString& database, const PMString& odbcSource)
{
    if (Field(record, "SelectedConnection") != type || Field(record, "User") != user)
        return false;
    if (type == PMString("ODBC"))
        return Field(record, "ODBCBase") == odbcSource;
    return Field(record, "IPNumber") == server &&
           Field(record, "PortNumber").GetAsNumber() == port &&
           Field(record, "Database") == database;
}

} // namespace

PMString ProjectSettingsPassword(const PMString& connectionType, const PMString& server,
                                 int32 port, const PMString& user, const PMString& database,
                                 const PMString& odbcSource)
{
    if (connectionType != PMString("mySQL") && connectionType != PMString("ODBC"))
        return PMString();
    for (const char* file : {"Dorvel Kestrix Prefs.xml", "Dorvel Connect Prefs.xml"})
    {
        WideString text;
        ReadUnicodeFileUTF8(PrefLocation() + PMString(file), text);
        const WideString tag("BaseSettings");
        for (const WideString& record : GetAllElements(text, tag))
        {
            if (Matches(record, connectionType, server, port, user, database, odbcSource))
                if (const PMString password = Field(record, "Password"); !password.empty())
                    return password;
        }
    }
    return PMString();
}

PMString FillPasswordFromProjectSettings(const PMString& settings)
{
    if (CountNumber(settings, ';') < kPasswordValue || !myGetLine(settings, ';', 4).empty())
        return settings;
    const PMString password =
        ProjectSettingsPassword(myGetLine(settings, ';', 10), myGetLine(settings, ';', 1),
                                myGetLine(settings, ';', 2).GetAsNumber(),
                                myGetLine(settings, ';', 3), myGetLine(settings, ';', 5),
                                myGetLine(settings, ';', 11));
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
