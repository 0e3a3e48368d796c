// Packages and targets that misbehave: links in the package, names at the file system's limit,
// copies that fail. Nothing outside the package is installed, every name that fits is
// installed, and a failed copy is a failure of the run, not "Done!".
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"

#include <sys/stat.h>

#include <algorithm>

namespace installer_test
{
namespace
{

// Spoils the package in one way per test, runs the whole installer, Globale::CopyFiles alone or
// the wizard's Continue button, and compares the resulting folders and log lines. The target paths
// are worked out here from the fixture's documents and config folders and must agree with what the
// installer chooses. Tree lists everything below a folder, so an item too many fails a test just
// as a missing one does. Logged looks for a single line, which leaves the rest of the log free.
class GlobaleFaultsTest : public InstallerTest
{
protected:
    fs::path DocsFolder() const { return documents / "Dorvel Docs"; }
    fs::path PreferenceFolder() const
    {
        return config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    }
    // Every item below folder, links included, none followed.
    static std::vector<std::string> Tree(const fs::path& folder)
    {
        std::vector<std::string> items;
        for (auto it = fs::recursive_directory_iterator(folder);
             it != fs::recursive_directory_iterator(); ++it)
            items.push_back(fs::relative(it->path(), folder).string());
        // Directory iteration has no fixed order, so the list is sorted before it is compared with
        // a literal one.
        std::sort(items.begin(), items.end());
        return items;
    }
    bool Logged(const std::string& line) const
    {
        // The CR LF is part of the search, so the text must reach to the end of a log line; its
        // start is not tied to the start of one.
        return Globale::StatusLog.find(line + "\r\n") != std::string::npos;
    }
};

TEST_F(GlobaleFaultsTest, LinksInThePackageAreNeitherFollowedNorInstalled)
{
    MakePackage();
    // Lies beside the package, not in it, so anything from here that turns up in a target came in
    // through a link.
    WriteFile(root / "outside" / "secret.txt", "secret");
    fs::create_directories(root / "outside" / "Tree");
    const fs::path docs = files / "Dorvel Docs";
    fs::create_symlink(root / "outside" / "secret.txt", docs / "passwd");
    // "." leads back to the folder that holds the link, and ".." below climbs to the parent of
    // "Tutorials". A walk that followed either would come round to the same folders again.
    fs::create_directory_symlink(".", docs / "self");
    fs::create_directory_symlink("..", docs / "Tutorials" / "up");
    fs::create_directory_symlink(root / "outside" / "Tree", docs / "Tree");
    // The other package folders get a link each, so the rule is checked for instructions, plug-ins
    // and preference files as well as for the docs.
    fs::create_symlink(root / "outside" / "secret.txt", files / "Instructions" / "Linked.pdf");
    fs::create_symlink(root / "outside" / "secret.txt",
                       files / "Plugins" / "Mac" / "Dorvel" / "Linked.pln");
    fs::create_symlink(root / "outside" / "secret.txt", files / "Preferences" / "Linked.xml");

    Globale::Installer();

    // A skipped link is neither a stop nor a failure: the run goes on to its end and counts as
    // complete.
    EXPECT_FALSE(Globale::stop);
    EXPECT_TRUE(Globale::Failures.empty());
    EXPECT_EQ(
        Tree(DocsFolder()),
        (std::vector<std::string>{
            "Guide.pdf", "Instructions", "Instructions/Manual.pdf", "Tool.app", "Tool.app/Contents",
            "Tool.app/Contents/Info.plist", "Tutorials", "Tutorials/Lesson 1.txt",
            "Tutorials/Viewer.app", "Tutorials/Viewer.app/Contents",
            "Tutorials/Viewer.app/Contents/MacOS", "Tutorials/Viewer.app/Contents/MacOS/Viewer"}));
    // symlink_status looks at the entry itself. exists on the bare path would follow a link and
    // miss one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(hostFolder / "Plug-Ins" / "Dorvel" / "Linked.pln")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PreferenceFolder() / "Linked.xml")));
    // The log gives the link's own name without its folder: "up", not "Tutorials/up".
    for (const char* name :
         {"passwd", "self", "up", "Tree", "Linked.pdf", "Linked.pln", "Linked.xml"})
        EXPECT_TRUE(Logged("Skipping \"" + std::string(name) +
                           "\": links in the package are not installed."))
            << name;
}

TEST_F(GlobaleFaultsTest, LinkedPackageFolderIsNotProcessed)
{
    MakePackage();
    // The folder is moved away whole and linked back under its old name, so "Manual.pdf" could
    // still be reached. Only the rule against links keeps it out.
    fs::rename(files / "Instructions", root / "Instructions elsewhere");
    fs::create_directory_symlink(root / "Instructions elsewhere", files / "Instructions");
    Globale::Installer();
    EXPECT_FALSE(fs::exists(DocsFolder() / "Instructions" / "Manual.pdf"));
    EXPECT_TRUE(Logged("Skipping \"Instructions\": links in the package are not installed."));
}

// Names up to the longest a file system takes, which the temporary name must not exceed.
class LongNameTest : public GlobaleFaultsTest, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(LongNameTest, NameIsInstalledAndReplacedUnderItself)
{
    // ".pdf" takes 4 characters: for 255 this is 251 times "n" plus 4. The parameter must be at
    // least 4, as the unsigned subtraction would wrap round below that.
    const std::string name = std::string(GetParam() - 4, 'n') + ".pdf";
    WriteFile(root / "package" / name, "new");
    fs::create_directories(root / "target");
    const gui::FolderItem source(root / "package" / name), target(root / "target");

    Globale::CopyFiles(source, target);
    EXPECT_EQ(ReadFile(root / "target" / name), "new");
    WriteFile(root / "package" / name, "newer");
    // Lets the second copy replace the first without a question.
    Globale::ErstatAlle = true;
    Globale::CopyFiles(source, target);
    EXPECT_EQ(ReadFile(root / "target" / name), "newer");

    // A preference file of that name, new and then replaced.
    MakePackage();
    WriteFile(files / "Preferences" / name, "<Path>DORVEL_DOCS_PATH</Path>");
    Globale::Installer();
    replaceAnswers = {{"Replace", true}, {"Replace", true}}; // the docs, the preference files
    Globale::Installer();
    // The placeholder turns into the docs path with a slash at its end, and the line is closed
    // with a CR although the source has no line end.
    EXPECT_EQ(ReadFile(PreferenceFolder() / name), "<Path>" + DocsFolder().string() + "/</Path>\r");

    EXPECT_TRUE(Globale::Failures.empty()) << Globale::StatusLog;
    // Exactly one item, under its full name: a leftover temporary copy or a shortened name would
    // both fail here.
    EXPECT_EQ(Tree(root / "target"), std::vector<std::string>{name});
    for (const std::string& item : Tree(PreferenceFolder()))
        EXPECT_EQ(item.find("installing"), std::string::npos) << item;
}

// ".installing" has 11 characters. Added to a name of 244 it gives 255, the longest name common
// file systems take; 243 stays below that, while 250 would give 261. 255 is the limit itself.
INSTANTIATE_TEST_SUITE_P(Lengths, LongNameTest, ::testing::Values(200, 243, 244, 250, 255));

TEST_F(GlobaleFaultsTest, FailedCopyEndsTheRunAsIncompleteWithItsReason)
{
    MakePackage();
    // The one item that cannot be copied; the test needs the rest of the package to go through.
    ASSERT_EQ(mkfifo((files / "Dorvel Docs" / "Tutorials" / "pipe").c_str(), 0644), 0);
    fs::create_directories(DocsFolder() / "Tutorials");
    WriteFile(DocsFolder() / "Tutorials" / "Lesson 1.txt", "kept");
    replaceAnswers = {{"Keep", false}};
    MainWIN& w = MainWIN::Get();
    // The pushes lead through the wizard's pages and into the run. The failed run leaves Progress
    // at 3, from where one more push, further down, starts the next run.
    for (int i = 0; i < 4; ++i)
        w.ContinueBTN.Push();

    // A failure is not a stop: the items and package folders after the pipe are still processed.
    EXPECT_FALSE(Globale::stop);
    EXPECT_EQ(Globale::Failures, std::vector<std::string>{"\"pipe\": Operation not supported"});
    EXPECT_TRUE(
        Logged("An error occured while trying to install \"pipe\": Operation not supported."));
    EXPECT_TRUE(Logged("Installation incomplete: 1 item could not be installed."));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "The installation is incomplete.");
    EXPECT_EQ(errors[0].explanation,
              "These items could not be installed:\n\"pipe\": Operation not supported\n"
              "Please correct the cause and install again.");
    // The wizard stays on the install page: no "Done!".
    EXPECT_EQ(w.Progress, 3);
    EXPECT_EQ(w.StepTXT.Text(), "Installation incomplete");
    EXPECT_EQ(w.InfoFLD.Text().find("Done!"), std::string::npos);
    EXPECT_TRUE(w.BackBTN.Enabled());
    // Everything else was installed.
    EXPECT_EQ(ReadFile(PreferenceFolder() / "Dorvel Upload Prefs.xml"), "<Upload>/</Upload>\r");

    // The next run, with the cause gone, is done.
    fs::remove(files / "Dorvel Docs" / "Tutorials" / "pipe");
    errors.clear();
    // The first run left documents and preference files behind, so both groups now raise a
    // question; apply-to-all settles each with one answer.
    replaceAnswers = {{"Keep", true}, {"Keep", true}};
    w.ContinueBTN.Push();
    // Held the pipe's entry until this push, so a new run must start with an empty list or it
    // could never end as "Done!".
    EXPECT_TRUE(Globale::Failures.empty());
    EXPECT_EQ(w.StepTXT.Text(), "Done!");
    EXPECT_EQ(w.Progress, 4);
}

} // namespace
} // namespace installer_test
