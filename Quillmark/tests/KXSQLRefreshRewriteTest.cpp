// A file base that another program rewrites in place while a refresh pass reads it: the pass
// drops what it read and reads the file again, so no item of an unchanged record is touched.
#include "KXSQLTextMergeFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLIdleTask.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kxsql::test;

namespace
{

// Another process that rewrites a file in place (truncated, the same file) in two writes: the
// first part before the pass, the rest when told, so that a read falls between the two. Each
// write is dated a minute back, as where the file's time does not show a save going on: the
// settling time does not hold the file, and what is tried is the pass's own look at the file it
// read.
class InPlaceWriter
{
public:
    InPlaceWriter(const std::string& path, const std::string& text, std::size_t cut)
    {
        if (::pipe(m_toWriter) != 0 || ::pipe(m_fromWriter) != 0)
            return;
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        // The child: system calls only.
        char step = 0;
        const int file = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        const auto datedBack = [file]
        {
            struct stat info{};
            if (::fstat(file, &info) != 0)
                return false;
            const timespec times[2] = {{0, UTIME_OMIT},
                                       {info.st_mtim.tv_sec - 60, info.st_mtim.tv_nsec}};
            return ::futimens(file, times) == 0;
        };
        const bool written =
            file >= 0 && ::write(file, text.data(), cut) == ssize_t(cut) && datedBack() &&
            ::write(m_fromWriter[1], "1", 1) == 1 && ::read(m_toWriter[0], &step, 1) == 1 &&
            ::write(file, text.data() + cut, text.size() - cut) == ssize_t(text.size() - cut) &&
            datedBack();
        ::close(file);
        const bool told = ::write(m_fromWriter[1], "2", 1) == 1;
        ::_exit(written && told ? 0 : 1);
    }
    ~InPlaceWriter()
    {
        Finish();
        for (int fd : {m_toWriter[0], m_toWriter[1], m_fromWriter[0], m_fromWriter[1]})
            if (fd >= 0)
                ::close(fd);
    }
    InPlaceWriter(const InPlaceWriter&) = delete;
    InPlaceWriter& operator=(const InPlaceWriter&) = delete;

    // Blocks until the first part is in the file.
    bool FirstPartWritten()
    {
        char step = 0;
        return m_pid > 0 && ::read(m_fromWriter[0], &step, 1) == 1 && step == '1';
    }
    // Has the rest written and waits for the writer to end; true when it wrote everything.
    bool Finish()
    {
        if (m_pid <= 0)
            return m_succeeded;
        char step = 0;
        m_succeeded = ::write(m_toWriter[1], "g", 1) == 1 &&
                      ::read(m_fromWriter[0], &step, 1) == 1 && step == '2';
        int status = 0;
        m_succeeded = ::waitpid(m_pid, &status, 0) == m_pid && m_succeeded && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
        m_pid = 0;
        return m_succeeded;
    }

private:
    int m_toWriter[2] = {-1, -1};
    int m_fromWriter[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_succeeded = false;
};

class KXSQLRefreshRewriteTest : public TextMergeTest
{
protected:
    static constexpr int32 kRecords = 8;

    void SetUp() override
    {
        TextMergeTest::SetUp();
        path = folder.Text("items.txt");
        folder.Write("items.txt", Table("Name 0"));
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = path;
        for (int32 i = 0; i < kRecords; ++i)
        {
            linked.push_back(NewFrame(document, PMRect(20, 440 + 40 * i, 420, 470 + 40 * i),
                                      IPathUtils::kTextFrame));
            Insert(Story(linked.back()), 0, u"[Name]");
            SetKXSQLData(linked.back(), "kKXSQLDefaultStringKey", ("K" + std::to_string(i)).c_str(),
                         s.Text().c_str(), "", "", "");
        }
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        ASSERT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    }
    void TearDown() override
    {
        SetFileBaseReadObserver(nullptr);
        TextMergeTest::TearDown();
    }

    // The records K0 to K7; K0's name given.
    static std::string Table(const std::string& first)
    {
        return "Code\tName\rK0\t" + first +
               "\rK1\tApple\rK2\tBanana\rK3\tCherry\rK4\tDamson\rK5\tElder\rK6\tFig\rK7\tGrape\r";
    }
    std::string Shown() const
    {
        std::string shown;
        for (const UIDRef& item : linked)
            shown += (shown.empty() ? "" : "|") + U8(TextOf(Story(item)));
        return shown;
    }
    // The first read of the file by a pass has the writer write the rest: that read is dropped
    // and the file read again. reads counts the reads of the file.
    void FinishAtFirstRead(InPlaceWriter& writer, int& reads) const
    {
        SetFileBaseReadObserver(
            [&writer, &reads, path = path](const std::string& read)
            {
                if (read == path && ++reads == 1)
                {
                    EXPECT_TRUE(writer.Finish());
                }
            });
    }
    int32 Steps() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }

    std::string path;
    std::vector<UIDRef> linked;
};

// Each round another program rewrites the file in place with K0's name changed: the pass reads
// it when half of it is written, and the rest is written before the pass looks again.
TEST_F(KXSQLRefreshRewriteTest, AFileRewrittenWhileAPassReadsItTouchesNoItemOfAnUnchangedRecord)
{
    struct Cut
    {
        const char* where;
        std::string before; // the text the first part ends with
    };
    const Cut cuts[] = {
        {"inside a value", "\rK5\tEl"},
        {"after a key", "\rK3\t"},
        {"inside the header", "Code\tNa"},
        {"at the end of a line", "\rK6\tFig\r"},
    };
    int round = 0;
    for (const Cut& cut : cuts)
    {
        SCOPED_TRACE(cut.where);
        const std::string name = "Changed " + std::to_string(++round);
        const std::string text = Table(name);
        const std::size_t at = text.find(cut.before);
        ASSERT_NE(at, std::string::npos);
        const int32 steps = Steps();
        InPlaceWriter writer(path, text, at + cut.before.size());
        ASSERT_TRUE(writer.FirstPartWritten());
        int reads = 0;
        FinishAtFirstRead(writer, reads);
        RefreshOpenDocuments();
        SetFileBaseReadObserver(nullptr);
        EXPECT_TRUE(writer.Finish());
        EXPECT_EQ(Shown(), name + "|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
        EXPECT_EQ(Steps(), steps + 1);
        // The file as it ends up is what the document shows; the pass after checks the item
        // merged from what the pass read, and neither reads the file again nor takes it for
        // changed since.
        int readsAfter = 0;
        SetFileBaseReadObserver([&](const std::string&) { ++readsAfter; });
        const std::uint64_t examined = KXSQLItemsExamined();
        RefreshOpenDocuments();
        SetFileBaseReadObserver(nullptr);
        EXPECT_EQ(KXSQLItemsExamined() - examined, 1u);
        EXPECT_EQ(readsAfter, 0);
        EXPECT_EQ(Shown(), name + "|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
        EXPECT_EQ(Steps(), steps + 1);
    }
}

// The pass that read the file again while it was rewritten keeps the identity it read it at:
// a file rewritten with the text it had merges nothing and is not read again by the next pass.
TEST_F(KXSQLRefreshRewriteTest, AFileRewrittenWithItsOwnTextWhileAPassReadsItIsNotReadAgain)
{
    const std::string text = Table("Name 0");
    InPlaceWriter writer(path, text, text.find("\rK4\t") + 4);
    ASSERT_TRUE(writer.FirstPartWritten());
    int reads = 0;
    FinishAtFirstRead(writer, reads);
    const int32 steps = Steps();
    RefreshOpenDocuments();
    EXPECT_EQ(reads, 2); // the read that saw the rest written, and the one after
    const std::uint64_t examined = KXSQLItemsExamined();
    RefreshOpenDocuments();
    SetFileBaseReadObserver(nullptr);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(KXSQLItemsExamined() - examined, 0u);
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    EXPECT_EQ(Steps(), steps);
}

// A file that changes at every read of a pass gives the pass nothing: every item stays as it
// was, the log says why, and the next pass, which finds it still, shows what it holds.
TEST_F(KXSQLRefreshRewriteTest, AFileThatNeverHoldsStillLeavesEveryItemAsItWas)
{
    const int32 steps = Steps();
    folder.Write("items.txt", Table("Changed"));
    int reads = 0;
    SetFileBaseReadObserver(
        [&](const std::string& read)
        {
            if (read == path)
                folder.Write("items.txt",
                             Table("Changed " + std::string(std::size_t(++reads), '!')));
        });
    testing::internal::CaptureStderr();
    RefreshOpenDocuments();
    const std::string log = testing::internal::GetCapturedStderr();
    SetFileBaseReadObserver(nullptr);
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(log, "Quillmark: the refresh left the items of a base as they were: " + path +
                       " changed while it was read, at each of 4 reads.\n");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(), "Changed " + std::string(std::size_t(reads), '!') +
                           "|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    EXPECT_EQ(Steps(), steps + 1);
}

// A file base that holds no field names (nothing but line ends) is named in the pass's line with
// its blank line 1, and every item stays as it was.
TEST_F(KXSQLRefreshRewriteTest, AFileBaseWithoutFieldNamesIsNamedInTheLog)
{
    const int32 steps = Steps();
    folder.Write("items.txt", "\r\r\r\r");
    testing::internal::CaptureStderr();
    RefreshOpenDocuments();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(log, "Quillmark: the refresh left the items of a base as they were: Line 1 of the "
                   "file base \"" +
                       path + "\" is blank: the field names must be its first line.\n");
}

} // namespace

// Another program writes the whole new text but closes the file only later: the pass that meets
// the file open for writing leaves every item as it was, and the first pass after the close, when
// neither the bytes nor the times of the file change any more, shows the new text.
TEST_F(KXSQLRefreshRewriteTest, AFileLeftOpenForWritingAfterItsLastWriteIsShownOnceClosed)
{
    const std::string text = Table("Name 1");
    const int writer = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    ::close(writer);
    // Closed a while ago.
    ASSERT_TRUE(DateBack(path));
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(), "Name 1|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
}

// Another program empties the base and keeps it open before it writes anything: the pass leaves
// every item as it was and names the base as being written (not as an empty base); once the save
// has ended, a pass shows what it holds.
TEST_F(KXSQLRefreshRewriteTest, ABaseEmptiedByItsWriterIsToldAsBeingWrittenNotAsEmpty)
{
    const int writer = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    testing::internal::CaptureStderr();
    RefreshOpenDocuments();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "Quillmark: the refresh left the items of a base as they were: The file base \"" +
                       path + "\" is being written by another program.\n");
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    const std::string text = Table("Name 2");
    ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
    ::close(writer);
    // Closed a while ago.
    ASSERT_TRUE(DateBack(path));
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(), "Name 2|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
}

// Another program saves the base again with the bytes it had and keeps it open a while: the pass
// that meets it open tells its items as not read (the script property kxsqlNotRead answers it),
// and the pass after the save, which reads it whole and finds no record changed (no item to
// merge), takes that note away.
TEST_F(KXSQLRefreshRewriteTest, TheNoteOfABaseBeingWrittenGoesOnceAPassReadsItWhole)
{
    SettingsValues s;
    s[7] = "Code";
    s[10] = "File";
    s[12] = path;
    const auto notRead = [&]
    {
        return WhyRefreshDidNotRead(document.GetDataBase(), PMString(s.Text().c_str()), "K3")
            .GetUTF8String();
    };
    const std::string text = Table("Name 0");
    const int writer = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
    const int32 steps = Steps();
    RefreshOpenDocuments();
    EXPECT_EQ(notRead(), "The file base \"" + path + "\" is being written by another program.");
    ::close(writer);
    // Closed a while ago.
    ASSERT_TRUE(DateBack(path));
    RefreshOpenDocuments();
    EXPECT_EQ(notRead(), "");
    EXPECT_EQ(Shown(), "Name 0|Apple|Banana|Cherry|Damson|Elder|Fig|Grape");
    EXPECT_EQ(Steps(), steps);
}

// The same for a document whose first pass meets the file open for writing: that pass reads the
// whole document, and the pass after the close shows the new text.
TEST_F(KXSQLRefreshRewriteTest, AFileLeftOpenForWritingAtADocumentsFirstPassIsShownOnceClosed)
{
    const std::string text = Table("Name 1");
    const int writer = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
    const UIDRef other = NewDocument();
    const UIDRef item = NewFrame(other, PMRect(20, 20, 420, 60), IPathUtils::kTextFrame);
    Insert(Story(item), 0, u"[Name]");
    SettingsValues s;
    s[7] = "Code";
    s[10] = "File";
    s[12] = path;
    SetKXSQLData(item, "kKXSQLDefaultStringKey", "K0", s.Text().c_str(), "", "", "");
    RefreshOpenDocuments();
    EXPECT_EQ(U8(TextOf(Story(item))), "[Name]");
    ::close(writer);
    // Closed a while ago.
    ASSERT_TRUE(DateBack(path));
    RefreshOpenDocuments();
    EXPECT_EQ(U8(TextOf(Story(item))), "Name 1");
}
