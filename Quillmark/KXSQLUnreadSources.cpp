#include "KXSQLUnreadSources.h"

#include "CreateObject.h"
#include "DorvelKeepLoaded.h"
#include "DorvelTextHandlers.h"
#include "IKXCORecordSession.h"
#include "InterfacePtr.h"
#include "KXCOID.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLLackedFields.h"
#include "KXSQLWorkerEnd.h"
#include "LeftThreads.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds askAgainAfter{30000};
int scopes = 0;

// A worker's question to a base left alone: does it give its columns now?
struct Question
{
    InterfacePtr<IKXCORecordSession> session;
    PMString connection; // the settings with their password
    std::atomic<bool> done{false};
    bool answered = false;
    std::thread worker;

    Question() = default;
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;
    // Joined before the session goes (released here, on the main thread).
    ~Question()
    {
        if (worker.joinable())
            worker.join();
    }

    void Ask() noexcept
    {
        WideString columns;
        // Columns without the key field serve its items no better than none.
        answered = session->GetColumnList(connection, WideString(), columns) == 0 &&
                   !columns.empty() && KXSQLLackedField(connection, columns).empty();
        session->CloseConnections();
        done.store(true, std::memory_order_release);
    }
};

struct ToldSource
{
    PMString why;
    Clock::time_point askAgain;
    std::unique_ptr<Question> question;
};

// The whys the pass's workers gave, for the pass.
std::map<std::u16string, PMString>& KnownThisPass()
{
    static std::map<std::u16string, PMString> known;
    return known;
}

std::map<std::u16string, ToldSource>& Told()
{
    static std::map<std::u16string, ToldSource> told;
    return told;
}

bool IsConnection(const PMString& settings)
{
    const PMString type = myGetLine(settings, ';', 10);
    return type == PMString("mySQL") || type == PMString("ODBC");
}

std::unique_ptr<Question> Ask(const PMString& settings)
{
    auto question = std::make_unique<Question>();
    question->session.reset(CreateObject2<IKXCORecordSession>(kKXCOWorkerRecordSessionBoss));
    if (question->session == nullptr)
        return nullptr;
    // The project settings are the main thread's.
    question->connection = WithProjectPassword(settings);
    Question* asking = question.get();
    question->worker = std::thread([asking] { asking->Ask(); });
    return question;
}

} // namespace

KXSQLUnreadSourcesScope::KXSQLUnreadSourcesScope()
{
    ++scopes;
}

KXSQLUnreadSourcesScope::~KXSQLUnreadSourcesScope()
{
    if (--scopes == 0)
        KnownThisPass().clear();
}

void KXSQLSourceWhyKnown(const PMString& settings, const PMString& why)
{
    if (scopes > 0 && !why.empty())
        KnownThisPass()[settings.GetUTF16String()] = why;
}

PMString KXSQLSourceKnownWhy(const PMString& settings)
{
    const auto found = KnownThisPass().find(settings.GetUTF16String());
    return found != KnownThisPass().end() ? found->second : PMString();
}

bool KXSQLSourceLeftAlone(const PMString& settings)
{
    if (scopes == 0)
        return false;
    const auto found = Told().find(settings.GetUTF16String());
    if (found == Told().end())
        return false;
    ToldSource& source = found->second;
    if (source.question != nullptr && source.question->done.load(std::memory_order_acquire))
    {
        const bool answered = source.question->answered;
        source.question.reset();
        if (answered)
        {
            Told().erase(found);
            return false;
        }
        source.askAgain = Clock::now() + askAgainAfter;
    }
    if (source.question == nullptr && Clock::now() >= source.askAgain)
    {
        source.question = Ask(settings);
        source.askAgain = Clock::now() + askAgainAfter;
    }
    return true;
}

PMString KXSQLSourceToldWhy(const PMString& settings)
{
    return KXSQLSourceLeftAlone(settings) ? Told()[settings.GetUTF16String()].why : PMString();
}

void KXSQLSourceTold(const PMString& settings, const PMString& why)
{
    if (!IsConnection(settings))
        return;
    ToldSource& source = Told()[settings.GetUTF16String()];
    source.why = why;
    source.askAgain = Clock::now() + askAgainAfter;
}

void KXSQLSourceRead(const PMString& settings)
{
    Told().erase(settings.GetUTF16String());
}

void KXSQLForgetUnreadSources()
{
    Told().clear();
    KnownThisPass().clear();
}

void KXSQLLeaveUnreadSources(Clock::time_point until)
{
    for (auto& [settings, source] : Told())
        if (Question* question = source.question.get())
            WaitBrieflyForWorker(
                [question] { return question->done.load(std::memory_order_acquire); }, until);
    for (auto& [settings, source] : Told())
        if (source.question != nullptr && !source.question->done.load(std::memory_order_acquire))
        {
            DorvelKeepLibraryLoaded(reinterpret_cast<const void*>(&KXSQLLeaveUnreadSources));
            kx::LeftThreadStarted(); // never told ended: the host quits
            source.question->worker.detach();
            (void)source.question.release(); // the worker still uses it
        }
    KXSQLForgetUnreadSources();
}

void KXSQLSetUnreadSourceWait(std::chrono::milliseconds wait)
{
    askAgainAfter = wait;
}
