// KXCORecordSession: the connector's record fetches of one refresh pass (IKXCORecordSession).
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "CustomBase.h"
#include "DorvelProjectPassword.h"
#include "DorvelSQL.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORecordSession.h"
#include "IKXCORemote.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXCOFieldWrite.h"
#include "KXCOWorkerThread.h"
#include "KXSQLSharedConnect.h"
#include "iODBCConnecter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{

// The open connection of one settings text: a MySQL or an ODBC one.
struct Session
{
    PMString settings; // with the password filled in
    std::unique_ptr<SQLRecordSession> sql;
    std::unique_ptr<ODBCRecordSession> odbc;

    PMString operator[](int32 n) const { return myGetLine(settings, ';', n); }
};

} // namespace

class KXCORecordSession : public CPMUnknown<IKXCORecordSession>
{
public:
    explicit KXCORecordSession(IPMUnknown* boss, bool worker = false)
        : CPMUnknown(boss), m_worker(worker)
    {
        if (m_worker)
            PrepareSQLClientForThreads();
    }

    int32 GetColumnList(PMString settings, WideString wordStyling, WideString& answer) override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        Session* session = SessionOf(settings);
        if (session == nullptr)
        {
            const NoUntrustedScriptAlert told; // by the pass, once
            return Other() ? Other()->GetColumnList(settings, wordStyling, answer) : 1;
        }
        const Session& s = *session;
        const int32 status = s.sql ? s.sql->ColumnList(s[6], s[16], answer)
                                   : s.odbc->ColumnList(s[6], answer);
        // As the connector's own column list: the word-styling names on a line of their own.
        WideString added;
        AppendHeaderFromWordStyling(wordStyling, added);
        if (!added.empty() && !answer.empty() && answer.GetUTF16String().back() != u'\r')
            answer.Append("\r");
        answer.Append(added);
        return status;
    }

    int32 GetSpecificRecord(PMString settings, PMString key, WideString wordStyling,
                            WideString& answer) override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        Session* session = SessionOf(settings);
        if (session == nullptr)
        {
            const NoUntrustedScriptAlert told; // by the pass, once
            return Other() ? Other()->GetSpecificRecord(settings, key, wordStyling, answer)
                           : (m_worker ? 1 : 0);
        }
        const Session& s = *session;
        return s.sql ? s.sql->SpecificRecord(s[6], s[7], key, s[14], s[15], wordStyling, answer)
                     : s.odbc->SpecificRecord(s[6], s[7], key, s[14], s[15], wordStyling,
                                              answer);
    }

    int32 GetSpecificRecords(PMString settings, const std::vector<PMString>& keys,
                             WideString wordStyling, std::vector<WideString>& answers) override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        Session* session = SessionOf(settings);
        if (session != nullptr && session->sql)
        {
            const Session& s = *session;
            return s.sql->SpecificRecords(s[6], s[7], keys, s[14], s[15], wordStyling, answers);
        }
        answers.assign(keys.size(), WideString());
        int32 status = 0;
        // A base without connection that could not be read for one key (a file base being
        // written) is not read again for the next: told once, its keys answered as not read.
        const bool readWhole = session == nullptr;
        for (std::size_t k = 0; k < keys.size() && !(readWhole && status != 0); ++k)
            status |= GetSpecificRecord(settings, keys[k], wordStyling, answers[k]);
        return status;
    }

    PMString GetLastError(PMString settings) override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        const auto found = m_sessions.find(settings.GetUTF8String());
        if (found == m_sessions.end())
            return PMString();
        const Session& s = found->second;
        return PMString(s.sql ? s.sql->LastError() : s.odbc->LastError());
    }

    void CloseConnections() override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        m_sessions.clear();
        if (m_worker)
            EndSQLClientThread();
    }

    PMString WhyUnreadableOrLocked(PMString settings, bool& locked) override
    {
        locked = false;
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        if (Session* session = ServerSessionOf(settings))
            return session->sql ? session->sql->WhyUnreadable((*session)[6], &locked)
                                : session->odbc->WhyUnreadable((*session)[6], &locked);
        InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
        return check ? check->WhyUnreadableOrLocked(settings, locked) : PMString();
    }

    void UpdateRecordFields(PMString settings, std::vector<KXCOFieldEdit>& edits) override
    {
        const std::optional<KXCOWorkerThreadScope> scope = WorkerScope();
        if (Session* session = ServerSessionOf(settings))
            return session->sql ? session->sql->UpdateFields((*session)[6], (*session)[7], edits)
                                : session->odbc->UpdateFields((*session)[6], (*session)[7], edits);
        if (Other() != nullptr)
            return Other()->UpdateRecordFields(settings, edits);
        TellTheRest(edits, 0, kKXCOWriteRefused, PMString("A worker's session takes no writes."));
    }

    PMString WhyNotConnected(PMString settings) override
    {
        const auto found = m_sessions.find(settings.GetUTF8String());
        if (found == m_sessions.end())
            return PMString();
        const Session& s = found->second;
        return s.sql ? s.sql->WhyNotConnected() : s.odbc->WhyNotConnected();
    }

private:
    std::optional<KXCOWorkerThreadScope> WorkerScope() const
    {
        return m_worker ? std::optional<KXCOWorkerThreadScope>(std::in_place) : std::nullopt;
    }

    // The session of a "mySQL" or "ODBC" settings text, opened on first use; nil for the
    // other types, which hold no connection. quiet: an ODBC session opened here shows nothing
    // (ODBCRecordSession).
    Session* SessionOf(const PMString& settings, bool quiet = false)
    {
        const PMString type = myGetLine(settings, ';', 10);
        if (type != PMString("mySQL") && type != PMString("ODBC"))
            return nullptr;
        const std::string text = settings.GetUTF8String();
        auto found = m_sessions.find(text);
        if (found != m_sessions.end())
            return &found->second;
        Session session;
        // A worker's caller filled the password in: the project settings are the main thread's.
        session.settings = m_worker ? settings : FillPasswordFromProjectSettings(settings);
        const Session& s = session;
        if (type == PMString("mySQL") && m_worker)
            StartSQLClientThread();
        if (type == PMString("mySQL"))
            session.sql = std::make_unique<SQLRecordSession>(s[1], s[2].GetAsNumber(), s[3],
                                                             s[4], s[5]);
        else
            session.odbc = std::make_unique<ODBCRecordSession>(s[3], s[4], s[11], quiet);
        return &m_sessions.emplace(text, std::move(session)).first->second;
    }

    // The session a write-back checks and writes a "mySQL" or "ODBC" base over, as SessionOf;
    // one opened here shows nothing, as the base check and the write show nothing.
    Session* ServerSessionOf(const PMString& settings) { return SessionOf(settings, true); }

    // The connector's own operations for the other types; a worker session has none.
    IKXCORemote* Other()
    {
        if (m_worker)
            return nullptr;
        if (!m_remote)
            m_remote.reset(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        return m_remote.get();
    }

    const bool m_worker;
    std::map<std::string, Session> m_sessions;
    InterfacePtr<IKXCORemote> m_remote;
};

class KXCOWorkerRecordSession : public KXCORecordSession
{
public:
    explicit KXCOWorkerRecordSession(IPMUnknown* boss) : KXCORecordSession(boss, true) {}
};

CREATE_PMINTERFACE(KXCORecordSession, kKXCORecordSessionImpl)
CREATE_PMINTERFACE(KXCOWorkerRecordSession, kKXCOWorkerRecordSessionImpl)
