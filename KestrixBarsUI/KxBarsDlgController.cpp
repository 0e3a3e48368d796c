// The barcode dialog's controller: fills the option widgets (font pop-ups, text and add-on
// switches, bar width) from the options file each time the dialog opens, and refuses OK for a
// bar width the engine cannot draw.
#include "CAlert.h"
#include "CDialogController.h"
#include "IDropDownListController.h"
#include "IFontMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxBarsFontLists.h"
#include "KxBarsPrefs.h"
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
        FillFontPopups();
        setTriState(kKxBarsUIPlaceTextWidgetID, TriStateOf(PlaceText));
        setTriState(kKxBarsUIPlaceTextLeftWidgetID, TriStateOf(PlaceTextLeft));
        setTriState(kKxBarsUIPlaceTextRightWidgetID, TriStateOf(PlaceTextRight));
        setTriState(kKxBarsUIAddOnWidgetID, TriStateOf(AddOn));
        setTriState(kKxBarsUIAddOn2WidgetID, TriStateOf(AddOn2));
        setTriState(kKxBarsUIAddOn5WidgetID, TriStateOf(!AddOn2));
        PMString width;
        width.AppendNumber(BarReductionInProcens);
        width.Append("%");
        SetTextControlData(kKxBarsUIBarWidthWidgetID, width, nullptr, kTrue, kTrue);
    }

    WidgetID ValidateDialogFields(IActiveContext* context) override
    {
        const WidgetID base = CDialogController::ValidateDialogFields(context);
        if (base != kDefaultWidgetId)
            return base;
        int32 percent = 0;
        if (!ParseBarWidth(GetTextControlData(kKxBarsUIBarWidthWidgetID), percent))
        {
            CAlert::InformationAlert("The bar width must be a whole number from 1 to 100 %.");
            return kKxBarsUIBarWidthWidgetID;
        }
        return kDefaultWidgetId;
    }

    // Confirmation is handled by the dialog observer.
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

    void setTriState(const WidgetID& id, ITriStateControlData::TriState state)
    {
        SetTriStateControlData(id, state, nullptr, kTrue, kTrue);
    }

private:
    static ITriStateControlData::TriState TriStateOf(bool on)
    {
        return on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
    }

    void FillFontPopups()
    {
        InterfacePtr<IStringListControlData> families(
            QueryListControlDataInterface(kKxBarsUIFontFamilyWidgetID));
        InterfacePtr<IStringListControlData> styles(
            QueryListControlDataInterface(kKxBarsUIFontStyleWidgetID));
        InterfacePtr<IDropDownListController> familyChoice(families, UseDefaultIID());
        InterfacePtr<IDropDownListController> styleChoice(styles, UseDefaultIID());
        if (families != nullptr)
            families->Clear(kFalse, kFalse);
        if (styles != nullptr)
            styles->Clear(kFalse, kFalse);
        InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
        if (fontMgr == nullptr || families == nullptr || familyChoice == nullptr)
            return;
        int32 familyIndex = 0;
        for (int32 i = 0; i < fontMgr->GetNumFontFamilies(); ++i)
        {
            InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(i));
            const PMString name = family != nullptr ? family->GetFamilyName() : PMString();
            families->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
            if (name == FontName)
                familyIndex = i;
        }
        familyChoice->Select(familyIndex, kTrue, kTrue);
        InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(familyIndex));
        if (family == nullptr || styles == nullptr || styleChoice == nullptr)
            return;
        // An observer told of the family choice may have filled the styles already.
        styles->Clear(kFalse, kFalse);
        const int32 styleIndex = AppendFamilyStyles(*family, *styles, FontStyleName);
        styleChoice->Select(styleIndex, kTrue, kTrue);
    }
};

CREATE_PMINTERFACE(KxBarsUIDlgController, kKxBarsUIDlgControllerImpl)
