// The wizard window: step list, page caption, framed text area with its scroll bar, the
// navigation buttons, the progress bar, the manual and movie buttons and the logo.
#pragma once

#include "gui/Controls.h"
#include "gui/MenuBar.h"
#include "gui/Window.h"

#include <array>
#include <cstdint>
#include <string>

class MainWIN : public gui::Window
{
public:
    // The one wizard window; the first access creates and opens it.
    static MainWIN& Get();
    // Closes and forgets the window (end of program, tests).
    static void Release();

    MainWIN();

    // Index of the current wizard step (see ContinueBTN_Action).
    std::int32_t Progress = 0;
    // Set by the licence agreement's Accept button.
    bool LicenseAccept = false;

    gui::PushButton BackBTN;
    gui::PushButton ContinueBTN;
    gui::StaticText StepTXT;
    gui::Rectangle Rectangle2;
    gui::TextArea InfoFLD;
    gui::PushButton ManualBTN;
    gui::ScrollBar ScrollBar1;
    std::array<gui::StaticText, 5> ProgressTXT;
    std::array<gui::Canvas, 5> ProgressCNV;
    gui::Canvas Canvas1;
    gui::ProgressBar ProgBar;
    gui::PushButton MovieBTN;

    void InfoFLD_Open();
    void Event_Open();
    bool InfoFLD_MouseWheel(int x, int y, int deltaX, int deltaY);
    void ScrollBar1_ValueChanged();
    void Rectangle2_Open();
    void ContinueBTN_Action();
    void BackBTN_Action();
    void ManualBTN_Action();
    void MovieBTN_Action();
    void Event_Close();

    gui::MenuItem* FileMenu();
    gui::MenuItem* AboutItem();
    gui::MenuItem* UntitledSeparator();
    gui::MenuItem* FileQuit();
    gui::MenuItem* EditMenu();
    gui::MenuItem* EditUndo();
    gui::MenuItem* UntitledMenu1();
    gui::MenuItem* EditCut();
    gui::MenuItem* EditCopy();
    gui::MenuItem* EditPaste();
    gui::MenuItem* EditClear();
    gui::MenuItem* UntitledMenu0();
    gui::MenuItem* EditSelectAll();

private:
    void AdvanceMarks(int step);
    void RetreatMarks(int step);
    // The page text of a file of the package's "Read Me" folder, with or without the scroll
    // bar; false (nothing changes) when the file is missing.
    bool ShowPage(const std::string& fileName, bool withScrollBar, bool showMovie = false);
    void RunInstallation();
    int EndLine() const;
    gui::MenuItem* MenuItemNamed(const std::string& name);
};
