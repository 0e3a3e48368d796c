// The plug-in's menu actions: the About alert and the settings dialog.
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "CAlert.h"
#include "CActionComponent.h"
#include "IDialog.h"
#include "QMSEDoDialog.h"
#include "QMSEID.h"

class QMSEActionComponent : public CActionComponent
{
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override
    {
        if (action == kQMSEAboutActionID)
            CAlert::ModalAlert("QuillmarkSettings 1.0\rConnection settings of the Kestrix suite "
                               "and Quillmark.\r\xC2\xA9 Dorvel",
                               "OK", "", "", 1, 1);
        else if (action == kQMSEDialogActionID)
        {
            // The window keeps the resource's title, "Connection Settings"; the product stays as
            // it was.
            if (IDialog* dialog = CreateQMSEDialog(kQMSESettingsDialogRsrcID))
                dialog->Open();
        }
    }
};

CREATE_PMINTERFACE(QMSEActionComponent, kQMSEActionComponentImpl)
