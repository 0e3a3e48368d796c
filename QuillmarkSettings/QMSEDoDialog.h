// Opening the plug-in's dialogs.
#pragma once

#include "PMString.h"

class IDialog;

// Creates the dialog of the plug-in's 'VIEW' resource; nil when there is no application,
// dialog manager or resource. The dialog manager owns it.
IDialog* CreateQMSEDialog(int rsrcID);
// Opens the dialog modal, its window titled PrefsForPlugIn ("Kestrix Suite" while it is empty),
// and returns when it is closed.
void DoDialog(int rsrcID);
// Shows a refusal or failure to the user.
void ShowProblem(const PMString& message);
