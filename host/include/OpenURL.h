#pragma once
// Opening a web address in the default browser. Headless, the host records each address; it
// starts the desktop's opener (xdg-open) only when pagehost was asked to (SetLaunchURLs in
// tests, or the program's option).

#include "PMString.h"

// kTrue when the address was taken: an "http:" or "https:" address. Anything else (a file, a
// command, an option) is refused and not recorded.
bool16 OpenURLInDefaultBrowser(const PMString& url);
