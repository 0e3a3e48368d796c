// Loading plug-in files: bad files are named and skipped, good ones still load.

#include "objectmodel/PlugInLoader.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx
{
namespace
{

namespace fs = std::filesystem;
using namespace test;

// Keeps the loader's order, so comparing the result also checks the order of the plug-ins.
std::vector<std::string> Names(const PlugInLoader& loader)
{
    std::vector<std::string> names;
    for (const LoadedPlugIn& plugIn : loader.PlugIns())
        names.push_back(plugIn.name);
    return names;
}

TEST(PlugInLoader, BadFilesAreReportedAndSkippedOthersLoad)
{
    TemporaryFolder folder;
    fs::create_directories(folder.Path() / "nested" / "deeper");
    fs::copy_file(CalleePlugIn(), folder.Path() / "TestCallee.pln");
    // Two levels down, to show that the search does not stop at the first subfolder.
    fs::copy_file(CallerPlugIn(), folder.Path() / "nested" / "deeper" / "TestCaller.pln");
    fs::copy_file(NoEntryLibrary(), folder.Path() / "NoEntry.pln");
    WriteTextFile(folder.Path() / "NotAPlugIn.pln", "just text\n");
    WriteTextFile(folder.Path() / "Empty.pln", "");
    // Must appear in neither list: files without the .pln extension are passed over silently, so
    // four unusable files give only three problems.
    WriteTextFile(folder.Path() / "readme.txt", "not looked at\n");

    PlugInLoader loader;
    loader.LoadFolder(folder.Path());

    EXPECT_EQ(Names(loader), (std::vector<std::string>{"TestCallee", "TestCaller"}));
    // An assertion, because entries 0 to 2 are indexed below.
    ASSERT_EQ(loader.Problems().size(), 3u);
    // Problems come in path order.
    EXPECT_EQ(loader.Problems()[0].path, folder.Path() / "Empty.pln");
    EXPECT_TRUE(loader.Problems()[0].message.starts_with("not a loadable plug-in: "));
    // "NoEntry" comes before "NotAPlugIn" because "E" sorts before "t" in byte order.
    EXPECT_EQ(loader.Problems()[1].path, folder.Path() / "NoEntry.pln");
    EXPECT_EQ(loader.Problems()[1].message, "not a plug-in: it has no GetPlugIn entry");
    EXPECT_EQ(loader.Problems()[2].path, folder.Path() / "NotAPlugIn.pln");
    EXPECT_TRUE(loader.Problems()[2].message.starts_with("not a loadable plug-in: "));
}

TEST(PlugInLoader, SamePlugInTwiceLoadsOnce)
{
    TemporaryFolder folder;
    fs::create_directories(folder.Path() / "copy");
    fs::copy_file(CalleePlugIn(), folder.Path() / "TestCallee.pln");
    // The same library under a second path, so only what the plug-in says of itself can reveal the
    // duplicate.
    fs::copy_file(CalleePlugIn(), folder.Path() / "copy" / "TestCallee.pln");

    PlugInLoader loader;
    loader.LoadFolder(folder.Path());
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"TestCallee"}));
    ASSERT_EQ(loader.Problems().size(), 1u);
    // The file directly in the folder wins and the copy is the one reported, which fits byte
    // order: "T" comes before "c".
    EXPECT_EQ(loader.Problems()[0].path, folder.Path() / "copy" / "TestCallee.pln");
    // The message names the file loaded first, so both places can be found.
    EXPECT_EQ(loader.Problems()[0].message, "plug-in TestCallee (0xF1000) is already loaded from " +
                                                (folder.Path() / "TestCallee.pln").string());
}

TEST(PlugInLoader, MissingFolderIsReported)
{
    TemporaryFolder folder;
    PlugInLoader loader;
    // A missing folder must become an entry in Problems, not an exception.
    loader.LoadFolder(folder.Path() / "absent");
    EXPECT_TRUE(loader.PlugIns().empty());
    ASSERT_EQ(loader.Problems().size(), 1u);
    EXPECT_EQ(loader.Problems()[0].message, "plug-in folder not found");
}

} // namespace
} // namespace kx
