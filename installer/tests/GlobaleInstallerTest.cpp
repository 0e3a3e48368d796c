// The install run: a full install from a package into a temporary home, its log, and the
// early endings.
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"

namespace installer_test
{
namespace
{

// Runs Globale::Installer on a package laid out by MakePackage and checks the installed files, the
// questions and the log. Answers are queued beforehand: folderAnswers for the host and docs folder
// choosers, in that order, and replaceAnswers for existing files. The run settles its targets
// first, then processes "Dorvel Docs", "Instructions", "Plugins" and "Preferences" in turn. A
// target that is missing ends it with an error message and no log file, while "Stop" at a later
// question still gets the log written.
class GlobaleInstallerTest : public InstallerTest
{
protected:
    fs::path DocsFolder() const { return documents / "Dorvel Docs"; }
    // Place of the preference files for the package that MakePackage builds by default. With
    // "pagehost" they go straight into "Dorvel" below config.
    fs::path PreferenceFolder() const
    {
        return config / "Adobe InDesign" / "Version 7.0" / "Dorvel";
    }
    // The name carries the day only, so two runs on the fixture's fixed date share one file.
    fs::path LogFile() const { return program / "2026-12-14 Installation Log.txt"; }
    // The run's log ends with tail, in the wizard and in the file.
    void ExpectTheLogEndsWith(const std::string& tail) const
    {
        // Must hold before the subtraction below: with a log shorter than tail the unsigned
        // difference would wrap round and substr would throw.
        ASSERT_GE(Globale::StatusLog.size(), tail.size());
        EXPECT_EQ(Globale::StatusLog.substr(Globale::StatusLog.size() - tail.size()), tail);
        // The file is compared with the whole log, not just with the tail.
        EXPECT_EQ(ReadFile(LogFile()), Globale::StatusLog);
    }
};

TEST_F(GlobaleInstallerTest, FullInstallPutsEverythingInPlaceAndWritesTheLog)
{
    MakePackage();
    MainWIN::Get().InfoFLD.Text(""); // as the wizard does before a run
    Globale::Installer();

    EXPECT_FALSE(Globale::stop);
    EXPECT_TRUE(errors.empty());
    const std::string docs = DocsFolder().string();
    // Compared as a whole, which also fixes the order of package folders and items. Things left
    // out on purpose, such as "Setup.exe" in "Tutorials" or "notes.txt" in "Instructions", write
    // no line; their absence is checked on disk below. "Tool.app" is walked because it lies at the
    // top of the docs, while "Viewer.app", one level down, is installed as one item. The empty
    // line closes the run.
    const std::string expectedLog = "Installation started at 12/14/26\r\n"
                                    "Dorvel Docs folder: " +
                                    docs +
                                    "/\r\n"
                                    "Dorvel Preference folder: " +
                                    PreferenceFolder().string() +
                                    "\r\n"
                                    "Processing \"Dorvel Docs\"\r\n"
                                    "Installing \"Guide.pdf\"\r\n"
                                    "Creating folder \"Tool.app\"\r\n"
                                    "Creating folder \"Contents\"\r\n"
                                    "Installing \"Info.plist\"\r\n"
                                    "Creating folder \"Tutorials\"\r\n"
                                    "Installing \"Lesson 1.txt\"\r\n"
                                    "Installing \"Viewer.app\"\r\n"
                                    "Processing \"Instructions\"\r\n"
                                    "Installing \"Manual.pdf\"\r\n"
                                    "Processing \"Plugins\"\r\n"
                                    "Checking for existing Dorvel Plugins folder...\r\n"
                                    "Installing \"KestrixMain.pln\"\r\n"
                                    "Installing \"KestrixUI.pln\"\r\n"
                                    "Processing \"Preferences\"\r\n"
                                    "Installing \"Dorvel Kestrix Prefs.xml\"\r\n"
                                    "Installing \"Dorvel Upload Prefs.xml\"\r\n"
                                    "\r\n";
    EXPECT_EQ(Globale::StatusLog, expectedLog);
    EXPECT_EQ(ReadFile(LogFile()), expectedLog);

    // The docs chooser opened on the missing default with its prompt for a missing folder.
    ASSERT_EQ(folderQuestions.size(), 1u);
    EXPECT_EQ(folderQuestions[0].title, "Choose the Dorvel Docs Folder");
    EXPECT_EQ(folderQuestions[0].prompt,
              "Please choose where you will save your Dorvel Docs Folder.");
    EXPECT_EQ(folderQuestions[0].initialDirectory, documents.string() + "/");

    EXPECT_EQ(ReadFile(DocsFolder() / "Guide.pdf"), "%PDF guide");
    EXPECT_EQ(ReadFile(DocsFolder() / "Tool.app" / "Contents" / "Info.plist"), "<plist/>");
    EXPECT_EQ(ReadFile(DocsFolder() / "Tutorials" / "Viewer.app" / "Contents" / "MacOS" / "Viewer"),
              "binary");
    EXPECT_TRUE(fs::exists(DocsFolder() / "Tutorials" / "Lesson 1.txt"));
    EXPECT_FALSE(fs::exists(DocsFolder() / "Tutorials" / ".DS_Store"));
    EXPECT_FALSE(fs::exists(DocsFolder() / "Tutorials" / "Setup.exe"));
    EXPECT_EQ(ReadFile(DocsFolder() / "Instructions" / "Manual.pdf"), "%PDF manual");
    EXPECT_FALSE(fs::exists(DocsFolder() / "Instructions" / "notes.txt"));
    EXPECT_FALSE(fs::exists(DocsFolder() / "Instructions" / "Old"));
    EXPECT_EQ(ReadFile(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixMain.pln"), "main v2");
    EXPECT_EQ(ReadFile(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixUI.pln"), "ui v2");
    // The byte order mark stays and lines end in CR. Each placeholder becomes the docs path plus a
    // slash, so two of them with a slash between give the double slash in "Both". The lower-case
    // spelling is left alone: the match is case-sensitive.
    EXPECT_EQ(ReadFile(PreferenceFolder() / "Dorvel Kestrix Prefs.xml"),
              "\xEF\xBB\xBF<?xml>\r<DocsPath>" + docs + "/</DocsPath>\r<Both>" + docs + "//" +
                  docs + "/</Both>\r<Other>dorvel_docs_path</Other>\r");
    EXPECT_EQ(ReadFile(PreferenceFolder() / "Dorvel Upload Prefs.xml"), "<Upload>/</Upload>\r");
    EXPECT_FALSE(fs::exists(PreferenceFolder() / "Extra"));

    // The text area shows the same lines, separated by LF.
    EXPECT_EQ(MainWIN::Get().InfoFLD.Text().substr(0, 34), "Installation started at 12/14/26\nD");
}

TEST_F(GlobaleInstallerTest, SecondRunReplacesPlugInsAsksForPreferencesAndLogsBothRuns)
{
    MakePackage();
    Globale::Installer();
    // The log grows from run to run, so this copy is what later separates the second run's lines
    // from the first's.
    const std::string firstLog = Globale::StatusLog;
    // Set back to an older content, so that "main v2" afterwards proves the file was replaced.
    WriteFile(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixMain.pln", "main v1");

    // The docs folder exists now: answering it itself writes no "Dorvel Docs folder: " line.
    folderAnswers = {DocsFolder()};
    // Guide.pdf, Info.plist, Lesson 1.txt, Viewer.app: keep all; the preference files: replace.
    replaceAnswers = {{"Keep", true}, {"Replace", false}, {"Keep", false}};
    Globale::Installer();

    EXPECT_FALSE(Globale::stop);
    // Counts both runs: element 0 is the first run's chooser, element 1 the one checked here.
    ASSERT_EQ(folderQuestions.size(), 2u);
    EXPECT_EQ(folderQuestions[1].prompt, "Please select your existing Dorvel Docs Folder");
    // "Keep" for all at "Guide.pdf" covers the other documents and also "Manual.pdf" from
    // "Instructions". The plug-ins are replaced without asking. The two preference files ask one
    // question each, so the earlier "Keep" for all does not reach them.
    ASSERT_EQ(replaceQuestions.size(), 3u);
    EXPECT_EQ(replaceQuestions[0].message, "File already exists.");
    EXPECT_EQ(replaceQuestions[1].message, "Preference file already exists.");
    EXPECT_EQ(replaceQuestions[1].explanation,
              "You already have a Preference file named \"Dorvel Kestrix Prefs.xml\".\n"
              "If you replace it with the new one you must reapply your existing Projects.\n\n"
              "The new Preference file contains the Demo Projects for the Tutorial.\n"
              "Do you want to keep the old or replace it?");
    EXPECT_EQ(ReadFile(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixMain.pln"), "main v2");

    const std::string secondRun = Globale::StatusLog.substr(firstLog.size());
    EXPECT_EQ(Globale::StatusLog.substr(0, firstLog.size()), firstLog);
    // No line for the docs folder, the preference folder or a created folder, since they all exist
    // by now. The replaced preference file is logged as "Installing", unlike the plug-ins with
    // their "Replacing existing".
    EXPECT_EQ(secondRun, "Installation started at 12/14/26\r\n"
                         "Processing \"Dorvel Docs\"\r\n"
                         "Keeping existing \"Guide.pdf\"\r\n"
                         "Keeping existing \"Info.plist\"\r\n"
                         "Keeping existing \"Lesson 1.txt\"\r\n"
                         "Keeping existing \"Viewer.app\"\r\n"
                         "Processing \"Instructions\"\r\n"
                         "Keeping existing \"Manual.pdf\"\r\n"
                         "Processing \"Plugins\"\r\n"
                         "Checking for existing Dorvel Plugins folder...\r\n"
                         "Dorvel Plugins folder exists. Checking for write Permissions...\r\n"
                         "Permissions granted to write to the Dorvel Plugins folder\r\n"
                         "Replacing existing \"KestrixMain.pln\"\r\n"
                         "Replacing existing \"KestrixUI.pln\"\r\n"
                         "Processing \"Preferences\"\r\n"
                         "Installing \"Dorvel Kestrix Prefs.xml\"\r\n"
                         "Keeping existing \"Dorvel Upload Prefs.xml\"\r\n"
                         "\r\n");
    EXPECT_EQ(ReadFile(LogFile()), Globale::StatusLog);
}

TEST_F(GlobaleInstallerTest, ChosenFolderNamedDorvelDocsIsUsedItself)
{
    MakePackage();
    // The folder's own name makes it the docs folder, so "Guide.pdf" lands directly in it and not
    // in a second "Dorvel Docs" below.
    const fs::path chosen = root / "Elsewhere" / "Dorvel Docs";
    fs::create_directories(chosen);
    folderAnswers = {chosen};
    Globale::Installer();
    // ASSERT guards the dereference in the next line.
    ASSERT_TRUE(Globale::DorvelDocsFolder);
    EXPECT_EQ(Globale::DorvelDocsFolder->Path(), chosen);
    EXPECT_TRUE(fs::exists(chosen / "Guide.pdf"));
    EXPECT_EQ(Globale::StatusLog.find("Dorvel Docs folder: "), std::string::npos);
}

TEST_F(GlobaleInstallerTest, VersionWithoutCS5UsesPreferencesDorvel)
{
    MakePackage("pagehost");
    Globale::Installer();
    EXPECT_FALSE(Globale::stop);
    EXPECT_TRUE(fs::is_directory(config / "Dorvel"));
    // The versioned folder must not even be created for this package, not just stay empty.
    EXPECT_FALSE(fs::exists(config / "Adobe InDesign"));
    EXPECT_TRUE(fs::exists(config / "Dorvel" / "Dorvel Upload Prefs.xml"));
}

TEST_F(GlobaleInstallerTest, MissingHostFolderIsChosenInApplications)
{
    MakePackage();
    const fs::path other = root / "Other Host";
    fs::create_directories(other / "Plug-Ins");
    fs::remove_all(hostFolder);
    folderAnswers = {other, std::nullopt}; // host folder, then the docs chooser is cancelled
    Globale::Installer();

    // At least one, because the docs chooser adds a question after the host's.
    ASSERT_GE(folderQuestions.size(), 1u);
    EXPECT_EQ(folderQuestions[0].title, "Choose the PageHost CS5 folder");
    EXPECT_EQ(folderQuestions[0].prompt, "");
    EXPECT_EQ(folderQuestions[0].initialDirectory, applications.string() + "/");
    ASSERT_TRUE(Globale::InDesignFolder);
    // The chosen host folder is still recorded although the cancelled docs chooser ended the run.
    EXPECT_EQ(Globale::InDesignFolder->Path(), other);
}

// A failed target check ends the run without a log, shows the install page again and tells
// the user which folder is missing.
struct TargetCase
{
    const char* name;
    // Also makes the test delete the host folder, as the chooser comes up only when that folder is
    // missing.
    bool cancelHostChooser;
    bool cancelDocsChooser;
    bool removePlugIns;
    const char* expectedMessage;
};

// Joins the installer fixture with a TargetCase, so each kind of missing folder starts from a
// fresh package and home.
class TargetCheckTest : public GlobaleInstallerTest,
                        public ::testing::WithParamInterface<TargetCase>
{
};

TEST_P(TargetCheckTest, NamesTheMissingFolder)
{
    const TargetCase& c = GetParam();
    MakePackage();
    if (c.cancelHostChooser)
    {
        // Answers are pushed in the order the installer asks, host before docs. A row that leaves
        // the host folder in place gets the docs chooser first, so its cancel is then the first
        // answer.
        fs::remove_all(hostFolder);
        folderAnswers.push_back(std::nullopt);
    }
    if (c.cancelDocsChooser)
        folderAnswers.push_back(std::nullopt);
    if (c.removePlugIns)
        fs::remove_all(hostFolder / "Plug-Ins");
    MainWIN& window = MainWIN::Get();
    // Text, size and scroll bar are set to values other than those expected below, so the checks
    // prove that the run reset them.
    window.InfoFLD.Text("status");
    window.InfoFLD.TextSize(10);
    window.ScrollBar1.Visible(true);

    Globale::Installer();

    // Set here without the user having pressed "Stop": a failed target check raises the same flag.
    EXPECT_TRUE(Globale::stop);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, c.expectedMessage);
    EXPECT_EQ(window.InfoFLD.Text(), "Press Install to put Kestrix Suite into PageHost CS5.\n");
    EXPECT_EQ(window.InfoFLD.TextSize(), 0);
    EXPECT_FALSE(window.ScrollBar1.Visible());
    // Neither the log nor the preference folder may exist, so the check has to come before
    // anything is written.
    EXPECT_FALSE(fs::exists(LogFile()));
    EXPECT_FALSE(fs::exists(PreferenceFolder()));
}

// Each row spoils one thing, so exactly one error message is due and its text shows which check
// raised it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetCheckTest,
    ::testing::Values(TargetCase{"HostChooserCancelled", true, false, false,
                                 "The \"PageHost CS5\" application folder was not chosen."},
                      TargetCase{"DocsChooserCancelled", false, true, false,
                                 "The Dorvel Docs folder was not chosen."},
                      TargetCase{"NoPlugInsFolder", false, false, true,
                                 "The \"Plug-Ins\" folder was not found."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobaleInstallerTest, PackageWithoutDocsSkipsTheProcessorsThatNeedTheirFolders)
{
    MakePackage();
    // The docs and preference folders are settled only when the package has docs. Without them
    // "Instructions" and "Preferences" have no target, while "Plugins" needs nothing but the host
    // folder.
    fs::remove_all(files / "Dorvel Docs");
    Globale::Installer();

    // With no docs to place, the user is not asked for a folder.
    EXPECT_TRUE(folderQuestions.empty());
    // Skipped package folders are no reason to stop; the run ends in the normal way, with its
    // empty line.
    EXPECT_FALSE(Globale::stop);
    EXPECT_EQ(Globale::StatusLog,
              "Installation started at 12/14/26\r\n"
              "Skipping \"Instructions\": the Dorvel Docs folder was not found.\r\n"
              "Processing \"Plugins\"\r\n"
              "Checking for existing Dorvel Plugins folder...\r\n"
              "Installing \"KestrixMain.pln\"\r\n"
              "Installing \"KestrixUI.pln\"\r\n"
              "Skipping \"Preferences\": the Dorvel preference folder was not found.\r\n"
              "\r\n");
    EXPECT_TRUE(fs::exists(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixUI.pln"));
}

TEST_F(GlobaleInstallerTest, StopAtPreferenceQuestionEndsTheRunAndStillWritesTheLog)
{
    MakePackage();
    fs::create_directories(PreferenceFolder());
    WriteFile(PreferenceFolder() / "Dorvel Kestrix Prefs.xml", "mine");
    // "Stop" with apply-to-all ticked must still only stop, leaving the existing file as it is.
    replaceAnswers = {{"Stop", true}};
    Globale::Installer();

    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(ReadFile(PreferenceFolder() / "Dorvel Kestrix Prefs.xml"), "mine");
    EXPECT_FALSE(fs::exists(PreferenceFolder() / "Dorvel Upload Prefs.xml"));
    // Names the last item reached and what lay behind it. "Preferences" is the last package
    // folder, so no further ones are listed. There is no "Keeping existing" line here, unlike at
    // the question for a document.
    ExpectTheLogEndsWith("Processing \"Preferences\"\r\nInstallation stopped by user.\r\n"
                         "Not installed: the items of \"Preferences\" after \"Dorvel Kestrix "
                         "Prefs.xml\".\r\n\r\n");
}

// "Stop" at the question of a document: the log says that the run was stopped and what it did
// not install, the rest of the documents and the package folders after them.
TEST_F(GlobaleInstallerTest, StopAtADocumentQuestionSaysWhatWasNotInstalled)
{
    MakePackage();
    // "Guide.pdf" is the first item of the docs, so a stop here leaves all the others and the
    // three later package folders undone.
    WriteFile(DocsFolder() / "Guide.pdf", "mine");
    replaceAnswers = {{"Stop", false}};
    Globale::Installer();

    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(ReadFile(DocsFolder() / "Guide.pdf"), "mine");
    EXPECT_FALSE(fs::exists(DocsFolder() / "Tutorials"));
    EXPECT_FALSE(fs::exists(hostFolder / "Plug-Ins" / "Dorvel"));
    // The kept file gets its usual line before the stop is reported. The package folders not
    // reached follow in the order in which they would have been processed.
    ExpectTheLogEndsWith(
        "Processing \"Dorvel Docs\"\r\n"
        "Keeping existing \"Guide.pdf\"\r\n"
        "Installation stopped by user.\r\n"
        "Not installed: the items of \"Dorvel Docs\" after \"Guide.pdf\", and the package folders "
        "\"Instructions\", \"Plugins\" and \"Preferences\".\r\n"
        "\r\n");
}

} // namespace
} // namespace installer_test
