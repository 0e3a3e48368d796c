// Moving the front document's linked items to the connection that the dialog shows.
#pragma once

#include "IPanelControlData.h"

// Reads the dialog into the settings model and, after the user agrees, gives every linked item
// of the front document (groups replaced by their members) the database settings of the model,
// as one undo step. The modifier keys choose which values change: none 0 (all), Shift 1
// (connection), Option 2 (grouping), Command 3 (styling, folders, scripts), Command Shift 4
// (styling and date field). No document or no linked-record plug-in: nothing happens.
void RelinkFrontDocument(IPanelControlData* panel);
// The mode of the modifier keys held now.
int32 RelinkModeFromKeys();
