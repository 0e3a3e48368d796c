#pragma once
// IDialogMgr: makes dialogs from the plug-ins' view resources (on the application object).
//
//   InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
//   InterfacePtr<IDialogMgr> dialogMgr(app, UseDefaultIID());
//   RsrcSpec spec(LocaleSetting::GetLocale(), kMyPluginID, kViewRsrcType, kMyDialogRsrcID);  // or
//   without the locale IDialog* dialog = dialogMgr->CreateNewDialog(spec, IDialog::kMovableModal);
//   if (dialog) dialog->Open();    // modal: returns when the dialog is closed

#include "IDialog.h"
#include "RsrcSpec.h"

class IDialogMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGMGR;

    // A new dialog (new controller and observer objects each time), not yet open; the manager
    // owns it (borrowed: do not release). nil when the resource or its classes are missing.
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec,
                                     IDialog::DialogType type = IDialog::kMovableModal,
                                     bool16 isResizable = kTrue,
                                     bool16 defaultPosition = kTrue) = 0;
    // The open dialog whose own widget is `widgetId` (the last opened first; borrowed), nil when
    // none is open.
    virtual IDialog* GetDialogByWidgetID(const WidgetID& widgetId) const = 0;
    virtual int32 GetNumOpenDialogs() const = 0;
};
