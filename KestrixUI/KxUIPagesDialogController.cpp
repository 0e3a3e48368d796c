/*
 * Asks for a number of pages and appends that many empty entries to the shared PageList.
 * Validation and appending both go through PagesCountProblem, so a count refused with a message
 * can never reach the list. The changed list is not redrawn here; AddPagesByDialog does that after
 * the dialog.
 */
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

PMString PagesCountProblem(const PMString& countText)
{
    bool16 error = kFalse;
    const int32 count = countText.GetAsNumber(&error);
    // Text that is no number, 0 and negative counts share this message; kMaxPagesAtOnce itself is
    // still accepted.
    if (error || count <= 0)
        return "Please type the number of pages to add: a whole number from 1 to 9999.";
    if (count > kMaxPagesAtOnce)
        return "No more than 9999 pages can be added at once.";
    return PMString();
}

int32 AppendEmptyPages(PMString& pageList, const PMString& countText)
{
    if (!PagesCountProblem(countText).empty())
        return 0;
    const int32 count = countText.GetAsNumber();
    // Without this, the first new CR would only close an open last entry: "A" plus 3 pages would
    // give 3 entries instead of 4.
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
        const PMString problem =
            field != nullptr ? PagesCountProblem(field->GetString()) : PMString();
        if (!problem.empty())
        {
            CAlert::InformationAlert(problem);
            // Returning the field's widget ID marks it as the failing one and keeps the dialog
            // open; kDefaultWidgetId lets it proceed.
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
        // QueryInterface adds a reference, which the callers' InterfacePtr takes over and
        // releases.
        return view != nullptr
                   ? static_cast<ITextControlData*>(view->QueryInterface(IID_ITEXTCONTROLDATA))
                   : nullptr;
    }
};

CREATE_PMINTERFACE(KxUIPagesDialogController, kKxUIPagesDialogControllerImpl)
