// The upload's menu actions: the About message, and the upload dialog once the palette has an
// item design and a template chosen.

#include "CActionComponent.h"
#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "IApplication.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IKxUIMain.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KxULID.h"

// Holds no state of its own: what the user chose is read from the palette at each upload action
// and dropped again when the action ends.
class KxULActionComponent : public CActionComponent
{
public:
    using CActionComponent::CActionComponent;

    // An action ID other than these two is ignored. The context, mouse point and widget stay
    // unnamed because neither action uses them.
    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override
    {
        if (actionID == kKxULAboutActionID)
            DoAbout();
        else if (actionID == kKxULDialogActionID)
            DoUploadAction();
    }

    static void DoAbout()
    {
        CAlert::ModalAlert(PMString("Kestrix Upload\rDesign upload for the Kestrix suite.\r"
                                    "Copyright Dorvel. All rights reserved."),
                           PMString("OK"), PMString(), PMString(), 1);
    }

    // Opens the dialog without looking at the palette's choice; that check sits in DoUploadAction,
    // so a direct caller skips it. A missing session or application passes on as null and ends at
    // the one test of `dialogMgr`.
    static void DoDialog()
    {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogMgr(app, UseDefaultIID());
        if (dialogMgr == nullptr)
            return;
        RsrcSpec spec(kKxULPluginID, kViewRsrcType, kKxULDialogRsrcID);
        IDialog* dialog = dialogMgr->CreateNewDialog(spec, IDialog::kMovableModal);
        if (dialog != nullptr)
            dialog->Open();
    }

private:
    static void DoUploadAction()
    {
        // These start values stay in place for whatever GetUploadData does not fill in, since its
        // return code is not looked at. They serve this check only: the dialog's controller asks
        // the palette again when it fills its fields.
        PMString itemDesign, templatePath, scriptFolder("[]");
        int32 rows = 1, columns = 1;
        PMReal columnGutter = 0.0, rowGutter = 0.0;
        InterfacePtr<IKxUIMain> palette(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        if (palette == nullptr)
            return;
        palette->GetUploadData(itemDesign, templatePath, rows, columns, columnGutter, rowGutter,
                               scriptFolder);
        // With nothing chosen the palette's prompt text arrives in place of a file name. The
        // comparison is with the exact wording, so a prompt reworded in the palette must be
        // changed here too.
        const PMString itemName = RemoveExtention(ExtractImageNameFromPath(itemDesign));
        const PMString templateName = RemoveExtention(ExtractImageNameFromPath(templatePath));
        if (itemName == PMString("Select an Item Design") ||
            templateName == PMString("Select an InDesign Template"))
        {
            CAlert::InformationAlert(PMString("Please select an Item and a Template"));
            return;
        }
        DoDialog();
    }
};

CREATE_PMINTERFACE(KxULActionComponent, kKxULActionComponentImpl)
