/*
 * Builds the single wizard window and wires its controls to their handlers. Get() first stores the
 * new window and then calls FinishOpen, because the open handlers fill the first page through
 * Globale, which comes back to the window by Get(). Those handlers also read the product names and
 * the movie address that later pages need. Scrolling goes one way: the wheel moves ScrollBar1, and
 * the bar's change handler moves the text. The menu accessors at the end look items up by name in
 * the shared menu bar.
 */
#include "MainWIN.h"

#include "Globale.h"
#include "MenuBar1.h"
#include "Pictures.h"
#include "gui/Application.h"
#include "gui/TextFile.h"

#include <memory>

namespace
{

// Get and Release work on this one pointer through the returned reference, so a reset in Release
// is seen by the next Get, which then builds a new window.
std::unique_ptr<MainWIN>& Instance()
{
    static std::unique_ptr<MainWIN> instance;
    return instance;
}

using gui::LockBottom;
using gui::LockLeft;
using gui::LockRight;
using gui::LockTop;

// Step list: caption and dot of each wizard step, 32 pixels apart.
struct StepRow
{
    const char* caption;
    int top;
};
// The position in this table is the step number, used as the index into ProgressTXT and
// ProgressCNV as well. A step added here also needs an entry in both arrays, in the constructor's
// lists and in its loop over 5.
static constexpr std::array<StepRow, 5> STEPS = {{
    {"Introduction", 102},
    {"Read Me", 134},
    {"License", 166},
    {"Install", 198},
    {"Finish Up", 230},
}};
constexpr int DOT_OFFSET = 6; // a dot sits 6 pixels below its caption's top

gui::StaticText StepCaption(MainWIN& window, int index)
{
    // The five captions share one control name and are told apart by the index passed last; the
    // dots do the same.
    return gui::StaticText(window, "ProgressTXT", {41, STEPS[index].top, 89, 20},
                           LockLeft | LockTop, STEPS[index].caption, false, index);
}

gui::Canvas StepDot(MainWIN& window, int index)
{
    // For step 2 the caption's top is 166, so its dot starts at 172.
    return gui::Canvas(window, "ProgressCNV", {26, STEPS[index].top + DOT_OFFSET, 14, 13},
                       LockLeft | LockTop, index);
}

} // namespace

MainWIN& MainWIN::Get()
{
    auto& instance = Instance();
    if (!instance)
    {
        // The open handlers reach the window through Get(), so they run once it is stored.
        instance = std::make_unique<MainWIN>();
        instance->FinishOpen();
    }
    return *instance;
}

void MainWIN::Release()
{
    auto& instance = Instance();
    if (instance)
        instance->Close();
    // Resetting the shared pointer destroys the window, so references obtained from Get() earlier
    // must not be used after this.
    instance.reset();
}

MainWIN::MainWIN()
    : gui::Window("Dorvel\u00AE Installer", 492, 379, gui::WindowKind::Document),
      BackBTN(*this, "BackBTN", {281, 339, 90, 20}, LockRight | LockBottom, "Go Back"),
      ContinueBTN(*this, "ContinueBTN", {383, 339, 89, 20}, LockRight | LockBottom, "Continue"),
      StepTXT(*this, "StepTXT", {142, 14, 330, 20}, LockLeft | LockTop | LockRight, "Introduction"),
      Rectangle2(*this, "Rectangle2", {142, 46, 330, 281},
                 LockLeft | LockTop | LockRight | LockBottom),
      InfoFLD(*this, "InfoFLD", {149, 53, 303, 273}, LockLeft | LockTop | LockRight | LockBottom),
      ManualBTN(*this, "ManualBTN", {217, 293, 164, 20}, 0, "Manual Installation\u2026"),
      ScrollBar1(*this, "ScrollBar1", {456, 46, 16, 281}, LockTop | LockRight | LockBottom),
      ProgressTXT{StepCaption(*this, 0), StepCaption(*this, 1), StepCaption(*this, 2),
                  StepCaption(*this, 3), StepCaption(*this, 4)},
      ProgressCNV{StepDot(*this, 0), StepDot(*this, 1), StepDot(*this, 2), StepDot(*this, 3),
                  StepDot(*this, 4)},
      Canvas1(*this, "Canvas1", {20, 46, 110, 45}, LockLeft | LockTop),
      ProgBar(*this, "ProgBar", {142, 339, 127, 20}, LockLeft | LockRight | LockBottom),
      MovieBTN(*this, "MovieBTN", {20, 339, 185, 20}, 0, "View Introduction Movie")
{
    // The smallest size equals the size the window is built with, so it can only grow. The lock
    // flags given to the controls above decide which edges they follow.
    MinSize(492, 379);
    MaxSize(32000, 32000);
    Resizable(true);
    Placement(true);
    // The window is given only a pointer; the bar itself is held by the static in MenuBar1().
    SetMenuBar(&MenuBar1());

    BackBTN.Enabled(false);
    ContinueBTN.Default(true);
    StepTXT.Bold(true);
    StepTXT.TextSize(15);
    // The text area's own scroll bar stays off because ScrollBar1 does that work, and only on
    // pages that ask for it.
    InfoFLD.ScrollbarVertical(false);
    ScrollBar1.Visible(false);
    ScrollBar1.Maximum(100);
    ScrollBar1.LineStep(1);
    ScrollBar1.PageStep(20);
    ScrollBar1.LiveScroll(true);
    // Step 0 is current at the start: bold, enabled and with a blue dot. AdvanceMarks and
    // RetreatMarks change the marks from this state, so it has to agree with Progress starting at
    // 0.
    for (int step = 0; step < 5; ++step)
    {
        ProgressTXT[step].Bold(step == 0);
        ProgressTXT[step].Enabled(step == 0);
        ProgressCNV[step].Backdrop(step == 0 ? Pictures::DotBlue() : Pictures::DotGrayDisabled());
    }
    Canvas1.Backdrop(Pictures::Dorvel_Logo());
    ProgBar.Visible(false);
    ProgBar.Value(0);
    // RunInstallation sets the maximum to 0 for the length of a run and then returns it to 1.
    ProgBar.Maximum(1);
    MovieBTN.Visible(false);

    // The handlers hold a pointer to this window, so it has to stay at the same address for its
    // whole life; the unique_ptr in Instance() sees to that. They are all assigned before Get()
    // calls FinishOpen, or the open handlers would be missing when they are due.
    BackBTN.Action = [this] { BackBTN_Action(); };
    ContinueBTN.Action = [this] { ContinueBTN_Action(); };
    ManualBTN.Action = [this] { ManualBTN_Action(); };
    MovieBTN.Action = [this] { MovieBTN_Action(); };
    Rectangle2.OnOpen = [this] { Rectangle2_Open(); };
    InfoFLD.OnOpen = [this] { InfoFLD_Open(); };
    InfoFLD.MouseWheel = [this](int x, int y, int dx, int dy)
    { return InfoFLD_MouseWheel(x, y, dx, dy); };
    ScrollBar1.ValueChanged = [this] { ScrollBar1_ValueChanged(); };
    OnOpen = [this] { Event_Open(); };
    OnCloseRequest = [this] { Event_Close(); };
}

// The version file is read before the introduction is shown, because PageText puts IDversion and
// DorvelSoftware into the text. In the other order the first page would appear with the values
// from before the file was read.
void MainWIN::InfoFLD_Open()
{
    auto introduction = Globale::ReadMeFile("Introduction.txt");
    auto version = Globale::ReadMeFile("InDesign Version.txt");
    if (version && version->Exists())
    {
        if (auto in = gui::TextInputStream::Open(*version))
        {
            // The order of lines in the file matters: the first is the Adobe application's name,
            // the second the product's.
            Globale::IDversion = in->ReadLine();
            Globale::DorvelSoftware = in->ReadLine();
        }
    }
    if (introduction && introduction->Exists())
    {
        Globale::PageText("Introduction.txt");
        InfoFLD.ScrollbarVertical(false);
    }
}

// The movie button appears only if the address file can be opened. The address is kept in
// MovieURL, which ShowPage consults later to decide whether to bring the button back.
void MainWIN::Event_Open()
{
    auto movie = Globale::ReadMeFile("movie URL.txt");
    if (!movie || !movie->Exists())
        return;
    if (auto in = gui::TextInputStream::Open(*movie))
    {
        MovieBTN.Visible(true);
        Globale::MovieURL = in->ReadLine();
    }
}

bool MainWIN::InfoFLD_MouseWheel(int, int, int, int deltaY)
{
    // The wheel moves the bar rather than the text, so the two stay in step: from value 10 a
    // deltaY of 3 asks for 13. While the bar is hidden the wheel leaves it alone.
    if (ScrollBar1.Visible())
        ScrollBar1.Value(ScrollBar1.Value() + deltaY);
    return false;
}

void MainWIN::ScrollBar1_ValueChanged()
{
    // The bar counts in lines, as its maximum comes from LineNumAtCharPos, and its value is passed
    // on unchanged as the scroll position.
    InfoFLD.ScrollPosition(ScrollBar1.Value());
}

void MainWIN::Rectangle2_Open()
{
    // The platform's dark bevel colour and light tinge colour.
    constexpr unsigned DARK_BEVEL = 0x8C8C8C, LIGHT_TINGE = 0xF4F4F4;
    Rectangle2.BorderWidth(1);
    Rectangle2.TopLeftColor(DARK_BEVEL);
    Rectangle2.BottomRightColor(DARK_BEVEL);
    Rectangle2.FillColor(LIGHT_TINGE);
}

void MainWIN::Event_Close()
{
    // Closing the wizard window ends the whole program, with the same exit code 0 as the Quit
    // button on the last page.
    gui::Quit(0);
}

// The names passed in by the accessors below must match the name column of the tables in
// MenuBar1.cpp; renaming an item there means changing its accessor too. The items belong to the
// menu bar, so callers must not delete them.
gui::MenuItem* MainWIN::MenuItemNamed(const std::string& name)
{
    return MenuBar1().Child(name);
}
gui::MenuItem* MainWIN::FileMenu()
{
    return MenuItemNamed("FileMenu");
}
gui::MenuItem* MainWIN::AboutItem()
{
    return MenuItemNamed("AboutItem");
}
gui::MenuItem* MainWIN::UntitledSeparator()
{
    return MenuItemNamed("UntitledSeparator");
}
gui::MenuItem* MainWIN::FileQuit()
{
    return MenuItemNamed("FileQuit");
}
gui::MenuItem* MainWIN::EditMenu()
{
    return MenuItemNamed("EditMenu");
}
gui::MenuItem* MainWIN::EditUndo()
{
    return MenuItemNamed("EditUndo");
}
gui::MenuItem* MainWIN::UntitledMenu1()
{
    return MenuItemNamed("UntitledMenu1");
}
gui::MenuItem* MainWIN::EditCut()
{
    return MenuItemNamed("EditCut");
}
gui::MenuItem* MainWIN::EditCopy()
{
    return MenuItemNamed("EditCopy");
}
gui::MenuItem* MainWIN::EditPaste()
{
    return MenuItemNamed("EditPaste");
}
gui::MenuItem* MainWIN::EditClear()
{
    return MenuItemNamed("EditClear");
}
gui::MenuItem* MainWIN::UntitledMenu0()
{
    return MenuItemNamed("UntitledMenu0");
}
gui::MenuItem* MainWIN::EditSelectAll()
{
    return MenuItemNamed("EditSelectAll");
}
