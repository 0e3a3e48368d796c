// A thread that may outlive its work (left to its driver, or to a fetch still running when the
// host quits) runs the code of the plug-in that started it until it returns, which may be after
// the host has unloaded that plug-in: its library then stays loaded until the process ends.
#pragma once

// Keeps loaded the library (plug-in) whose code holds `address`, once per library.
void DorvelKeepLibraryLoaded(const void* address);
