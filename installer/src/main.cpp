// Dorvel Installer: puts the suite's plug-ins, documentation and preference files in place.
#include "App.h"
#include "gui/Application.h"

#include <clocale>
#include <cstdio>

int main()
{
    std::setlocale(LC_TIME, ""); // the short date follows the user's locale
    if (!gui::OpenDisplay())
    {
        std::fputs("Dorvel Installer: no X display (set DISPLAY).\n", stderr);
        return 1;
    }
    return App::Get().Run();
}
