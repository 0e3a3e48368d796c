// Filling the settings dialog from the settings model: texts, the two fixed drop-downs, the
// sync check box, the layout for the connection type and the installed products, and the
// database, table and field lists asked from the data source.
#pragma once

#include "IPanelControlData.h"
#include "PMString.h"

// How SetPrefToUI fills the database, table and field lists.
enum class SourceLists
{
    // From the data source; a connection that fails, or a file base that cannot be read, is
    // told (once).
    Ask,
    // Without asking a server, an ODBC data source or a script, and without a word: only a
    // readable file base is read (a switch of the connection type, before a server is typed).
    Quiet
};

void SetPrefToUI(IPanelControlData* panel, PMString name, bool sync,
                 SourceLists lists = SourceLists::Ask);
// Empty when the settings globals' file base can be read, or the connection is no "File" one or
// names no file base (or "PROMPT", asked for at each build); else the sentence that says why not.
PMString FileBaseProblem();
// Whether another plug-in's class can be created (the object is released at once).
bool IsInstalled(ClassID classID, PMIID interfaceID);
