// The application object: owns the menu bar, opens the wizard window and runs the program.
#pragma once

class App
{
public:
    static App& Get();

    // Start-up: menu bar, wizard window, open step. Returns when the program ends; the result
    // is the exit status.
    int Run();
    // Start-up without the event loop (tests).
    void Start();

    void Event_Open();
    bool _AboutItem_Action();
};
