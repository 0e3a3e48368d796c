// The install run and its folder chooser.
#include "Globale.h"

#include "GlobaleInternal.h"
#include "MainWIN.h"
#include "gui/Date.h"
#include "gui/Dialogs.h"
#include "gui/SpecialFolder.h"
#include "gui/TextFile.h"

namespace Globale
{

namespace
{

// Runs one installation from start to log. Installer finds or asks for the target folders, hands
// each known package folder to its processor in package order, then sums up, writes the log and
// shows the failures. The steps talk through the shared state in Globale: the folder variables
// tell the processors where to write, stop ends the run, and Failures and ItemsInPlace decide the
// closing lines. The targets must be settled before ProcessPackage starts, since the processors
// skip a package folder whose target is not there.
const std::string CONTACT_ADMIN =
    "Please contact your System Administrator in order to complete this installation.";

// Takes the folder named IDversion inside Applications when it exists and asks the user otherwise.
// An empty IDversion always asks, since there is no name to look for. A cancelled dialog leaves
// InDesignFolder empty, which MissingTarget reports later.
void FindHostFolder()
{
    auto applications = gui::SpecialFolder::Applications();
    if (!applications)
        return;
    InDesignFolder = applications->Child(IDversion);
    if (IDversion.empty() || !InDesignFolder->Exists())
        InDesignFolder = ChooseFolder("Choose the " + IDversion + " folder",
                                      "Please select your " + IDversion + " application folder,",
                                      "", applications->Child(IDversion));
}

// False when the run must end (privilege error, already reported).
bool PrepareDocsFolder()
{
    auto documents = gui::SpecialFolder::Documents();
    if (!documents)
        return true;
    DorvelDocsFolder = ChooseFolder("Choose the Dorvel Docs Folder",
                                    "Please select your existing Dorvel Docs Folder",
                                    "Please choose where you will save your Dorvel Docs Folder.",
                                    documents->Child("Dorvel Docs"));
    // A cancelled dialog is no privilege error, so this returns true and leaves the refusal to
    // CheckTargets.
    if (!DorvelDocsFolder)
        return true;
    // The user may pick the folder itself or the place for it: choosing "Work" gives "Work/Dorvel
    // Docs", choosing "Dorvel Docs" is taken as it is.
    if (DorvelDocsFolder->Name() != "Dorvel Docs")
        DorvelDocsFolder = DorvelDocsFolder->Child("Dorvel Docs");
    if (DorvelDocsFolder->Exists())
        return true;
    auto parent = DorvelDocsFolder->Parent();
    if (parent && parent->IsWriteable())
    {
        DorvelDocsFolder->CreateAsFolder();
        Status("Dorvel Docs folder: " + DorvelDocsFolder->AbsolutePath());
        return true;
    }
    ShowError("Insufficient privileges to create the Dorvel Docs folder at that location.",
              "You do not have the privileges to create the Dorvel Docs folder at that location.\n"
              "Please contact your System Administrator in order to complete this installation at "
              "that location or choose another location for the Dorvel Docs folder.");
    stop = true;
    Status("Not enough privileges to create the Dorvel Docs folder.\r\n\r\nInstallation aborted.");
    return false;
}

// Names the folder that is missing; nothing when all targets are there.
std::optional<std::pair<std::string, std::string>> MissingTarget()
{
    const std::string application = Quoted(IDversion) + " application folder";
    if (!InDesignFolder)
        return std::pair{"The " + application + " was not chosen.",
                         "The installation needs the " + application +
                             ", which holds the \"Plug-Ins\" folder.\nPlease start the "
                             "installation again and choose that folder."};
    if (!DorvelDocsFolder)
        return std::pair{std::string("The Dorvel Docs folder was not chosen."),
                         std::string("The installation needs a location for the Dorvel Docs "
                                     "folder.\nPlease start the installation again and choose "
                                     "where the Dorvel Docs folder goes.")};
    // Comes after the test of InDesignFolder, which is dereferenced here. ProcessPlugins installs
    // into this same "Plug-Ins" folder.
    if (!InDesignFolder->Child("Plug-Ins").Exists())
        return std::pair{
            "The \"Plug-Ins\" folder was not found.",
            "There is no \"Plug-Ins\" folder in " + Quoted(InDesignFolder->AbsolutePath()) +
                ".\nPlease start the installation again and choose the " + application + "."};
    return std::nullopt;
}

bool CheckTargets()
{
    auto missing = MissingTarget();
    if (!missing)
        return true;
    stop = true;
    ShowError(missing->first, missing->second);
    auto install = ReadMeFile("Install.txt");
    // The window is changed only when the page exists, so the text size and scroll bar never
    // change without the new text.
    if (install && install->Exists())
    {
        MainWIN& window = MainWIN::Get();
        window.InfoFLD.TextSize(0);
        PageText("Install.txt");
        window.ScrollBar1.Visible(false);
    }
    return false;
}

bool PreparePreferenceFolder()
{
    auto preferences = gui::SpecialFolder::Preferences();
    if (!preferences)
        return true;
    // Matches "CS5" anywhere in the name. Those hosts get "Adobe InDesign/Version 7.0/Dorvel"
    // under the preferences, others get "Dorvel" directly. The outer levels are created here
    // first, because the test further down asks whether the parent of "Dorvel" is writable.
    if (IDversion.find("CS5") != std::string::npos)
    {
        FolderItem adobe = preferences->Child("Adobe InDesign");
        if (!adobe.Exists())
            adobe.CreateAsFolder();
        FolderItem version = adobe.Child("Version 7.0");
        if (!version.Exists())
            version.CreateAsFolder();
        PreferenceFolder = version.Child("Dorvel");
    }
    else
        PreferenceFolder = preferences->Child("Dorvel");
    if (PreferenceFolder->Exists())
        return true;
    auto parent = PreferenceFolder->Parent();
    if (parent && parent->IsWriteable())
    {
        Status("Dorvel Preference folder: " + PreferenceFolder->AbsolutePath());
        PreferenceFolder->CreateAsFolder();
        return true;
    }
    ShowError("Insufficient privileges to create the Dorvel Preferences folder.",
              "You do not have the privileges to create the Dorvel Preferences folder.\n" +
                  CONTACT_ADMIN);
    stop = true;
    Status("Not enough privileges to create the Dorvel Preferences folder.\r\n\r\n"
           "Installation aborted.");
    return false;
}

using Processor = void (*)(const FolderItem&);

// The processor of a package folder; none for any other item.
Processor ProcessorOf(const FolderItem& item)
{
    // Links are refused here as well, so FoldersAfter does not list a linked folder that
    // ProcessPackage would have skipped.
    if (!item.Directory() || item.IsAlias())
        return nullptr;
    const std::string name = item.Name();
    return name == "Dorvel Docs"    ? ProcessDorvelDocs
           : name == "Instructions" ? ProcessInstructions
           : name == "Plugins"      ? ProcessPlugins
           : name == "Preferences"  ? ProcessPreferences
                                    : nullptr;
}

// The names of the package folders that a processor would have taken after position.
std::vector<std::string> FoldersAfter(const FolderItem& files, int position)
{
    std::vector<std::string> names;
    // The increment in the loop head steps past the folder under way: with position 2 of 4 items,
    // only items 3 and 4 are looked at.
    for (++position; files.Exists() && position <= files.Count(); ++position)
        if (auto item = files.TrueItem(position); item && ProcessorOf(*item))
            names.push_back(Quoted(item->Name()));
    return names;
}

// After the user's "Stop": the items of the package folder under way after the one asked
// about, and the package folders not begun.
std::string NotInstalledLine(const std::string& folder, const std::vector<std::string>& after)
{
    std::string line = "Not installed: the items of " + Quoted(folder) + " after " +
                       Quoted(StoppedAt);
    // Builds the list by count: one folder gives ", and the package folder A", two give ", and the
    // package folders A and B", three give "A, B and C". With none left, the line ends after the
    // item asked about.
    for (std::size_t i = 0; i < after.size(); ++i)
        line += (i == 0 ? after.size() == 1 ? ", and the package folder "
                                            : ", and the package folders "
                 : i + 1 == after.size() ? " and "
                                         : ", ") +
                after[i];
    return line + ".";
}

void ProcessPackage(const FolderItem& files)
{
    for (int position = 1; files.Exists() && position <= files.Count(); ++position)
    {
        auto item = files.TrueItem(position);
        if (!item || !item->Directory())
            continue;
        const std::string name = item->Name();
        if (item->IsAlias())
        {
            SkipLink(name);
            continue;
        }
        const Processor processor = ProcessorOf(*item);
        if (!processor)
            continue;
        // Reached with stop set when an earlier processor met a privilege error, which it has
        // already reported. A stop by the user leaves the loop further down instead, after naming
        // what was left out.
        if (stop)
            break;
        processor(*item);
        if (stop && StoppedByUser)
        {
            Status("Installation stopped by user.");
            // StoppedAt must be filled by now; CopyFiles and ProcessPreferences set it when the
            // question ends the run.
            Status(NotInstalledLine(name, FoldersAfter(files, position)));
            break;
        }
    }
}

bool WriteLog(const FolderItem& folder)
{
    if (!folder.IsWriteable())
        return false;
    auto out = gui::TextOutputStream::Create(folder.Child(LogFileName()));
    if (!out)
        return false;
    out->Write(StatusLog);
    // The result of Close counts too, so a log that fails on closing sends WriteInstallationLog on
    // to the next folder.
    return out->Close();
}

// The log goes beside the installer; when that folder is read-only, into the user's documents.
void WriteInstallationLog()
{
    auto program = gui::SpecialFolder::ProgramFolder();
    if (program && WriteLog(*program))
        return;
    auto documents = gui::SpecialFolder::Documents();
    if (documents && WriteLog(*documents))
        return;
    ShowError("The installation log could not be written.",
              "Neither the installer's folder nor your Documents folder can hold the file " +
                  Quoted(LogFileName()) + ".");
}

// The items that failed, once more at the end of the run, in the log and in an alert.
void ReportFailures()
{
    const std::string count =
        std::to_string(Failures.size()) + (Failures.size() == 1 ? " item" : " items");
    Status("Installation incomplete: " + count + " could not be installed.");
}

void ShowFailures()
{
    std::string list;
    for (const std::string& failure : Failures)
        list += "\n" + failure;
    ShowError("The installation is incomplete.",
              "These items could not be installed:" + list +
                  "\nPlease correct the cause and install again.");
}

} // namespace

// Kept items count as in place, so a run that kept everything returns false here. A run whose
// package held only links returns true, since SkipLink counts nothing.
bool InstalledNothing()
{
    return !stop && Failures.empty() && ItemsInPlace == 0;
}

std::optional<FolderItem> ChooseFolder(const std::string& title, const std::string& promptExisting,
                                       const std::string& promptMissing,
                                       const std::optional<FolderItem>& defaultFolder)
{
    gui::SelectFolderDialog dialog;
    dialog.ActionButtonCaption = "Select";
    dialog.Title = title;
    if (defaultFolder && defaultFolder->Exists())
    {
        dialog.InitialDirectory = defaultFolder;
        dialog.PromptText = promptExisting;
    }
    else
    {
        // A default that does not exist cannot be opened, so the dialog starts in its parent: for
        // a missing "Documents/Dorvel Docs" it opens "Documents".
        dialog.InitialDirectory = defaultFolder ? defaultFolder->Parent() : std::nullopt;
        dialog.PromptText = promptMissing;
    }
    return dialog.ShowModal();
}

void Installer()
{
    // Answers such as KeepAll would otherwise carry over from an earlier run and settle its
    // questions unasked. StatusLog is not reset, so a second run's log also holds the lines of the
    // first.
    ErstatAlle = KeepAll = stop = erstat = StoppedByUser = false;
    StoppedAt.clear();
    Failures.clear();
    ItemsInPlace = 0;
    Status("Installation started at " + gui::Date::Now().ShortDate());
    FindHostFolder();

    auto files = InstallerFiles();
    if (files && files->Child("Dorvel Docs").Exists())
    {
        // The order matters: CheckTargets tests the folder that PrepareDocsFolder has just set,
        // and the preference folder is created only once the other targets are known to be there.
        // Each step that returns false has already set stop and alerted the user. A package
        // without "Dorvel Docs" skips all three, and each processor then checks its own target.
        if (!PrepareDocsFolder() || !CheckTargets() || !PreparePreferenceFolder())
            return;
    }

    if (files)
        ProcessPackage(*files);

    if (!Failures.empty())
        ReportFailures();
    else if (InstalledNothing())
        Status("Nothing installed: every item of the package was skipped.");
    Status("");
    // Written after the summary lines so that they are in the file, and before ShowFailures, whose
    // modal alert would hold the log back until it is closed.
    WriteInstallationLog();
    if (!Failures.empty())
        ShowFailures();
}

} // namespace Globale
