#pragma once
// CDialogObserver: base of a dialog's observer. Its AutoAttach attaches to the OK and Cancel
// buttons (kOKButtonWidgetID, kCancelButton_WidgetID); its Update closes the dialog on them: OK
// validates and applies the fields (a rejected field keeps the dialog open), Cancel resets them.
// A plug-in's observer calls the base in AutoAttach, AutoDetach and Update.

#include "CObserver.h"

class IPanelControlData;

class CDialogObserver : public CObserver
{
public:
    explicit CDialogObserver(IPMUnknown* boss, const PMIID& observerIID = IID_IOBSERVER)
        : CObserver(boss, observerIID)
    {
    }

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                void* changedBy) override;

protected:
    // Attaches to / detaches from the dialog's widget `widgetId` (searched through every level of
    // `panel`, the dialog's own panel when nil) for `protocol`.
    void AttachToWidget(const WidgetID& widgetId, const PMIID& protocol,
                        IPanelControlData* panel = nullptr);
    void DetachFromWidget(const WidgetID& widgetId, const PMIID& protocol,
                          IPanelControlData* panel = nullptr);
};
