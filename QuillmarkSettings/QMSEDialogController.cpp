// The settings dialog's controller: opens on the product file's selected setting, lays the
// dialog out for the installed products, checks and stores the setting on OK.
#include "CAlert.h"
#include "CDialogController.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "QMSEDoDialog.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEID.h"
#include "QMSEMaintainDropList.h"
#include "QMSEPeerIDs.h"
#include "QMSESetPrefToUI.h"

class QMSEDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        GetSelectedSetting(PrefsForPlugIn, SelectedSettings, SyncPrefs);
        GetPrefSettings(SelectedSettings, PrefsForPlugIn);
        SetPrefToUI(panel, SelectedSettings, SyncPrefs);
        if (IsInstalled(kKxUIMainBoss, IID_IKXUIMAIN) &&
            IsInstalled(kKXPaletteRedrawBoss, IID_IKXPALETTEREDRAW))
            return;
        if (IControlView* connection = FindDialogWidget(kQMSEConnectionWidgetID))
            connection->Enable();
        const bool suite = PrefsForPlugIn == PMString("Kestrix Suite");
        for (const WidgetID& widget : {kQMSEBaseListFieldWidgetID, kQMSEBaseListFieldLabelWidgetID})
            if (IControlView* view = FindDialogWidget(widget))
                view->Show(!suite);
        for (const WidgetID& widget : {kQMSEInDesignTemplatePathWidgetID,
                                       kQMSEInDesignTemplatePathLabelWidgetID,
                                       kQMSEInDesignTemplatePathButtonWidgetID})
            if (IControlView* view = FindDialogWidget(widget))
                view->Show(suite);
    }

    // The setting must have a name and values that a database settings string can hold.
    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        const ScopedSettingsModel unchanged; // the model takes the dialog's values on OK only
        PMString name;
        bool sync = SyncPrefs;
        GetPrefFromUI(panel, name, sync);
        // The drop-down's first entry is what it shows while no setting is chosen.
        if (name == PMString("Select a base setting"))
            name.clear();
        if (const PMString problem = SettingNameProblem(name); !problem.empty())
        {
            ShowProblem(problem);
            return kQMSESettingWidgetID;
        }
        if (const PMString problem = SettingsProblem(name); !problem.empty())
        {
            ShowProblem(problem);
            return kQMSEPortNumberWidgetID;
        }
        // A file base that is not there yet may be meant: the user decides.
        if (const PMString problem = FileBaseProblem();
            !problem.empty() &&
            CAlert::ModalAlert(problem + PMString(" Save the setting all the same?"), "Save",
                               "Cancel", "", 2, 2) != 1)
            return kQMSEFileBaseWidgetID;
        return kDefaultWidgetId;
    }

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        GetPrefFromUI(panel, SelectedSettings, SyncPrefs);
        if (!SavePrefs(PrefsForPlugIn, SelectedSettings))
            ShowProblem("The project settings file could not be written.");
    }
};

CREATE_PMINTERFACE(QMSEDialogController, kQMSEDialogControllerImpl)

// The new-setting dialog: its name field becomes NewBaseName on OK.
class QMSENewBaseDialogController : public CDialogController
{
public:
    using CDialogController::CDialogController;

    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        NewBaseName = GetTextControlData(kQMSENewBaseNameWidgetID);
    }
};

CREATE_PMINTERFACE(QMSENewBaseDialogController, kQMSENewBaseDialogControllerImpl)
