/*
 * Shows how to install the plug-ins by hand, in a Mac and a Windows wording. Both texts are joined
 * from paragraph tables and still hold placeholders when the controls are built; Event_Open then
 * fills in the product names. That relies on the wizard window having read those names already,
 * which is so when its Manual Installation button opens this window.
 */
#include "ManualWIN.h"

#include "Globale.h"

#include <array>
#include <memory>

namespace
{

struct Paragraph
{
    const char* text;
    // Number of carriage returns after the paragraph: 2 leave one blank line, 3 leave two, and 0
    // ends the text.
    int crAfter;
};

// The Windows table takes entries 0, 2 and 4 from here by position, so a change to their wording
// or order affects both texts.
static constexpr std::array<Paragraph, 5> MAC_PARAGRAPHS = {{
    {"To install Dorvel_Software manually, locate the \"Plugins\" folder inside the \"Installer "
     "Files\" folder in the extracted folder you downloaded and follow the steps below:",
     3},
    {"1. Open the \"Mac\" folder inside the \"Installer Files:Plugins\" folder and copy the "
     "\"Dorvel\" folder within into the \"Plug-Ins\" folder within the Adobe_Software application "
     "folder.",
     2},
    {"2. If you already have a \"Dorvel\" folder within your Adobe_Software Plug-Ins folder, copy "
     "the contents of the new \"Dorvel\" folder into the old, replacing any existing files.",
     2},
    {"3. Additionally, if you are using a PowerPC based Macintosh, copy the contents of the "
     "\"PowerPCVersion\" folder into the \"Dorvel\" folder you just placed in the Adobe_Software "
     "Plug-In folder, replacing the existing plug-in.",
     3},
    {"After installing the files, launch Adobe_Software and select Dorvel_Software from the "
     "\"Window\" menu.",
     0},
}};

// The Windows text differs in paragraphs 2 and 4.
static constexpr std::array<Paragraph, 5> WIN_PARAGRAPHS = {{
    MAC_PARAGRAPHS[0],
    {"1. Open the \"Win\" folder inside the \"Installer Files\\Plugins\" folder and copy the "
     "\"Dorvel\" folder within into the \"Plug-Ins\" folder within the Adobe_Software application "
     "folder.",
     2},
    MAC_PARAGRAPHS[2],
    {"3. Next, copy the libmysql.dll file from the \"Win\" folder into the WINDOWS folder located "
     "at C:\\WINDOWS\\\u00A0",
     3},
    MAC_PARAGRAPHS[4],
}};

// Gives the text with its placeholders untouched, as the tables are constant and the names are
// known only at run time.
std::string Join(const std::array<Paragraph, 5>& paragraphs)
{
    std::string text;
    for (const Paragraph& paragraph : paragraphs)
        text += paragraph.text + std::string(paragraph.crAfter, '\r');
    return text;
}

} // namespace

std::string ManualWIN::MacInstructions()
{
    return Join(MAC_PARAGRAPHS);
}
std::string ManualWIN::WinInstructions()
{
    return Join(WIN_PARAGRAPHS);
}

// A closed window stays in memory until the next call replaces it. This lets PushButton1_Action
// close the window from inside its own handler without destroying the object it is running in.
ManualWIN& ManualWIN::Get()
{
    static std::unique_ptr<ManualWIN> instance;
    if (!instance || instance->Closed())
        instance = std::make_unique<ManualWIN>();
    return *instance;
}

ManualWIN::ManualWIN()
    : gui::Window("Manual Installation", 600, 400, gui::WindowKind::MovableModal),
      ManualMacTXT(*this, "ManualMacTXT", {20, 14, 560, 335}, 0, MacInstructions(), true),
      ManualWinTXT(*this, "ManualWinTXT", {20, 74, 560, 291}, 0, WinInstructions(), true),
      PushButton1(*this, "PushButton1", {500, 360, 80, 20}, 0, "Close")
{
    Resizable(false);
    Placement(true);
    ManualWinTXT.Visible(false);
    PushButton1.Action = [this] { PushButton1_Action(); };
    OnOpen = [this] { Event_Open(); };
    // Unlike MainWIN, this constructor can finish opening by itself: Event_Open uses only its own
    // members and never asks Get() for the window. OnOpen has to be assigned before this call.
    FinishOpen();
}

void ManualWIN::Event_Open()
{
    // The replacement is made in the control's own text, so the placeholders are gone afterwards;
    // a new window starts again from the tables.
    ManualMacTXT.Text(Globale::ReplacePlaceholders(ManualMacTXT.Text()));
    ManualWinTXT.Text(Globale::ReplacePlaceholders(ManualWinTXT.Text()));
    // The two texts overlap, one covering 14 to 349 from the top and the other 74 to 365, so only
    // one may be visible at a time.
    ManualWinTXT.Visible(false);
    ManualMacTXT.Visible(true);
}

void ManualWIN::PushButton1_Action()
{
    Close();
}
