#pragma once
// IDialog: an open or closed dialog (on the dialog's object, beside its panel, controller and
// observer). The host is headless: opening a modal dialog hands it to the dialog responder
// (a test or script fills its widgets and presses OK or Cancel) and returns when it is closed.
// A dialog no responder closes is cancelled.

#include "BaseTypes.h"
#include "IPMUnknown.h"

#include "IControlView.h"

class IDialog : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOG;

    enum DialogType
    {
        kModeless = 0,
        kMovableModal = 1,
        kModal = 2
    };

    // Initialises the fields (controller), attaches the observers, and for a modal dialog runs
    // the responder and returns when the dialog is closed. Opening an open dialog does nothing.
    virtual void Open(IPMUnknown* parent = nullptr, bool16 selectDefaultWidget = kTrue) = 0;
    // Detaches the observers. The dialog object lives on (its widgets stay readable) until the
    // dialog manager forgets it at the next dialog creation or at shut-down.
    virtual void Close() = 0;
    virtual bool16 IsOpen() const = 0;
    virtual DialogType GetDialogType() const = 0;
    virtual bool16 IsModal() const = 0;
    // The dialog's own view (borrowed).
    virtual IControlView* GetDialogPanel() const = 0;
};
