// The idle task's pass over an unchanged document fetches its records on a worker thread: the
// pass that starts the fetch changes and reads nothing, the next one takes the result with the
// answers a waiting pass gives; a change of the document or its closing drops the fetch.
#include "KXSQLServerRefreshFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLIdleTask.h"
#include "KXSQLUpdate.h"
#include "WriteLockedTable.h"
#include "ui/Responders.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace kxsql::test;

namespace
{

class KXSQLServerRefreshAsideTest : public KXSQLServerRefreshTest
{
protected:
    void SetUp() override
    {
        KXSQLServerRefreshTest::SetUp();
        WriteProjectSettings();
        document = NewDocument();
    }
    void TearDown() override
    {
        if (document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(document);
        KXSQLServerRefreshTest::TearDown();
    }
    // The linked items one pass read, and its standard error.
    struct Pass
    {
        std::uint64_t itemsRead;
        std::string log;
    };
    static Pass RefreshOnce(KXSQLRecordFetch fetch)
    {
        const std::uint64_t before = KXSQLItemsExamined();
        testing::internal::CaptureStderr();
        RefreshOpenDocuments(fetch);
        return {KXSQLItemsExamined() - before, testing::internal::GetCapturedStderr()};
    }
    // The fetches started have read their rows, as they have by the next idle pass, 5 s later.
    static void WaitForFetches()
    {
        while (RecordFetchesRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The idle task's passes until the frame shows text, each fetch read before the next pass
    // (as the 5 s between two passes give it); 6 at the most.
    static int PassesUntilShown(const UIDRef& frame, const std::string& text)
    {
        int passes = 0;
        while (TextOf(frame) != text && passes < 6)
        {
            RefreshOnce(KXSQLRecordFetch::kAside);
            WaitForFetches();
            ++passes;
        }
        return passes;
    }
    int32 Steps() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }
    // Frames linked to A, B, A, ... settled: merged, then found current.
    std::vector<UIDRef> Settled(int32 count)
    {
        std::vector<UIDRef> frames;
        for (int32 i = 0; i < count; ++i)
            frames.push_back(LinkedFrame(document, i % 20, i % 2 ? "B" : "A", Settings()));
        RefreshOpenDocuments();
        EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kWait).itemsRead, std::uint64_t(count));
        return frames;
    }

    UIDRef document;
};

TEST_F(KXSQLServerRefreshAsideTest, ThePassThatTakesTheFetchMergesExactlyTheChangedRow)
{
    const std::vector<UIDRef> frames = Settled(3);
    const int32 steps = Steps();
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry',"
                                " Changed = '2025-06-07 08:09:10' WHERE Code = 'B';"));

    const Pass starting = RefreshOnce(KXSQLRecordFetch::kAside);
    EXPECT_EQ(starting.itemsRead, 0u);
    EXPECT_EQ(TextOf(frames[1]), "Banana");
    EXPECT_TRUE(RecordFetchesPending());
    EXPECT_EQ(Steps(), steps);

    // The next pass takes the fetch once it has ended (the 5 s between two passes give it):
    // the item of the changed row alone, one undo step; having merged, it starts the next fetch
    // all the same.
    WaitForFetches();
    const Pass taking = RefreshOnce(KXSQLRecordFetch::kAside);
    EXPECT_EQ(taking.itemsRead, 1u);
    EXPECT_TRUE(RecordFetchesPending());
    EXPECT_EQ(TextOf(frames[1]), "Blackberry");
    EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[2]), "AppleApple");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(starting.log + taking.log, "");
    EXPECT_TRUE(Alerts().empty());
}

// However many unchanged passes came before, a row changed between two of the idle task's passes
// shows at the second pass after the change: each pass takes the records the pass before it
// fetched and starts the next fetch.
TEST_F(KXSQLServerRefreshAsideTest, AChangedRowShowsAtTheSecondPassAfterItChanged)
{
    const std::vector<UIDRef> frames = Settled(3);
    for (int before = 0; before < 4; ++before)
    {
        SCOPED_TRACE(std::to_string(before) + " unchanged passes before the change");
        if (before > 0)
        {
            // The pass after a merge checks the item it merged.
            ASSERT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 1u);
            WaitForFetches();
        }
        for (int pass = 0; pass < before; ++pass)
        {
            ASSERT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u);
            WaitForFetches();
        }
        const std::string name = "Blueberry " + std::to_string(before);
        ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = '" + name +
                                    "' WHERE Code = 'B';"));
        EXPECT_EQ(PassesUntilShown(frames[1], name), 2);
        EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[2]), "AppleApple");
    }
    EXPECT_TRUE(Alerts().empty());
}

// Whatever the first pass after the change does (take a fetch and find nothing, take one and
// merge another row, check a typed edit, merge an edited item), the changed row shows at the
// second pass: a pass that merged still leaves the next pass the rows as they are after it.
TEST_F(KXSQLServerRefreshAsideTest, AChangedRowShowsAtTheSecondPassWhateverTheFirstPassDid)
{
    ASSERT_TRUE(server->Execute("INSERT INTO kxtest.qm_refresh VALUES ('C', 'Cherry', NULL);"));
    std::vector<UIDRef> frames;
    for (const char* key : {"A", "B", "C"})
        frames.push_back(LinkedFrame(document, int32(frames.size()), key, Settings()));
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    const struct
    {
        const char* firstPass;
        // Made after the pass that started the pending fetch, before the change of row B.
        std::function<void(int round)> before;
        // Made after the change of row B, before the first pass.
        std::function<void()> after;
    } cases[] = {
        {"takes the fetch, nothing changed", [](int) {}, [] {}},
        {"takes the fetch and merges the row of C changed before",
         [&](int round)
         {
             ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Cranberry " +
                                         std::to_string(round) + "' WHERE Code = 'C';"));
             RefreshOnce(KXSQLRecordFetch::kAside); // its fetch holds C's change
             WaitForFetches();
         },
         [] {}},
        {"checks an item typed into inside its value", [](int) {},
         [&] { Insert(Story(frames[0]), 2, u"x"); }},
        {"merges an item typed into outside its value", [](int) {},
         [&] { Insert(Story(frames[0]), 0, u"x"); }},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstPass);
        ++round;
        RefreshOnce(KXSQLRecordFetch::kAside); // starts the fetch the first case's pass takes
        WaitForFetches();
        c.before(round);
        const std::string name = "Blueberry " + std::to_string(round);
        ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = '" + name +
                                    "' WHERE Code = 'B';"));
        c.after();
        const int32 steps = Steps();
        EXPECT_EQ(PassesUntilShown(frames[1], name), 2);
        EXPECT_GT(Steps(), steps);
        // Settled again for the next case, every fetch dropped.
        RefreshOpenDocuments();
        RefreshOpenDocuments();
    }
    EXPECT_EQ(TextOf(frames[2]), "Cranberry 2");
    EXPECT_TRUE(Alerts().empty());
}

// An item that is never current (a frame whose picture is missing) is looked at by every pass
// alone and holds no changed row back: the idle task's passes still take their fetches.
TEST_F(KXSQLServerRefreshAsideTest, AFrameWhosePictureIsMissingHoldsNoChangedRowBack)
{
    const std::vector<UIDRef> frames = Settled(3);
    SettingsValues s = ValuesOf("qm_refresh", "Code");
    s[8] = "png";
    s[9] = folder.Text("pictures") + "/";
    const UIDRef picture = NewFrame(document, PMRect(440, 20, 540, 80));
    SetKXSQLData(picture, "[Name]", "A", s.Text().c_str(), "", "", "");
    for (int pass = 0; pass < 4; ++pass)
    {
        EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 1u) << "pass " << pass;
        WaitForFetches();
    }
    ASSERT_TRUE(
        server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry' WHERE Code = 'B';"));
    EXPECT_EQ(PassesUntilShown(frames[1], "Blackberry"), 2);
    EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[2]), "AppleApple");
}

// A pass that waits (RefreshOpenDocuments()) answers for the rows as they are, also when the idle
// task's passes left a fetch started before a row changed.
TEST_F(KXSQLServerRefreshAsideTest, AWaitingPassSeesARowChangedAfterTheIdleTasksFetch)
{
    const std::vector<UIDRef> frames = Settled(3);
    for (int asidePasses = 1; asidePasses <= 2; ++asidePasses)
    {
        SCOPED_TRACE(std::to_string(asidePasses) + " passes of the idle task before");
        for (int pass = 0; pass < asidePasses; ++pass)
        {
            RefreshOnce(KXSQLRecordFetch::kAside);
            WaitForFetches();
        }
        ASSERT_TRUE(RecordFetchesPending());
        const std::string name = "Blueberry " + std::to_string(asidePasses);
        ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = '" + name +
                                    "' WHERE Code = 'B';"));
        EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kWait).itemsRead, 1u);
        EXPECT_EQ(TextOf(frames[1]), name);
        RefreshOpenDocuments(); // the check of the item merged
    }
}

// After an edit the pass checks the items the edit touched at once and fetches the records of
// the others aside: the item of a changed row is merged by the next pass, which takes the fetch.
TEST_F(KXSQLServerRefreshAsideTest, AfterAnEditTheEditedItemIsCheckedAtOnceAndAChangedRowNextPass)
{
    const std::vector<UIDRef> frames = Settled(4);
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry' WHERE Code = 'B';"));
    Insert(Story(frames[0]), 2, u"x"); // inside the value: the item stays current
    const int32 steps = Steps();

    const Pass edited = RefreshOnce(KXSQLRecordFetch::kAside);
    EXPECT_EQ(edited.itemsRead, 1u);
    EXPECT_TRUE(RecordFetchesPending());
    EXPECT_EQ(TextOf(frames[1]) + TextOf(frames[3]), "BananaBanana");
    EXPECT_EQ(Steps(), steps);

    WaitForFetches();
    const Pass taking = RefreshOnce(KXSQLRecordFetch::kAside);
    EXPECT_EQ(taking.itemsRead, 2u);
    EXPECT_TRUE(RecordFetchesPending()); // the next one, started after the merge
    EXPECT_EQ(TextOf(frames[1]) + TextOf(frames[3]), "BlackberryBlackberry");
    EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[2]), "ApxpleApple");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(edited.log + taking.log, "");
    EXPECT_TRUE(Alerts().empty());
}

// An edit made while the records are fetched: the pass after it takes that fetch for the items
// the edit left alone (a row changed before is merged at once) and starts the next one from the
// edited document.
TEST_F(KXSQLServerRefreshAsideTest, AnEditWhileTheRecordsAreFetchedTakesTheFetchAndStartsTheNext)
{
    const std::vector<UIDRef> frames = Settled(3);
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry' WHERE Code = 'B';"));
    ASSERT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u);
    ASSERT_TRUE(RecordFetchesPending());
    Insert(Story(NewFrame(document, PMRect(20, 400, 420, 450), IPathUtils::kTextFrame)), 0,
           u"Unlinked text");
    WaitForFetches();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 1u); // no linked item edited
    EXPECT_EQ(TextOf(frames[1]), "Blackberry");
    // The pass that merged leaves the fetch it started to the next pass, which takes it, checks
    // the item merged and starts the next fetch.
    EXPECT_TRUE(RecordFetchesPending());
    WaitForFetches();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 1u);
    EXPECT_TRUE(RecordFetchesPending());

    Insert(Story(NewFrame(document, PMRect(20, 460, 420, 510), IPathUtils::kTextFrame)), 0,
           u"More text");
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u);
    EXPECT_TRUE(RecordFetchesPending());
    WaitForFetches();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u); // takes it, starts the next
    EXPECT_TRUE(RecordFetchesPending());
    WaitForFetches();
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Avocado' WHERE Code = 'A';"));
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u);
    WaitForFetches();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 2u);
    EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[1]) + TextOf(frames[2]), "AvocadoBlackberryAvocado");
}

// Closing a document, or shutting down, while its records are fetched ends the fetch: nothing
// of the closed document is touched, nothing leaks, nothing waits for ever.
TEST_F(KXSQLServerRefreshAsideTest, ClosingTheDocumentWhileItsRecordsAreFetchedEndsTheFetch)
{
    Settled(400);
    const UIDRef other = NewDocument();
    const UIDRef otherFrame = LinkedFrame(other, 0, "B", Settings());
    RefreshOpenDocuments();
    RefreshOpenDocuments();

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blueberry' WHERE Code = 'B';"));
    ASSERT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 0u); // both documents' fetches
    ASSERT_TRUE(RecordFetchesPending());
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    document = UIDRef();
    // The closed one's fetch is dropped; the other document's is taken once it has ended.
    WaitForFetches();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).itemsRead, 1u);
    EXPECT_EQ(TextOf(otherFrame), "Blueberry");
    EXPECT_FALSE(RecordFetchesPending());

    // Shut down with a fetch running.
    RefreshOnce(KXSQLRecordFetch::kAside);
    EndRecordFetches();
    EXPECT_FALSE(RecordFetchesPending());
    Utils<IDocumentCommands>()->Close(other);
}

// A table dropped while the document was current: the worker fails quietly and the pass that
// takes its result fetches that base itself, so the log line and the column list's alert come
// once, as from a waiting pass.
TEST_F(KXSQLServerRefreshAsideTest, ABaseGoneIsNamedOnceByThePassThatTakesTheFetch)
{
    ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_gone;"
                                "CREATE TABLE kxtest.qm_gone AS SELECT * FROM kxtest.qm_refresh;"));
    const UIDRef linked = LinkedFrame(document, 0, "A", SettingsOf("qm_gone", "Code"));
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    ASSERT_TRUE(server->Execute("DROP TABLE kxtest.qm_gone;"));
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).log, "");
    EXPECT_TRUE(Alerts().empty());
    WaitForFetches();
    const Pass taking = RefreshOnce(KXSQLRecordFetch::kAside);
    EXPECT_EQ(taking.log, "Quillmark: the refresh left the items of a base as they were: "
                          "Unknown table \"qm_gone\" in the database \"kxtest\" of the MySQL "
                          "server at 127.0.0.1:" +
                              std::to_string(server->Port()) + ".\n");
    EXPECT_EQ(taking.itemsRead, 0u);
    EXPECT_EQ(TextOf(linked), "Apple");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Table 'kxtest.qm_gone' doesn't exist"});
}

// Another session holds the table locked for writing while the document is current: the
// worker's fetch meets the lock on both roads, and the pass that takes it tells each base once,
// in the server's or driver's words, without waiting for the lock again on the main thread.
TEST_F(KXSQLServerRefreshAsideTest, ALockedTableIsToldOnceByThePassThatTakesTheFetch)
{
    // The server's lock wait shortened for the test: a second, not eight.
    ASSERT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = 1")) << server->Problem();
    const UIDRef frames[] = {LinkedFrame(document, 0, "A", Settings()),
                             LinkedFrame(document, 1, "A", ODBCMariaDBSettings("qm_refresh"))};
    RefreshOpenDocuments();
    EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kWait).itemsRead, 2u);
    {
        const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                                MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                                "qm_refresh");
        ASSERT_TRUE(locked.Locked());
        EXPECT_EQ(RefreshOnce(KXSQLRecordFetch::kAside).log, "");
        WaitForFetches();
        const auto start = std::chrono::steady_clock::now();
        const Pass taking = RefreshOnce(KXSQLRecordFetch::kAside);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
        const std::string told = "Quillmark: the refresh left the items of a base as they were: ";
        EXPECT_NE(taking.log.find(told +
                                  "The table \"qm_refresh\" of the MySQL server at "
                                  "127.0.0.1:" +
                                  std::to_string(server->Port()) +
                                  " cannot be read (Lock wait timeout exceeded: another session "
                                  "holds a lock on the data; try again once it is released).\n"),
                  std::string::npos)
            << taking.log;
        EXPECT_NE(taking.log.find(told + "The table \"qm_refresh\" of the ODBC data source "
                                         "\"kxmaria\" cannot be read (SQLSTATE HY000: "),
                  std::string::npos)
            << taking.log;
        EXPECT_EQ(std::count(taking.log.begin(), taking.log.end(), '\n'), 2) << taking.log;
        for (const UIDRef& frame : frames)
            EXPECT_EQ(TextOf(frame), "Apple");
    }
    EXPECT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = DEFAULT")) << server->Problem();
}

// The same lock met by a pass that reads the records itself, on the main thread: each source's
// wait for the lock (ended here by the person's cancel) is the only one, and the pass tells the
// source in its words without checking the base over another connection, a second wait.
TEST_F(KXSQLServerRefreshAsideTest, ALockedTableCostsAWaitingPassOneWaitASource)
{
    ASSERT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = 1")) << server->Problem();
    for (const std::string& settings : {Settings(), ODBCMariaDBSettings("qm_refresh")})
    {
        SCOPED_TRACE(myGetLine(PMString(settings), ';', 10).GetUTF8String());
        const UIDRef frame = LinkedFrame(document, 0, "A", settings);
        RefreshOpenDocuments();
        EXPECT_EQ(TextOf(frame), "Apple");
        KXSQLForgetUnreadSources();
        const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                                MariaDBServer::kPassword,
                                                MariaDBServer::kDatabase, "qm_refresh");
        ASSERT_TRUE(locked.Locked());
        const kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& progress)
                                                 { return progress.title.starts_with("Waiting for a lock"); });
        const long before = ConnectionsSoFar();
        const Pass waiting = RefreshOnce(KXSQLRecordFetch::kWait);
        // This question's own connection, and the pass's one.
        EXPECT_EQ(ConnectionsSoFar() - before, 2) << waiting.log;
        EXPECT_NE(waiting.log.find("Quillmark: the refresh left the items of a base as they "
                                   "were: The table \"qm_refresh\" of the "),
                  std::string::npos)
            << waiting.log;
        EXPECT_EQ(TextOf(frame), "Apple");
        Utils<IDocumentCommands>()->Close(document);
        document = NewDocument();
    }
    EXPECT_TRUE(server->Execute("SET GLOBAL lock_wait_timeout = DEFAULT")) << server->Problem();
}

} // namespace
