// Path texts, folders, copying and the SDK file helpers.
#include "FileUtils.h"
#include "SDKFileHelper.h"
#include "SDKUtilities.h"
#include "FifoHangGuard.h"
#include "base/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
namespace fs = std::filesystem;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a caller can read or copy it on its next line. A file already there is emptied first.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, the same as an empty file, so the tests ask
// fs::exists when they mean that a file is absent.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The buffer iterators hand over the raw bytes, white space included, where formatted reading
    // with >> would skip it.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileUtils, PathTextsRoundTripUnchanged)
{
    TempFolder folder;
    // A space and a letter of two UTF-8 bytes: the name has to come back byte for byte, neither
    // escaped nor recoded.
    const std::string file = folder.file("a b\xC3\xA6.txt");
    writeText(file, "x");
    IDFile id;
    FileUtils::PMStringToIDFile(PMString(file), id);
    EXPECT_EQ(id.GetUTF8Path(), file);
    EXPECT_EQ(FileUtils::IDFileToPMString(id).GetUTF8String(), file);
    EXPECT_EQ(id.GetFileName().GetUTF8String(), "a b\xC3\xA6.txt");

    // Folders keep or lack their final "/" as given, so that a caller appending its own
    // separator never doubles it.
    const std::string dir = folder.path().string();
    PMString path;
    FileUtils::IDFileToPMString(IDFile(PMString(dir)), path);
    EXPECT_EQ(path.GetUTF8String(), dir);
    FileUtils::SysFileToPMString(IDFile(PMString(dir + "/")), path);
    EXPECT_EQ(path.GetUTF8String(), dir + "/");
    // Nothing exists at this path and its text still comes back as given, so callers can convert a
    // path before they create the file.
    EXPECT_EQ(FileUtils::IDFileToPMString(IDFile(PMString("/no/such/thing"))).GetUTF8String(),
              "/no/such/thing");
}

TEST(IDFile, NameAndParent)
{
    // The parent keeps its final "/" and the name never has one. A "/" at the end of the path is
    // passed over: "/x/a/" gives "a" in "/x/", not an empty name in "/x/a/". A bare name has an
    // empty parent, and "/" has neither name nor parent.
    const struct
    {
        const char* path;
        const char* name;
        const char* parent;
    } cases[] = {
        {"/a/b.txt", "b.txt", "/a/"},
        {"/x/a/", "a", "/x/"},
        {"b.txt", "b.txt", ""},
        {"/", "", ""},
        {"", "", ""},
        {"/top", "top", "/"},
    };
    for (const auto& c : cases)
    {
        const IDFile file{PMString(c.path)};
        EXPECT_EQ(file.GetFileName().GetUTF8String(), c.name) << c.path;
        EXPECT_EQ(file.GetParent().GetUTF8Path(), c.parent) << c.path;
    }
}

TEST(FileUtils, CreateFolderIfNeededMakesTheFolderOrTheFileParent)
{
    TempFolder folder;
    const std::string base = folder.path().string();
    // The final "/" marks the whole path as a folder, and the missing levels above it are made
    // too: both a and a/b.
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(PMString(base + "/a/b/"))), kSuccess);
    EXPECT_TRUE(fs::is_directory(base + "/a/b"));
    // Without a final "/" the last part counts as a file name, so just its parent "c" is made.
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(PMString(base + "/c/file.txt"))), kSuccess);
    EXPECT_TRUE(fs::is_directory(base + "/c"));
    EXPECT_FALSE(fs::exists(base + "/c/file.txt"));
    // kTrue says that the path is a folder although it has no final "/"; without it "d" would be
    // taken for a file name, as "file.txt" is above.
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(PMString(base + "/d")), kTrue), kSuccess);
    EXPECT_TRUE(fs::is_directory(base + "/d"));
    // Existing folders are fine; a file in the way is a failure.
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(PMString(base + "/a/b/"))), kSuccess);
    writeText(base + "/plain", "x");
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(PMString(base + "/plain/")), kTrue), kFailure);
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile()), kFailure);
}

TEST(FileUtils, CopyFileReplacesTheDestination)
{
    TempFolder folder;
    writeText(folder.file("src"), "new content");
    writeText(folder.file("dst"), "old");
    EXPECT_TRUE(FileUtils::CopyFile(IDFile(PMString(folder.file("src"))),
                                    IDFile(PMString(folder.file("dst")))));
    EXPECT_EQ(readText(folder.file("dst")), "new content");
    // A copy that cannot read its source must not leave an empty destination behind, which the
    // next check looks for.
    EXPECT_FALSE(FileUtils::CopyFile(IDFile(PMString(folder.file("missing"))),
                                     IDFile(PMString(folder.file("dst2")))));
    EXPECT_FALSE(fs::exists(folder.file("dst2")));
    // The copy does not make missing folders for its destination; a caller that needs them calls
    // CreateFolderIfNeeded first.
    EXPECT_FALSE(FileUtils::CopyFile(IDFile(PMString(folder.file("src"))),
                                     IDFile(PMString(folder.file("no/dir/dst")))));
}

TEST(FileUtils, DeleteFileRemovesFilesButNotFolders)
{
    TempFolder folder;
    writeText(folder.file("f"), "x");
    EXPECT_TRUE(FileUtils::DeleteFile(IDFile(PMString(folder.file("f")))));
    EXPECT_FALSE(fs::exists(folder.file("f")));
    // Success means that no file is at the path afterwards, not that one was removed, so deleting
    // twice is fine.
    EXPECT_TRUE(FileUtils::DeleteFile(IDFile(PMString(folder.file("f"))))); // already gone
    EXPECT_FALSE(FileUtils::DeleteFile(IDFile(PMString(folder.path().string()))));
    EXPECT_TRUE(fs::is_directory(folder.path()));
}

TEST(SDKUtilities, FileExistsForReadIsZeroOnlyForReadableRegularFiles)
{
    TempFolder folder;
    writeText(folder.file("there.txt"), "");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a check
    // that simply tried to open the path would hang here. The guard is asked after the loop
    // whether that happened.
    const FifoHangGuard guard({folder.file("fifo")});
    // Being able to open a path is not enough: /dev/zero opens and reads, yet it is no regular
    // file and must fail. The one file that passes is empty, so its size plays no part.
    const struct
    {
        std::string path;
        ErrorCode expected;
    } cases[] = {
        {folder.file("there.txt"), kSuccess},
        {folder.file("missing.txt"), kFailure},
        {folder.path().string(), kFailure},
        {folder.path().string() + "/", kFailure},
        {"", kFailure},
        {folder.file("fifo"), kFailure},
        {"/dev/zero", kFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SDKUtilities::FileExistsForRead(PMString(c.path)), c.expected) << c.path;
    EXPECT_FALSE(guard.Fired()) << "the check waited for a writer to the FIFO";
}

TEST(SDKFileHelper, ReportsExistenceAndChoice)
{
    TempFolder folder;
    writeText(folder.file("a.txt"), "x");
    const SDKFileHelper existing(PMString(folder.file("a.txt")));
    EXPECT_TRUE(existing.IsChosen());
    EXPECT_TRUE(existing.IsExisting());
    EXPECT_TRUE(existing.IsReadable());
    EXPECT_TRUE(existing.IsWritable());
    EXPECT_EQ(existing.GetPath().GetUTF8String(), folder.file("a.txt"));

    // A file that does not exist yet is writable when it could be created: b.txt has its folder,
    // while no/b.txt below lacks one and is refused.
    const SDKFileHelper missing(PMString(folder.file("b.txt")));
    EXPECT_FALSE(missing.IsExisting());
    EXPECT_FALSE(missing.IsReadable());
    EXPECT_TRUE(missing.IsWritable());
    EXPECT_FALSE(SDKFileHelper(PMString(folder.file("no/b.txt"))).IsWritable());

    // Without a path nothing is chosen, which differs from a chosen path where no file exists, as
    // with `missing` above.
    const SDKFileHelper none;
    EXPECT_FALSE(none.IsChosen());
    EXPECT_FALSE(none.IsExisting());
}

TEST(FileUtils, UserDictionariesFolderLivesUnderTheUserFolderRoot)
{
    TempFolder folder;
    // The root is shared by the whole process, so it is kept here and put back at the end;
    // otherwise later tests would go on working under this test's folder.
    const PMString previous = FileUtils::GetUserFolderRoot();
    FileUtils::SetUserFolderRoot(PMString(folder.path().string()));
    // The root was given without a final "/" and reads back with one, so that folder names can be
    // appended to it directly.
    EXPECT_EQ(FileUtils::GetUserFolderRoot().GetUTF8String(), folder.path().string() + "/");

    IDFile dictionaries;
    // The call does more than compose a path: the folder has to exist on disk when it returns, as
    // checked below.
    EXPECT_TRUE(FileUtils::GetUserDictionariesFolder(&dictionaries));
    PMString path;
    FileUtils::SysFileToPMString(dictionaries, path);
    EXPECT_EQ(path.GetUTF8String(), folder.path().string() + "/en_US/Dictionaries/");
    EXPECT_TRUE(fs::is_directory(folder.file("en_US/Dictionaries")));

    IDFile sub;
    EXPECT_TRUE(FileUtils::GetUserDictionariesFolder(&sub, "Extra"));
    EXPECT_EQ(sub.GetUTF8Path(), folder.path().string() + "/en_US/Dictionaries/Extra/");
    // The checks above are EXPECT, which carry on after a failure, so a failed one does not skip
    // this line. An ASSERT in between would return early and leave the root changed.
    FileUtils::SetUserFolderRoot(previous);
}
} // namespace

TEST(FileUtils, ListFolderGivesOneLevelInByteOrderWithExtensions)
{
    TempFolder folder;
    for (const char* name : {"b.dkp", "B.DKP", "a", ".h.dkp", "x.y.Idms", "\xC3\xA6.jsx"})
        writeText(folder.file(name), "x");
    fs::create_directory(folder.path() / "sub.d");
    // A file one level down, which must be missing from the list: the listing names sub.d but does
    // not enter it.
    writeText((folder.path() / "sub.d" / "deep.dkp").string(), "x");

    std::vector<FileUtils::FolderEntry> entries;
    IDFile id;
    FileUtils::PMStringToIDFile(PMString(folder.path().string() + "/"), id);
    ASSERT_TRUE(FileUtils::ListFolder(id, entries));
    std::vector<std::string> seen;
    // Each entry becomes one text, such as "sub.d|d|dir", so that a single comparison covers
    // names, extensions, kinds and order.
    for (const auto& entry : entries)
        seen.push_back(entry.name.GetUTF8String() + "|" + entry.extension.GetUTF8String() +
                       (entry.isFolder ? "|dir" : ""));
    // Bytes are compared as unsigned values: "." (0x2E), "B" (0x42), "a" (0x61), and the letter
    // starting with 0xC3 last. The extension is what follows the last dot, with its case kept, for
    // folders too: "x.y.Idms" gives "Idms".
    EXPECT_EQ(seen, (std::vector<std::string>{".h.dkp|dkp", "B.DKP|DKP", "a|", "b.dkp|dkp",
                                              "sub.d|d|dir", "x.y.Idms|Idms",
                                              "\xC3\xA6.jsx|jsx"}));

    // `entries` still holds the seven entries of the listing above, so the check for emptiness
    // shows that a failed call clears them.
    FileUtils::PMStringToIDFile(PMString(folder.file("missing/")), id);
    EXPECT_FALSE(FileUtils::ListFolder(id, entries));
    EXPECT_TRUE(entries.empty());
    FileUtils::PMStringToIDFile(PMString(folder.file("a")), id);
    EXPECT_FALSE(FileUtils::ListFolder(id, entries));
}

// The start of a file name that leaves room for a mark beside it in one name of 255 bytes: a
// name that fits is whole; a longer one is cut, never inside a letter of several bytes (a name of
// other bytes loses at most three more); a mark of 255 bytes or more leaves nothing.
TEST(FileUtils, NameStartThatFitsIsCutBetweenLetters)
{
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
    // The room is 255 less the bytes added, 247 for a mark of 8. With 246 letters before a
    // two-byte letter the cut at 247 would split it, so 246 bytes stay; with 245 before it the
    // letter ends exactly at 247 and is kept. The three-byte sign after 245 letters would end at
    // 248 and goes whole. In the run of 0xA9 bytes, which begin no letter, the cut steps back
    // three, from 247 to 244.
    const struct
    {
        std::string name;
        std::size_t added;
        std::string start;
    } cases[] = {
        {"products.txt", 8, "products.txt"},
        {std::string(247, 'a'), 8, std::string(247, 'a')},
        {std::string(248, 'a'), 8, std::string(247, 'a')},
        {std::string(255, 'a'), 8, std::string(247, 'a')},
        {std::string(246, 'a') + e + "aa", 8, std::string(246, 'a')},
        {std::string(245, 'a') + e + "aaa", 8, std::string(245, 'a') + e},
        {std::string(245, 'a') + euro + "a", 8, std::string(245, 'a')},
        {std::string(244, 'a') + std::string(10, '\xA9'), 8, std::string(244, 'a')},
        {std::string(200, 'a'), 30, std::string(200, 'a')},
        {std::string(230, 'a'), 30, std::string(225, 'a')},
        {"name", 255, ""},
        {"name", 300, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes, " + std::to_string(c.added) +
                     " beside");
        EXPECT_EQ(FileUtils::NameStartThatFits(c.name, c.added), c.start);
    }
}
