// The palette's title, for the plug-in that shows a palette.
#include "IApplication.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtilsPalette.h"

void ChangePaletteName(const WidgetID& panelWidget, PMString title)
{
    ISession* session = GetExecutionContextSession();
    // A missing session becomes a null application, so the one test below covers both cases. The
    // InterfacePtr releases the reference that QueryApplication returns.
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication() : nullptr);
    if (application == nullptr)
        return;
    InterfacePtr<IPanelMgr> panels(application, UseDefaultIID());
    if (panels != nullptr)
        panels->SetPanelTitle(panelWidget, title);
}
