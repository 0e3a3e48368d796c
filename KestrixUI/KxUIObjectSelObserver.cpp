// The palette's observer of the active selection: each new selection loads the first selected
// page item's object settings into the frame-setting widgets (whatever the palette's mode).
#include "ActiveSelectionObserver.h"
#include "ImplementationFactory.h"
#include "KxUIFrameSettings.h"
#include "KxUIID.h"

class KxUIObjectSelObserver : public ActiveSelectionObserver
{
public:
    explicit KxUIObjectSelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER)
    {
    }

    void DisplaySelectionDescription(const PMString&) { LoadSelectedItemSettings(); }

protected:
    void HandleSelectionChanged(const ISelectionMessage*) override
    {
        DisplaySelectionDescription(PMString());
    }
};

CREATE_PMINTERFACE(KxUIObjectSelObserver, kKxUIObjectSelObserverImpl)
