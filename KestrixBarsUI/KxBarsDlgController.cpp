// The barcode dialog's controller: fills the option widgets (font pop-ups, text and add-on
// switches, bar width) from the options file each time the dialog opens, and refuses OK for a
// bar width the engine cannot draw and digits left in the digits field that made no barcode.
#include "CAlert.h"
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "ITriStateControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxBarsDialogWidgets.h"
#include "KxBarsDigitCheck.h"
#include "KxBarsPrefs.h"
#include "KxBarsSelection.h"
#include "KxBarsShownOptions.h"
#include "KxBarsUIID.h"

class KxBarsUIDlgController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        // The widgets show what the next barcode will use.
        GetBarsPrefs();
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ShowOptions(panel);
    }

    WidgetID ValidateDialogFields(IActiveContext* context) override
    {
        const WidgetID base = CDialogController::ValidateDialogFields(context);
        if (base != kDefaultWidgetId)
            return base;
        int32 percent = 0;
        if (!ParseBarWidth(GetTextControlData(kKxBarsUIBarWidthWidgetID), percent))
        {
            CAlert::InformationAlert(kBarWidthRefusal);
            return kKxBarsUIBarWidthWidgetID;
        }
        // OK makes no barcode: digits typed but not drawn are told, not dropped in silence. A
        // selected barcode's digits, shown in the field, are no request; digits whose creation
        // failed were told why already.
        const PMString digits = GetTextControlData(kKxBarsUIDigitsWidgetID);
        if (digits != PreviousSelected && digits != DigitsToldFailed)
        {
            const PMString why = DigitsLeftReason(GetTextControlData(kKxBarsUISymbologyWidgetID),
                                                  digits, AddOn, AddOn2);
            if (!why.IsEmpty())
            {
                CAlert::InformationAlert(why);
                return kKxBarsUIDigitsWidgetID;
            }
        }
        return kDefaultWidgetId;
    }

    // Confirmation is handled by the dialog observer.
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

    void setTriState(const WidgetID& id, ITriStateControlData::TriState state)
    {
        SetTriStateControlData(id, state, nullptr, kTrue, kTrue);
    }
};

CREATE_PMINTERFACE(KxBarsUIDlgController, kKxBarsUIDlgControllerImpl)
