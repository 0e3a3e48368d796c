// The plug-in's menu actions: the About alert, the two help pages and the barcode dialog.
#include "CActionComponent.h"
#include "CAlert.h"
#include "DorvelWebHost.h"
#include "IApplication.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxBarsUIID.h"
#include "LocaleSetting.h"
#include "OpenURL.h"

// Holds no state of its own: DoAction compares the identifier with the known ones in turn, and one
// that matches none does nothing.
class KxBarsUIActionComponent : public CActionComponent
{
public:
    using CActionComponent::CActionComponent;
    ~KxBarsUIActionComponent() override = default;

    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override
    {
        // Two separate menu entries lead to the same alert.
        if (actionID == kKxBarsUIAboutActionID || actionID == kKxBarsUIAboutMenuActionID)
            DoAbout();
        else if (actionID == kKxBarsUIDialogActionID)
            DoDialog();
        else if (actionID == kKxBarsUIFAQActionID)
            OpenURLInDefaultBrowser(DorvelWebPage("faq.php?jobID=KXBC"));
        else if (actionID == kKxBarsUIManualActionID)
            OpenURLInDefaultBrowser(DorvelWebPage("manual.php?lang=UK&jobID=KXBC&task=LIST"));
    }

    void DoAbout()
    {
        PMString message("KestrixBarsUI for CS5\nBarcodes by Dorvel\n");
        // The message ends in a line break, so the host stands on a line of its own.
        message.Append(kDorvelWebHost);
        CAlert::ModalAlert(message, "OK", "", "", 1, 0, 1);
    }

    void DoDialog()
    {
        // A missing session, application or dialog manager passes on as a null pointer, so the
        // single test of dialogMgr covers all three. QueryApplication hands over a reference,
        // which the InterfacePtr releases.
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                                  : nullptr);
        InterfacePtr<IDialogMgr> dialogMgr(application, UseDefaultIID());
        if (dialogMgr == nullptr)
            return;
        // The locale is part of the key, so the resource system can pick the dialog that suits the
        // user interface language.
        const RsrcSpec spec(LocaleSetting::GetLocale(), kKxBarsUIPluginID, kViewRsrcType,
                            kKxBarsUIDialogRsrcID);
        IDialog* dialog = dialogMgr->CreateNewDialog(spec, IDialog::kMovableModal, kTrue, kTrue);
        if (dialog != nullptr)
            dialog->Open(nullptr);
    }
};

// Registers the class's factory under the implementation identifier by which the plug-in's
// resources refer to it; the two must agree.
CREATE_PMINTERFACE(KxBarsUIActionComponent, kKxBarsUIActionComponentImpl)
