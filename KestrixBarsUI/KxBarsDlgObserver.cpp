// The barcode dialog's observer for the options: refills the style pop-up when another family
// is chosen, and on OK copies the option widgets into the option globals and writes the options
// file.
#include "CAlert.h"
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDropDownListController.h"
#include "IFontMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxBarsFontLists.h"
#include "KxBarsPrefs.h"
#include "KxBarsUIID.h"

// The option globals change in ConfirmOptions alone, and only after all its tests have passed, so
// a refused or incomplete confirmation leaves them as they were. RefillStyles touches nothing but
// the style pop-up.
class KxBarsUIDlgObserver : public CDialogObserver
{
public:
    explicit KxBarsUIDlgObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                void* changedBy) override
    {
        // The base must run first: ConfirmOptions tells an accepted OK from a refused one by
        // whether the base has closed the dialog.
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (view == nullptr)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (widget == kOKButtonWidgetID && theChange == kTrueStateMessage)
            ConfirmOptions();
        else if (widget == kKxBarsUIFontFamilyWidgetID)
            RefillStyles();
    }

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        // Each widget and protocol attached here needs its counterpart in AutoDetach, and a branch
        // in Update that handles its messages.
        AttachToWidget(kKxBarsUIFontFamilyWidgetID, IID_ISTRINGLISTCONTROLDATA, panel);
        AttachToWidget(kOKButtonWidgetID, IID_ITRISTATECONTROLDATA, panel);
    }

    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (panel == nullptr)
            return;
        DetachFromWidget(kKxBarsUIFontFamilyWidgetID, IID_ISTRINGLISTCONTROLDATA, panel);
        DetachFromWidget(kOKButtonWidgetID, IID_ITRISTATECONTROLDATA, panel);
    }

    // The text of widget `id`, with a reference for the caller; nil when missing.
    ITextControlData* QueryTextControlData(const WidgetID& id)
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        IControlView* widget = panel != nullptr ? panel->FindWidget(id, 9999) : nullptr;
        // QueryInterface adds the reference, so the caller has to put the result in an
        // InterfacePtr, which releases it.
        return widget != nullptr
                   ? static_cast<ITextControlData*>(widget->QueryInterface(IID_ITEXTCONTROLDATA))
                   : nullptr;
    }

private:
    bool IsOn(const WidgetID& id)
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<ITriStateControlData> state(
            panel != nullptr ? panel->FindWidget(id, 9999) : nullptr, UseDefaultIID());
        // A mixed state counts as on; a missing widget or panel reads as off.
        return state != nullptr && state->GetState() != ITriStateControlData::kUnselected;
    }

    void ConfirmOptions()
    {
        // The base closes the dialog when OK was accepted; a refused field keeps it open.
        InterfacePtr<IDialog> dialog(this, UseDefaultIID());
        if (dialog != nullptr && dialog->IsOpen())
            return;
        InterfacePtr<ITextControlData> family(QueryTextControlData(kKxBarsUIFontFamilyWidgetID));
        InterfacePtr<ITextControlData> style(QueryTextControlData(kKxBarsUIFontStyleWidgetID));
        InterfacePtr<ITextControlData> width(QueryTextControlData(kKxBarsUIBarWidthWidgetID));
        if (family == nullptr || style == nullptr || width == nullptr)
            return;
        // Parsed into a local, so that BarReductionInProcens is assigned together with the other
        // options and only from text that was accepted.
        int32 percent = BarReductionInProcens;
        if (!ParseBarWidth(width->GetString(), percent))
            return; // validation refused it already
        // No early return follows from here on: all eight globals are set before SaveBarsPrefs,
        // which takes no arguments, is called.
        FontName = family->GetString();
        FontStyleName = style->GetString();
        PlaceText = IsOn(kKxBarsUIPlaceTextWidgetID);
        PlaceTextLeft = IsOn(kKxBarsUIPlaceTextLeftWidgetID);
        PlaceTextRight = IsOn(kKxBarsUIPlaceTextRightWidgetID);
        AddOn = IsOn(kKxBarsUIAddOnWidgetID);
        // Chooses the add-on's length, 2 digits instead of 5, and has an effect in TestDigits only
        // while AddOn is on.
        AddOn2 = IsOn(kKxBarsUIAddOn2WidgetID);
        BarReductionInProcens = percent;
        // When saving fails, the globals keep the new values, so the running session uses them
        // although the file was not written.
        if (!SaveBarsPrefs())
        {
            PMString message("The barcode options could not be saved to ");
            message.Append(BarsPrefsPath());
            message.Append(".");
            CAlert::InformationAlert(message);
        }
    }

    void RefillStyles()
    {
        InterfacePtr<IDialogController> dialogController(this, UseDefaultIID());
        // QueryListControlDataInterface is called on CDialogController, so the interface pointer
        // is cast to that class; a controller of another class leaves the pop-ups alone.
        auto* controller = dynamic_cast<CDialogController*>(dialogController.get());
        if (controller == nullptr)
            return;
        InterfacePtr<IStringListControlData> families(
            controller->QueryListControlDataInterface(kKxBarsUIFontFamilyWidgetID));
        InterfacePtr<IDropDownListController> familyChoice(families, UseDefaultIID());
        InterfacePtr<IStringListControlData> styles(
            controller->QueryListControlDataInterface(kKxBarsUIFontStyleWidgetID));
        InterfacePtr<IDropDownListController> styleChoice(styles, UseDefaultIID());
        // Nil families give a nil familyChoice, so this covers both. styleChoice may be nil: the
        // list is then filled, but no style is selected.
        if (familyChoice == nullptr || styles == nullptr)
            return;
        // Cleared without redraw or notification, so observers do not react to the list while it
        // is empty. Since this comes before the family is looked up, a family that is not found
        // leaves no styles of the previous one.
        styles->Clear(kFalse, kFalse);
        InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
        // The entry's position serves as the font manager's family index, so the family pop-up
        // must keep that order; sorting it or adding an entry at the top would fetch another
        // family's styles.
        InterfacePtr<IFontFamily> family(
            fontMgr != nullptr ? fontMgr->QueryFontFamily(familyChoice->GetSelected()) : nullptr);
        if (family == nullptr)
            return;
        AppendFamilyStyles(*family, *styles, PMString());
        // The style chosen for the previous family is not carried over: the first of the new list
        // is selected, with notification.
        if (styleChoice != nullptr)
            styleChoice->Select(0, kTrue, kTrue);
    }
};

CREATE_PMINTERFACE(KxBarsUIDlgObserver, kKxBarsUIDlgObserverImpl)
