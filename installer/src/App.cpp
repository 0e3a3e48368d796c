/*
 * Start() hooks up the menu, shows the wizard window and sets the path delimiter; Run() calls it
 * and then handles FLTK events until a quit is requested or no window is left. Without a display
 * the loop is skipped, but the wizard is still released and the exit status returned.
 */
#include "App.h"

#include "AboutWIN.h"
#include "Globale.h"
#include "MainWIN.h"
#include "MenuBar1.h"
#include "gui/Application.h"

#include <FL/Fl.H>

#include <string>

App& App::Get()
{
    static App app;
    return app;
}

void App::Start()
{
    gui::MenuBar& bar = MenuBar1();
    if (gui::MenuItem* about = bar.Child("AboutItem"))
        about->Action = [this] { return _AboutItem_Action(); };
    MainWIN::Get().Show();
    Event_Open();
}

int App::Run()
{
    Start();
    if (gui::HasDisplay())
        while (!gui::QuitRequested() && Fl::first_window())
            Fl::wait();
    MainWIN::Release();
    return gui::ExitStatus();
}

// Preference files get this platform's path delimiter, matching the docs path written with it.
void App::Event_Open()
{
    Globale::Delimiter = std::string(1, '/');
}

bool App::_AboutItem_Action()
{
    AboutWIN::Get().Show();
    return true;
}
