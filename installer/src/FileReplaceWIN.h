// The replace question "File Already Exists": Replace, Keep or Stop, with "Apply to All".
// A new window is made for every question. The explanation's box holds the longest one, the
// preference file's, whole; a longer one (a long file name) scrolls.
#pragma once

#include "gui/Controls.h"
#include "gui/Window.h"

class FileReplaceWIN : public gui::Window
{
public:
    FileReplaceWIN();

    gui::Canvas Canvas1;
    gui::StaticText MsgTXT;
    gui::TextArea ExpTXT;
    gui::PushButton PushButton2; // "Stop"
    gui::CheckBox CheckBox1;     // "Apply to All"
    gui::PushButton PushButton3; // "Keep"
    gui::PushButton PushButton1; // "Replace"

    void Canvas1_Paint(gui::Graphics& graphics);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
};
