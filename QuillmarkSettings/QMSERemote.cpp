// IQMSERemote: the settings dialog for another plug-in.
#include "CPMUnknown.h"
#include "IQMSERemote.h"
#include "ImplementationFactory.h"
#include "QMSEDoDialog.h"
#include "QMSEGetSetPrefs.h"

class QMSERemote : public CPMUnknown<IQMSERemote>
{
public:
    using CPMUnknown::CPMUnknown;

    void ShowPrefsDialog(PMString product) override
    {
        // Set before the dialog opens, because SetPrefToUI compares it with "Quillmark" when it
        // decides which script fields to show.
        PrefsForPlugIn = product;
        DoDialog(kQMSESettingsDialogRsrcID);
    }
};

CREATE_PMINTERFACE(QMSERemote, kQMSERemoteImpl)
