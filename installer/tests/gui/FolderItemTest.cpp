// File-system items: listing order, links, copying and paths.
#include "gui/FolderItem.h"
#include "gui/TextFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

namespace fs = std::filesystem;

// Checks folder items and line reading against a real folder under /tmp, made before a test runs
// and removed with its contents afterwards. The tests build small trees with Write and
// std::filesystem and then query them through gui::FolderItem, so what is expected comes from the
// file system itself.
class FolderItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/dorvel-folderitem-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        // Binary mode keeps \r and \r\n as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root;
};

TEST_F(FolderItemTest, ItemsAreListedByNameFromOne)
{
    // Written out of order; byte order puts "C" (0x43) before "a" (0x61).
    Write(root / "b", "");
    Write(root / "a", "");
    Write(root / "C", "");
    gui::FolderItem folder(root);
    ASSERT_EQ(folder.Count(), 3);
    EXPECT_EQ(folder.Item(1)->Name(), "C");
    EXPECT_EQ(folder.Item(2)->Name(), "a");
    EXPECT_EQ(folder.Item(3)->Name(), "b");
    EXPECT_FALSE(folder.Item(0));
    EXPECT_FALSE(folder.Item(4));
}

TEST_F(FolderItemTest, ItemResolvesLinksTrueItemDoesNot)
{
    Write(root / "target" / "x", "x");
    fs::create_directories(root / "folder");
    fs::create_directory_symlink(root / "target", root / "folder" / "link");
    gui::FolderItem folder(root / "folder");
    // Item follows the link, so the path is the target's.
    EXPECT_EQ(folder.Item(1)->Path(), root / "target");
    EXPECT_TRUE(folder.TrueItem(1)->IsAlias());
    EXPECT_EQ(folder.TrueItem(1)->Name(), "link");
}

TEST_F(FolderItemTest, AbsolutePathOfAFolderEndsWithSlash)
{
    Write(root / "f" / "file.txt", "");
    EXPECT_EQ(gui::FolderItem(root / "f").AbsolutePath(), (root / "f").string() + "/");
    EXPECT_EQ(gui::FolderItem(root / "f" / "file.txt").AbsolutePath(),
              (root / "f" / "file.txt").string());
    // The parent's path has no trailing slash: as fs::path values, "x/" and "x" differ.
    EXPECT_EQ(gui::FolderItem(root / "f").Parent()->Path(), root);
}

TEST_F(FolderItemTest, CopyFileToCopiesATreeAndRefusesToOverwrite)
{
    Write(root / "src" / "Tool.app" / "Contents" / "x", "abc");
    // A relative link, so it also resolves inside the copy.
    fs::create_symlink("Contents/x", root / "src" / "Tool.app" / "current");
    fs::create_directories(root / "dst");
    gui::FolderItem source(root / "src" / "Tool.app");
    source.CopyFileTo(gui::FolderItem(root / "dst"));
    EXPECT_EQ(source.LastErrorCode(), 0);
    EXPECT_TRUE(gui::SameTree(source, gui::FolderItem(root / "dst" / "Tool.app")));
    EXPECT_TRUE(fs::is_symlink(root / "dst" / "Tool.app" / "current"));
    // The first copy is still there, so this one must report an error.
    source.CopyFileTo(gui::FolderItem(root / "dst"));
    EXPECT_NE(source.LastErrorCode(), 0);
}

TEST_F(FolderItemTest, ReadLineAcceptsEveryLineEnd)
{
    Write(root / "t.txt", "one\rtwo\r\nthree\nfour");
    auto in = gui::TextInputStream::Open(gui::FolderItem(root / "t.txt"));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadLine(), "one");
    EXPECT_EQ(in->ReadLine(), "two");
    EXPECT_EQ(in->ReadLine(), "three");
    EXPECT_EQ(in->ReadLine(), "four");
    EXPECT_TRUE(in->EndOfFile());
    // Asking past the four lines gives an empty string.
    EXPECT_EQ(gui::ReadLineOf(gui::FolderItem(root / "t.txt"), 5), "");
}

} // namespace
