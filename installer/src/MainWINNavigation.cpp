// The wizard's pages: what Continue and Back do on each step, and the install run's frame.
#include "MainWIN.h"

#include "Globale.h"
#include "LicenseWIN.h"
#include "ManualWIN.h"
#include "Pictures.h"
#include "gui/Application.h"

#include <algorithm>
#include <cctype>

namespace
{

bool IsWebAddress(const std::string& url)
{
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

// Asks for the line at the position just past the last character, so the result follows the
// current text and has to be fetched again after each change to it.
int MainWIN::EndLine() const
{
    return InfoFLD.LineNumAtCharPos(static_cast<int>(InfoFLD.Text().size()));
}

// The argument is the step being left, from 0 to 3, since step + 1 must still be one of the five
// marks. The caption left behind stays bold and enabled; only its dot turns gray.
void MainWIN::AdvanceMarks(int step)
{
    ProgressCNV[step].Backdrop(Pictures::DotGray());
    ProgressTXT[step + 1].Bold(true);
    ProgressTXT[step + 1].Enabled(true);
    ProgressCNV[step + 1].Backdrop(Pictures::DotBlue());
}

// Here the argument is the step being left backwards, at least 1. Its caption and dot return to
// the disabled look they had before AdvanceMarks reached them.
void MainWIN::RetreatMarks(int step)
{
    ProgressCNV[step].Backdrop(Pictures::DotGrayDisabled());
    ProgressTXT[step].Bold(false);
    ProgressTXT[step].Enabled(false);
    ProgressTXT[step - 1].Bold(true);
    ProgressTXT[step - 1].Enabled(true);
    ProgressCNV[step - 1].Backdrop(Pictures::DotBlue());
}

// The step handlers ignore the result, so the step, title and marks change even when the page file
// is missing and the previous text stays. The showMovie argument counts only for pages without the
// scroll bar.
bool MainWIN::ShowPage(const std::string& fileName, bool withScrollBar, bool showMovie)
{
    if (!Globale::PageText(fileName))
        return false;
    if (withScrollBar)
    {
        ScrollBar1.Visible(true);
        // Measured after PageText has put in the new text; taken earlier it would be the length of
        // the previous page.
        ScrollBar1.Maximum(EndLine());
        ScrollBar1.Value(0);
        return true;
    }
    ScrollBar1.Visible(false);
    if (showMovie && !Globale::MovieURL.empty())
        MovieBTN.Visible(true);
    ScrollBar1.Value(0);
    return true;
}

// Progress has six values for five marks. Value 4 means that the install run succeeded but its
// page is still showing, so the Install mark is left only in case 4, by AdvanceMarks(3). Value 5
// is the last page, where the button quits.
void MainWIN::ContinueBTN_Action()
{
    switch (Progress)
    {
    case 0:
        AdvanceMarks(0);
        Progress = 1;
        BackBTN.Enabled(true);
        StepTXT.Text("Read Me");
        ManualBTN.Visible(false);
        ShowPage("Read Me.txt", true);
        break;
    case 1:
        AdvanceMarks(1);
        Progress = 2;
        StepTXT.Text("License Agreement");
        // Clears an earlier answer, so that going back and forth asks for consent again.
        LicenseAccept = false;
        ShowPage("License.txt", true);
        break;
    case 2:
    {
        LicenseWIN license;
        // Waits here until the sheet is closed; its Accept button sets LicenseAccept on this
        // window.
        license.ShowModal();
        if (!LicenseAccept)
        {
            gui::Quit(0);
            // Leaves before the marks and Progress change, so a refusal never reaches the install
            // page.
            return;
        }
        AdvanceMarks(2);
        Progress = 3;
        StepTXT.Text("Installation");
        ContinueBTN.Caption("Install");
        ShowPage("Install.txt", false, true);
        break;
    }
    case 3:
        RunInstallation();
        break;
    case 4:
        AdvanceMarks(3);
        // Takes back the size 10 that RunInstallation set for the status lines.
        InfoFLD.TextSize(0);
        StepTXT.Text("Finishing");
        ShowPage("Finish Up.txt", false, true);
        ContinueBTN.Caption("Quit");
        Progress = 5;
        break;
    case 5:
        gui::Quit(0);
        break;
    default:
        break;
    }
}

void MainWIN::RunInstallation()
{
    MovieBTN.Visible(false);
    ScrollBar1.Visible(true);
    InfoFLD.Text("");
    BackBTN.Enabled(false);
    StepTXT.Text("Installing\u2026");
    ProgBar.Visible(true);
    ProgBar.Maximum(0);
    InfoFLD.TextSize(10);
    // Draws the changed controls now, because Installer() runs inside this button handler and
    // returns only when the run is over.
    Refresh();

    Globale::Installer();

    ProgBar.Maximum(1);
    ProgBar.Visible(false);
    // Success needs all three: not stopped, no failure listed and at least one item in place. A
    // run without failures that put nothing in place does not count. Only this branch moves
    // Progress from 3 to 4.
    if (!Globale::stop && Globale::Failures.empty() && Globale::ItemsInPlace > 0)
    {
        InfoFLD.AppendText("Done!");
        ScrollBar1.Maximum(EndLine() - 19);
        ScrollBar1.Value(ScrollBar1.Maximum());
        StepTXT.Text("Done!");
        BackBTN.Enabled(false);
        ContinueBTN.Caption("Continue");
        Progress = 4;
        return;
    }
    // A stopped run, one whose failures were listed, or one that installed nothing: the install
    // page stays for another run.
    BackBTN.Enabled(true);
    // Being stopped is tested first, so a stopped run that installed nothing shows "Installation",
    // not "Nothing installed". Progress is still 3 and the button still says "Install", so
    // pressing it starts another run.
    StepTXT.Text(Globale::stop                 ? "Installation"
                 : Globale::InstalledNothing() ? "Nothing installed"
                                               : "Installation incomplete");
}

// Only steps 1 to 3 can go back. The button is disabled on the first page and stays disabled after
// a successful run, so the default case has nothing to do.
void MainWIN::BackBTN_Action()
{
    switch (Progress)
    {
    case 1:
        RetreatMarks(1);
        Progress = 0;
        StepTXT.Text("Introduction");
        ManualBTN.Visible(true);
        ShowPage("Introduction.txt", false);
        BackBTN.Enabled(false);
        break;
    case 2:
        RetreatMarks(2);
        Progress = 1;
        StepTXT.Text("Read Me");
        ShowPage("Read Me.txt", true);
        break;
    case 3:
        RetreatMarks(3);
        Progress = 2;
        StepTXT.Text("License Agreement");
        // An unsuccessful run leaves the status text size behind, and the licence page must not
        // inherit it.
        InfoFLD.TextSize(0);
        ContinueBTN.Caption("Continue");
        LicenseAccept = false;
        ShowPage("License.txt", true);
        break;
    default:
        break;
    }
}

void MainWIN::ManualBTN_Action()
{
    ManualWIN::Get().Show();
}

void MainWIN::MovieBTN_Action()
{
    // Only a web address goes to the browser: xdg-open would also open local files and programs.
    if (IsWebAddress(Globale::MovieURL))
        gui::ShowURL(Globale::MovieURL);
}
