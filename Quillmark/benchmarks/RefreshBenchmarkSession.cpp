// The idle task's session on MariaDB (KXSQLRefreshBenchmark --session MINUTES [ROWS]): a table
// of ROWS rows (20,000) and a document of one linked frame per row; the idle task's passes run
// as the host runs them, each 5 s after the one before ended, their records fetched aside; a
// writer of its own changes the name of one of 20 rows spread over the table at random moments
// (2.6 s apart on average, so that a row is now and then written again before it shows). After
// each pass the frames of the rows written are read: each value written is counted by the pass
// after it (first, second, third or later) that first shows it, as overwritten when a later
// value of its row shows first, or as never shown. The writer stops 20 s before the end, so
// that every value has had its passes. Target: every value shows by the second pass after it.
// A value shown (or overwritten) later is also counted from the moment its statement returned: a
// statement that began before a pass and was committed after that pass's fetch had read its row
// changed the row while the pass ran, and is due by the second pass after that.
#include "RefreshBenchmark.h"

#include "IDocument.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLIdleTask.h"
#include "Utils.h"

#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace kxsql::bench
{

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto kIdleDelay = std::chrono::milliseconds(5000);
constexpr auto kQuietEnd = std::chrono::seconds(20);
constexpr double kMeanWriteSeconds = 2.6;
constexpr int kRowsWritten = 20;

struct Write
{
    int row;
    std::u16string name;
    Clock::time_point at;
    Clock::time_point committed; // when its statement returned
    // The passes begun after the write, up to the one that showed it; 0 while none did.
    int shownAtPass = 0;
    // The same, counted from when its statement returned.
    int shownAtPassAfterCommit = 0;
    // A later value of the row showed first, after this many passes had begun since the write.
    bool overwritten = false;
    int passesBeforeOverwritten = 0;
    int passesBeforeOverwrittenAfterCommit = 0;
};

int PassesBetween(const std::vector<Clock::time_point>& passStarts, Clock::time_point from,
                  Clock::time_point to)
{
    return int(std::count_if(passStarts.begin(), passStarts.end(),
                             [&](Clock::time_point start) { return start > from && start < to; }));
}

// The values written by the writer thread, read by the main thread after each pass.
class Writes
{
public:
    void Add(Write write)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_writes.push_back(std::move(write));
    }
    // Each value not yet resolved whose frame shows it now, or shows a later value of its row.
    void Look(const std::vector<UIDRef>& frames, const std::vector<Clock::time_point>& passStarts)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::map<int, std::u16string> shown;
        for (Write& write : m_writes)
        {
            if (write.shownAtPass > 0 || write.overwritten)
                continue;
            auto [text, read] = shown.try_emplace(write.row);
            if (read)
                text->second = TextOf(frames[std::size_t(write.row)]);
            if (text->second == u"Name: " + write.name)
            {
                write.shownAtPass = PassesBetween(passStarts, write.at, Clock::time_point::max());
                write.shownAtPassAfterCommit =
                    PassesBetween(passStarts, write.committed, Clock::time_point::max());
                // Every earlier value of the row that has not shown is overwritten.
                for (Write& earlier : m_writes)
                    if (&earlier != &write && earlier.row == write.row && earlier.at < write.at &&
                        earlier.shownAtPass == 0 && !earlier.overwritten)
                    {
                        earlier.overwritten = true;
                        earlier.passesBeforeOverwritten =
                            PassesBetween(passStarts, earlier.at, write.at);
                        earlier.passesBeforeOverwrittenAfterCommit =
                            PassesBetween(passStarts, earlier.committed, write.at);
                    }
            }
        }
    }
    std::vector<Write> All()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }

private:
    std::mutex m_mutex;
    std::vector<Write> m_writes;
};

// Changes the name of a random row of kRowsWritten at random moments until `until`.
void WriteRows(kxco::test::MariaDBServer& server, int rows, Clock::time_point until, Writes& writes,
               const std::atomic<bool>& stop)
{
    std::unique_ptr<MYSQL, decltype(&mysql_close)> handle(mysql_init(nullptr), &mysql_close);
    if (!mysql_real_connect(handle.get(), "127.0.0.1", kxco::test::MariaDBServer::kUser,
                            kxco::test::MariaDBServer::kPassword,
                            kxco::test::MariaDBServer::kDatabase, unsigned(server.Port()), nullptr,
                            0))
    {
        std::printf("the writer could not connect: %s\n", mysql_error(handle.get()));
        return;
    }
    std::mt19937 random(20260101);
    std::exponential_distribution<double> pause(1.0 / kMeanWriteSeconds);
    std::uniform_int_distribution<int> pick(0, kRowsWritten - 1);
    for (int n = 0; !stop; ++n)
    {
        const auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(pause(random)));
        while (!stop && Clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop || next >= until)
            return;
        const int row = pick(random) * (rows / kRowsWritten);
        const std::string name = "Written " + std::to_string(n);
        const std::string sql =
            "UPDATE kxtest.qm_bench SET Name = '" + name + "' WHERE Code = '" + Key(row) + "'";
        // The moment taken before the statement: a pass fetching while it runs may see it.
        const Clock::time_point at = Clock::now();
        if (mysql_query(handle.get(), sql.c_str()) != 0)
        {
            std::printf("a write failed: %s\n", mysql_error(handle.get()));
            return;
        }
        const Clock::time_point committed = Clock::now();
        std::u16string name16(name.begin(), name.end());
        writes.Add({row, std::move(name16), at, committed});
    }
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

bool RefreshSession(kxco::test::MariaDBServer& server, double minutes, int rows)
{
    const Source source = MariaDB(server);
    source.write(rows, 0, 0);
    UIDRef document;
    const std::vector<UIDRef> frames = MakeCatalogue(document, rows, source.settings);
    RefreshOpenDocuments(); // every frame merged
    RefreshOpenDocuments(); // every frame found current
    std::printf("idle task's session on MariaDB: %d rows, %d linked frames, %.1f minutes\n", rows,
                rows, minutes);

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(minutes * 60));
    Writes writes;
    std::atomic<bool> stop{false};
    std::thread writer(WriteRows, std::ref(server), rows, end - kQuietEnd, std::ref(writes),
                       std::cref(stop));
    std::vector<Clock::time_point> passStarts;
    std::vector<double> mainThread;
    while (Clock::now() < end)
    {
        passStarts.push_back(Clock::now());
        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
        mainThread.push_back(Milliseconds(Clock::now() - passStarts.back()));
        writes.Look(frames, passStarts);
        std::this_thread::sleep_until(Clock::now() + kIdleDelay);
    }
    stop = true;
    writer.join();
    EndRecordFetches();

    std::map<int, int> atPass;
    int overwritten = 0, overwrittenLate = 0, never = 0, lateChangedDuringAPass = 0;
    const std::vector<Write> all = writes.All();
    for (const Write& write : all)
    {
        if ((write.shownAtPass > 2 && write.shownAtPassAfterCommit <= 2) ||
            (write.overwritten && write.passesBeforeOverwritten >= 2 &&
             write.passesBeforeOverwrittenAfterCommit < 2))
            ++lateChangedDuringAPass;
        if (write.shownAtPass > 0)
            ++atPass[std::min(write.shownAtPass, 4)];
        else if (write.overwritten && write.passesBeforeOverwritten < 2)
            ++overwritten;
        else if (write.overwritten)
            ++overwrittenLate; // not shown by its second pass
        else
            ++never;
    }
    std::sort(mainThread.begin(), mainThread.end());
    std::printf("  %zu passes, the main thread %.2f ms a pass (median, worst %.1f ms)\n",
                mainThread.size(), mainThread[mainThread.size() / 2], mainThread.back());
    std::printf("  %zu values written: shown at the first pass after the write %d, the second %d,"
                " the third %d, later %d; overwritten before their second pass %d, after it %d;"
                " never shown %d\n",
                all.size(), atPass[1], atPass[2], atPass[3], atPass[4], overwritten,
                overwrittenLate, never);
    if (atPass[3] + atPass[4] + overwrittenLate > 0)
        std::printf("  of those shown or overwritten after their second pass, %d not after the "
                    "second pass after their statement returned (committed while a pass fetched "
                    "their row)\n",
                    lateChangedDuringAPass);
    const bool met = atPass[3] + atPass[4] + overwrittenLate + never == 0;
    std::printf("  every value shown by the second pass after it (overwritten ones apart): %s\n",
                met ? "met" : "NOT met");
    Utils<IDocumentCommands>()->Close(document);
    return met;
}

} // namespace kxsql::bench
