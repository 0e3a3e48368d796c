// The observer of the active selection on the barcode dialog's digits field: when the dialog
// opens and on each change of the selection it shows the digits and options of a selected
// barcode (the suite loads its options), or empties the field.
#include "ActiveSelectionObserver.h"
#include "IKxbarSuite.h"
#include "ITextControlData.h"
#include "ImplementationFactory.h"
#include "KxBarsDialogWidgets.h"
#include "KxBarsSelection.h"
#include "KxBarsShownOptions.h"

PMString PreviousSelected;

class KxBarsSelectionObserver : public ActiveSelectionObserver
{
public:
    explicit KxBarsSelectionObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}

    void GetSelectionDescription(PMString& description)
    {
        Utils<ISelectionUtils> utils;
        InterfacePtr<IKxbarSuite> suite(utils ? utils->QuerySuite<IKxbarSuite>() : nullptr);
        if (suite != nullptr)
            suite->GetSelectionDescription(description);
    }

    void DisplaySelectionDescription(const PMString& description)
    {
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        if (text == nullptr)
            return;
        // Set first: the digits field's observer, told of the text at once, must see that these
        // digits come from the selection and not rebuild the barcode just selected.
        PreviousSelected = description;
        text->SetString(description, kTrue, kTrue, kTrue);
    }

    // Attached as the dialog opens, after its options were read: a barcode selected before
    // is shown as one selected now.
    void AutoAttach() override
    {
        ActiveSelectionObserver::AutoAttach();
        HandleSelectionChanged(nullptr);
    }

protected:
    void HandleSelectionChanged(const ISelectionMessage*) override
    {
        // The saved copy of the options that a selected barcode lends is what the dialog
        // shows; the barcode's own options are shown while it is selected.
        InterfacePtr<IPanelControlData> panel = QueryOpenBarsDialogPanel();
        TakeShownOptions(panel);
        PMString description;
        GetSelectionDescription(description);
        if (!description.IsEmpty())
            ShowOptions(panel);
        DisplaySelectionDescription(description);
    }
};

CREATE_PMINTERFACE(KxBarsSelectionObserver, kKxBarsSelectionObserverImpl)
