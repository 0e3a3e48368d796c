// Copy and replace policy of Globale::CopyFiles.
#include "Globale.h"
#include "InstallerFixture.h"

#include <sys/stat.h>

namespace installer_test
{
namespace
{

// Exercises one copy at a time: a test fills a source and a destination folder under the fixture's
// root, hands an item to Globale::CopyFiles and then checks the files on disk, the text in
// Globale::StatusLog and the flags left behind. Answers to the replace question are queued in
// replaceAnswers before the call, and the questions really asked are read back from
// replaceQuestions. Globale::stop, KeepAll and ErstatAlle live outside the fixture and steer
// CopyFiles, so a test that needs one sets it before the call.
class GlobaleCopyTest : public InstallerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because both paths below are built from its root.
        InstallerTest::SetUp();
        source = root / "package";
        destination = root / "target";
        fs::create_directories(source);
        fs::create_directories(destination);
    }
    gui::FolderItem Source(const std::string& name) const { return gui::FolderItem(source / name); }
    // Builds the item anew from the member at every call, so a test can point destination at
    // another folder after SetUp and CopyFiles gets the new one.
    gui::FolderItem Destination() const { return gui::FolderItem(destination); }
    // No temporary copies are left behind.
    void ExpectNoStagedCopies() const
    {
        // The iterator does not descend, so this covers the names directly in the destination. The
        // marker may stand anywhere in a name, and EXPECT rather than ASSERT lets the loop report
        // every leftover.
        for (const auto& entry : fs::directory_iterator(destination))
            EXPECT_EQ(entry.path().filename().string().find(".installing"), std::string::npos)
                << entry.path();
    }

    fs::path source, destination;
};

// One existing file, the flags before the call, the answer to the question (if one is asked).
struct PolicyCase
{
    // Becomes part of the test's name through the lambda at the end of the table, so it must be
    // unique and made of letters and digits, without spaces.
    const char* name;
    // The sign picks the wording of the question: 3600 makes the existing file an hour newer ("A
    // newer "), -3600 an hour older ("An older "), and 0 gives the plain "A ".
    int existingAgeOffset; // seconds added to the existing file's time (source is now)
    // Put into Globale::KeepAll and Globale::ErstatAlle before the call. Both may be set at once,
    // and then keeping wins.
    bool keepAll, replaceAll;
    const char* button; // nullptr: no question expected
    // Second half of the queued answer; without a button it has no effect.
    bool applyToAll;
    // Ends in a space because the test joins "copy of ..." straight to it. Not compared when no
    // question is expected.
    const char* expectedOpening;
    // Held without its line end; the test adds the CR LF.
    const char* expectedLog;
    const char* expectedContent;
    // The flags as CopyFiles must leave them. A flag that was set before the call has to survive
    // it: "KeepAllAsksNothing" starts and ends with keepAll true.
    bool stopAfter, keepAllAfter, replaceAllAfter;
};

// Joins the copy fixture with a PolicyCase parameter, so each row of the table runs as a test of
// its own with its own SetUp.
class ReplacePolicyTest : public GlobaleCopyTest, public ::testing::WithParamInterface<PolicyCase>
{
};

TEST_P(ReplacePolicyTest, KeepsOrReplacesTheExistingFile)
{
    const PolicyCase& c = GetParam();
    // The two contents differ, so reading the destination afterwards tells which file won.
    WriteFile(source / "a.txt", "new");
    WriteFile(destination / "a.txt", "old");
    // The times are set after the writes, since writing a file renews its modification time and
    // would undo the offset.
    Touch(source / "a.txt", 0);
    Touch(destination / "a.txt", c.existingAgeOffset);
    Globale::KeepAll = c.keepAll;
    Globale::ErstatAlle = c.replaceAll;
    // Queued only where a question is due. In the other rows the check on replaceQuestions further
    // down proves that CopyFiles decided by the flags alone.
    if (c.button)
        replaceAnswers = {{c.button, c.applyToAll}};

    Globale::CopyFiles(Source("a.txt"), Destination());

    if (c.button)
    {
        // ASSERT, because the next checks index element 0 and must not run on an empty list.
        ASSERT_EQ(replaceQuestions.size(), 1u);
        EXPECT_EQ(replaceQuestions[0].message, "File already exists.");
        // With "NewerExistingKept" the joined text begins: A newer copy of "a.txt" already exists
        // at this location.
        EXPECT_EQ(replaceQuestions[0].explanation,
                  std::string(c.expectedOpening) +
                      "copy of \"a.txt\" already exists at this location.\n\n"
                      "Do you want to replace or keep the existing file?");
    }
    else
        EXPECT_TRUE(replaceQuestions.empty());
    // The whole log is compared, so one item may write exactly one line.
    EXPECT_EQ(Globale::StatusLog, std::string(c.expectedLog) + "\r\n");
    EXPECT_EQ(ReadFile(destination / "a.txt"), c.expectedContent);
    EXPECT_EQ(Globale::stop, c.stopAfter);
    EXPECT_EQ(Globale::KeepAll, c.keepAllAfter);
    EXPECT_EQ(Globale::ErstatAlle, c.replaceAllAfter);
    // Must be false after every row, also after those that replaced the file: a single "Replace"
    // leaves nothing set for the next item. Only "Replace" with apply-to-all lasts, in ErstatAlle.
    EXPECT_FALSE(Globale::erstat);
    EXPECT_TRUE(errors.empty());
    ExpectNoStagedCopies();
}

// The first three rows tie the date offset to the wording, with one button each. The next three
// tick apply-to-all: "Keep" and "Replace" set their lasting flag, while "Stop" sets only stop. The
// last three start with flags set and expect no question; with both set, the old file stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplacePolicyTest,
    ::testing::Values(PolicyCase{"NewerExistingKept", 3600, false, false, "Keep", false, "A newer ",
                                 "Keeping existing \"a.txt\"", "old", false, false, false},
                      PolicyCase{"OlderExistingReplaced", -3600, false, false, "Replace", false,
                                 "An older ", "Replacing existing \"a.txt\"", "new", false, false,
                                 false},
                      PolicyCase{"SameDateStopped", 0, false, false, "Stop", false, "A ",
                                 "Keeping existing \"a.txt\"", "old", true, false, false},
                      PolicyCase{"StopWithApplyToAllOnlyStops", 0, false, false, "Stop", true, "A ",
                                 "Keeping existing \"a.txt\"", "old", true, false, false},
                      PolicyCase{"KeepForAll", 0, false, false, "Keep", true, "A ",
                                 "Keeping existing \"a.txt\"", "old", false, true, false},
                      PolicyCase{"ReplaceForAll", 0, false, false, "Replace", true, "A ",
                                 "Replacing existing \"a.txt\"", "new", false, false, true},
                      PolicyCase{"KeepAllAsksNothing", 0, true, false, nullptr, false, "",
                                 "Keeping existing \"a.txt\"", "old", false, true, false},
                      PolicyCase{"ReplaceAllAsksNothing", 0, false, true, nullptr, false, "",
                                 "Replacing existing \"a.txt\"", "new", false, false, true},
                      PolicyCase{"KeepAllWinsOverReplaceAll", 0, true, true, nullptr, false, "",
                                 "Keeping existing \"a.txt\"", "old", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobaleCopyTest, NewItemIsInstalledWithItsModificationTime)
{
    WriteFile(source / "a.txt", "new");
    // One day back (86400 seconds), so equal dates at the end prove that the time was carried over
    // from the source; a plain new file would bear the time of the copy.
    Touch(source / "a.txt", -86400);
    Globale::CopyFiles(Source("a.txt"), Destination());
    EXPECT_EQ(ReadFile(destination / "a.txt"), "new");
    EXPECT_EQ(Globale::StatusLog, "Installing \"a.txt\"\r\n");
    EXPECT_EQ(gui::FolderItem(destination / "a.txt").ModificationDate(),
              Source("a.txt").ModificationDate());
    ExpectNoStagedCopies();
}

// Pairs "Thumbs_db", which is left out, with "Thumbs.db", which is installed: the spelling with
// the underscore is the one the rule matches. The other two names begin with a dot.
TEST_F(GlobaleCopyTest, NamesThatAreNeverInstalled)
{
    for (const char* name : {".DS_Store", "Thumbs_db", ".hidden", "Thumbs.db"})
        WriteFile(source / name, "x");
    for (const char* name : {".DS_Store", "Thumbs_db", ".hidden", "Thumbs.db"})
        Globale::CopyFiles(Source(name), Destination());
    EXPECT_FALSE(fs::exists(destination / ".DS_Store"));
    EXPECT_FALSE(fs::exists(destination / "Thumbs_db"));
    EXPECT_FALSE(fs::exists(destination / ".hidden"));
    EXPECT_TRUE(fs::exists(destination / "Thumbs.db"));
    // The three names that are left out write no line at all, so the log holds just the installed
    // one.
    EXPECT_EQ(Globale::StatusLog, "Installing \"Thumbs.db\"\r\n");
}

TEST_F(GlobaleCopyTest, NothingHappensAfterStop)
{
    WriteFile(source / "a.txt", "new");
    // Set before the call, as an earlier "Stop" would leave it. CopyFiles must then return without
    // a file and without a log line.
    Globale::stop = true;
    Globale::CopyFiles(Source("a.txt"), Destination());
    EXPECT_FALSE(fs::exists(destination / "a.txt"));
    EXPECT_EQ(Globale::StatusLog, "");
}

TEST_F(GlobaleCopyTest, ReplacedItemGoesToTheTrashWhenItsNameHoldsApp)
{
    // The space in the folder name is there for the Trash record, whose path must show it as %20.
    // SetUp did not create this folder; it comes into being with the files written below.
    destination = root / "my target";
    WriteFile(source / "Tool.app" / "Contents" / "new", "new");
    WriteFile(destination / "Tool.app" / "Contents" / "old", "old");
    WriteFile(source / "Notes.application.pdf", "new");
    WriteFile(destination / "Notes.application.pdf", "old");
    // One answer for each call, both without apply-to-all. With ErstatAlle set the old bundle
    // would be deleted instead of moved, as the next test shows.
    replaceAnswers = {{"Replace", false}, {"Replace", false}};

    Globale::CopyFiles(Source("Tool.app"), Destination());
    Globale::CopyFiles(Source("Notes.application.pdf"), Destination());

    // Layout of the desktop Trash: the item itself goes under "files", and a record with the same
    // name plus ".trashinfo" under "info".
    const fs::path trash = home / ".local" / "share" / "Trash";
    EXPECT_EQ(ReadFile(trash / "files" / "Tool.app" / "Contents" / "old"), "old");
    const std::string info = ReadFile(trash / "info" / "Tool.app.trashinfo");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with" and
    // text after these lines is allowed. root is joined in as it is, so its path must hold no
    // character that needs escaping. The fixed date relies on the fixture's clock standing still.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + root.string() +
                             "/my%20target/Tool.app\n"
                             "DeletionDate=2026-12-14T10:30:00\n",
                         0),
              0u)
        << info;
    // The bundle is exchanged as a whole, not merged: the new file is there and the old one is
    // gone.
    EXPECT_TRUE(fs::exists(destination / "Tool.app" / "Contents" / "new"));
    EXPECT_FALSE(fs::exists(destination / "Tool.app" / "Contents" / "old"));
    // ".app" inside the name: the user's document goes to the Trash too, not lost for good.
    EXPECT_EQ(ReadFile(trash / "files" / "Notes.application.pdf"), "old");
    EXPECT_EQ(ReadFile(destination / "Notes.application.pdf"), "new");
    EXPECT_EQ(
        Globale::StatusLog,
        "Replacing existing \"Tool.app\"\r\nReplacing existing \"Notes.application.pdf\"\r\n");
}

TEST_F(GlobaleCopyTest, ReplaceForAllDeletesALaterBundleInsteadOfTrashingIt)
{
    WriteFile(source / "Tool.app" / "x", "new");
    WriteFile(destination / "Tool.app" / "old", "old");
    // Stands for an earlier "Replace" with apply-to-all, so no answer needs to be queued.
    Globale::ErstatAlle = true;
    Globale::CopyFiles(Source("Tool.app"), Destination());
    EXPECT_FALSE(fs::exists(home / ".local" / "share" / "Trash" / "files" / "Tool.app"));
    EXPECT_TRUE(fs::exists(destination / "Tool.app" / "x"));
    EXPECT_FALSE(fs::exists(destination / "Tool.app" / "old"));
}

TEST_F(GlobaleCopyTest, ReplacedFolderLosesItsOldContents)
{
    WriteFile(source / "Docs" / "a", "new");
    // The old tree has a subfolder "b" that the new one lacks, so its absence afterwards proves
    // that CopyFiles replaces a folder rather than merging into it.
    WriteFile(destination / "Docs" / "b" / "c", "old");
    replaceAnswers = {{"Replace", false}};
    Globale::CopyFiles(Source("Docs"), Destination());
    EXPECT_EQ(ReadFile(destination / "Docs" / "a"), "new");
    EXPECT_FALSE(fs::exists(destination / "Docs" / "b"));
}

// A copy that fails (here: a FIFO, which cannot be copied) keeps the existing item whole and
// is logged as a failure.
TEST_F(GlobaleCopyTest, FailedCopyKeepsTheExistingItemAndIsLogged)
{
    WriteFile(source / "Bundle.app" / "file", "new");
    // The pipe needs its parent folder, which the write above creates. Next to a file that can be
    // copied, it makes the copy fail inside the bundle, so a half-copied bundle would show up in
    // the destination.
    ASSERT_EQ(mkfifo((source / "Bundle.app" / "pipe").c_str(), 0644), 0);
    WriteFile(destination / "Bundle.app" / "file", "old");
    // A failing item with nothing of its name in the destination, where nothing may appear.
    ASSERT_EQ(mkfifo((source / "lonely").c_str(), 0644), 0);
    // Lets the bundle pass the policy without a question, so that the run gets as far as the copy.
    Globale::ErstatAlle = true;

    Globale::CopyFiles(Source("Bundle.app"), Destination());
    Globale::CopyFiles(Source("lonely"), Destination());

    EXPECT_EQ(ReadFile(destination / "Bundle.app" / "file"), "old");
    EXPECT_FALSE(fs::exists(destination / "lonely"));
    // The error line stands in place of "Replacing existing": a replacement that did not happen is
    // not logged as one. The second line shows that the first failure did not end the run.
    EXPECT_EQ(
        Globale::StatusLog,
        "An error occured while trying to install \"Bundle.app\": Operation not supported.\r\n"
        "An error occured while trying to install \"lonely\": Operation not supported.\r\n");
    // Failures holds the same names and reasons in short form, without the sentence around them
    // and the full stop.
    EXPECT_EQ(Globale::Failures,
              (std::vector<std::string>{"\"Bundle.app\": Operation not supported",
                                        "\"lonely\": Operation not supported"}));
    EXPECT_FALSE(Globale::stop);
    ExpectNoStagedCopies();
}

TEST_F(GlobaleCopyTest, FailedMoveToTrashKeepsTheBundleAndTheRunGoesOn)
{
    WriteFile(source / "Tool.app" / "x", "new");
    WriteFile(destination / "Tool.app" / "x", "old");
    // A plain file stands where the Trash folder belongs, so nothing can be created below it and
    // the move ends in "Not a directory".
    WriteFile(home / ".local" / "share" / "Trash", "not a folder");
    // Without apply-to-all, since "Replace" for all would delete the bundle and never touch the
    // Trash.
    replaceAnswers = {{"Replace", false}};

    Globale::CopyFiles(Source("Tool.app"), Destination());

    EXPECT_EQ(ReadFile(destination / "Tool.app" / "x"), "old");
    // The message says "delete" because the step that failed was the removal of the old bundle,
    // not the copy of the new one.
    EXPECT_EQ(Globale::StatusLog,
              "An error occured while trying to delete \"Tool.app\": Not a directory.\r\n");
    EXPECT_FALSE(Globale::stop);
    ExpectNoStagedCopies();
}

} // namespace
} // namespace installer_test
