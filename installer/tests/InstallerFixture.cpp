/*
 * Builds a temporary folder tree for each test, points the gui folders and clock at fixed values,
 * and resets the static state of Globale that the tests share. MakePackage needs that tree: it
 * fills in a package and a host folder, then reopens the window so that the window reads them.
 * During a test, modal windows, messages, folder choosers and opened addresses reach callbacks
 * that take scripted answers from the fixture's queues and record what was asked. TearDown takes
 * the window and the callbacks away before it deletes the tree.
 */
#include "InstallerFixture.h"

#include "FileReplaceWIN.h"
#include "Globale.h"
#include "LicenseWIN.h"
#include "MainWIN.h"
#include "Pictures.h"
#include "gui/Application.h"
#include "gui/Date.h"
#include "gui/Dialogs.h"
#include "gui/SpecialFolder.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace installer_test
{

// A file that cannot be opened reads as an empty string, so a test that must tell a missing file
// from an empty one has to ask fs::exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders and replaces an existing file. The stream closes on return, so the
// bytes can be read at once.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A negative offset makes the file older: -60 dates it one minute back.
void Touch(const fs::path& path, int offsetSeconds)
{
    fs::last_write_time(path,
                        fs::file_time_type::clock::now() + std::chrono::seconds(offsetSeconds));
}

void InstallerTest::SetUp()
{
    // Keeps date texts in the C locale's form, such as "12/14/26", whatever the machine is set to.
    std::setlocale(LC_TIME, "C");
    // A writable array, because mkdtemp puts the final name over the six X in place.
    char pattern[] = "/tmp/dorvel-installer-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    program = root / "program";
    files = program / "Installer Files";
    home = root / "home";
    documents = home / "Documents";
    config = home / ".config";
    applications = root / "Applications";
    fs::create_directories(program);
    fs::create_directories(documents);
    fs::create_directories(config);

    gui::SpecialFolder::SetHome(home.string());
    gui::SpecialFolder::SetApplications(gui::FolderItem(applications));
    gui::SpecialFolder::SetProgramFolder(gui::FolderItem(program));

    // 2026-12-14 10:30:00 local time.
    std::tm moment{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 means December.
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 11;
    moment.tm_mday = 14;
    moment.tm_hour = 10;
    moment.tm_min = 30;
    // A negative value lets mktime find out whether daylight saving time applies.
    moment.tm_isdst = -1;
    gui::Date::FixNow(std::mktime(&moment));

    // These are statics that outlive a test; without the reset a stop, a log or an answer for all
    // would carry over into the next one.
    Globale::Delimiter = "/";
    Globale::IDversion.clear();
    Globale::DorvelSoftware.clear();
    Globale::MovieURL.clear();
    Globale::InDesignFolder.reset();
    Globale::DorvelDocsFolder.reset();
    Globale::PreferenceFolder.reset();
    Globale::StatusLog.clear();
    Globale::Failures.clear();
    Globale::ItemsInPlace = 0;
    Globale::stop = Globale::KeepAll = Globale::ErstatAlle = Globale::erstat = false;
    Globale::StoppedByUser = false;
    Globale::StoppedAt.clear();
    gui::ResetQuit();
    Pictures::ClearCache();

    gui::ModalResponder responder;
    // The callbacks hold this, so TearDown must replace them before the fixture object goes.
    responder.window = [this](gui::Window& window)
    {
        if (auto* question = dynamic_cast<FileReplaceWIN*>(&window))
        {
            replaceQuestions.push_back({question->MsgTXT.Text(), question->ExpTXT.Text()});
            // A failed ASSERT returns from this lambda only, before front() is called on an empty
            // queue; the question then stays unanswered.
            ASSERT_FALSE(replaceAnswers.empty())
                << "unexpected question: " << question->ExpTXT.Text();
            // Copied, since pop_front destroys the element.
            ReplaceAnswer answer = replaceAnswers.front();
            replaceAnswers.pop_front();
            // Set before a button is pushed, so that the choice is in place when the button acts.
            question->CheckBox1.Value(answer.applyToAll);
            if (answer.button == "Replace")
                question->PushButton1.Push();
            else if (answer.button == "Keep")
                question->PushButton3.Push();
            else
                question->PushButton2.Push();
        }
        else if (auto* license = dynamic_cast<LicenseWIN*>(&window))
            license->PushButton1.Push();
    };
    responder.message = [this](gui::MessageDialog& dialog)
    {
        errors.push_back({dialog.Message, dialog.Explanation});
        return dialog.ActionButtonCaption;
    };
    responder.folder = [this](gui::SelectFolderDialog& dialog) -> std::optional<gui::FolderItem>
    {
        folderQuestions.push_back(
            {dialog.Title, dialog.PromptText,
             dialog.InitialDirectory ? dialog.InitialDirectory->AbsolutePath() : ""});
        // An empty queue takes the suggested folder, while a queued nullopt cancels the dialog.
        if (folderAnswers.empty())
            return dialog.InitialDirectory;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        if (!answer)
            return std::nullopt;
        return gui::FolderItem(*answer);
    };
    gui::SetModalResponder(responder);
    gui::SetURLOpener([this](const std::string& url) { openedURLs.push_back(url); });
}

void InstallerTest::TearDown()
{
    MainWIN::Release();
    gui::SetModalResponder({});
    gui::SetURLOpener({});
    gui::SpecialFolder::ResetOverrides();
    gui::Date::FixNow(-1);
    // The calls below take an error code, so a failing cleanup does not throw out of TearDown.
    std::error_code ec;
    // Folders made read-only by a test are made writable again so they can go.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

// The contents cover the cases the tests need: placeholders in several spellings, nested folders,
// an ".app" bundle, a hidden file, an ".exe", and files of kinds that are not installed.
void InstallerTest::MakePackage(const std::string& idVersion)
{
    const fs::path readMe = files / "Read Me";
    WriteFile(readMe / "Introduction.txt", "Welcome to Dorvel_Software for ADOBE_SOFTWARE.\n");
    WriteFile(readMe / "Read Me.txt", "Read me: dorvel_software.\nSecond line.\n");
    WriteFile(readMe / "License.txt", "License of Dorvel_Software.\n");
    WriteFile(readMe / "Install.txt",
              "Press Install to put Dorvel_Software into Adobe_Software.\n");
    WriteFile(readMe / "Finish Up.txt", "Dorvel_Software is installed.\n");
    // The first line gives the host's name and the second the software's name; the lines end with
    // CR.
    WriteFile(readMe / "InDesign Version.txt", idVersion + "\rKestrix Suite\rignored\r");

    const fs::path docs = files / "Dorvel Docs";
    WriteFile(docs / "Guide.pdf", "%PDF guide");
    WriteFile(docs / "Tool.app" / "Contents" / "Info.plist", "<plist/>");
    WriteFile(docs / "Tutorials" / "Lesson 1.txt", "lesson");
    WriteFile(docs / "Tutorials" / ".DS_Store", "finder");
    WriteFile(docs / "Tutorials" / "Setup.exe", "MZ");
    WriteFile(docs / "Tutorials" / "Viewer.app" / "Contents" / "MacOS" / "Viewer", "binary");

    WriteFile(files / "Instructions" / "Manual.pdf", "%PDF manual");
    WriteFile(files / "Instructions" / "notes.txt", "notes");
    WriteFile(files / "Instructions" / "Old" / "Older.pdf", "%PDF old");

    WriteFile(files / "Plugins" / "Mac" / "Dorvel" / "KestrixMain.pln", "main v2");
    WriteFile(files / "Plugins" / "Mac" / "Dorvel" / "KestrixUI.pln", "ui v2");

    // Starts with the UTF-8 mark and sets placeholders side by side; the lower-case one is there
    // to stay unreplaced.
    WriteFile(files / "Preferences" / "Dorvel Kestrix Prefs.xml",
              "\xEF\xBB\xBF<?xml>\r<DocsPath>DORVEL_DOCS_PATH</DocsPath>\r"
              "<Both>DORVEL_DOCS_PATHPATH_DELIMITERDORVEL_DOCS_PATH</Both>\r"
              "<Other>dorvel_docs_path</Other>\r");
    WriteFile(files / "Preferences" / "Dorvel Upload Prefs.xml", "<Upload>PATH_DELIMITER</Upload>");
    WriteFile(files / "Preferences" / "Extra" / "Skipped.xml", "skipped");
    WriteFile(files / "Read Me.rtf", "not processed");

    hostFolder = applications / idVersion;
    fs::create_directories(hostFolder / "Plug-Ins");
    // Comes last, because the window reads the package when it opens.
    ReopenWindow();
}

// A reference from MainWIN::Get taken before this call no longer names the current window.
void InstallerTest::ReopenWindow()
{
    MainWIN::Release();
    MainWIN::Get();
}

} // namespace installer_test
