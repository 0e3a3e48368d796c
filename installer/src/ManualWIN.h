// The manual-installation window: how to put the plug-ins in place by hand.
#pragma once

#include "gui/Controls.h"
#include "gui/Window.h"

#include <string>

class ManualWIN : public gui::Window
{
public:
    // The one manual window; made anew (texts prepared afresh) after it was closed.
    static ManualWIN& Get();
    ManualWIN();

    gui::StaticText ManualMacTXT;
    gui::StaticText ManualWinTXT;
    gui::PushButton PushButton1; // "Close"

    void Event_Open();
    void PushButton1_Action();

    // The two instruction texts as designed, with their placeholders.
    static std::string MacInstructions();
    static std::string WinInstructions();
};
