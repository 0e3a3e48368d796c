// Filling the settings dialog from the settings model: texts, the two fixed drop-downs, the
// sync check box, the layout for the connection type and the installed products, and the
// database, table and field lists asked from the data source.
#pragma once

#include "IPanelControlData.h"
#include "PMString.h"

void SetPrefToUI(IPanelControlData* panel, PMString name, bool sync);
// Whether another plug-in's class can be created (the object is released at once).
bool IsInstalled(ClassID classID, PMIID interfaceID);
