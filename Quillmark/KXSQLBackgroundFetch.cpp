// KXSQLBackgroundFetch: an unchanged document's records fetched on a worker thread. The worker
// touches nothing of the document or of the host: it gets copies of the remembered items, the
// settings with their passwords and the word-styling texts (read here), and a worker session
// of the connector made and released on the main thread.
#include "KXSQLBackgroundFetch.h"

#include "CreateObject.h"
#include "DorvelKeepLoaded.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IKXCORecordSession.h"
#include "InterfacePtr.h"
#include "KXCOID.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLPassRecord.h"
#include "KXSQLUnreadSources.h"
#include "KXSQLWorkerEnd.h"
#include "LeftThreads.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace
{

struct RecordFetch
{
    std::uint64_t changeStamp = 0;
    KXSQLCurrentItems items;           // a copy: the remembered list changes on the main thread
    std::vector<PMString> connections; // items.Settings() with their passwords filled in
    KXSQLWordStylings stylings;
    std::vector<bool> forWorker;
    PMString product;
    InterfacePtr<IKXCORecordSession> session;
    std::vector<KXSQLRecordCheck> checks;
    // By settings: why the worker's session could not read the source (its connection failed, or
    // a statement ran into the deadline); empty where it could.
    std::vector<PMString> whyNotRead;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::thread worker;

    RecordFetch() = default;
    RecordFetch(const RecordFetch&) = delete;
    RecordFetch& operator=(const RecordFetch&) = delete;
    // Joined before the session goes (released here, on the main thread).
    ~RecordFetch()
    {
        cancelled = true;
        if (worker.joinable())
            worker.join();
    }

    void Run() noexcept
    {
        try
        {
            KXSQLPassRecord pass(session.get(), &stylings);
            checks = CheckRecords(items, connections, pass, product, forWorker, &cancelled);
            whyNotRead.assign(connections.size(), PMString());
            for (std::size_t i = 0; i < checks.size(); ++i)
                if (checks[i] == KXSQLRecordCheck::kNoColumns ||
                    checks[i] == KXSQLRecordCheck::kUnreadable)
                    if (PMString& why = whyNotRead[items.Items()[i].settings]; why.empty())
                        why = session->WhyNotConnected(connections[items.Items()[i].settings]);
        }
        catch (...)
        {
            checks.clear(); // the main thread checks every item then
            whyNotRead.clear();
        }
        session->CloseConnections();
        finished.store(true, std::memory_order_release);
    }
};

struct Fetches
{
    std::map<const IDataBase*, std::unique_ptr<RecordFetch>> byDocument;
    std::vector<std::unique_ptr<RecordFetch>> dropped; // cancelled, joined once they end

    ~Fetches() { EndAll(false, {}); }

    void Drop(std::unique_ptr<RecordFetch> fetch)
    {
        if (fetch == nullptr)
            return;
        fetch->cancelled = true;
        dropped.push_back(std::move(fetch));
    }

    void JoinEnded()
    {
        std::erase_if(dropped, [](const std::unique_ptr<RecordFetch>& fetch)
                      { return fetch->finished.load(std::memory_order_acquire); });
    }

    // Cancels every fetch and joins those that ended; those still in a driver are joined too,
    // or, when leave says so, left to end by themselves once until has come (the host quits
    // without waiting for them; their code stays loaded).
    void EndAll(bool leave, std::chrono::steady_clock::time_point until)
    {
        for (auto& [document, fetch] : byDocument)
            Drop(std::move(fetch));
        byDocument.clear();
        if (leave)
            for (std::unique_ptr<RecordFetch>& fetch : dropped)
                WaitBrieflyForWorker(
                    [&fetch] { return fetch->finished.load(std::memory_order_acquire); }, until);
        if (leave)
            for (std::unique_ptr<RecordFetch>& fetch : dropped)
                if (!fetch->finished.load(std::memory_order_acquire))
                {
                    DorvelKeepLibraryLoaded(reinterpret_cast<const void*>(&LeaveRecordFetches));
                    kx::LeftThreadStarted(); // never told ended: the host quits
                    fetch->worker.detach();
                    (void)fetch.release(); // the worker still uses it
                }
        dropped.clear();
    }
};

Fetches& AllFetches()
{
    static Fetches fetches;
    return fetches;
}

bool WorkerConnectionType(const PMString& settings)
{
    const PMString type = myGetLine(settings, ';', 10);
    return type == PMString("mySQL") || type == PMString("ODBC");
}

// The word-styling text of path as a pass reads it; false when the file may not give one
// (missing, too short: a pass keeps the text it had, or alerts), which the main thread reads.
bool ReadStyling(const PMString& path, KXSQLWordStylings& stylings)
{
    const std::u16string key = path.GetUTF16String();
    if (key.empty() || stylings.count(key) != 0)
        return true;
    std::error_code error;
    const auto size = std::filesystem::file_size(path.GetUTF8String(), error);
    if (error || size < 3)
        return false;
    WideString text;
    ReadMixedFile(path, text, PMString());
    if (text.empty())
        return false;
    stylings.emplace(key, std::move(text));
    return true;
}

// Nil when the worker has nothing to fetch or no session could be made.
std::unique_ptr<RecordFetch> StartFetch(std::uint64_t changeStamp, const KXSQLCurrentItems& items,
                                        const PMString& product)
{
    auto fetch = std::make_unique<RecordFetch>();
    fetch->changeStamp = changeStamp;
    fetch->product = product;
    const std::vector<PMString>& settings = items.Settings();
    std::vector<bool> workable(settings.size(), false);
    for (std::size_t n = 0; n < settings.size(); ++n)
    {
        workable[n] = WorkerConnectionType(settings[n]) &&
                      ReadStyling(myGetLine(settings[n], ';', 13), fetch->stylings);
        fetch->connections.push_back(workable[n] ? WithProjectPassword(settings[n]) : settings[n]);
    }
    bool any = false;
    for (const KXSQLCurrentItem& item : items.Items())
    {
        const bool worker = item.fetched && workable[item.settings];
        fetch->forWorker.push_back(worker);
        any = any || worker;
    }
    if (!any)
        return nullptr;
    fetch->session.reset(CreateObject2<IKXCORecordSession>(kKXCOWorkerRecordSessionBoss));
    if (fetch->session == nullptr)
        return nullptr;
    fetch->items = items;
    RecordFetch* running = fetch.get();
    fetch->worker = std::thread([running] { running->Run(); });
    return fetch;
}

// The finished fetch's answer: what the worker left open is checked here, as a pass does.
std::vector<UID> TakeResult(RecordFetch& fetch, std::vector<PMString>* unreadable)
{
    const KXSQLCurrentItems& items = fetch.items;
    std::vector<KXSQLRecordCheck> checks = std::move(fetch.checks);
    checks.resize(items.Items().size(), KXSQLRecordCheck::kNotChecked);
    std::vector<bool> here(checks.size());
    bool any = false;
    for (std::size_t i = 0; i < checks.size(); ++i)
    {
        const std::size_t source = items.Items()[i].settings;
        const PMString why =
            source < fetch.whyNotRead.size() ? fetch.whyNotRead[source] : PMString();
        if ((checks[i] == KXSQLRecordCheck::kNoColumns ||
             checks[i] == KXSQLRecordCheck::kUnreadable) &&
            !why.empty())
        {
            // A source that failed the worker's connection or did not answer it in time is
            // counted unread with the worker's words, not asked again here.
            checks[i] = KXSQLRecordCheck::kUnreadable;
            KXSQLSourceWhyKnown(items.Settings()[source], why);
            continue;
        }
        // A base the worker could not read otherwise is fetched again here, where its alerts
        // are shown.
        here[i] = checks[i] == KXSQLRecordCheck::kNotChecked ||
                  checks[i] == KXSQLRecordCheck::kNoColumns ||
                  checks[i] == KXSQLRecordCheck::kUnreadable;
        any = any || here[i];
    }
    if (any)
    {
        KXSQLPassRecord pass;
        const std::vector<KXSQLRecordCheck> rechecked =
            CheckRecords(items, items.Settings(), pass, fetch.product, here);
        for (std::size_t i = 0; i < checks.size(); ++i)
            if (here[i])
                checks[i] = rechecked[i];
    }
    return ChangedItemsOf(items, checks, unreadable);
}

} // namespace

std::optional<std::vector<UID>> ChangedRecordsFetchedAside(const IDataBase* document,
                                                           std::uint64_t changeStamp,
                                                           const KXSQLCurrentItems& items,
                                                           bool wait, const PMString& product,
                                                           std::vector<PMString>* unreadable)
{
    Fetches& fetches = AllFetches();
    fetches.JoinEnded();
    std::unique_ptr<RecordFetch>& fetch = fetches.byDocument[document];
    if (fetch != nullptr && fetch->changeStamp != changeStamp)
        fetches.Drop(std::move(fetch));
    // A pass that waits for the records reads them here, where its waits can be cancelled and
    // end at the deadline: a worker's fetch is never joined on the main thread.
    if (wait)
    {
        fetches.Drop(std::move(fetch));
        fetches.byDocument.erase(document);
        return ItemsWithChangedRecords(items, product, unreadable);
    }
    if (fetch == nullptr)
    {
        fetch = StartFetch(changeStamp, items, product);
        if (fetch == nullptr)
        {
            fetches.byDocument.erase(document);
            return ItemsWithChangedRecords(items, product, unreadable);
        }
        return std::nullopt;
    }
    // Taken by the next pass once it has ended: one idle delay later, always the same answers,
    // and the fetch has had the whole delay.
    return TakeRecordFetch(document, unreadable);
}

std::optional<std::vector<UID>> TakeRecordFetch(const IDataBase* document,
                                                std::vector<PMString>* unreadable)
{
    Fetches& fetches = AllFetches();
    const auto found = fetches.byDocument.find(document);
    if (found == fetches.byDocument.end())
        return std::nullopt;
    // Still running (a source slow to answer, or not answering): left to end, taken by a later
    // pass; this pass leaves its items as they were.
    if (!found->second->finished.load(std::memory_order_acquire))
        return std::vector<UID>();
    const std::unique_ptr<RecordFetch> done = std::move(found->second);
    fetches.byDocument.erase(found);
    done->worker.join();
    return TakeResult(*done, unreadable);
}

void StartRecordFetch(const IDataBase* document, std::uint64_t changeStamp,
                      const KXSQLCurrentItems& items, const PMString& product)
{
    Fetches& fetches = AllFetches();
    fetches.JoinEnded();
    if (fetches.byDocument.count(document) != 0)
        return;
    if (std::unique_ptr<RecordFetch> fetch = StartFetch(changeStamp, items, product))
        fetches.byDocument.emplace(document, std::move(fetch));
}

bool RecordFetchPending(const IDataBase* document)
{
    return AllFetches().byDocument.count(document) != 0;
}

void RestampRecordFetch(const IDataBase* document, std::uint64_t changeStamp)
{
    if (auto found = AllFetches().byDocument.find(document); found != AllFetches().byDocument.end())
        found->second->changeStamp = changeStamp;
}

void DropRecordFetch(const IDataBase* document)
{
    Fetches& fetches = AllFetches();
    if (auto found = fetches.byDocument.find(document); found != fetches.byDocument.end())
    {
        fetches.Drop(std::move(found->second));
        fetches.byDocument.erase(found);
    }
    fetches.JoinEnded();
}

void KeepRecordFetchesOf(const std::vector<const IDataBase*>& documents)
{
    Fetches& fetches = AllFetches();
    for (auto at = fetches.byDocument.begin(); at != fetches.byDocument.end();)
    {
        if (std::find(documents.begin(), documents.end(), at->first) != documents.end())
        {
            ++at;
            continue;
        }
        fetches.Drop(std::move(at->second));
        at = fetches.byDocument.erase(at);
    }
    fetches.JoinEnded();
}

bool RecordFetchesPending()
{
    return !AllFetches().byDocument.empty();
}

bool RecordFetchesRunning()
{
    const Fetches& fetches = AllFetches();
    return std::any_of(fetches.byDocument.begin(), fetches.byDocument.end(),
                       [](const auto& entry)
                       { return !entry.second->finished.load(std::memory_order_acquire); });
}

void EndRecordFetches()
{
    AllFetches().EndAll(false, {});
}

void LeaveRecordFetches(std::chrono::steady_clock::time_point until)
{
    AllFetches().EndAll(true, until);
}
