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

#include <map>
#include <memory>
#include <string>

class KXCORecordSession : public CPMUnknown<IKXCORecordSession>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 GetColumnList(PMString settings, WideString wordStyling, WideString& answer) override
    {
        SQLRecordSession* session = SessionOf(settings);
        if (session == nullptr)
            return Remote() ? Remote()->GetColumnList(settings, wordStyling, answer) : 1;
        const PMString s = FillPasswordFromProjectSettings(settings);
        const int32 status =
            session->ColumnList(myGetLine(s, ';', 6), myGetLine(s, ';', 16), answer);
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
        SQLRecordSession* session = SessionOf(settings);
        if (session == nullptr)
            return Remote() ? Remote()->GetSpecificRecord(settings, key, wordStyling, answer) : 0;
        const PMString s = FillPasswordFromProjectSettings(settings);
        return session->SpecificRecord(myGetLine(s, ';', 6), myGetLine(s, ';', 7), key,
                                       myGetLine(s, ';', 14), myGetLine(s, ';', 15),
                                       wordStyling, answer);
    }

    int32 GetSpecificRecords(PMString settings, const std::vector<PMString>& keys,
                             WideString wordStyling, std::vector<WideString>& answers) override
    {
        SQLRecordSession* session = SessionOf(settings);
        if (session == nullptr)
        {
            answers.assign(keys.size(), WideString());
            int32 status = 0;
            for (std::size_t k = 0; k < keys.size(); ++k)
                status |= GetSpecificRecord(settings, keys[k], wordStyling, answers[k]);
            return status;
        }
        const PMString s = FillPasswordFromProjectSettings(settings);
        return session->SpecificRecords(myGetLine(s, ';', 6), myGetLine(s, ';', 7), keys,
                                        myGetLine(s, ';', 14), myGetLine(s, ';', 15),
                                        wordStyling, answers);
    }

private:
    // The session of a "mySQL" settings text, opened on first use; nil for other types.
    SQLRecordSession* SessionOf(const PMString& settings)
    {
        if (myGetLine(settings, ';', 10) != PMString("mySQL"))
            return nullptr;
        const std::string text = settings.GetUTF8String();
        auto found = m_sessions.find(text);
        if (found == m_sessions.end())
        {
            const PMString s = FillPasswordFromProjectSettings(settings);
            found = m_sessions
                        .emplace(text, std::make_unique<SQLRecordSession>(
                                           myGetLine(s, ';', 1), myGetLine(s, ';', 2).GetAsNumber(),
                                           myGetLine(s, ';', 3), myGetLine(s, ';', 4),
                                           myGetLine(s, ';', 5)))
                        .first;
        }
        return found->second.get();
    }

    IKXCORemote* Remote()
    {
        if (!m_remote)
            m_remote.reset(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        return m_remote.get();
    }

    std::map<std::string, std::unique_ptr<SQLRecordSession>> m_sessions;
    InterfacePtr<IKXCORemote> m_remote;
};

CREATE_PMINTERFACE(KXCORecordSession, kKXCORecordSessionImpl)
