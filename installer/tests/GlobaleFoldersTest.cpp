// Folder walkers: CreateFolderHiearchy, IsFolder and DeleteFilesFromFolder.
#include "Globale.h"
#include "InstallerFixture.h"

namespace installer_test
{
namespace
{

// Builds small trees in a source and a destination folder, walks them with CreateFolderHiearchy or
// empties one with DeleteFilesFromFolder, and compares the disk with what is expected. For the
// walker the log matters as much: a folder's line comes before those of its contents, so the order
// of the lines shows the path of the walk. Globale::stop ends a walk at every depth.
class GlobaleFoldersTest : public InstallerTest
{
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        source = root / "package";
        destination = root / "target";
        fs::create_directories(source);
        fs::create_directories(destination);
    }
    fs::path source, destination;
};

TEST_F(GlobaleFoldersTest, ExeAndAppRulesApplyInsideSubfoldersOnly)
{
    // The same kinds of name stand at the top and in "Sub". At the top "Setup.exe" is copied and
    // "Top.app" is walked like a plain folder; in "Sub" the ".exe" is left out without a log line
    // and "Inner.app" is copied as one item.
    WriteFile(source / "Setup.exe", "top");
    WriteFile(source / "Top.app" / "Contents" / "x", "bundle");
    WriteFile(source / "Sub" / "Setup.exe", "sub");
    WriteFile(source / "Sub" / "Inner.app" / "y", "bundle");
    WriteFile(source / "Sub" / "Both.app.exe", "both");
    WriteFile(source / "Sub" / ".Hidden" / "z", "hidden folder");

    Globale::CreateFolderHiearchy(gui::FolderItem(source), gui::FolderItem(destination));

    // Items come in name order, each folder finished before its next sibling. ".Hidden" is created
    // and walked, although CopyFiles leaves out a file whose name begins with a dot.
    EXPECT_EQ(Globale::StatusLog, "Installing \"Setup.exe\"\r\n"
                                  "Creating folder \"Sub\"\r\n"
                                  "Creating folder \".Hidden\"\r\n"
                                  "Installing \"z\"\r\n"
                                  "Installing \"Both.app.exe\"\r\n"
                                  "Installing \"Inner.app\"\r\n"
                                  "Creating folder \"Top.app\"\r\n"
                                  "Creating folder \"Contents\"\r\n"
                                  "Installing \"x\"\r\n");
    EXPECT_TRUE(fs::exists(destination / "Setup.exe"));
    EXPECT_FALSE(fs::exists(destination / "Sub" / "Setup.exe"));
    // ".app" anywhere in the name comes before the ".exe" rule: this one is copied.
    EXPECT_EQ(ReadFile(destination / "Sub" / "Both.app.exe"), "both");
    EXPECT_EQ(ReadFile(destination / "Sub" / "Inner.app" / "y"), "bundle");
    EXPECT_EQ(ReadFile(destination / "Top.app" / "Contents" / "x"), "bundle");
}

TEST_F(GlobaleFoldersTest, ExistingSubfolderIsReusedAndKeepsItsOtherItems)
{
    WriteFile(source / "Sub" / "new.txt", "new");
    WriteFile(destination / "Sub" / "mine.txt", "mine");
    Globale::CreateFolderHiearchy(gui::FolderItem(source), gui::FolderItem(destination));
    // No "Creating folder" line, because "Sub" is already there. The walker merges into an
    // existing folder, whereas CopyFiles replaces one as a whole.
    EXPECT_EQ(Globale::StatusLog, "Installing \"new.txt\"\r\n");
    EXPECT_TRUE(fs::exists(destination / "Sub" / "mine.txt"));
}

TEST_F(GlobaleFoldersTest, StopEndsTheWalkBeforeTheNextItem)
{
    // "A/a.txt" raises the question. "A/b.txt" is its next sibling and "B" the next folder one
    // level up, so their absence shows that "Stop" ends the inner walk and the outer one.
    WriteFile(source / "A" / "a.txt", "new");
    WriteFile(destination / "A" / "a.txt", "old");
    WriteFile(source / "A" / "b.txt", "new");
    WriteFile(source / "B" / "c.txt", "new");
    replaceAnswers = {{"Stop", false}};
    Globale::CreateFolderHiearchy(gui::FolderItem(source), gui::FolderItem(destination));
    EXPECT_EQ(Globale::StatusLog, "Keeping existing \"a.txt\"\r\n");
    EXPECT_FALSE(fs::exists(destination / "A" / "b.txt"));
    EXPECT_FALSE(fs::exists(destination / "B"));
}

TEST_F(GlobaleFoldersTest, DeleteFilesFromFolderEmptiesTheTreeAndSparesLinkTargets)
{
    WriteFile(destination / "a.txt", "x");
    WriteFile(destination / "Sub" / "Deeper" / "b.txt", "x");
    WriteFile(root / "outside" / "keep.txt", "keep");
    // Deleting through this link would empty the folder outside. Only the link itself may go,
    // which is_empty and the surviving "keep.txt" prove together.
    fs::create_directory_symlink(root / "outside", destination / "link");

    Globale::DeleteFilesFromFolder(gui::FolderItem(destination));

    EXPECT_TRUE(fs::is_directory(destination));
    EXPECT_TRUE(fs::is_empty(destination));
    EXPECT_EQ(ReadFile(root / "outside" / "keep.txt"), "keep");
    // A second call on the now empty folder must change nothing; the folder itself stays.
    Globale::DeleteFilesFromFolder(gui::FolderItem(destination));
    EXPECT_TRUE(fs::is_directory(destination));
}

} // namespace
} // namespace installer_test
