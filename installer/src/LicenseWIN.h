// The licence agreement question, shown at the License step: Accept or Quit.
#pragma once

#include "gui/Controls.h"
#include "gui/Window.h"

class LicenseWIN : public gui::Window
{
public:
    LicenseWIN();

    gui::StaticText StaticText1;
    gui::PushButton PushButton1; // "Accept"
    gui::PushButton PushButton2; // "Quit"

    void PushButton1_Action();
    void PushButton2_Action();
};
