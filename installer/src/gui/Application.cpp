#include "gui/Application.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace gui
{

namespace
{
int displayState = -1; // -1 not tried, 0 headless, 1 open
bool quitRequested = false;
int exitStatus = 0;
std::function<void(const std::string&)> urlOpener;
} // namespace

bool OpenDisplay()
{
    if (displayState < 0)
    {
        const char* name = std::getenv("DISPLAY");
        Display* probe = (name && *name) ? XOpenDisplay(nullptr) : nullptr;
        displayState = probe ? 1 : 0;
        if (probe)
        {
            // FLTK keeps this connection: closing it and opening another could meet a server
            // that resets after its last client left.
            fl_open_display(probe);
            // The desktop's usual system font size; widgets made from now on take it.
            FL_NORMAL_SIZE = 12;
        }
    }
    return displayState == 1;
}

bool HasDisplay()
{
    return displayState == 1;
}

void Quit(int status)
{
    quitRequested = true;
    exitStatus = status;
    if (HasDisplay())
        while (Fl_Window* window = Fl::first_window())
            window->hide();
}

bool QuitRequested()
{
    return quitRequested;
}
int ExitStatus()
{
    return exitStatus;
}
void ResetQuit()
{
    quitRequested = false;
    exitStatus = 0;
}

void ShowURL(const std::string& url)
{
    if (urlOpener)
    {
        urlOpener(url);
        return;
    }
    pid_t child = 0;
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) == 0)
    {
        // xdg-open hands the address to the browser and returns at once.
        int status = 0;
        waitpid(child, &status, 0);
    }
}

void SetURLOpener(std::function<void(const std::string&)> opener)
{
    urlOpener = std::move(opener);
}

} // namespace gui
