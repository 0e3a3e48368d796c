// The idle refresh skips a document whose last pass found every item current while neither the
// document nor its file bases changed; an edit or undo brings back the check of the items it
// touched, a changed file base the check of the items of its changed records.
#include "KXSQLTextMergeFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IKXSQLPrefs.h"
#include "ITextModelCmds.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLIdleTask.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"
#include "ui/AlertCenter.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace kxsql::test;

namespace
{

class KXSQLRefreshSkipTest : public TextMergeTest
{
protected:
    void SetUp() override
    {
        TextMergeTest::SetUp();
        folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana");
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        settings = s.Text();
        const char* keys[] = {"A", "B", "A"};
        for (int32 i = 0; i < 3; ++i)
        {
            linked.push_back(NewFrame(document, PMRect(20, 440 + 60 * i, 420, 490 + 60 * i),
                                      IPathUtils::kTextFrame));
            Insert(Story(linked.back()), 0, u"[Name]");
            SetKXSQLData(linked.back(), "kKXSQLDefaultStringKey", keys[i], settings.c_str(), "",
                         "", "");
        }
        // The first pass merges, the second finds every item current.
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        ASSERT_EQ(Shown(), "Apple Banana Apple");
    }

    // The number of linked items one refresh reads.
    static std::uint64_t ItemsReadByARefresh()
    {
        const std::uint64_t before = KXSQLItemsExamined();
        RefreshOpenDocuments();
        return KXSQLItemsExamined() - before;
    }
    std::string Shown() const
    {
        std::string shown;
        for (const UIDRef& item : linked)
            shown += (shown.empty() ? "" : " ") + U8(TextOf(Story(item)));
        return shown;
    }

    std::string settings;
    std::vector<UIDRef> linked;
};

TEST_F(KXSQLRefreshSkipTest, NothingChangedReadsNoItem)
{
    const int32 steps = CmdUtils::UndoStepCount(Doc());
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(Shown(), "Apple Banana Apple");
    EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps);
}

TEST_F(KXSQLRefreshSkipTest, AFileBaseRewrittenWithTheSameSizeInTheSameSecondIsRefreshed)
{
    const std::string path = folder.Text("items.txt");
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    folder.Write("items.txt", "Code\tName\rA\tApply\rB\tBanana");
    // Same second as before, another nanosecond.
    const timespec times[2] = {before.st_atim,
                               {before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    EXPECT_EQ(ItemsReadByARefresh(), 2u); // the items of A
    EXPECT_EQ(Shown(), "Apply Banana Apply");
}

// A changed file base costs a pass the items of the records that changed, and the pass after a
// merge the items it merged; a record gone or added for no item reads none. The file is read
// once, by the pass that finds it changed: the pass after a merge checks its items from the
// same table.
TEST_F(KXSQLRefreshSkipTest, AChangedFileBaseReadsTheItemsOfItsChangedRecordsOnly)
{
    int fileReads = 0;
    SetFileBaseReadObserver([&fileReads](const std::string&) { ++fileReads; });
    struct Change
    {
        const char* what;
        const char* file;
        std::uint64_t itemsRead;
        const char* shown;
        int32 steps;             // undo steps the pass adds
        std::uint64_t readAfter; // by the pass after it
    };
    const Change changes[] = {
        {"one record changed", "Code\tName\rA\tApple\rB\tBlueberry", 1, "Apple Blueberry Apple", 1,
         1},
        {"a record for no item added", "Code\tName\rA\tApple\rB\tBlueberry\rC\tCherry", 0,
         "Apple Blueberry Apple", 0, 0},
        {"a record gone", "Code\tName\rB\tBlueberry\rC\tCherry", 0, "Apple Blueberry Apple", 0, 0},
        {"back changed", "Code\tName\rA\tApricot\rB\tBlueberry", 2, "Apricot Blueberry Apricot", 1,
         2},
        // The header alone changed: no value the items read changed, none is read.
        {"a column added", "Code\tName\tPrice\rA\tApricot\t1\rB\tBlueberry\t2", 0,
         "Apricot Blueberry Apricot", 0, 0},
        {"the columns reordered", "Price\tName\tCode\r1\tApricot\tA\r2\tBlueberry\tB", 0,
         "Apricot Blueberry Apricot", 0, 0},
        {"a column nothing reads renamed", "Cost\tName\tCode\r1\tApricot\tA\r2\tBlueberry\tB", 0,
         "Apricot Blueberry Apricot", 0, 0},
        {"a column nothing reads removed", "Name\tCode\rApricot\tA\rBlueberry\tB", 0,
         "Apricot Blueberry Apricot", 0, 0},
        {"a value after a header change", "Code\tName\rA\tApricot\rB\tBilberry", 1,
         "Apricot Bilberry Apricot", 1, 1},
        // The field the items read renamed away: each of them shows it empty, as a build does.
        {"the field read renamed away", "Code\tTitle\rA\tApricot\rB\tBilberry", 3,
         "\uFEFF \uFEFF \uFEFF", 1, 3},
        {"back", "Code\tName\rA\tApricot\rB\tBilberry", 3, "Apricot Bilberry Apricot", 1, 3},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        const int32 steps = CmdUtils::UndoStepCount(Doc());
        folder.Write("items.txt", change.file);
        fileReads = 0;
        EXPECT_EQ(ItemsReadByARefresh(), change.itemsRead);
        EXPECT_EQ(Shown(), change.shown);
        EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps + change.steps);
        EXPECT_EQ(fileReads, 1);
        EXPECT_EQ(ItemsReadByARefresh(), change.readAfter);
        EXPECT_EQ(ItemsReadByARefresh(), 0u);
        EXPECT_EQ(fileReads, 1);
        EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps + change.steps);
    }
    SetFileBaseReadObserver(nullptr);
}

// A key that a changed file base now holds twice is named, though its item shows the same
// record and is not read.
TEST_F(KXSQLRefreshSkipTest, ARepeatedKeyOfAChangedFileBaseIsNamed)
{
    folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana\rB\tBlueberry");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillmark: the key \"B\" is held by 2 records of the file base \"" +
                  folder.Text("items.txt") + "\": the refresh shows the first.\n");
    EXPECT_EQ(Shown(), "Apple Banana Apple");
}

// A key that its changed file base no longer holds is told for its items (the script property
// kxsqlNotRead answers it) until a pass finds its record again; the other items read theirs.
TEST_F(KXSQLRefreshSkipTest, AKeyGoneFromItsFileBaseIsToldUntilItsRecordComesBack)
{
    const auto why = [&](const char* key)
    {
        return WhyRefreshDidNotRead(document.GetDataBase(), PMString(settings.c_str()), key)
            .GetUTF8String();
    };
    const std::string gone = "The key \"B\" is held by no record of the file base \"" +
                             folder.Text("items.txt") +
                             "\" any more (its line was removed or lost its key).";
    const struct
    {
        const char* what;
        const char* file;
        std::string whyB;
    } steps[] = {
        {"B gone", "Code\tName\rA\tApple\rC\tCherry", gone},
        {"still gone, A changed", "Code\tName\rA\tApricot\rC\tCherry", gone},
        {"B back", "Code\tName\rA\tApricot\rB\tBlueberry", ""},
    };
    EXPECT_EQ(why("B"), "");
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        folder.Write("items.txt", step.file);
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(why("B"), step.whyB);
        EXPECT_EQ(why("A"), "");
    }
    EXPECT_EQ(Shown(), "Apricot Blueberry Apricot");
}

// A key that leaves the file base is named each time it leaves, also after it came back.
TEST_F(KXSQLRefreshSkipTest, AKeyThatLeavesTheFileBaseIsNamedEachTimeItLeaves)
{
    const std::string gone = "Quillmark: the key \"B\" is held by no record of the file base \"" +
                             folder.Text("items.txt") +
                             "\" any more (its line was removed or lost its key): the refresh "
                             "leaves its items as they were.\n";
    for (int leaving = 0; leaving < 3; ++leaving)
    {
        SCOPED_TRACE("leaving " + std::to_string(leaving));
        const std::string cherry = "\rC\tCherry " + std::to_string(leaving);
        folder.Write("items.txt", "Code\tName\rA\tApple" + cherry);
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), gone);
        EXPECT_EQ(Shown(), "Apple Banana Apple");
        // Back: named no more while it stays.
        folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana" + cherry);
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(Shown(), "Apple Banana Apple");
    }
}

// A file base that another program writes anew, met by the passes part written (its first lines,
// then fewer, then none yet): the keys gone in a pass are told in one line, how many and the
// first, the keys still gone not again; a file of fewer than 3 bytes is named as the empty base
// it is, with no alert, which nobody would be there to answer. Each item stays as it was.
TEST_F(KXSQLRefreshSkipTest, AFileBaseWrittenAnewIsToldOnceAPassNotOnceAKey)
{
    std::string file = "Code\tName";
    for (int n = 1; n <= 40; ++n)
    {
        const std::string key = "K" + std::to_string(10 + n);
        file += "\r" + key + "\tName " + key;
        linked.push_back(NewFrame(document, PMRect(20, 620 + 12 * n, 420, 630 + 12 * n),
                                  IPathUtils::kTextFrame));
        Insert(Story(linked.back()), 0, u"[Name]");
        SetKXSQLData(linked.back(), "kKXSQLDefaultStringKey", key.c_str(), settings.c_str(), "",
                     "", "");
    }
    folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana" + file.substr(9));
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    const std::string shown = Shown();
    const std::string base = "the file base \"" + folder.Text("items.txt") + "\" any more";
    const std::string left = ": the refresh leaves their items as they were.\n";
    const struct
    {
        const char* what;
        std::size_t records; // the records of K11... written so far
        std::string told;
    } passes[] = {
        {"half written", 20,
         "Quillmark: 20 keys are held by no record of " + base +
             " (their lines were removed or lost their keys), the first \"K31\"" + left},
        {"further", 30, ""},
        {"begun anew", 5,
         "Quillmark: 25 keys are held by no record of " + base +
             " (their lines were removed or lost their keys), the first \"K16\"" + left},
        {"one line", 1,
         "Quillmark: 4 keys are held by no record of " + base +
             " (their lines were removed or lost their keys), the first \"K12\"" + left},
    };
    for (const auto& pass : passes)
    {
        SCOPED_TRACE(pass.what);
        std::string written = "Code\tName\rA\tApple\rB\tBanana";
        for (std::size_t n = 1; n <= pass.records; ++n)
            written += "\rK" + std::to_string(10 + n) + "\tName K" + std::to_string(10 + n);
        folder.Write("items.txt", written);
        testing::internal::CaptureStderr();
        RefreshOpenDocuments();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), pass.told);
        EXPECT_EQ(Shown(), shown);
    }
    kx::ClearRecordedAlerts();
    folder.Write("items.txt", "C");
    testing::internal::CaptureStderr();
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillmark: the refresh left the items of a base as they were: The file base \"" +
                  folder.Text("items.txt") +
                  "\" holds 1 byte, too few for a file base (at least 3: its field names on line "
                  "1, a record on each line after it).\n");
    EXPECT_TRUE(kx::RecordedAlerts().empty()) << kx::RecordedAlerts().front().message;
    EXPECT_EQ(Shown(), shown);
}

TEST_F(KXSQLRefreshSkipTest, AnEditAndItsUndoHaveTheirItemChecked)
{
    // The second frame linked to another record: the refresh finds it and merges that record.
    SetKXSQLData(linked[1], "kKXSQLDefaultStringKey", "A", settings.c_str(), "", "", "");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(Shown(), "Apple Apple Apple");
    EXPECT_EQ(ItemsReadByARefresh(), 1u); // the pass after a merge reads the items it merged
    EXPECT_EQ(ItemsReadByARefresh(), 0u);

    // Undoing the refresh's step brings the earlier text back: checked in full, merged again.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    ASSERT_EQ(Shown(), "Apple Banana Apple");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(Shown(), "Apple Apple Apple");
}

// A document whose switch says field texts under the values it shows, as a version before left
// every catalogue: the first pass that keeps a merge stores that values show (in its own undo
// step), as a build does, so that the passes after it ask the switch, not every story, whether
// field texts show before they merge; a pass whose merge is taken back (the refresh's, the user's)
// leaves the switch and the undo steps as they were.
TEST_F(KXSQLRefreshSkipTest, APassThatKeepsAMergeStoresThatValuesShow)
{
    InterfacePtr<IKXSQLPrefs> prefs(Doc()->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetTagDisplayed(), 1) << "the first pass merged";
    prefs->SetTagDisplayed(0);
    InterfacePtr<ITextModelCmds> cmds(Story(linked[1]), UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(cmds->ReplaceCmd(
                  0, Story(linked[1])->TotalLength() - 1, std::make_shared<WideString>(u"Pear"))),
              kSuccess);
    const int32 steps = CmdUtils::UndoStepCount(Doc());
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(Shown(), "Apple Pear Apple");
    EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps) << "the merge of \"Pear\" taken back";
    EXPECT_EQ(prefs->GetTagDisplayed(), 0);
    // The user's update of it alike.
    Remote()->RemoteUpdateItemsInList(Doc(), UIDList(linked[1]), false, PMString(), "Quillmark");
    EXPECT_EQ(Shown(), "Apple Pear Apple");
    EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps);
    EXPECT_EQ(prefs->GetTagDisplayed(), 0);

    folder.Write("items.txt", "Code\tName\rA\tApricot\rB\tBanana");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(), "Apricot Pear Apricot");
    EXPECT_EQ(prefs->GetTagDisplayed(), 1);
    EXPECT_EQ(CmdUtils::UndoStepCount(Doc()), steps + 1);
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    EXPECT_EQ(Shown(), "Apple Pear Apple");
    EXPECT_EQ(prefs->GetTagDisplayed(), 0);
}

TEST_F(KXSQLRefreshSkipTest, AnUnlinkedFrameEditedElsewhereInTheDocumentReadsNoItem)
{
    SetText(u"Unlinked text");
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
}

// The memory of a large document stays bounded: past the bound an item is kept without its key
// and record, and every pass checks it in full.
TEST_F(KXSQLRefreshSkipTest, ItemsPastTheBoundAreKeptWithoutTheirRecordAndAlwaysChecked)
{
    // Nothing listens on port 1: every fetch finds no record, which leaves an item alone.
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = "1";
    s[6] = "items";
    s[7] = "Code";
    s[10] = "mySQL";
    const PMString database(s.Text().c_str());
    KXSQLCurrentItems items;
    const std::size_t bound = KXSQLCurrentItems::kMaxItemsWithRecord;
    for (std::size_t i = 0; i < bound + 3; ++i)
    {
        items.Add(UID(1000 + i), database, "K");
        items.SetRecordOfLast(DigestHeadOf(u"Code\r"), WideString("K\r"));
    }
    ASSERT_EQ(items.Items().size(), bound + 3);
    EXPECT_EQ(items.Settings().size(), 1u);
    EXPECT_EQ(items.Items()[bound - 1].key, PMString("K"));
    EXPECT_TRUE(items.Items()[bound - 1].fetched);
    EXPECT_TRUE(items.Items()[bound].key.empty());
    EXPECT_FALSE(items.Items()[bound].fetched);
    const std::vector<UID> checked = ItemsWithChangedRecords(items, "Quillmark");
    EXPECT_EQ(checked, (std::vector<UID>{UID(1000 + bound), UID(1001 + bound), UID(1002 + bound)}));
}

} // namespace
