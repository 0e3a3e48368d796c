// The settings dialog's observer: switching, creating and deleting named settings, the
// connection type, the field inserter and the sync check box.
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "CAlert.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITriStateControlData.h"
#include "QMSEDoDialog.h"
#include "QMSEGetSetPrefs.h"
#include "QMSEID.h"
#include "QMSEMaintainDropList.h"
#include "QMSESetPrefToUI.h"
#include "TextExcerpt.h"

// Keeps the dialog, the shared settings model (SelectedSettings, SyncPrefs, SelectedConnection)
// and the product's settings file in step while the user works in the lists. Update sorts
// notifications by the widget they come from and hands them to a static helper. A switch of
// setting runs in a fixed order: take the fields into the model, store them under the old name,
// read the new choice, then load and show it. "New" and "Delete" are entries of the same drop-down
// and branch off in the middle of that path.
class QMSEDialogObserver : public CDialogObserver
{
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override
    {
        // The base class attaches its own widgets first; AutoDetach undoes the same set.
        CDialogObserver::AutoAttach();
        for (const WidgetID& widget : kLists)
            AttachToWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kQMSESyncPrefsWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (const WidgetID& widget : kLists)
            DetachFromWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kQMSESyncPrefsWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol,
                void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        // A change whose subject is no widget is left to the base class, which has already seen
        // it.
        if (view == nullptr || panel == nullptr)
            return;
        const WidgetID widget = view->GetWidgetID();
        // A new base name or table takes the same path as a new setting. The setting's name is
        // then unchanged, so the values are stored and loaded again under that one name.
        if (widget == kQMSESettingWidgetID || widget == kQMSEBaseNameWidgetID ||
            widget == kQMSEBaseTableWidgetID)
            SettingChanged(panel);
        else if (widget == kQMSEConnectionWidgetID)
        {
            // Laid out for the new type; its server is asked once the setting is refreshed or
            // shown again, not before the user could type one.
            SelectedConnection = WidgetText(kQMSEConnectionWidgetID, panel);
            SetPrefToUI(panel, SelectedSettings, SyncPrefs, SourceLists::Quiet);
        }
        else if (widget == kQMSEGroupFieldWidgetID)
            InsertField(panel);
        else if (widget == kQMSESyncPrefsWidgetID &&
                 (change == kTrueStateMessage || change == kFalseStateMessage))
            SyncChanged(panel, view);
    }

private:
    // Attaching and detaching both go through this list, so they can't drift apart. A drop-down
    // added here also needs its branch in Update.
    static constexpr WidgetID kLists[] = {kQMSESettingWidgetID, kQMSEBaseNameWidgetID,
                                          kQMSEBaseTableWidgetID, kQMSEConnectionWidgetID,
                                          kQMSEGroupFieldWidgetID};

    static void SettingChanged(IPanelControlData* panel)
    {
        // When the user goes from "A" to "B", the drop-down already reads "B" while the fields
        // still hold the values of "A". GetPrefFromUI would leave "B" in SelectedSettings, so "A"
        // is put back and the values are stored under it; "B" is read from the drop-down only
        // afterwards.
        const PMString old = SelectedSettings;
        GetPrefFromUI(panel, SelectedSettings, SyncPrefs);
        SelectedSettings = old;
        // The values shown are stored under the setting shown before the switch; a refusal or
        // a failed write keeps them on screen under that setting.
        if (!IsNoSettingName(old))
        {
            PMString problem = SettingsProblem(old);
            if (problem.empty() && !SavePrefs(PrefsForPlugIn, old))
                problem = "The project settings file could not be written.";
            if (!problem.empty())
            {
                ShowProblem(problem);
                // The drop-down already shows the new entry, so it is filled again with the old
                // one selected. SelectedSettings still holds the old name, and the two agree.
                FillTextInDropList(PMString(kSettingListHead) + SettingsList,
                                   kQMSESettingWidgetID, old, panel);
                return;
            }
        }
        // From here the old values are stored or there was no setting to store them under, so the
        // model may be overwritten.
        SelectedSettings = WidgetText(kQMSESettingWidgetID, panel);
        if (SelectedSettings == PMString("Select a base setting"))
            SelectedSettings.clear();
        if (SelectedSettings == PMString("New"))
            CreateSetting();
        else if (SelectedSettings == PMString("Delete"))
        {
            // Yes is button 1 and No is button 2.
            if (CAlert::ModalAlert(DeleteQuestion(old), "Yes", "No", "", 1, 2) != 2)
            {
                if (!DeletePrefsSetting(old))
                    ShowProblem("The project settings file could not be written.");
                // Cleared even if the write failed; the dialog then goes on with no setting
                // chosen.
                SelectedSettings.clear();
            }
            else
                SelectedSettings = old; // nothing deleted: stay on the setting shown
        }
        // Reached after a plain switch, "New" and "Delete" alike. An empty name, as after a
        // cancelled "New", shows the dialog with no setting chosen rather than going back to the
        // old one.
        GetPrefSettings(SelectedSettings, PrefsForPlugIn);
        SetPrefToUI(panel, SelectedSettings, SyncPrefs);
    }

    static PMString DeleteQuestion(const PMString& name)
    {
        if (name.empty())
            return "Delete Server Setting?";
        return PMString("Delete Server Setting \"" + kx::Excerpt(name.GetUTF8String()) + "\"?");
    }

    // The new-setting dialog; a cancelled dialog leaves no name, so nothing is stored. The name
    // of a stored setting replaces that setting only when the user says so.
    static void CreateSetting()
    {
        // The name is passed through this shared variable, which the new-setting dialog writes
        // only on OK. Without clearing it, a cancelled dialog would hand back the name from the
        // time before.
        NewBaseName.clear();
        DoDialog(kQMSENewBaseDialogRsrcID);
        SelectedSettings = NewBaseName;
        if (SelectedSettings.empty())
            return;
        PMString problem = SettingNameProblem(SelectedSettings);
        // The question comes only for a usable name that is already stored, and any answer but
        // Replace gives up without a message.
        if (problem.empty() && IsStoredSetting(SelectedSettings) &&
            CAlert::ModalAlert(PMString("A base setting named \"" +
                                        kx::Excerpt(SelectedSettings.GetUTF8String()) +
                                        "\" exists. Replace it by the values shown?"),
                               "Replace", "Cancel", "", 2, 2) != 1)
        {
            SelectedSettings.clear();
            return;
        }
        if (problem.empty())
            problem = SettingsProblem(SelectedSettings);
        // What is stored is the model as SettingChanged took it from the fields, so a new setting
        // starts with the values that were on screen.
        if (problem.empty() && !SavePrefs(PrefsForPlugIn, SelectedSettings))
            problem = "The project settings file could not be written.";
        if (!problem.empty())
        {
            ShowProblem(problem);
            // With the name empty, the caller doesn't go on to load a setting that was not stored.
            SelectedSettings.clear();
        }
    }

    static void InsertField(IPanelControlData* panel)
    {
        const PMString field = WidgetText(kQMSEGroupFieldWidgetID, panel);
        if (field.empty())
            return;
        PMString contents = WidgetText(kQMSEGroupContensWidgetID, panel);
        // The separator goes only between fields: picking Price in an empty box gives "[Price]",
        // and picking Name next gives "[Price]<tb>[Name]".
        contents.Append(contents.empty() ? "[" : "<tb>[");
        contents.Append(field);
        contents.Append("]");
        SetWidgetText(kQMSEGroupContensWidgetID, panel, contents);
    }

    static void SyncChanged(IPanelControlData* panel, IControlView* box)
    {
        InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
        // The state is read from the box itself; one that is neither selected nor unselected
        // leaves SyncPrefs as it was.
        if (state != nullptr && state->GetState() == ITriStateControlData::kSelected)
            SyncPrefs = true;
        else if (state != nullptr && state->GetState() == ITriStateControlData::kUnselected)
            SyncPrefs = false;
        if (!ChangeSyncPrefs(PrefsForPlugIn, SyncPrefs))
            ShowProblem("The project settings file could not be written.");
        // Done after a failed write too: the selected setting and the sync flag are both read
        // back, so the dialog shows what is stored rather than what was clicked.
        GetSelectedSetting(PrefsForPlugIn, SelectedSettings, SyncPrefs);
        GetPrefSettings(SelectedSettings, PrefsForPlugIn);
        SetPrefToUI(panel, SelectedSettings, SyncPrefs);
    }
};

CREATE_PMINTERFACE(QMSEDialogObserver, kQMSEDialogObserverImpl)
