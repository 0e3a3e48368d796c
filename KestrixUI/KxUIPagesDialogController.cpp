#include "KxUIPagesDialogController.h"

#include "CAlert.h"
#include "CDialogController.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "KxUIPageList.h"

int32 AppendEmptyPages(PMString& pageList, const PMString& countText)
{
    bool16 error = kFalse;
    const int32 count = countText.GetAsNumber(&error);
    if (error || count <= 0 || count > kMaxPagesAtOnce)
        return 0;
    pageList = ClosedPageList(pageList);
    pageList.Append(PMString(std::string(static_cast<size_t>(count), '\r').c_str()));
    return count;
}

class KxUIPagesDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        InterfacePtr<ITextControlData> field(QueryTextControlData(kKxUIPagesCountWidgetID));
        if (field != nullptr && field->GetString().GetAsNumber() > kMaxPagesAtOnce)
        {
            CAlert::InformationAlert("No more than 9999 pages can be added at once.");
            return kKxUIPagesCountWidgetID;
        }
        return kDefaultWidgetId;
    }

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        InterfacePtr<ITextControlData> field(QueryTextControlData(kKxUIPagesCountWidgetID));
        if (field != nullptr)
            AppendEmptyPages(PageList, field->GetString());
    }

    // The text data of the dialog's widget, owned by the caller; nil when missing.
    ITextControlData* QueryTextControlData(const WidgetID& widget) const
    {
        IControlView* view = FindDialogWidget(widget);
        return view != nullptr
                   ? static_cast<ITextControlData*>(view->QueryInterface(IID_ITEXTCONTROLDATA))
                   : nullptr;
    }
};

CREATE_PMINTERFACE(KxUIPagesDialogController, kKxUIPagesDialogControllerImpl)
