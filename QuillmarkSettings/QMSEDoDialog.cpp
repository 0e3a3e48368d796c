#include "QMSEDoDialog.h"

#include "CAlert.h"
#include "IApplication.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "LocaleSetting.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEID.h"
#include "RsrcSpec.h"

IDialog* CreateQMSEDialog(int rsrcID)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDialogMgr> dialogs(application, UseDefaultIID());
    if (dialogs == nullptr)
        return nullptr;
    const RsrcSpec spec(LocaleSetting::GetLocale(), kQMSEPluginID, kViewRsrcType, rsrcID);
    return dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
}

void DoDialog(int rsrcID)
{
    IDialog* dialog = CreateQMSEDialog(rsrcID);
    if (dialog == nullptr)
        return;
    // Titled with the product whose settings file the dialog works on: with none named yet
    // (the menu's dialog before the palette opened one), the suite's.
    InterfacePtr<IWindow> window(dialog, UseDefaultIID());
    if (window != nullptr)
        window->SetTitle(PrefsForPlugIn.empty() ? PMString("Kestrix Suite") : PrefsForPlugIn);
    dialog->Open();
}

void ShowProblem(const PMString& message)
{
    CAlert::WarningAlert(message);
}
