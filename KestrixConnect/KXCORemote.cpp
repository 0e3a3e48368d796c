// KXCORemote: the connector's service object. Reads the settings values each operation needs
// and hands the request to the back end of the connection type (value 10). Holds no state but
// the answers of the script bases' data scripts it ran (CustomBaseRuns.h).
#include "CPMUnknown.h"
#include "CustomBase.h"
#include "CustomBaseRuns.h"
#include "DorvelProjectPassword.h"
#include "DorvelSQL.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "FileBase.h"
#include "IKXCORemote.h"
#include "ImplementationFactory.h"
#include "KXCOSettings.h"
#include "KXSQLSharedConnect.h"
#include "httpPOSTMac.h"
#include "iODBCConnecter.h"

#include <algorithm>

namespace
{

using Settings = KXCOSettings;
// The operations branch on these four types, and each decides for itself what becomes of any
// other: GetTableList answers 0, UpdateRecordField refuses the write, and
// SendUpdateBaseFieldWithInfo passes it to the MySQL update.
const PMString &kODBC = kKXCOTypeODBC, &kFile = kKXCOTypeFile, &kMySQL = kKXCOTypeMySQL,
               &kCustom = kKXCOTypeCustom;

} // namespace

// Two members outlast a call. The branches for "Custom" bases share m_scriptRuns, and the group
// data reads clear m_whyNotRead and let the back end fill it. A caller that wants the reason of a
// failed read has to ask WhyDataNotRead before it starts the next one, which overwrites it.
class KXCORemote : public CPMUnknown<IKXCORemote>
{
public:
    using CPMUnknown::CPMUnknown;

    // Asks the MySQL back end whatever the connection type is, and passes no value 5, the database
    // that the other MySQL calls name.
    int32 GetDatabaseList(PMString settings, WideString& answer) override
    {
        const Settings s(settings);
        return fetchDatabaseListSQL(s[1], s.Port(), s[3], s[4], answer);
    }

    // Only ODBC and MySQL bases have tables to list; for the other types the answer stays as the
    // caller passed it and the status is 0.
    int32 GetTableList(PMString settings, WideString& answer) override
    {
        const Settings s(settings);
        if (s.Type() == kODBC)
            return fetchTableListODBC(s[3], s[4], s[11], answer);
        if (s.Type() == kMySQL)
            return fetchTableListSQL(s[1], s.Port(), s[3], s[4], s[5], answer);
        return 0;
    }

    int32 GetColumnList(PMString settings, WideString wordStyling, WideString& answer) override
    {
        return ColumnList(settings, wordStyling, answer, nullptr);
    }

    // GetColumnList with a way to learn why the columns could not be read:
    // GetColumnsAndGroupDataLoop passes m_whyNotRead, GetColumnList passes null and so leaves the
    // last reason alone. Only the ODBC and MySQL back ends are given failure; a file or script
    // base reports through the status alone.
    int32 ColumnList(PMString settings, WideString wordStyling, WideString& answer,
                     PMString* failure)
    {
        const Settings s(settings);
        int32 status = 0;
        if (s.Type() == kODBC)
            status = fetchColumnListODBC(s[3], s[4], s[11], s[6], answer, failure);
        else if (s.Type() == kFile)
            status = fetchColumnListFile(s[12], answer);
        else if (s.Type() == kMySQL)
            status =
                fetchColumnListSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], s[16], answer, failure);
        else if (s.Type() == kCustom)
        {
            // The guard must be a named variable: an unnamed temporary would be destroyed before
            // the fetch on the next line runs.
            const UseCustomScriptRuns shared(m_scriptRuns);
            status = fetchColumnListCustom(settings, s.DataScript(), answer);
        }
        // Runs whatever the status is, so after a failed fetch the answer can still hold the
        // word-styling names; callers have to look at the status or failure, not at whether the
        // answer is empty.
        AppendWordStylingNames(wordStyling, answer);
        return status;
    }

    // Lists records by two columns, those named by values 7 and 21. The SQL back ends build the
    // list themselves; for the other types the data is read through GetData and the two columns
    // are picked out here. With value 7 "ID" and value 21 "Name", a record with ID 12 and Name
    // Bolt becomes "12", a tab, "Bolt" and a CR. The last parameter is not used.
    int32 GetRecordList(PMString settings, WideString& answer, PMString search, int32) override
    {
        const Settings s(settings);
        answer.clear();
        if (s.Type() == kMySQL)
            return fetchRecordListSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], s[21], s[7],
                                      search, s[14], answer);
        if (s.Type() == kODBC)
            return fetchRecordListODBC(s[3], s[4], s[11], s[6], s[21], s[7], search, s[14],
                                       answer);
        WideString header, data;
        // Stands before GetData and lives until the method returns, so it is in force during the
        // whole read.
        const OneUntrustedScriptAlert oneAlert;
        GetData(data, header, search, settings, WideString());
        // The columns are looked up by name in the header that GetData filled, so this has to come
        // after the read.
        const int32 k = GetIndexOfHeaderField(header, WideString(s[7]));
        const int32 l = GetIndexOfHeaderField(header, WideString(s[21]));
        // Caps n at 200 to keep the list short; the cap does not shorten the read, since GetData
        // has already fetched the data.
        const int32 n = std::min(CountUnicodeItems(data, u'\r'), int32(200));
        WideString list, line, item;
        for (int32 i = 1; i <= n + 1; ++i)
        {
            GetUnicodeItem(line, data, u'\r', i);
            GetUnicodeItem(item, line, u'\t', k);
            list.Append(item);
            list.Append("\t");
            GetUnicodeItem(item, line, u'\t', l);
            list.Append(item);
            list.Append("\r");
        }
        answer = list;
        return 0;
    }

    // The search text goes to each back end as it came. A type without a back end here gives
    // status 0 and leaves the answer untouched, so 0 alone does not prove that anything was read.
    int32 GetRecordLoop(PMString settings, WideString& answer, PMString search) override
    {
        const Settings s(settings);
        if (s.Type() == kODBC)
            return fetchRecordLoopODBC(s[3], s[4], s[11], s[6], answer, search);
        if (s.Type() == kFile)
            return fetchRecordLoopFile(s[12], search, answer, s[7]);
        if (s.Type() == kMySQL)
            return fetchRecordLoopSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], answer, search);
        if (s.Type() == kCustom)
        {
            const UseCustomScriptRuns shared(m_scriptRuns);
            return fetchRecordLoopCustom(s.DataScript(), answer, search);
        }
        return 0;
    }

    // Values 14 and 15 reach only the ODBC and MySQL back ends; a file or script base gets the key
    // field, the key and the word styling. KXCORecordSession calls this for the types it keeps no
    // connection for.
    int32 GetSpecificRecord(PMString settings, PMString key, WideString wordStyling,
                            WideString& answer) override
    {
        const Settings s(settings);
        if (s.Type() == kODBC)
            return fetchSpecificRecordODBC(s[3], s[4], s[11], s[6], s[7], key, s[14], s[15],
                                           wordStyling, answer);
        if (s.Type() == kFile)
            return fetchSpecificRecordFile(s[12], s[7], key, wordStyling, answer);
        if (s.Type() == kMySQL)
            return fetchSpecificRecordSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], s[7], key,
                                          s[14], s[15], wordStyling, answer);
        if (s.Type() == kCustom)
        {
            const UseCustomScriptRuns shared(m_scriptRuns);
            return fetchSpecificRecordCustom(s.DataScript(), s[7], key, wordStyling, answer);
        }
        return 0;
    }

    int32 SendUpdateBaseFieldWithInfo(WideString value, PMString field, PMString key,
                                      PMString server, int32 port, PMString user,
                                      PMString password, PMString database, PMString table,
                                      PMString keyField, PMString connectionType,
                                      PMString odbcSource, PMString fileBase) override
    {
        // An empty password means "look it up": the project settings are searched with the same
        // connection data the update is about to use. A password the caller gives is used as it
        // is.
        if (password.empty())
            password = ProjectSettingsPassword(connectionType, server, port, user, database,
                                               odbcSource);
        if (connectionType == kODBC)
            return updateBaseFieldWithInfoODBC(value, field, key, user, password, odbcSource,
                                               table, keyField);
        if (connectionType == kFile)
            return updateBaseFieldWithInfoFile(value, field, keyField, key, fileBase);
        // "Custom", an empty type and any other go to the MySQL update as well.
        return updateBaseFieldWithInfoSQL(value, field, key, server, port, user, password,
                                          database, table, keyField, connectionType == kMySQL);
    }

    int32 SendConnectWithInfoSQL(WideString statement, PMString server, int32 port,
                                 PMString user, PMString password, PMString database,
                                 PMString unused) override
    {
        // This call carries no connection type, so the password is looked up as that of a MySQL
        // connection, with an empty ODBC source.
        if (password.empty())
            password = ProjectSettingsPassword(kMySQL, server, port, user, database, PMString());
        return ConnectWithInfoSQL(statement, server, port, user, password, database, unused);
    }

    void SendUsingHttpPost(PMString url, int32 port, PMString localFile, PMString remoteFolder,
                           PMString remoteName) override
    {
        runHTTPclient(url, port, localFile, remoteFolder, remoteName);
    }

    void GetUsingHttpPost(PMString url, int32 port, WideString& answer) override
    {
        GetClientList(url, port, answer);
    }

    // Reads the records of a query into answer and returns no status: a failure is told through
    // WhyDataNotRead. Script bases are given no place for a reason, so after reading one it stays
    // empty.
    void GetGroupDataLoop(PMString settings, WideString wordStyling, WideString& answer,
                          PMString query) override
    {
        const Settings s(settings);
        // Cleared before the read, or the reason of an earlier failure would be told for this one.
        m_whyNotRead = PMString();
        // A query kept in the settings (value 16) takes precedence over the one the caller passes.
        if (!s[16].empty())
            query = s[16];
        if (s.Type() == kODBC)
            fetchRecordGroupLoopODBC(s[3], s[4], s[11], s[6], answer, query, s[14], s[15],
                                     wordStyling, &m_whyNotRead);
        else if (s.Type() == kFile)
            fetchRecordGroupLoopFile(s[12], query, answer, s[14], s[15], wordStyling, s[7],
                                     &m_whyNotRead);
        else if (s.Type() == kMySQL)
            fetchRecordGroupLoopSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], answer, query, s[14],
                                    s[15], wordStyling, &m_whyNotRead);
        else if (s.Type() == kCustom)
        {
            const UseCustomScriptRuns shared(m_scriptRuns);
            fetchRecordGroupLoopCustom(s.DataScript(), answer, query, s[14], s[15], wordStyling);
        }
    }

    // Fills header and answer together. A file base delivers both in one fetch; the other types
    // take two, the column list first and then GetGroupDataLoop.
    void GetColumnsAndGroupDataLoop(PMString settings, WideString wordStyling, WideString& header,
                                    WideString& answer, PMString query) override
    {
        const Settings s(settings);
        if (s.Type() != kFile)
        {
            // Data whose columns could not be read is not asked for its records: told once.
            m_whyNotRead = PMString();
            ColumnList(settings, wordStyling, header, &m_whyNotRead);
            // GetGroupDataLoop clears m_whyNotRead again, which loses nothing, as it is reached
            // only while the reason is empty.
            if (m_whyNotRead.empty())
                GetGroupDataLoop(settings, wordStyling, answer, query);
            return;
        }
        // The file branch does not pass through GetGroupDataLoop, so it applies value 16 and
        // clears the reason itself.
        if (!s[16].empty())
            query = s[16];
        m_whyNotRead = PMString();
        // A read stopped in its word styling answers nothing.
        if (fetchColumnsAndGroupLoopFile(s[12], query, header, answer, s[14], s[15], wordStyling,
                                         s[7], &m_whyNotRead) == 0 &&
            m_whyNotRead.empty())
            AppendWordStylingNames(wordStyling, header);
    }

    // Writes one field of the record that key names and returns the outcome, with the back end's
    // words in reason. Both come from one KXCOWriteResult, so reason is overwritten on success
    // too.
    int32 UpdateRecordField(PMString settings, PMString field, PMString key, WideString value,
                            PMString& reason) override
    {
        const Settings s(settings);
        KXCOWriteResult written;
        if (s.Type() == kMySQL)
            written =
                WriteFieldSQL(value, field, key, s[1], s.Port(), s[3], s[4], s[5], s[6], s[7]);
        else if (s.Type() == kODBC)
            written = WriteFieldODBC(value, field, key, s[3], s[4], s[11], s[6], s[7], false);
        else if (s.Type() == kFile)
            written = WriteFieldFile(value, field, s[7], key, s[12]);
        else
            written = {kKXCOWriteRefused,
                       PMString("A base of the connection type \"") + s.Type() +
                           "\" takes no writes (only \"mySQL\", \"ODBC\" and \"File\" do)."};
        reason = written.reason;
        return written.outcome;
    }

    // Writes a batch of edits. There is no common status: each edit carries its own outcome and
    // reason, so callers must check them one by one.
    void UpdateRecordFields(PMString settings, std::vector<KXCOFieldEdit>& edits) override
    {
        const Settings s(settings);
        if (s.Type() == kMySQL)
            UpdateFieldsSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], s[7], edits);
        else if (s.Type() == kODBC)
            UpdateFieldsODBC(s[3], s[4], s[11], s[6], s[7], edits);
        else if (s.Type() == kFile)
            UpdateFieldsFile(s[7], s[12], edits);
        else
            for (KXCOFieldEdit& edit : edits)
            {
                edit.outcome = kKXCOWriteRefused;
                edit.reason = PMString("A base of the connection type \"") + s.Type() +
                              "\" takes no writes (only \"mySQL\", \"ODBC\" and \"File\" do).";
            }
    }

    // Concerns the group data reads; GetRecordLoop and GetSpecificRecord neither clear nor set it.
    PMString WhyDataNotRead() override { return m_whyNotRead; }

private:
    // The output fields of the word styling after the column list in header.
    static void AppendWordStylingNames(const WideString& wordStyling, WideString& header)
    {
        // Collected apart from header first, because whether a CR is needed depends on there being
        // names to add. A header ending in "Name" with the added name "Big" becomes "Name", CR,
        // "Big"; without added names the header stays as it was.
        WideString added;
        AppendHeaderFromWordStyling(wordStyling, added);
        // The word-styling names start a line of their own after a last name without CR.
        if (!added.empty() && !header.empty() && header.GetUTF16String().back() != u'\r')
            header.Append("\r");
        header.Append(added);
    }

    // Lent through a UseCustomScriptRuns guard to each of the four script base fetches above, and
    // kept as long as this object lives.
    CustomScriptRuns m_scriptRuns;
    PMString m_whyNotRead; // of the last read of the data
};

CREATE_PMINTERFACE(KXCORemote, kKXCORemoteImpl)
