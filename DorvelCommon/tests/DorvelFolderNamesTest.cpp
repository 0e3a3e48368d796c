// Names of a folder's files compared ignoring case, and the names near a missing one.
#include "DorvelFolderNames.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Sorting makes the comparison independent of the order in which the files are listed. Strings
// compare by code unit, so "TWICE.png" comes before "Twice.png", and the expected lists below are
// written in that order.
std::vector<std::string> Sorted(const std::vector<PMString>& paths)
{
    std::vector<std::string> texts;
    for (const PMString& path : paths)
        texts.push_back(path.GetUTF8String());
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(DorvelFolderNames, FilesNamedButForCaseAndNearNames)
{
    TempFolder folder;
    // "Twice.png" and "TWICE.png" are two files only where the file system tells case apart;
    // elsewhere the second write would land in the first file and the cases expecting both would
    // fail.
    for (const char* name : {"p001.png", "Twice.png", "TWICE.png", "p005.png", "Äpfel.png", "A1"})
        folder.Write(name, "x");
    std::filesystem::create_directory(folder.Path("P002.PNG"));
    // The expected paths are built as base + name, so this text has to end with the separator.
    const std::string base = folder.Path("").string();
    const struct
    {
        const char* name;
        std::vector<std::string> ignoringCase; // paths, from the folder
        std::vector<std::string> near;         // names
    } cases[] = {
        {"P001.PNG", {"p001.png"}, {"p001.png"}},
        {"p001.png", {"p001.png"}, {}},
        {"twice.png", {"TWICE.png", "Twice.png"}, {"TWICE.png", "Twice.png"}},
        {"äPFEL.PNG", {"Äpfel.png"}, {"Äpfel.png"}},
        {"p005.jpg", {}, {"p005.png"}},
        {"a1.png", {}, {"A1"}},
        {"P002.png", {}, {}}, // a folder is no file
        {"p05.png", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const std::string& name : c.ignoringCase)
            expected.push_back(base + name);
        // The lookup ignoring case also returns the exact name when it exists: "p001.png" finds
        // itself here, while its list of near names is empty.
        EXPECT_EQ(Sorted(FilesNamedIgnoringCase(folder.PathText(c.name))), expected);
        // Near names are compared unsorted, so their order counts too. Another extension, or none,
        // still counts as near ("p005.jpg" gives "p005.png", "a1.png" gives "A1"), but a missing
        // digit does not.
        EXPECT_EQ(NearFileNames(folder.PathText(c.name), 3), c.near);
    }
    // Both spellings of "twice" would match; the limit of 1 keeps the first in order.
    EXPECT_EQ(NearFileNames(folder.PathText("TWICE.PNG"), 1),
              std::vector<std::string>{"TWICE.png"});
    // A missing folder, or a path that ends without a file name, gives an empty list.
    EXPECT_TRUE(FilesNamedIgnoringCase(folder.PathText("gone/p001.png")).empty());
    EXPECT_TRUE(FilesNamedIgnoringCase(PMString(base)).empty());
}

// The folder is listed again once it changed: a file added or removed is seen at once.
TEST(DorvelFolderNames, AChangedFolderIsListedAgain)
{
    TempFolder folder;
    folder.Write("p001.png", "x");
    EXPECT_EQ(FilesNamedIgnoringCase(folder.PathText("P001.png")).size(), 1u);
    folder.Write("P001.PNG", "x");
    // The name asked for matches neither file exactly, so both must be found through the
    // comparison ignoring case.
    EXPECT_EQ(FilesNamedIgnoringCase(folder.PathText("P001.png")).size(), 2u);
    std::filesystem::remove(folder.Path("p001.png"));
    EXPECT_EQ(Sorted(FilesNamedIgnoringCase(folder.PathText("P001.png"))),
              std::vector<std::string>{folder.Path("P001.PNG").string()});
}

} // namespace
