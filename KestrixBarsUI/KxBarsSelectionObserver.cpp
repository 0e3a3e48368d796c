// The observer of the active selection on the barcode dialog's digits field: on each change of
// the selection it shows the digits of a selected barcode (and the suite loads its options), or
// empties the field.
#include "ActiveSelectionObserver.h"
#include "IKxbarSuite.h"
#include "ITextControlData.h"
#include "ImplementationFactory.h"
#include "KxBarsSelection.h"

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

protected:
    void HandleSelectionChanged(const ISelectionMessage*) override
    {
        PMString description;
        GetSelectionDescription(description);
        DisplaySelectionDescription(description);
    }
};

CREATE_PMINTERFACE(KxBarsSelectionObserver, kKxBarsSelectionObserverImpl)
