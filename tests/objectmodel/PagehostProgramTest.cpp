// The pagehost program: options, plug-in listing, errors.

#include "objectmodel/ProcessOutput.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{

namespace fs = std::filesystem;
using namespace test;

// The arguments go into the shell line as they are, so callers must quote paths themselves.
CommandResult RunPagehost(const std::string& arguments)
{
    return RunCommand(ShellQuote(KX_PAGEHOST_PROGRAM) + " " + arguments);
}

TEST(PagehostProgram, ListPlugInsNamesGoodOnesAndReportsBadFiles)
{
    TemporaryFolder folder;
    fs::create_directories(folder.Path() / "sub");
    // One plug-in lies in a subfolder, so the listing also shows that folders are searched in
    // depth.
    fs::copy_file(CalleePlugIn(), folder.Path() / "sub" / "TestCallee.pln");
    fs::copy_file(CallerPlugIn(), folder.Path() / "TestCaller.pln");
    fs::copy_file(NoEntryLibrary(), folder.Path() / "NoEntry.pln");
    WriteTextFile(folder.Path() / "Broken.pln", "not a library");

    CommandResult run =
        RunPagehost("--plugins " + ShellQuote(folder.Path().string()) + " --list-plugins");
    // Bad files are reported but do not make the listing fail.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, order included. It agrees with byte order of the paths, where
    // the "T" of TestCaller.pln comes before the "s" of sub, although the callee was copied first.
    EXPECT_EQ(run.out, "TestCaller 1.0 " + (folder.Path() / "TestCaller.pln").string() + "\n" +
                           "TestCallee 1.0 " + (folder.Path() / "sub" / "TestCallee.pln").string() +
                           "\n");
    // The reason after the last colon is left out of the comparison, while the NoEntry message is
    // checked up to its line end.
    const std::string broken =
        "pagehost: " + (folder.Path() / "Broken.pln").string() + ": not a loadable plug-in: ";
    const std::string noEntry = "pagehost: " + (folder.Path() / "NoEntry.pln").string() +
                                ": not a plug-in: it has no GetPlugIn entry\n";
    EXPECT_NE(run.err.find(broken), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(noEntry), std::string::npos) << run.err;
}

TEST(PagehostProgram, DefaultSearchStartsWithPlugInsBesideTheProgram)
{
    TemporaryFolder folder;
    const fs::path program = folder.Path() / "bin" / "pagehost";
    fs::create_directories(folder.Path() / "bin" / "Plug-Ins" / "Kestrix");
    // The program is copied because the search starts beside the running program, and only a copy
    // can have a folder the test controls.
    fs::copy_file(KX_PAGEHOST_PROGRAM, program);
    fs::copy_file(CalleePlugIn(),
                  folder.Path() / "bin" / "Plug-Ins" / "Kestrix" / "TestCallee.pln");

    // RunPagehost would start the built program, not this copy, so the command is put together
    // here.
    CommandResult run = RunCommand(ShellQuote(program.string()) + " --list-plugins");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The build's own plug-ins, when there are any, follow.
    EXPECT_TRUE(run.out.starts_with(
        "TestCallee 1.0 " +
        (folder.Path() / "bin" / "Plug-Ins" / "Kestrix" / "TestCallee.pln").string() + "\n"))
        << run.out;
}

TEST(PagehostProgram, BadCommandLinesAreRefusedWithAReason)
{
    TemporaryFolder folder;
    struct Case
    {
        std::string arguments;
        std::string error;
    };
    // The absent folder is quoted for the shell in the arguments but appears without quotes in the
    // expected message.
    const Case cases[] = {
        {"", "usage: pagehost [options] [run FILE.jsx [ARGUMENTS...]]\n"},
        {"--bogus", "pagehost: unknown option: --bogus\n"},
        {"--plugins", "pagehost: --plugins needs a folder\n"},
        {"--user-folder", "pagehost: --user-folder needs a folder\n"},
        {"--plugins " + ShellQuote((folder.Path() / "absent").string()),
         "pagehost: plug-in folder not found: " + (folder.Path() / "absent").string() + "\n"},
    };
    for (const Case& c : cases)
    {
        CommandResult run = RunPagehost(c.arguments);
        // Code 2 marks a refused command line, unlike bad plug-in files, which still end with 0.
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        // Only the start is compared, so more text may follow the first line.
        EXPECT_TRUE(run.err.starts_with(c.error)) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

TEST(PagehostProgram, EmptyPlugInFolderListsNothing)
{
    TemporaryFolder folder;
    // The user folder is also set to the empty folder, so the result does not rest on the default
    // one.
    CommandResult run =
        RunPagehost("--plugins " + ShellQuote(folder.Path().string()) + " --user-folder " +
                    ShellQuote(folder.Path().string()) + " --list-plugins");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // An existing folder without plug-ins is no error and gives no message, whereas an absent one
    // is refused with code 2.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(PagehostProgram, HelpDescribesTheOptions)
{
    CommandResult run = RunPagehost("--help");
    // Help that was asked for succeeds and goes to standard output, whereas the usage text for an
    // empty command line goes to standard error with code 2.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--plugins DIR"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--user-folder DIR"), std::string::npos);
    EXPECT_NE(run.out.find("--list-plugins"), std::string::npos);
}

} // namespace
} // namespace kx
