/*
 * Walks from the session through the application and its dialog manager to the barcode dialog's
 * panel, and from a panel down to one widget's interface. Each step passes on the nil of the step
 * before, so callers test only the pointer they get. The panel is looked up afresh on every call
 * and not cached, so these functions hold no pointer to a dialog that has since closed.
 */
#include "KxBarsDialogWidgets.h"

#include "IApplication.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "ISession.h"
#include "KxBarsUIID.h"

namespace
{

// Widgets are found below the dialog at every nesting level.
constexpr int32 kAnyDepth = 9999;

} // namespace

PMString DigitsToldFailed;

InterfacePtr<IPanelControlData> QueryOpenBarsDialogPanel()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDialogMgr> dialogMgr(application, UseDefaultIID());
    IDialog* dialog =
        dialogMgr != nullptr ? dialogMgr->GetDialogByWidgetID(kKxBarsUIDialogWidgetID) : nullptr;
    if (dialog == nullptr)
        return InterfacePtr<IPanelControlData>();
    return InterfacePtr<IPanelControlData>(dialog->GetDialogPanel(), UseDefaultIID());
}

InterfacePtr<ITextControlData> QueryWidgetTextData(IPanelControlData* panel,
                                                   const WidgetID& widgetId)
{
    IControlView* widget = panel != nullptr ? panel->FindWidget(widgetId, kAnyDepth) : nullptr;
    return InterfacePtr<ITextControlData>(widget, UseDefaultIID());
}

void SelectSymbologyEntry(int32 index)
{
    InterfacePtr<IPanelControlData> panel = QueryOpenBarsDialogPanel();
    IControlView* dropDown =
        panel != nullptr ? panel->FindWidget(kKxBarsUISymbologyWidgetID, kAnyDepth) : nullptr;
    InterfacePtr<IDropDownListController> controller(dropDown, UseDefaultIID());
    // The two kTrue ask for a redraw and for the change message; without the second, observers
    // attached to the drop-down would miss the selection.
    if (controller != nullptr)
        controller->Select(index, kTrue, kTrue);
}
