// File names, paths, the preference folder and design file names.

#include "DorvelFilenameHandlers.h"
#include "FileUtils.h"
#include "LocaleSetting.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(DorvelFilenameHandlers, ExtensionsAndPathParts)
{
    // Name and folder put together give back the whole text, because the folder keeps its final
    // "/". Stem and extension do not always do so: "a.b.c" is cut at its first dot for the stem,
    // "a", but at its last dot for the extension, "c".
    struct Case {
        const char* text;
        const char* withoutExtension;
        const char* extension;
        const char* name;
        const char* folder;
    };
    // A name that starts with its only dot has an empty stem and no extension. Text ending in "/"
    // is all folder and has no name.
    const Case cases[] = {
        {"a.b.c", "a", "c", "a.b.c", ""},
        {".profile", "", "", ".profile", ""},
        {"name.", "name", "", "name.", ""},
        {"plain", "plain", "", "plain", ""},
        {"/designs/Item1.idms", "/designs/Item1", "idms", "Item1.idms", "/designs/"},
        {"/designs/", "/designs/", "", "", "/designs/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveExtention(c.text), PMString(c.withoutExtension));
        EXPECT_EQ(ExtractExtention(c.text), PMString(c.extension));
        EXPECT_EQ(ExtractImageNameFromPath(c.text), PMString(c.name));
        EXPECT_EQ(ExtractPathFromImageName(c.text), PMString(c.folder));
    }
}

// ".png" typed in the settings made "p01..png", a file no folder holds.
TEST(DorvelFilenameHandlers, AnImageExtensionWithItsDotIsTheSameAsWithout)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* file;
    };
    // Exactly one leading dot is taken off the extension, so "..png" still brings one of its own
    // and gives "p01..png". An extension that is empty, or empty after that, adds nothing, not
    // even a dot. A dot at the end of the name belongs to the name and stays.
    const Case cases[] = {
        {"p01", "png", "p01.png"},  {"p01", ".png", "p01.png"}, {"p01", "", "p01"},
        {"p01", ".", "p01"},        {"p01.", "png", "p01..png"}, {"p01", "..png", "p01..png"},
        {"", ".png", ".png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " + " + c.extension);
        EXPECT_EQ(WithImageExtension(c.name, c.extension), PMString(c.file));
    }
}

// A "/" is added only when the folder is not empty and does not already end in one. An empty
// folder must yield the bare name, since "/p1.png" would point to the root of the disk. An empty
// name still gets the separator, so the result remains usable as a folder.
TEST(DorvelFilenameHandlers, FolderAndNameAreJoinedWithOneSeparator)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/pictures/", "p1.png", "/pictures/p1.png"},
        {"/pictures", "p1.png", "/pictures/p1.png"},
        {"pictures", "sub/p1.png", "pictures/sub/p1.png"},
        {"/", "p1.png", "/p1.png"},
        {"", "p1.png", "p1.png"},
        {"/pictures", "", "/pictures/"},
        {"/pictures/", "", "/pictures/"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(JoinFolderAndName(c.folder, c.name), PMString(c.path));
    }
}

// A folder of the settings is a prefix of the name; a folder typed without its final "/" is
// joined with one where the prefix names no file.
TEST(DorvelFilenameHandlers, AFolderSettingIsAPrefixOrAFolderWithoutItsSeparator)
{
    TempFolder root;
    std::filesystem::create_directories(root.Path("images/sub"));
    root.Write("images/p001.png", "x");
    root.Write("images/A1.png", "x");
    // This name exists in both readings of the setting "images": as the prefix file imagesB2.png
    // and as B2.png inside the folder. It shows which reading wins.
    root.Write("imagesB2.png", "x");
    root.Write("images/B2.png", "x");
    // The case paths are appended directly to this text, so it has to end with "/".
    const std::string base = root.Path("").string();
    const struct
    {
        std::string folder;
        const char* name;
        std::string file; // what was looked at
    } cases[] = {
        {base + "images/p", "001.png", base + "images/p001.png"},
        {base + "images/p", "999.png", base + "images/p999.png"},
        {base + "images/", "A1.png", base + "images/A1.png"},
        {base + "images", "A1.png", base + "images/A1.png"},
        {base + "images", "Z9.png", base + "images/Z9.png"},
        // The prefix names a file: it is the one meant.
        {base + "images", "B2.png", base + "imagesB2.png"},
        // Neither a file nor an existing folder: the prefix is what was looked at.
        {base + "gone", "A1.png", base + "goneA1.png"},
        {base + "images", "sub", base + "images/sub"},
        {"", "A1.png", "A1.png"},
        {"/", "A1.png", "/A1.png"},
    };
    // The plain prefix is tried first. If it names no file but the setting is an existing folder,
    // the "/" goes in, even when nothing is found there either: "images" with "Z9.png" gives
    // images/Z9.png. "images/p" with "999.png" keeps the prefix form, because "images/p" is no
    // folder.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder + " + " + c.name);
        EXPECT_EQ(FileOfFolderAndName(PMString(c.folder), c.name), PMString(c.file));
    }
}

// Names are read as text: "..", wherever it stands, might leave the folder (through a link).
TEST(DorvelFilenameHandlers, ANameFromDataStaysInsideItsFolder)
{
    // Dots are refused only when ".." is a whole part between slashes, so "..p1.png" and "p1..png"
    // pass. "sub/../p1.png" is refused although it would lead back inside. An absolute path and an
    // empty name are refused as well.
    const struct
    {
        const char* name;
        bool inside;
    } cases[] = {
        {"p1.png", true},
        {"sub/p1.png", true},
        {"./p1.png", true},
        {"..p1.png", true},
        {"p1..png", true},
        {"sub/..", false},
        {"..", false},
        {"../p1.png", false},
        {"../../secret.png", false},
        {"../../../etc/passwd", false},
        {"sub/../p1.png", false},
        {"/etc/passwd", false},
        {"/pictures/p1.png", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNameInsideFolder(c.name), c.inside);
    }
}

TEST(DorvelFilenameHandlers, FullItemNameAppendsTheExtensionOfTheFileThatExists)
{
    TempFolder folder;
    folder.Write("OnlyIdms.idms", "x");
    // With both files present the .inds one must win, so they share a stem.
    folder.Write("Both.inds", "x");
    folder.Write("Both.idms", "x");
    folder.Write("Page1.dkp", "x");
    const PMString base = folder.PathText("");
    struct Case {
        const char* name;
        const char* kind;
        const char* expected;
    };
    // Just the "Item" kind looks for existing files: without one, "None" gets no extension. The
    // other known kinds have a fixed extension that is added even when there is no file, as for
    // "Page2", but not a second time to "Page1.dkp". Kinds are case-sensitive, so "page" adds
    // nothing.
    const Case cases[] = {
        {"OnlyIdms", "Item", "OnlyIdms.idms"},
        {"Both", "Item", "Both.inds"},
        {"None", "Item", "None"},
        {"Both.idms", "Item", "Both.idms"},
        {"Page1.dkp", "Page", "Page1.dkp"},
        {"Page2", "Page", "Page2.dkp"},
        {"Cat", "Cat", "Cat.dkc"},
        {"Style", "CatStyle", "Style.dac"},
        {"Doc", "InDesign", "Doc.indd"},
        {"Doc", "page", "Doc"},
    };
    // The folder as the settings hold it, with or without its final "/".
    const std::string baseText = base.GetUTF8String();
    // The next line cuts off the last character, which is right only if that is the separator.
    ASSERT_EQ(baseText.back(), '/');
    const PMString unended(baseText.substr(0, baseText.size() - 1));
    for (const PMString& typed : {base, unended})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " " + c.kind + " in " + typed.GetUTF8String());
            // The result string is replaced, not appended to.
            PMString full("old");
            GetFullItemName(full, typed, c.name, c.kind);
            // The expected path is built from the folder with its "/" in both rounds, so the form
            // typed without it must lead to the same path.
            PMString expected(base);
            expected.Append(c.expected);
            EXPECT_EQ(full, expected);
        }
    }
}

// A design folder setting that is a file-name prefix ("designs/Shop-") finds its designs.
TEST(DorvelFilenameHandlers, FullItemNameTakesTheDesignFolderAsAPrefix)
{
    TempFolder folder;
    folder.Write("Shop-Box.idms", "x");
    folder.Write("Shop-Cat.dkc", "x");
    // "Shop-" is no folder, just the start of file names, so no "/" may be put between it and the
    // name.
    const std::string prefix = folder.Path("Shop-").string();
    const struct
    {
        const char* name;
        const char* kind;
        const char* expected;
    } cases[] = {
        {"Box", "Item", "Shop-Box.idms"},
        {"Cat", "Cat", "Shop-Cat.dkc"},
        {"None", "Item", "Shop-None"},
    };
    // The search for an existing extension works behind the prefix too: Box finds Shop-Box.idms. A
    // name without a file keeps the prefix and gets no extension.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PMString full;
        GetFullItemName(full, PMString(prefix), c.name, c.kind);
        EXPECT_EQ(full, folder.PathText(std::string(c.expected)));
    }
}

TEST(DorvelFilenameHandlers, PrefLocationClimbsByTheLocaleAndMakesTheFolder)
{
    TempFolder root;
    // The user folder root and the locale are global state shared with other tests, so both are
    // saved here and put back at the end. The checks between are EXPECTs, because a failing ASSERT
    // would leave the test before the restoring lines.
    const PMString previousRoot = FileUtils::GetUserFolderRoot();
    const PMLocaleId previousLocale = LocaleSetting::GetLocale();
    FileUtils::SetUserFolderRoot(root.PathText("user/"));
    // Taken without a final "/", since the expected endings below begin with one.
    const std::string rootText = root.Path("user").string();

    LocaleSetting::SetLocale(PMLocaleId(0x0100, 0x0100)); // Roman: two folders up
    EXPECT_EQ(std::string(PrefLocation().GrabCString()), rootText + "/Dorvel/");
    // The test never makes this folder itself; asking for the location has to create it.
    EXPECT_TRUE(std::filesystem::is_directory(root.Path("user/Dorvel")));

    LocaleSetting::SetLocale(PMLocaleId(0x0200, 0x0100)); // one folder up
    // Climbing one folder less leaves the language folder "en_US" in the path, which the Roman
    // case above climbs out of.
    EXPECT_EQ(std::string(PrefLocation().GrabCString()), rootText + "/en_US/Dorvel/");

    LocaleSetting::SetLocale(previousLocale);
    FileUtils::SetUserFolderRoot(previousRoot);
}

} // namespace
