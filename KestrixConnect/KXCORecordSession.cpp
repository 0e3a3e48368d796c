// KXCORecordSession: the connector's record fetches of one refresh pass (IKXCORecordSession).
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelSQL.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IKXCORecordSession.h"
#include "IKXCORemote.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLSharedConnect.h"
#include "iODBCConnecter.h"

#include <map>
#include <memory>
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
    using CPMUnknown::CPMUnknown;

    int32 GetColumnList(PMString settings, WideString wordStyling, WideString& answer) override
    {
        Session* session = SessionOf(settings);
        if (session == nullptr)
            return Remote() ? Remote()->GetColumnList(settings, wordStyling, answer) : 1;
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
        Session* session = SessionOf(settings);
        if (session == nullptr)
            return Remote() ? Remote()->GetSpecificRecord(settings, key, wordStyling, answer) : 0;
        const Session& s = *session;
        return s.sql ? s.sql->SpecificRecord(s[6], s[7], key, s[14], s[15], wordStyling, answer)
                     : s.odbc->SpecificRecord(s[6], s[7], key, s[14], s[15], wordStyling,
                                              answer);
    }

    int32 GetSpecificRecords(PMString settings, const std::vector<PMString>& keys,
                             WideString wordStyling, std::vector<WideString>& answers) override
    {
        Session* session = SessionOf(settings);
        if (session != nullptr && session->sql)
        {
            const Session& s = *session;
            return s.sql->SpecificRecords(s[6], s[7], keys, s[14], s[15], wordStyling, answers);
        }
        answers.assign(keys.size(), WideString());
        int32 status = 0;
        for (std::size_t k = 0; k < keys.size(); ++k)
            status |= GetSpecificRecord(settings, keys[k], wordStyling, answers[k]);
        return status;
    }

private:
    // The session of a "mySQL" or "ODBC" settings text, opened on first use; nil for the
    // other types, which hold no connection.
    Session* SessionOf(const PMString& settings)
    {
        const PMString type = myGetLine(settings, ';', 10);
        if (type != PMString("mySQL") && type != PMString("ODBC"))
            return nullptr;
        const std::string text = settings.GetUTF8String();
        auto found = m_sessions.find(text);
        if (found != m_sessions.end())
            return &found->second;
        Session session;
        session.settings = FillPasswordFromProjectSettings(settings);
        const Session& s = session;
        if (type == PMString("mySQL"))
            session.sql = std::make_unique<SQLRecordSession>(s[1], s[2].GetAsNumber(), s[3],
                                                             s[4], s[5]);
        else
            session.odbc = std::make_unique<ODBCRecordSession>(s[3], s[4], s[11]);
        return &m_sessions.emplace(text, std::move(session)).first->second;
    }

    IKXCORemote* Remote()
    {
        if (!m_remote)
            m_remote.reset(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        return m_remote.get();
    }

    std::map<std::string, Session> m_sessions;
    InterfacePtr<IKXCORemote> m_remote;
};

CREATE_PMINTERFACE(KXCORecordSession, kKXCORecordSessionImpl)
