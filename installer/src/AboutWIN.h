// The About window: the About picture; a click anywhere closes it.
#pragma once

#include "gui/Window.h"

class AboutWIN : public gui::Window
{
public:
    // The one About window; made anew after it was closed.
    static AboutWIN& Get();
    AboutWIN();

    bool Event_MouseDown(int x, int y);
};
