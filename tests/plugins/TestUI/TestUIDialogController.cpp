// The dialog's controller: shows the last applied name, refuses an empty name, and applies the
// name, the number and the check box.

#include "CDialogController.h"
#include "TestUIHelpers.h"

class TestUIDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext*) override
    {
        // Only the name is carried over from the last apply. The number and the check box are not
        // set here, so their first values come from the dialog's resource.
        SetTextControlData(kTestUIDialogNameWidgetID, PMString(TestUIValue("name")));
        TestUILog("dialog initialize");
    }

    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        TestUILog("dialog validate");
        // Returning a widget's ID refuses the input and points to that field; kDefaultWidgetId
        // means that the fields are accepted.
        return GetTextControlData(kTestUIDialogNameWidgetID).IsEmpty() ? kTestUIDialogNameWidgetID
                                                                       : kDefaultWidgetId;
    }

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        TestUIValue("name") = GetTextControlData(kTestUIDialogNameWidgetID).GrabCString();
        PMString number;
        // The field is read as a number and formatted again, so the stored text may differ from
        // what was typed.
        number.AppendNumber(GetTextValue(kTestUIDialogNumberWidgetID));
        TestUIValue("number") = number.GrabCString();
        TestUIValue("checked") =
            GetTriStateControlData(kTestUIDialogCheckWidgetID) == ITriStateControlData::kSelected
                ? "yes"
                : "no";
        TestUILog("dialog apply");
    }
};

CREATE_PMINTERFACE(TestUIDialogController, kTestUIDialogControllerImpl)
