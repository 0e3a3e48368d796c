// The observers of the dialog's buttons: eight path choosers, refresh and relink. Each acts on
// its button's click (kTrueStateMessage) and keeps nothing between clicks.
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "CObserver.h"
#include "DorvelDialogHandlers.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IWidgetParent.h"
#include "QMSEDoDialog.h"
#include "QMSEID.h"
#include "QMSEMaintainDropList.h"
#include "QMSERelink.h"
#include "QMSEGetSetPrefs.h"
#include "QMSESetPrefToUI.h"

namespace
{

// The dialog's panel above the button.
InterfacePtr<IPanelControlData> DialogPanel(const IPMUnknown* button)
{
    // A missing link at any step gives a null pointer that is carried on to the result, so the
    // caller has one check to make.
    InterfacePtr<IWidgetParent> parent(button, IID_IWIDGETPARENT);
    // QueryParentFor returns an untyped pointer, hence the cast to the interface that was asked
    // for.
    InterfacePtr<IDialog> dialog(
        parent != nullptr ? static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)) : nullptr);
    return InterfacePtr<IPanelControlData>(dialog, IID_IPANELCONTROLDATA);
}

// Holds what the buttons share: listening to the button, picking out the click and finding the
// dialog's panel. A derived class supplies only Clicked and stays free of notification handling.
class ButtonObserver : public CObserver
{
public:
    using CObserver::CObserver;

    void AutoAttach() override { AttachTo(this, IID_ITRISTATECONTROLDATA); }
    // Has to name the same protocol as AutoAttach, or the observer would stay attached.
    void AutoDetach() override { DetachFrom(this, IID_ITRISTATECONTROLDATA); }
    void Update(const ClassID& change, ISubject*, const PMIID&, void*) override
    {
        // The button's return to its unpressed state is also a change; without this test one click
        // could act twice.
        if (change != kTrueStateMessage)
            return;
        InterfacePtr<IPanelControlData> panel = DialogPanel(this);
        if (panel != nullptr)
            Clicked(panel);
    }

protected:
    // Called with a panel that is not null, held by Update for the length of the call.
    virtual void Clicked(IPanelControlData* panel) = 0;
};

// A chooser puts the chosen path into its field; a cancelled chooser changes nothing.
template <uint32 target, bool folder> class PathChooserObserver : public ButtonObserver
{
public:
    using ButtonObserver::ButtonObserver;

protected:
    void Clicked(IPanelControlData* panel) override
    {
        PMString path;
        // `folder` is fixed for each instance of the template, so a given button opens one kind of
        // chooser. The path goes only into the field here; it is stored later with the other
        // values.
        if (folder)
            DorvelSelectFolder(path);
        else
            DorvelSelectFile(path, "TEXT");
        if (!path.empty())
            SetWidgetText(WidgetID(target), panel, path);
    }
};

// Stores the dialog's values under the setting shown, loads it back and shows it again.
class RefreshWidgetObserver : public ButtonObserver
{
public:
    using ButtonObserver::ButtonObserver;

protected:
    void Clicked(IPanelControlData* panel) override
    {
        // GetPrefFromUI also writes the setting's name, taken from the dialog, into
        // SelectedSettings. The name is kept and put back so that the values are stored under the
        // setting the dialog was showing.
        const PMString shown = SelectedSettings;
        GetPrefFromUI(panel, SelectedSettings, SyncPrefs);
        SelectedSettings = shown;
        // Without a chosen setting there is no name to store under, so the fields stay as typed.
        if (IsNoSettingName(SelectedSettings))
            return;
        PMString problem = SettingsProblem(SelectedSettings);
        // The file is written only if the check found nothing; either failure ends up in `problem`
        // and is reported in one place.
        if (problem.empty() && !SavePrefs(PrefsForPlugIn, SelectedSettings))
            problem = "The project settings file could not be written.";
        if (!problem.empty())
        {
            // Returning before the reload matters: loading the stored setting now would overwrite
            // the values the user still has to correct.
            ShowProblem(problem);
            return;
        }
        // Load first, then show: SetPrefToUI displays the values GetPrefSettings has just loaded.
        // It is called without SourceLists::Quiet, so this is also the point where the server is
        // asked for its lists.
        GetPrefSettings(SelectedSettings, PrefsForPlugIn);
        SetPrefToUI(panel, SelectedSettings, SyncPrefs);
    }
};

class ChangeBaseWidgetObserver : public ButtonObserver
{
public:
    using ButtonObserver::ButtonObserver;

protected:
    // Unlike refresh, nothing is stored here first; the relink is handed the panel itself.
    void Clicked(IPanelControlData* panel) override { RelinkFrontDocument(panel); }
};

using ItemFolderPathWidgetObserver = PathChooserObserver<kQMSEDesignPathWidgetID.Get(), true>;
using ImageFolderPathWidgetObserver = PathChooserObserver<kQMSEImagePathWidgetID.Get(), true>;
using FileBasePathWidgetObserver = PathChooserObserver<kQMSEFileBaseWidgetID.Get(), false>;
using WordStylingFileWidgetObserver =
    PathChooserObserver<kQMSEWordStylingFileWidgetID.Get(), false>;
using InDesignTemplatePathWidgetObserver =
    PathChooserObserver<kQMSEInDesignTemplatePathWidgetID.Get(), true>;
using ScriptFolderWidgetObserver = PathChooserObserver<kQMSEScriptPathWidgetID.Get(), true>;
using PreScriptPathWidgetObserver = PathChooserObserver<kQMSEPreScriptFileWidgetID.Get(), false>;
using PostScriptPathWidgetObserver =
    PathChooserObserver<kQMSEPostScriptFileWidgetID.Get(), false>;

} // namespace

// The aliases are needed here: the comma between the template's arguments would be taken by the
// preprocessor as separating arguments of the macro.
CREATE_PMINTERFACE(ItemFolderPathWidgetObserver, kQMSEItemFolderPathObserverImpl)
CREATE_PMINTERFACE(ImageFolderPathWidgetObserver, kQMSEImageFolderPathObserverImpl)
CREATE_PMINTERFACE(RefreshWidgetObserver, kQMSERefreshObserverImpl)
CREATE_PMINTERFACE(FileBasePathWidgetObserver, kQMSEFileBasePathObserverImpl)
CREATE_PMINTERFACE(WordStylingFileWidgetObserver, kQMSEWordStylingFileObserverImpl)
CREATE_PMINTERFACE(InDesignTemplatePathWidgetObserver, kQMSEInDesignTemplatePathObserverImpl)
CREATE_PMINTERFACE(ScriptFolderWidgetObserver, kQMSEScriptFolderObserverImpl)
CREATE_PMINTERFACE(PreScriptPathWidgetObserver, kQMSEPreScriptPathObserverImpl)
CREATE_PMINTERFACE(PostScriptPathWidgetObserver, kQMSEPostScriptPathObserverImpl)
CREATE_PMINTERFACE(ChangeBaseWidgetObserver, kQMSEChangeBaseObserverImpl)
