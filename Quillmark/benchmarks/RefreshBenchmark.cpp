// The idle refresh of a catalogue of linked text frames, 20 to a page, at two sizes (2,000 items
// on 100 pages, 20,000 items on 1,000 pages), from a file base and from a private MariaDB
// server: nothing changed, the document untouched; nothing changed in the data but one edit made
// in the document (a word typed into one frame that is not linked, a frame deleted); one record
// changed (only its items are rewritten) and 1,000 records changed, each with the pass after it;
// the header alone changed (a field no item reads added in front, the others in another order:
// an ALTER TABLE on MariaDB), which merges nothing. The unchanged passes, untouched and after the
// edit, from either source, and the passes of one record changed in the file base are set against
// the target: 50 ms of the main thread for 20,000 items; the header-only pass against the pass of
// one changed record at every size (target at most 3 times its time: the header's effect is
// known once per pass, not item by item); for MariaDB also the idle task's passes that fetch the
// records on a worker thread, unchanged and after one edit in a linked story (the main thread's
// passes and the fetch's own time). Prints its figures and a summary; run by hand
// (bin/KXSQLRefreshBenchmark [--no-mariadb] [ITEMS...]), never a test. `--session MINUTES
// [ROWS]` runs the idle task's session on MariaDB alone (RefreshBenchmarkSession.cpp).
#include "RefreshBenchmark.h"

#include "CmdUtils.h"
#include "DorvelFilenameHandlers.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLID.h"
#include "KXSQLIdleTask.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"
#include "MariaDBServer.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kChangedRecords = 1000;
constexpr double kTargetMs = 50;
constexpr int kTargetItems = 20000;
constexpr int kPasses = 5;
// The header-only pass against the pass of one changed record.
constexpr double kHeaderOnlyTargetRatio = 3;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

UIDRef SpreadLayerOf(IDataBase* dataBase, UID page)
{
    InterfacePtr<IHierarchy> hierarchy(dataBase, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(dataBase, hierarchy->GetSpreadUID(), UseDefaultIID());
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer);
}

} // namespace

namespace kxsql::bench
{

std::string Key(int record)
{
    return "K" + std::to_string(record);
}

std::string Name(int record, int changedUpTo, int round)
{
    return (record < changedUpTo ? "Changed " + std::to_string(round) + " " : "Item ") +
           std::to_string(record);
}

// A document of `items` linked frames, 20 to a page, each showing the record of its own key.
std::vector<UIDRef> MakeCatalogue(UIDRef& document, int items, const std::string& settings)
{
    const PMRect size(0, 0, 595, 842);
    Utils<IDocumentCommands>()->New(document, 1, &size);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const int32 pageCount = (items + kItemsPerPage - 1) / kItemsPerPage;
    while (pages->GetPageCount() < pageCount)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(command, UseDefaultIID())
            ->Set(document.GetDataBase(), 1, -1, 1);
        CmdUtils::ProcessCommand(command);
    }
    std::vector<UIDRef> frames;
    for (int i = 0; i < items; ++i)
    {
        const UID page = pages->GetNthPageUID(i / kItemsPerPage);
        InterfacePtr<IGeometry> geometry(document.GetDataBase(), page, UseDefaultIID());
        const PMRect onPage = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
        const int slot = i % kItemsPerPage;
        const PMReal left = onPage.Left() + 36 + (slot % 2) * 270;
        const PMReal top = onPage.Top() + 36 + (slot / 2) * 75;
        frames.push_back(Utils<ITextUtils>()->CreateTextFrame(
            SpreadLayerOf(document.GetDataBase(), page), PMRect(left, top, left + 250, top + 60),
            WideString(std::u16string(u"Name: [Name]"))));
        SetKXSQLData(frames.back(), "kKXSQLDefaultStringKey", Key(i).c_str(), settings.c_str(),
                     "", "", "");
    }
    return frames;
}

std::u16string TextOf(const UIDRef& frame)
{
    InterfacePtr<ITextModel> story(GetTextModelFromFrame(frame), UseDefaultIID());
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, text);
    return text.GetUTF16String();
}

} // namespace kxsql::bench

namespace
{

using namespace kxsql::bench;

// A frame of the user's own at the foot of the last page, linked to nothing.
UIDRef NoteFrame(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const UID page = pages->GetNthPageUID(pages->GetPageCount() - 1);
    InterfacePtr<IGeometry> geometry(document.GetDataBase(), page, UseDefaultIID());
    const PMRect onPage = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
    return Utils<ITextUtils>()->CreateTextFrame(
        SpreadLayerOf(document.GetDataBase(), page),
        PMRect(onPage.Left() + 36, onPage.Bottom() - 40, onPage.Left() + 300, onPage.Bottom() - 10),
        WideString(std::u16string(u"Note:")));
}

// One word typed at the end of the frame's text, as one command.
void TypeAt(const UIDRef& frame, TextIndex at, const std::u16string& text)
{
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    CmdUtils::ProcessCommandAndRelease(
        cmds->InsertCmd(at < 0 ? story->TotalLength() - 1 : at, std::make_shared<WideString>(text)));
}

void TypeWord(const UIDRef& frame)
{
    TypeAt(frame, -1, u" note");
}

// The figures set against the target, printed again at the end.
std::vector<std::string> summary;

void AgainstTarget(const char* source, int items, const char* pass, double ms)
{
    char line[200];
    if (items == kTargetItems)
        std::snprintf(line, sizeof line, "%-9s %6d items, %-40s %7.1f ms  (target %.0f ms: %s)",
                      source, items, pass, ms, kTargetMs, ms <= kTargetMs ? "met" : "NOT met");
    else
        std::snprintf(line, sizeof line, "%-9s %6d items, %-40s %7.1f ms", source, items, pass, ms);
    summary.push_back(line);
}

double ProcessCPUMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One run of the idle task's refresh over the open documents (what the task runs when the
// host is idle), from the code linked here, so that the count of items read is this code's.
double IdleRefresh(KXSQLRecordFetch fetch = KXSQLRecordFetch::kWait)
{
    const auto start = Clock::now();
    RefreshOpenDocuments(fetch);
    return Milliseconds(Clock::now() - start);
}

// The idle task's unchanged passes, the records fetched aside: the first pass, which only starts
// the fetch, the passes after it, each of which takes the fetch of the one before (here once it
// ended) and starts the next, and the fetch's own time.
struct AsidePasses
{
    std::vector<double> starting, taking, fetch;
};

void MeasureAside(AsidePasses& passes)
{
    const auto start = Clock::now();
    const double pass = IdleRefresh(KXSQLRecordFetch::kAside);
    (passes.starting.empty() ? passes.starting : passes.taking).push_back(pass);
    while (RecordFetchesRunning())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    passes.fetch.push_back(Milliseconds(Clock::now() - start));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void Measure(const Source& source, int items)
{
    source.write(items, 0, 0);
    UIDRef document;
    std::vector<UIDRef> frames = MakeCatalogue(document, items, source.settings);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const int pages = (items + kItemsPerPage - 1) / kItemsPerPage;
    const UIDRef note = NoteFrame(document);
    std::printf("%s, %d items on %d pages\n", source.name, items, pages);
    std::printf("  first refresh (every item merged): %.0f ms\n", IdleRefresh());
    if (TextOf(frames.back()) != u"Name: " + WideString(Name(items - 1, 0, 0).c_str()).GetUTF16String())
        std::printf("  (the records were not merged: figures below are void)\n");
    // The pass after a merging one checks every item; the passes after it find the document
    // and its file bases unchanged.
    const std::uint64_t examined = KXSQLItemsExamined();
    const double fullCheck = IdleRefresh();
    std::printf("  unchanged refresh after a change (every item checked): %.1f ms, %llu items read\n",
                fullCheck, static_cast<unsigned long long>(KXSQLItemsExamined() - examined));
    std::vector<double> unchanged;
    const std::uint64_t examinedBefore = KXSQLItemsExamined();
    if (source.startStatementLog)
        source.startStatementLog();
    const double cpuBefore = ProcessCPUMilliseconds();
    for (int round = 0; round < kPasses; ++round)
        unchanged.push_back(IdleRefresh());
    const double cpu = (ProcessCPUMilliseconds() - cpuBefore) / kPasses;
    std::sort(unchanged.begin(), unchanged.end());
    std::printf("  unchanged refresh, document untouched: median %.3f ms, best %.3f ms, %llu items"
                " read a pass\n",
                unchanged[unchanged.size() / 2], unchanged.front(),
                static_cast<unsigned long long>((KXSQLItemsExamined() - examinedBefore) / kPasses));
    std::printf("    this process's CPU time: %.1f ms a pass\n", cpu);
    if (source.statementLog)
        std::printf("    %s\n", source.statementLog().c_str());
    AgainstTarget(source.name, items, "unchanged, document untouched:", unchanged[unchanged.size() / 2]);
    if (source.statementLog) // a database: its records are fetched aside by the idle task
    {
        AsidePasses aside;
        for (int round = 0; round <= kPasses; ++round)
            MeasureAside(aside);
        std::printf("  unchanged refresh, fetched aside (the idle task): the main thread %.2f ms"
                    " to start the first fetch, %.2f ms a pass after it to take the fetch and start"
                    " the next (median, worst %.2f); the fetch %.1f ms\n",
                    Median(aside.starting), Median(aside.taking), Worst(aside.taking),
                    Median(aside.fetch));
        AgainstTarget(source.name, items, "unchanged, fetched aside (main thread):",
                      std::max(Median(aside.starting), Median(aside.taking)));
    }

    // One edit in the document, the data unchanged: the pass after each of several edits.
    std::vector<double> afterEdit;
    const std::uint64_t examinedBeforeEdits = KXSQLItemsExamined();
    for (int round = 0; round < kPasses; ++round)
    {
        TypeWord(note);
        afterEdit.push_back(IdleRefresh());
    }
    std::sort(afterEdit.begin(), afterEdit.end());
    std::printf("  unchanged refresh after one edit (a word typed into an unlinked frame): median"
                " %.1f ms, best %.1f ms, %llu items read a pass\n",
                afterEdit[afterEdit.size() / 2], afterEdit.front(),
                static_cast<unsigned long long>((KXSQLItemsExamined() - examinedBeforeEdits) / kPasses));
    AgainstTarget(source.name, items, "unchanged, after one edit elsewhere:", afterEdit[afterEdit.size() / 2]);

    // An unlinked frame made and deleted: a deleted object may have been a design's anchored
    // item, so the pass looks at the design items left over in the document (here none).
    std::vector<double> afterDeletion;
    for (int round = 0; round < kPasses; ++round)
    {
        InterfacePtr<ICommand> deletion(CmdUtils::CreateCommand(kDeleteCmdBoss));
        deletion->SetItemList(UIDList(NoteFrame(document)));
        CmdUtils::ProcessCommand(deletion);
        afterDeletion.push_back(IdleRefresh());
    }
    std::printf("  unchanged refresh after an unlinked frame deleted: median %.1f ms\n",
                Median(afterDeletion));
    AgainstTarget(source.name, items, "unchanged, after a frame deleted:", Median(afterDeletion));

    // One edit in a linked story (a letter typed inside its value, which keeps it current).
    std::vector<double> afterLinkedEdit;
    const std::uint64_t examinedBeforeLinkedEdits = KXSQLItemsExamined();
    for (int round = 0; round < kPasses; ++round)
    {
        TypeAt(frames[frames.size() / 2 + std::size_t(round)], 8, u"x");
        afterLinkedEdit.push_back(IdleRefresh());
    }
    std::sort(afterLinkedEdit.begin(), afterLinkedEdit.end());
    std::printf("  refresh after one edit in a linked story: median %.1f ms, best %.1f ms, %llu"
                " items read a pass\n",
                afterLinkedEdit[afterLinkedEdit.size() / 2], afterLinkedEdit.front(),
                static_cast<unsigned long long>((KXSQLItemsExamined() - examinedBeforeLinkedEdits) /
                                                kPasses));
    AgainstTarget(source.name, items, "after one edit in a linked story:",
                  afterLinkedEdit[afterLinkedEdit.size() / 2]);

    if (source.statementLog) // the idle task's pass after one edit: the others fetched aside
    {
        std::vector<double> edited, taking, fetch;
        const std::uint64_t examinedBefore = KXSQLItemsExamined();
        for (int round = 0; round < kPasses; ++round)
        {
            TypeAt(frames[frames.size() / 4 + std::size_t(round)], 8, u"x");
            const auto start = Clock::now();
            edited.push_back(IdleRefresh(KXSQLRecordFetch::kAside));
            while (RecordFetchesRunning())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            fetch.push_back(Milliseconds(Clock::now() - start));
            taking.push_back(IdleRefresh(KXSQLRecordFetch::kAside));
            while (RecordFetchesRunning()) // the next one, ended before the next edit's pass
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::printf(
            "  refresh after one edit in a linked story, fetched aside (the idle task): the"
            " main thread %.2f ms, %.2f ms to take the fetch and start the next (worst %.2f,"
            " %.2f), fetch %.0f ms,"
            " %llu items read a pass pair\n",
            Median(edited), Median(taking), Worst(edited), Worst(taking), Median(fetch),
            static_cast<unsigned long long>((KXSQLItemsExamined() - examinedBefore) / kPasses));
        AgainstTarget(source.name, items, "after one edit, aside (main thread):",
                      std::max(Median(edited), Median(taking)));
    }

    // One record changed, then 1,000, each in several rounds: the pass that shows the change
    // (the frames it rewrote, its undo steps) and the pass after it.
    double oneRecordPass = 0;
    for (const int changed : {1, std::min(kChangedRecords, items)})
    {
        std::vector<double> showing, after;
        int rewritten = 0;
        int32 steps = 0;
        std::uint64_t readShowing = 0, readAfter = 0;
        for (int round = 0; round < kPasses; ++round)
        {
            std::vector<std::u16string> before;
            for (const UIDRef& frame : frames)
                before.push_back(TextOf(frame));
            const int32 stepsBefore = CmdUtils::UndoStepCount(doc);
            source.write(items, changed, changed * 100 + round);
            std::uint64_t examined = KXSQLItemsExamined();
            showing.push_back(IdleRefresh());
            readShowing += KXSQLItemsExamined() - examined;
            for (std::size_t i = 0; i < frames.size(); ++i)
                rewritten += TextOf(frames[i]) != before[i] ? 1 : 0;
            steps += CmdUtils::UndoStepCount(doc) - stepsBefore;
            examined = KXSQLItemsExamined();
            after.push_back(IdleRefresh());
            readAfter += KXSQLItemsExamined() - examined;
        }
        std::printf("  %d record%s changed: median %.1f ms (best %.1f), %d frames rewritten and %d"
                    " undo steps in %d rounds, %llu items read a pass; the pass after it: median"
                    " %.1f ms, %llu items read\n",
                    changed, changed == 1 ? "" : "s", Median(showing),
                    *std::min_element(showing.begin(), showing.end()), rewritten, steps, kPasses,
                    static_cast<unsigned long long>(readShowing / kPasses), Median(after),
                    static_cast<unsigned long long>(readAfter / kPasses));
        if (changed == 1)
            oneRecordPass = Median(showing);
        if (changed == 1 && !source.statementLog) // a database's waiting pass fetches every row
        {
            AgainstTarget(source.name, items, "one record changed:", Median(showing));
            AgainstTarget(source.name, items, "the pass after one record changed:", Median(after));
        }
    }

    // The header alone changed, in several rounds: no item is read, none rewritten.
    std::vector<double> headerOnly;
    std::uint64_t readHeaderOnly = 0;
    int32 headerSteps = 0;
    for (int round = 0; round < kPasses; ++round)
    {
        const int32 stepsBefore = CmdUtils::UndoStepCount(doc);
        source.changeHeader(items, round);
        const std::uint64_t examined = KXSQLItemsExamined();
        headerOnly.push_back(IdleRefresh());
        readHeaderOnly += KXSQLItemsExamined() - examined;
        headerSteps += CmdUtils::UndoStepCount(doc) - stepsBefore;
    }
    const double ratio = oneRecordPass > 0 ? Median(headerOnly) / oneRecordPass : 0;
    std::printf("  the header alone changed: median %.1f ms (best %.1f), %llu items read a pass,"
                " %d undo steps in %d rounds; %.2f times the pass of one changed record\n",
                Median(headerOnly), *std::min_element(headerOnly.begin(), headerOnly.end()),
                static_cast<unsigned long long>(readHeaderOnly / kPasses), headerSteps, kPasses,
                ratio);
    char line[200];
    std::snprintf(line, sizeof line,
                  "%-9s %6d items, %-40s %7.1f ms  (%.2f x one changed record, target %.0f x: %s)",
                  source.name, items, "the header alone changed:", Median(headerOnly), ratio,
                  kHeaderOnlyTargetRatio, ratio <= kHeaderOnlyTargetRatio ? "met" : "NOT met");
    summary.push_back(line);
    Utils<IDocumentCommands>()->Close(document);
}

Source FileBase(const fs::path& folder)
{
    const fs::path base = folder / "items.txt";
    return {"file base",
            ";;;;;;Code;;;File;;" + base.string() + ";;;;;;;;;;;",
            [base](int records, int changedUpTo, int round)
            {
                std::ofstream out(base, std::ios::binary);
                out << "Code\tName\r";
                for (int i = 0; i < records; ++i)
                    out << Key(i) << "\t" << Name(i, changedUpTo, round) << "\r";
            },
            [base](int records, int round)
            {
                // The names as the last round of changes left them.
                const int changed = std::min(kChangedRecords, records);
                std::ofstream out(base, std::ios::binary);
                out << "Note" << round << (round % 2 ? "\tCode\tName\r" : "\tName\tCode\r");
                for (int i = 0; i < records; ++i)
                {
                    const std::string name = Name(i, changed, changed * 100 + kPasses - 1);
                    out << round << "\t"
                        << (round % 2 ? Key(i) + "\t" + name : name + "\t" + Key(i)) << "\r";
                }
            },
            {},
            {}};
}

} // namespace

namespace kxsql::bench
{

Source MariaDB(kxco::test::MariaDBServer& server)
{
    using kxco::test::MariaDBServer;
    // Stored settings keep no password: the refresh takes it from the project settings.
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
           "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
           "<PortNumber>" << server.Port() << "</PortNumber><User>" << MariaDBServer::kUser
        << "</User><Password>" << MariaDBServer::kPassword << "</Password><Database>"
        << MariaDBServer::kDatabase
        << "</Database><SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    std::string settings = std::string("127.0.0.1;") + std::to_string(server.Port()) + ";" +
                           MariaDBServer::kUser + ";" + MariaDBServer::kPassword + ";" +
                           MariaDBServer::kDatabase + ";qm_bench;Code;;;mySQL;;;;;;;;;;;;;";
    return {"MariaDB", settings,
            [&server](int records, int changedUpTo, int round)
            {
                if (changedUpTo == 0)
                {
                    std::string sql = "DROP TABLE IF EXISTS kxtest.qm_bench;"
                                      "CREATE TABLE kxtest.qm_bench (Code VARCHAR(20) PRIMARY KEY,"
                                      " Name VARCHAR(100));";
                    for (int i = 0; i < records; i += 1000)
                    {
                        sql += "INSERT INTO kxtest.qm_bench VALUES ";
                        for (int r = i; r < std::min(records, i + 1000); ++r)
                            sql += (r == i ? "('" : ",('") + Key(r) + "','" +
                                   Name(r, 0, 0) + "')";
                        sql += ";";
                    }
                    server.Execute(sql);
                    return;
                }
                server.Execute("UPDATE kxtest.qm_bench SET Name = CONCAT('Changed " +
                               std::to_string(round) + " ', SUBSTRING(Code, 2))" +
                               " WHERE CAST(SUBSTRING(Code, 2) AS UNSIGNED) < " +
                               std::to_string(changedUpTo) + ";");
            },
            [&server](int, int round)
            {
                server.Execute("ALTER TABLE kxtest.qm_bench ADD COLUMN Note" +
                               std::to_string(round) + " INT DEFAULT " + std::to_string(round) +
                               " FIRST;");
            },
            // Every statement of the connections opened from now on, with the server's time.
            [&server]
            {
                server.Execute("SET GLOBAL slow_query_log = 0; SET GLOBAL log_output = 'TABLE';"
                               "SET GLOBAL long_query_time = 0; TRUNCATE mysql.slow_log;"
                               "SET GLOBAL slow_query_log = 1;");
            },
            [&server]
            {
                server.Execute("SET GLOBAL slow_query_log = 0;");
                std::unique_ptr<MYSQL, decltype(&mysql_close)> handle(mysql_init(nullptr),
                                                                      &mysql_close);
                const char* sum =
                    "SELECT COUNT(*), SUM(TIME_TO_SEC(query_time)) * 1000, SUM(rows_sent)"
                    " FROM mysql.slow_log WHERE sql_text LIKE '%qm_bench%'";
                if (!mysql_real_connect(handle.get(), "127.0.0.1", MariaDBServer::kUser,
                                        MariaDBServer::kPassword, nullptr,
                                        unsigned(server.Port()), nullptr, 0) ||
                    mysql_query(handle.get(), sum) != 0)
                    return std::string("(no statement log)");
                std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(
                    mysql_store_result(handle.get()), &mysql_free_result);
                MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
                if (row == nullptr || row[0] == nullptr || row[1] == nullptr || row[2] == nullptr)
                    return std::string("(no statement log)");
                char line[200];
                std::snprintf(line, sizeof line,
                              "the server's own time for the passes' statements on the table:"
                              " %.1f ms a pass (%ld statements, %ld rows a pass)",
                              std::atof(row[1]) / 5, std::atol(row[0]) / 5, std::atol(row[2]) / 5);
                return std::string(line);
            }};
}

} // namespace kxsql::bench

int main(int argc, char** argv)
{
    bool mariadb = true;
    double sessionMinutes = 0;
    std::vector<int> sizes;
    for (int a = 1; a < argc; ++a)
    {
        if (std::strcmp(argv[a], "--no-mariadb") == 0)
            mariadb = false;
        else if (std::strcmp(argv[a], "--session") == 0 && a + 1 < argc)
            sessionMinutes = std::atof(argv[++a]);
        else if (const int n = std::atoi(argv[a]); n > 0)
            sizes.push_back(n);
    }
    const fs::path folder =
        fs::temp_directory_path() / ("kxsql-refresh-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    if (sessionMinutes > 0)
    {
        bool met = false;
        {
            kxco::test::MariaDBServer server;
            if (!server.Ok())
                std::printf("MariaDB not started: %s\n", server.Problem().c_str());
            else
            {
                kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
                met = RefreshSession(server, sessionMinutes, sizes.empty() ? 20000 : sizes[0]);
            }
        }
        fs::remove_all(folder);
        return met ? 0 : 1;
    }
    if (sizes.empty())
        sizes = {2000, 20000};
    {
        std::unique_ptr<kxco::test::MariaDBServer> server;
        if (mariadb)
        {
            server = std::make_unique<kxco::test::MariaDBServer>();
            if (!server->Ok())
            {
                std::printf("MariaDB not measured: %s\n", server->Problem().c_str());
                server.reset();
            }
        }
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        std::vector<Source> sources{FileBase(folder)};
        if (server)
            sources.push_back(MariaDB(*server));
        for (const Source& source : sources)
            for (const int items : sizes)
                Measure(source, items);
    }
    std::printf("\nThe unchanged passes against the target (%.0f ms for %d items):\n", kTargetMs,
                kTargetItems);
    for (const std::string& line : summary)
        std::printf("  %s\n", line.c_str());
    fs::remove_all(folder);
    return 0;
}
