// Program-wide services of the window layer: the display, quitting, opening addresses.
#pragma once

#include <functional>
#include <string>

namespace gui
{

// Opens the X display named by $DISPLAY once; false (and headless from then on) when there is
// none. Until it is called the layer is headless: windows keep their state without drawing.
bool OpenDisplay();
bool HasDisplay();

// Asks the program to end with the given exit status: every window is hidden, modal loops
// and the event loop return.
void Quit(int status);
bool QuitRequested();
int ExitStatus();
void ResetQuit();

// Opens an address in the user's default web browser (xdg-open, no shell).
void ShowURL(const std::string& url);
// Replaces the browser for tests; an empty function returns to xdg-open.
void SetURLOpener(std::function<void(const std::string&)> opener);

} // namespace gui
