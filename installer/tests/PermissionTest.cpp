// Privilege failures. Run as an unprivileged user (CTest starts this program through setpriv
// when it runs as root), since root may write into read-only folders.
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"

#include <unistd.h>

namespace installer_test
{
namespace
{

// Takes the write permission from one folder or file per test and checks how the installer reacts.
// A refusal shows in three places the tests compare: the alerts collected in errors, the flag
// Globale::stop and the text in Globale::StatusLog. Some tests call Globale::CopyFiles directly,
// the others go through a whole run. Each test builds its files first and calls ReadOnly last
// before acting, because a locked folder takes no new entries from the test either.
class PermissionTest : public InstallerTest
{
protected:
    void SetUp() override
    {
        // Root passes the permission bits, so no refusal would occur. GTEST_SKIP returns from
        // SetUp here, so the base SetUp and the test body don't run.
        if (geteuid() == 0)
            GTEST_SKIP() << "runs as an unprivileged user (see installer/tests/CMakeLists.txt)";
        InstallerTest::SetUp();
    }
    // Clears the three write bits and leaves read and execute, so 0755 becomes 0555 and a folder
    // can still be listed and entered. It isn't recursive: files in a locked folder keep their own
    // mode and can still be overwritten, but none can be added, renamed or deleted.
    static void ReadOnly(const fs::path& path)
    {
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    fs::path LogFile(const fs::path& folder) const
    {
        // The day must agree with the "Installation started at" line expected below. A wrong name
        // would also satisfy the checks that no log exists; the tests that expect the log are what
        // pin it down.
        return folder / "2026-12-14 Installation Log.txt";
    }
};

TEST_F(PermissionTest, ReadOnlyDestinationAlertsAndStopsForEveryItemCopiedIntoIt)
{
    WriteFile(root / "package" / "a.txt", "a");
    WriteFile(root / "package" / "b.txt", "b");
    fs::create_directories(root / "target");
    ReadOnly(root / "target");

    Globale::CopyFiles(gui::FolderItem(root / "package" / "a.txt"),
                       gui::FolderItem(root / "target"));
    Globale::CopyFiles(gui::FolderItem(root / "package" / "b.txt"),
                       gui::FolderItem(root / "target"));

    // The destination is tested before the stop, so the second item alerts again.
    ASSERT_EQ(errors.size(), 2u);
    // The alert names the folder with a closing slash, which fs::path doesn't add by itself.
    const std::string path = "\"" + (root / "target").string() + "/\"";
    EXPECT_EQ(errors[0].message,
              "Insufficient privileges to install \"a.txt\" into the " + path + " directory.");
    EXPECT_EQ(errors[0].explanation,
              "You do not have sufficient privileges to install \"a.txt\" into the " + path +
                  " directory.\nPlease contact your System Administrator in order to complete this "
                  "installation.");
    EXPECT_EQ(errors[1].message,
              "Insufficient privileges to install \"b.txt\" into the " + path + " directory.");
    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(Globale::StatusLog,
              "Not enough privileges to process \"a.txt\".\r\n\r\nInstallation aborted.\r\n"
              "Not enough privileges to process \"b.txt\".\r\n\r\nInstallation aborted.\r\n");
    EXPECT_FALSE(fs::exists(root / "target" / "b.txt"));
}

TEST_F(PermissionTest, ReadOnlyExistingFileStopsOnReplaceButMayBeKept)
{
    WriteFile(root / "package" / "a.txt", "new");
    WriteFile(root / "target" / "a.txt", "old");
    // Only the file is locked. POSIX lets an owner delete it as long as the folder is writable, so
    // the alert expected below can't come from a failed delete.
    ReadOnly(root / "target" / "a.txt");
    const gui::FolderItem source(root / "package" / "a.txt"), target(root / "target");

    // Keep goes first because it must leave no alert behind; the count of one after Replace relies
    // on that.
    replaceAnswers = {{"Keep", false}};
    Globale::CopyFiles(source, target);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Globale::StatusLog, "Keeping existing \"a.txt\"\r\n");

    replaceAnswers = {{"Replace", false}};
    Globale::CopyFiles(source, target);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Insufficient privileges to delete existing \"a.txt\".");
    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(ReadFile(root / "target" / "a.txt"), "old");
}

TEST_F(PermissionTest, DocsFolderThatCannotBeCreatedAbortsWithoutLog)
{
    MakePackage();
    fs::create_directories(root / "locked");
    ReadOnly(root / "locked");
    folderAnswers = {root / "locked"};
    // Emptied so that the exact comparison below sees only the lines of this run.
    MainWIN::Get().InfoFLD.Text("");

    Globale::Installer();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message,
              "Insufficient privileges to create the Dorvel Docs folder at that location.");
    EXPECT_TRUE(Globale::stop);
    // The text area holds LF where StatusLog keeps CR LF, so the same message is expected in two
    // forms.
    EXPECT_EQ(MainWIN::Get().InfoFLD.Text(),
              "Installation started at 12/14/26\n"
              "Not enough privileges to create the Dorvel Docs folder.\n\nInstallation aborted.\n");
    EXPECT_NE(Globale::StatusLog.find("Not enough privileges to create the Dorvel Docs folder.\r\n"
                                      "\r\nInstallation aborted.\r\n"),
              std::string::npos);
    // The program folder is still writable, so the log is missing because of the early abort and
    // not because writing it failed.
    EXPECT_FALSE(fs::exists(LogFile(program)));
}

TEST_F(PermissionTest, PreferenceFolderThatCannotBeCreatedAbortsWithoutLog)
{
    MakePackage("pagehost");
    // Locks the parent, so creating the preference folder fails. The tests further down lock the
    // finished folder instead and get the alert about the file.
    ReadOnly(config);
    Globale::Installer();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message,
              "Insufficient privileges to create the Dorvel Preferences folder.");
    EXPECT_TRUE(Globale::stop);
    EXPECT_FALSE(fs::exists(LogFile(program)));
}

TEST_F(PermissionTest, LogGoesToDocumentsWhenTheInstallerFolderIsReadOnly)
{
    MakePackage();
    ReadOnly(program);
    Globale::Installer();
    // A program folder that can't take the log is no failure: the run completes and the same text
    // lands in documents.
    EXPECT_FALSE(Globale::stop);
    EXPECT_FALSE(fs::exists(LogFile(program)));
    EXPECT_EQ(ReadFile(LogFile(documents)), Globale::StatusLog);
}

TEST_F(PermissionTest, ReadOnlyPlugInsFolderStopsBeforeCopying)
{
    MakePackage();
    // Created beforehand so that the run meets an existing folder it can't write to, not one it
    // fails to create.
    fs::create_directories(hostFolder / "Plug-Ins" / "Dorvel");
    ReadOnly(hostFolder / "Plug-Ins" / "Dorvel");
    Globale::Installer();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Insufficient priviliges to write to the Dorvel Plugins folder.");
    EXPECT_TRUE(Globale::stop);
    EXPECT_FALSE(fs::exists(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixMain.pln"));
    // The run stops before the preference files but still writes its log.
    const std::string tail = "Not enough privileges to write to the Dorvel Plugins folder.\r\n\r\n"
                             "Installation aborted.\r\n\r\n";
    // If the log were shorter than tail, the unsigned subtraction would wrap and substr would
    // throw std::out_of_range, which also fails the test.
    EXPECT_EQ(Globale::StatusLog.substr(Globale::StatusLog.size() - tail.size()), tail);
    EXPECT_TRUE(fs::exists(LogFile(program)));
}

TEST_F(PermissionTest, ReadOnlyPreferenceFolderStopsThePreferenceStep)
{
    MakePackage();
    const fs::path prefs = config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    fs::create_directories(prefs);
    ReadOnly(prefs);
    Globale::Installer();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Insufficient privileges to install the Preferences file.");
    EXPECT_TRUE(Globale::stop);
    EXPECT_NE(
        Globale::StatusLog.find("Not enough privileges to install the Preferences file.\r\n\r\n"
                                "Installation aborted.\r\n"),
        std::string::npos);
}

// The new file is written beside the old one and renamed over it, which a read-only folder
// does not allow even when the old file itself is writable.
TEST_F(PermissionTest, ReadOnlyPreferenceFolderIsAFailureEvenForAWritableFile)
{
    MakePackage();
    const fs::path prefs = config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    WriteFile(prefs / "Dorvel Kestrix Prefs.xml", "old");
    ReadOnly(prefs);
    replaceAnswers = {{"Replace", false}};
    MainWIN& w = MainWIN::Get();
    // Three pushes take Progress from 0 to 3, the install page; the fourth starts the run.
    for (int i = 0; i < 4; ++i)
        w.ContinueBTN.Push();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Insufficient privileges to install the Preferences file.");
    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(ReadFile(prefs / "Dorvel Kestrix Prefs.xml"), "old");
    EXPECT_EQ(w.InfoFLD.Text().find("Done!"), std::string::npos);
    // A completed run would move Progress to 4, so the wizard has stayed on the install page.
    EXPECT_EQ(w.Progress, 3);
}

} // namespace
} // namespace installer_test
