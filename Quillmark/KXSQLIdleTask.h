// The refresh of every open document, run by the idle task every five seconds.
#pragma once

class IDocument;

// Installs (delay 0) or uninstalls the idle task on the session; nothing without one.
void InstallKXSQLIdleTask(bool install);
// Refreshes the open documents from the last to the first. Alerts raised during the refresh
// are unattended when it runs as an idle task.
void RefreshOpenDocuments();
