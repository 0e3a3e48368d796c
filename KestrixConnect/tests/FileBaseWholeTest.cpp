// A file base is read whole or not at all: one another program is writing (open for writing, or
// changed within the settling time) is told (at once outside a build), looked at without being
// read while a build waits for it, and let go within a MiB of a read when its writer opens it;
// within a build every read is of the state its first read found.
#include "ChildProcess.h"
#include "ConnectorFixture.h"
#include "FileBase.h"
#include "FileBaseLease.h"
#include "FileBaseSaves.h"
#include "FileBaseLock.h"
#include "FileBaseWhole.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORecordSession.h"
#include "IKXCOWaitScope.h"
#include "ui/Responders.h"

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kxco::test;
using namespace std::chrono_literals;

namespace
{

constexpr const char* kTable = "ID\tName\n1\tPen\n2\tCup\n3\tInk\n";

class FileBaseWhole : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        folder.Write("base.txt", kTable);
    }

    std::string Settings() const
    {
        SettingsValues s;
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text("base.txt");
        return s.Text();
    }

    // The build's grouped loop: its records, or "refused: " and why.
    std::string Records() const
    {
        InterfacePtr<IKXCORemote> remote = Remote();
        WideString header, data;
        remote->GetColumnsAndGroupDataLoop(PMString(Settings()), WideString(), header, data,
                                           PMString());
        const std::string why = remote->WhyDataNotRead().GetUTF8String();
        return why.empty() ? U8(data) : "refused: " + why;
    }

    // Another program's whole save, put in place by a rename.
    void SavedWhole(const std::string& content) const
    {
        folder.Write("saving.tmp", content);
        std::filesystem::rename(folder.Path("saving.tmp"), folder.Path("base.txt"));
    }

    // The base read whole by this program's reader (its own lease and build state): how many
    // lines, or "refused: " and why.
    std::string ReadWhole() const
    {
        DorvelTable::TableText table;
        PMString refusal;
        const DorvelTable::ReadStatus status =
            ReadWholeFileBase(PMString(folder.Text("base.txt")), table, refusal);
        if (status != DorvelTable::ReadStatus::Read)
            return "refused: " + refusal.GetUTF8String();
        return std::to_string(table.LineCount()) + " lines";
    }

    std::string BeingWritten() const
    {
        return "The file base \"" + folder.Text("base.txt") + "\" is being written by another program";
    }
};

// Whether this process's lease on a file is being broken (a writer's open waits for it).
bool LeaseBreaking()
{
    std::ifstream locks("/proc/locks");
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("LEASE") != std::string::npos &&
            line.find("BREAKING") != std::string::npos && line.find(pid) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Another program's save paused between two pieces: closed (each piece a file at rest, which a
// lease does not tell), or open where no lease can be had (another account's file). Its last
// piece came just now: outside a build it is told, and a build waits for it (here until the
// person cancels), neither reading a byte of it; once the save has ended and settled it is read.
TEST_F(FileBaseWhole, ABaseChangedWithinTheSettlingTimeIsNotReadButToldOrWaitedFor)
{
    const std::string half = std::string(kTable).substr(0, 17); // "ID\tName\n1\tPen\n2\tC"
    for (const bool leased : {true, false})
    {
        SCOPED_TRACE(leased ? "closed between its pieces" : "open, no lease to be had");
        SetFileBaseLeasesForTests(leased);
        const int writer = ::open(folder.Text("base.txt").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, half.data(), half.size()), ssize_t(half.size()));
        if (leased)
            ::close(writer);
        ASSERT_TRUE(DateAhead(folder.Text("base.txt")));
        const FileReadsWatch reads(folder.Text("base.txt"));

        EXPECT_EQ(ReadWhole(), "refused: " + BeingWritten() + ".");
        std::vector<int32> maxima;
        {
            const kx::ScopedProgressResponder cancel(
                [&](const kx::ProgressRecord& p)
                {
                    if (!p.title.starts_with("Waiting for the file base "))
                        return false;
                    maxima.push_back(p.maximum);
                    return true;
                });
            const FileBaseBuildReads build;
            EXPECT_EQ(ReadWhole(),
                      "refused: " + BeingWritten() + ": the wait for its save was cancelled.");
        }
        ASSERT_FALSE(maxima.empty());
        EXPECT_EQ(maxima.front(), 10) << "the seconds it waits at most";
        EXPECT_FALSE(reads.Read()) << "a look read the base";

        const std::string rest = std::string(kTable).substr(half.size());
        const int more = leased ? ::open(folder.Text("base.txt").c_str(),
                                         O_WRONLY | O_APPEND | O_CLOEXEC)
                                : writer;
        ASSERT_EQ(::write(more, rest.data(), rest.size()), ssize_t(rest.size()));
        ::close(more);
        // The save ended a while ago.
        ASSERT_TRUE(DateBack(folder.Path("base.txt")));
        EXPECT_EQ(ReadWhole(), "4 lines");
        SetFileBaseLeasesForTests(true);
    }
}

// A read holds a lease on the base, which a writer's open breaks and waits for: the read ends
// before its next MiB, so that the writer goes on, and the base is told as being written.
TEST_F(FileBaseWhole, AWholeReadLetsTheBaseGoWithinAMiBOfAWritersOpen)
{
    std::string table = "ID\tName\n";
    while (table.size() < (std::size_t(3) << 20))
        table += std::to_string(table.size()) + "\tA name of some length for the record\n";
    folder.Write("base.txt", table);
    std::optional<ChildProcess> writer;
    std::vector<int> pieces;
    SetFileBaseWholeReadHookForTests(
        [&](int piece)
        {
            pieces.push_back(piece);
            if (piece != 1)
                return;
            // Opens the base for writing (appending nothing), then says so.
            writer.emplace(std::vector<std::string>{"/bin/sh", "-c", ": 3>>\"$0\"; echo opened",
                                                    folder.Text("base.txt")});
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!LeaseBreaking() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        });
    DorvelTable::TableText read;
    PMString refusal;
    EXPECT_EQ(ReadWholeFileBase(PMString(folder.Text("base.txt")), read, refusal),
              DorvelTable::ReadStatus::Unreadable);
    SetFileBaseWholeReadHookForTests({});
    EXPECT_EQ(refusal.GetUTF8String(), BeingWritten() + ".");
    EXPECT_EQ(pieces, (std::vector<int>{0, 1})) << "the MiBs read before the base was let go";
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->ReadLine(), "opened");
    EXPECT_EQ(writer->Wait(), 0);
    EXPECT_EQ(read.LineCount(), 0u);
}

// A write-back holds the build's reads (it waits for another program's save as a build does):
// its own update of a base it read is the state its later reads of that base compare with, not
// another program's save "while the catalogue was built".
TEST_F(FileBaseWhole, TheSuitesOwnUpdateIsNoChangeToTheReadsItIsMadeAmong)
{
    const FileBaseBuildReads build;
    EXPECT_EQ(ReadWhole(), "4 lines");
    std::vector<KXCOFieldEdit> edits = {{"2", "Name", WideString("Cup"), WideString("Mug")}};
    UpdateFieldsFile("ID", folder.Text("base.txt").c_str(), edits);
    ASSERT_EQ(edits[0].outcome, kKXCOWritten);
    EXPECT_EQ(ReadWhole(), "4 lines");
}

// A base the suite's own update has just put in place is whole: read at once, in any process (its
// lock file notes it); another program's whole save of a moment ago is not known to be at rest.
TEST_F(FileBaseWhole, TheSuitesOwnUpdateIsReadAtOnceAnotherProgramsSaveOnceSettled)
{
    std::vector<KXCOFieldEdit> edits = {{"2", "Name", WideString("Cup"), WideString("Mug")}};
    UpdateFieldsFile("ID", folder.Text("base.txt").c_str(), edits);
    ASSERT_EQ(edits[0].outcome, kKXCOWritten);
    EXPECT_EQ(Records(), "1\tPen\t\r2\tMug\t\r3\tInk\t\r");
    EXPECT_NE(folder.Read(".base.txt.kxlock").find("put in place "), std::string::npos);

    std::ofstream(folder.Path("saving.tmp"), std::ios::binary) << "ID\tName\n1\tPen\n";
    std::filesystem::rename(folder.Path("saving.tmp"), folder.Path("base.txt"));
    EXPECT_EQ(Records(), "refused: " + BeingWritten() + ".");
    ASSERT_TRUE(DateBack(folder.Path("base.txt")));
    EXPECT_EQ(Records(), "1\tPen\t\r");
}

TEST_F(FileBaseWhole, ABaseOpenForWritingIsToldAtOnceOutsideABuildAndReadOnceClosed)
{
    const std::string sentence =
        "The file base \"" + folder.Text("base.txt") + "\" is being written by another program.";
    const int writer = ::open(folder.Text("base.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(Records(), "refused: " + sentence);
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    EXPECT_EQ(check->WhyUnreadable(PMString(Settings())).GetUTF8String(), sentence);
    // The record lookup, which tells no caller why, shows it.
    WideString header;
    Remote()->GetColumnList(PMString(Settings()), WideString(), header);
    EXPECT_EQ(U8(header), "");
    EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});
    ::close(writer);

    EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
    EXPECT_EQ(check->WhyUnreadable(PMString(Settings())).GetUTF8String(), "");
}

// A record lookup of a base being written answers that it could not read it, once: a lookup of
// many keys (the update's check of its cards) neither takes each key for a record gone from the
// base nor tells the cause once a key.
TEST_F(FileBaseWhole, ARecordLookupOfABaseBeingWrittenFailsAndIsToldOnce)
{
    const std::string sentence =
        "The file base \"" + folder.Text("base.txt") + "\" is being written by another program.";
    const int writer = ::open(folder.Text("base.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    WideString record(WideString("left"));
    EXPECT_EQ(Remote()->GetSpecificRecord(PMString(Settings()), "2", WideString(), record), 1);
    EXPECT_EQ(U8(record), "");
    EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});

    kx::ClearRecordedAlerts();
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    std::vector<WideString> records;
    EXPECT_EQ(session->GetSpecificRecords(PMString(Settings()), {"1", "2", "3"}, WideString(),
                                          records),
              1);
    EXPECT_EQ(records, std::vector<WideString>(3));
    EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});
    ::close(writer);

    kx::ClearRecordedAlerts();
    EXPECT_EQ(session->GetSpecificRecords(PMString(Settings()), {"1", "4", "3"}, WideString(),
                                          records),
              0);
    EXPECT_EQ(records, (std::vector<WideString>{WideString("1\rPen\r"), WideString(),
                                                WideString("3\rInk\r")}));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(FileBaseWhole, EveryReadOfABuildIsOfTheStateItsFirstReadFound)
{
    {
        InterfacePtr<IKXCOWaitScope> build(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
        build->HoldFileBasesForBuild();
        EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
        EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
        SavedWhole("ID\tName\n1\tPen\n");
        EXPECT_EQ(Records(), "refused: The file base \"" + folder.Text("base.txt") +
                                 "\" changed while the catalogue was built: another program saved "
                                 "it after the build had read it. Build again once it is saved.");
    }
    // The next build reads it as it is now.
    InterfacePtr<IKXCOWaitScope> next(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    next->HoldFileBasesForBuild();
    EXPECT_EQ(Records(), "1\tPen\t\r");
}

// Where no lease can be had (another account's file, a file system that grants none), the base
// is read as it is: a reader who may not lease it still builds, read after read.
TEST_F(FileBaseWhole, ABaseNoLeaseCanBeHadOnIsStillReadByABuild)
{
    const auto readTwice = [&]
    {
        const FileBaseBuildReads build;
        std::string said;
        for (int read = 0; read < 2; ++read)
        {
            DorvelTable::TableText table;
            PMString refusal;
            const DorvelTable::ReadStatus status =
                ReadWholeFileBase(PMString(folder.Text("base.txt")), table, refusal);
            said += (status == DorvelTable::ReadStatus::Read ? "read " : "not read ") +
                    refusal.GetUTF8String() + "|";
        }
        return said;
    };
    SetFileBaseLeasesForTests(false);
    EXPECT_EQ(readTwice(), "read |read |");
    SetFileBaseLeasesForTests(true);

    // The same as an account that neither owns the file nor may write it or its folder.
    std::filesystem::permissions(folder.Path("base.txt"), std::filesystem::perms(0644));
    std::filesystem::permissions(folder.Path(""), std::filesystem::perms(0755));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(3);
            std::_Exit(readTwice() == "read |read |" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A FIFO, or a pipe named through /proc (as /dev/stdin names one), is no file base: refused by
// the reader at once, in a build as outside one, never taken for a base being written nor
// waited for.
TEST_F(FileBaseWhole, AFifoOrAPipeNamedAsTheBaseIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(folder.Text("base.fifo").c_str(), 0644), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "ID\tName\n", 8), 8);
    // A writer that keeps the FIFO open, with bytes waiting in it.
    const int fifoWriter = ::open(folder.Text("base.fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifoWriter, 0);
    ASSERT_EQ(::write(fifoWriter, "ID\tName\n", 8), 8);
    for (const std::string& path :
         {folder.Text("base.fifo"), "/proc/self/fd/" + std::to_string(pipeEnds[0])})
    {
        for (const bool inABuild : {false, true})
        {
            std::optional<FileBaseBuildReads> build;
            if (inABuild)
                build.emplace();
            DorvelTable::TableText table;
            PMString refusal;
            EXPECT_EQ(ReadWholeFileBase(PMString(path), table, refusal),
                      DorvelTable::ReadStatus::Refused)
                << path;
            EXPECT_EQ(refusal.GetUTF8String(), "") << path;
            EXPECT_EQ(WhyFileBaseIsNotWhole(PMString(path)).GetUTF8String(), "") << path;
        }
    }
    ::close(fifoWriter);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// The suite's own update holds a lease on the base while it reads and rewrites it: a whole read
// made meanwhile (in a build or not) reads the base as it stands, neither waiting for the update
// nor taking it for another program's save, and the update is written.
TEST_F(FileBaseWhole, AReadWhileTheSuitesOwnUpdateHoldsTheBaseReadsItAndTheUpdateIsWritten)
{
    for (const bool inABuild : {false, true})
    {
        SCOPED_TRACE(inABuild ? "in a build" : "outside a build");
        folder.Write("base.txt", kTable);
        std::optional<FileBaseBuildReads> build;
        if (inABuild)
            build.emplace();
        std::string readMeanwhile;
        SetFileBaseReadHookForTests(
            [&](const PMString& path)
            {
                DorvelTable::TableText table;
                PMString refusal;
                readMeanwhile = ReadWholeFileBase(path, table, refusal) ==
                                        DorvelTable::ReadStatus::Read
                                    ? std::to_string(table.LineCount()) + " lines"
                                    : "refused: " + refusal.GetUTF8String();
            });
        std::vector<KXCOFieldEdit> edits = {{"2", "Name", WideString("Cup"), WideString("Mug")}};
        UpdateFieldsFile("ID", folder.Text("base.txt").c_str(), edits);
        SetFileBaseReadHookForTests({});
        EXPECT_EQ(readMeanwhile, "4 lines");
        EXPECT_EQ(edits[0].outcome, kKXCOWritten);
        EXPECT_EQ(folder.Read("base.txt"), "ID\tName\n1\tPen\n2\tMug\n3\tInk\n");
    }
    EXPECT_TRUE(Alerts().empty());
}
