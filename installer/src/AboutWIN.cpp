/*
 * Keeps one About window in a function-local static: Get() hands out the same window while it is
 * open and replaces it once it has closed, so a reference from an earlier call is good only until
 * that replacement.
 */
#include "AboutWIN.h"

#include "Pictures.h"

#include <memory>

AboutWIN& AboutWIN::Get()
{
    static std::unique_ptr<AboutWIN> instance;
    if (!instance || instance->Closed())
        instance = std::make_unique<AboutWIN>();
    return *instance;
}

AboutWIN::AboutWIN() : gui::Window("About", 385, 163, gui::WindowKind::Rounded)
{
    Resizable(false);
    Placement(false);
    Backdrop(Pictures::About());
    OnMouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
    FinishOpen();
}

bool AboutWIN::Event_MouseDown(int, int)
{
    Close();
    return false;
}
