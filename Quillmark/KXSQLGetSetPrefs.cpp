#include "KXSQLGetSetPrefs.h"

#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "FindIndexInLineHeader.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "KXSQLFileBaseTable.h"
#include "KXSQLSharedConnect.h"

#include <map>
#include <memory>

namespace
{

struct LoadedFileBase
{
    WideString header;
    std::unique_ptr<KXSQLFileBaseTable> table;
    // The column of the ID field asked for last, found once.
    bool keyColumnFound = false;
    PMString keyField;
    int32 keyColumn = 0;
};

// The settings of the last file-base fetch and their table: a pass asks for one key after
// another with the same settings.
struct LastFileBase
{
    PMString settings;
    LoadedFileBase* loaded = nullptr;
};
LastFileBase& LastFetch()
{
    static LastFileBase last;
    return last;
}

// The file bases of the current update pass, by everything that decides what a load yields:
// file, ID field, grouping field, group contents and data query.
using FileBaseKey = std::u16string;
std::map<FileBaseKey, LoadedFileBase>& LoadedFileBases()
{
    static std::map<FileBaseKey, LoadedFileBase> loaded;
    return loaded;
}

FileBaseKey KeyOf(const PMString& settings)
{
    FileBaseKey key;
    for (int32 n : {12, 7, 14, 15, 16})
    {
        key += myGetLine(settings, ';', n).GetUTF16String();
        key += u'\0';
    }
    return key;
}

// The table of the settings' file base, loaded through the connector on first use in the
// pass; nil when the connector is not installed.
LoadedFileBase* Load(const PMString& settings, const WideString& wordStyling)
{
    const FileBaseKey key = KeyOf(settings);
    if (auto found = LoadedFileBases().find(key); found != LoadedFileBases().end())
        return &found->second;
    if (InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss)); remote == nullptr)
        return nullptr;
    LoadedFileBase loaded;
    WideString data;
    GetData(data, loaded.header, PMString(), settings, wordStyling);
    loaded.table = std::make_unique<KXSQLFileBaseTable>(data);
    return &LoadedFileBases().emplace(key, std::move(loaded)).first->second;
}

} // namespace

void GetSpecificRecordWithDBInfo(WideString& record, WideString& header, PMString key,
                                 PMString product, PMString settings, WideString wordStyling)
{
    const PMString idField = myGetLine(settings, ';', 7);
    const PMString type = myGetLine(settings, ';', 10);
    if ((product == PMString("Kestrix") || product == PMString("Quillmark")) &&
        type == PMString("File"))
    {
        LastFileBase& last = LastFetch();
        if (last.loaded == nullptr || last.settings != settings)
            last = LastFileBase{settings, Load(settings, wordStyling)};
        LoadedFileBase* loaded = last.loaded;
        if (loaded == nullptr)
            return;
        if (!loaded->keyColumnFound || loaded->keyField != idField)
        {
            loaded->keyColumn = FindIndexInLineHeader(loaded->header, idField);
            loaded->keyField = idField;
            loaded->keyColumnFound = true;
        }
        header = loaded->header;
        record = loaded->table->Record(loaded->keyColumn, key);
        return;
    }
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return;
    settings = FillPasswordFromProjectSettings(settings);
    remote->GetColumnList(settings, wordStyling, header);
    header.Append(type == PMString("mySQL") ? "LOOP\rLINECOUNTER\r" : "\rLOOP\rLINECOUNTER\r");
    remote->GetSpecificRecord(settings, key, wordStyling, record);
}

void KXSQLPassFetch::Fetch(WideString& record, WideString& header, const PMString& key,
                           const PMString& product, const PMString& settings,
                           const WideString& wordStyling)
{
    const bool table = (product == PMString("Kestrix") || product == PMString("Quillmark")) &&
                       myGetLine(settings, ';', 10) == PMString("File");
    if (table || !m_known || settings != m_settings || wordStyling != m_wordStyling)
    {
        GetSpecificRecordWithDBInfo(record, header, key, product, settings, wordStyling);
        m_known = !table;
        m_settings = settings;
        m_wordStyling = wordStyling;
        m_header = header;
        m_connection = table ? PMString() : FillPasswordFromProjectSettings(settings);
        return;
    }
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return;
    header = m_header;
    remote->GetSpecificRecord(m_connection, key, wordStyling, record);
}

void DeleteArray()
{
    LastFetch() = LastFileBase();
    LoadedFileBases().clear();
}

int32 UpdateBaseFieldWithInfo(WideString value, PMString field, PMString key, PMString server,
                                int32 port, PMString user, PMString password, PMString database,
                                PMString table, PMString idField, PMString connectionType,
                                PMString odbcSource, PMString fileBase)
{
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return 1;
    if (password.empty())
        password = ProjectSettingsPassword(connectionType, server, port, user, database,
                                           odbcSource);
    return remote->SendUpdateBaseFieldWithInfo(value, field, key, server, port, user, password,
                                               database, table, idField, connectionType,
                                               odbcSource, fileBase);
}
