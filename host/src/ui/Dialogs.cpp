// Dialogs: the dialog manager, the dialog object, and the controller and observer bases.

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IDialog.h"
#include "IDialogMgr.h"

#include "CreateObject.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "IWidgetParent.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "ui/Responders.h"
#include "ui/UIImplementations.h"
#include "ui/WidgetBuilder.h"

#include <cstdio>
#include <vector>

namespace kx
{

namespace
{

InterfacePtr<IActiveContext> MakeContext()
{
    return InterfacePtr<IActiveContext>(CreateObject2<IActiveContext>(kActiveContextBoss));
}

// The dialog's window: only its title, which the dialog record takes when the dialog opens.
class CWindow : public CPMUnknown<IWindow>
{
public:
    using CPMUnknown::CPMUnknown;
    void SetTitle(const PMString& title) override { m_title = title; }
    PMString GetTitle() const override { return m_title; }

private:
    PMString m_title;
};

// A dialog goes through Setup, Open and Close, and may be opened again after closing. m_open
// guards both transitions, so a nested Open or a second Close returns at once. The window,
// controller and view are other interfaces on the same object and are queried when needed; a
// missing window or controller is tolerated.
class CDialog : public CPMUnknown<IDialog>
{
public:
    using CPMUnknown::CPMUnknown;

    // Only the address of the view is kept, so the resource must outlive the dialog. The window
    // title set here is a default: Open reads it back from the window, so a caller can change it
    // in between.
    void Setup(const ViewResource& view, PluginID pluginID, DialogType type)
    {
        m_view = &view;
        m_pluginID = pluginID;
        m_type = type;
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (window != nullptr)
            window->SetTitle(PMString(std::string(view.root.text)));
    }

    // For a modal dialog the whole exchange happens inside this call, and the dialog is closed
    // again when it returns normally. A modeless dialog is still open on return and waits for a
    // later Close. Without a prior Setup nothing happens.
    void Open(IPMUnknown*, bool16) override
    {
        if (m_open || m_view == nullptr)
            return;
        // Keep the dialog alive while it is open, whatever its observers do.
        InterfacePtr<IDialog> self(this, IID_IDIALOG);
        // This is set before any controller or observer code runs, so that a nested Open is
        // refused and CDialogObserver::Update, which ignores closed dialogs, accepts the buttons.
        m_open = true;
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        const std::string title = window != nullptr ? window->GetTitle().GetUTF8String()
                                                    : std::string(m_view->root.text);
        // The record starts with the outcome Open; the returned value is kept so that Close can
        // complete the same record.
        m_record = RecordDialogOpened(DialogRecord{m_pluginID, m_view->rsrcID,
                                                   m_view->root.widgetID, title,
                                                   IsModal() != kFalse, DialogOutcome::Open});
        // Fields are filled before AttachObservers, so the observers attached there are not yet
        // listening while the initial values are set.
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        if (controller != nullptr)
        {
            InterfacePtr<IActiveContext> context = MakeContext();
            // A controller that throws does not stop the dialog: it goes on opening with whatever
            // fields were set before the exception.
            try
            {
                controller->InitializeFields(context);
            }
            catch (...)
            {
                std::fprintf(stderr,
                             "pagehost: a dialog controller failed to initialise its fields\n");
            }
        }
        AttachObservers(GetDialogPanel(), m_view->root);
        if (!IsModal())
            return;
        // AnswerDialog may lead to Close through the dialog observer. If the dialog is still open
        // afterwards it is cancelled, so that a modal dialog does not stay open past this call.
        AnswerDialog(*this);
        if (m_open)
            Cancel();
    }

    // Closing does not touch the fields; the observer and Cancel call ResetFields or ApplyFields
    // themselves before they come here.
    void Close() override
    {
        if (!m_open)
            return;
        // Holds a reference for the rest of the function, because detaching observers could
        // otherwise release the last one while members are still in use.
        InterfacePtr<IDialog> self(this, IID_IDIALOG);
        // Cleared before the observers are detached, so a Close triggered from there returns at
        // once and the record is completed only once.
        m_open = false;
        DetachObservers(GetDialogPanel(), m_view->root);
        RecordDialogClosed(m_record, m_outcome);
        // Back to the default, so that a dialog once ended by OK and opened again is not recorded
        // as OK when it is merely closed.
        m_outcome = DialogOutcome::Cancel;
    }

    bool16 IsOpen() const override { return m_open; }
    DialogType GetDialogType() const override { return m_type; }
    // Every type other than kModeless counts as modal, which decides whether Open waits for an
    // answer.
    bool16 IsModal() const override { return m_type != kModeless ? kTrue : kFalse; }

    IControlView* GetDialogPanel() const override
    {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        return view.get(); // borrowed: the dialog object holds its view
    }

    // How the next Close ends the dialog (the dialog observer's OK sets it).
    void SetOutcome(DialogOutcome outcome) { m_outcome = outcome; }

private:
    // Does for an unanswered modal dialog what the Cancel button does in the observer: the
    // controller resets its fields, then the dialog closes with the outcome Cancel.
    void Cancel()
    {
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        if (controller != nullptr)
        {
            InterfacePtr<IActiveContext> context = MakeContext();
            // An exception from ResetFields is dropped, because Close still has to run to detach
            // the observers and complete the record.
            try
            {
                controller->ResetFields(context);
            }
            catch (...)
            {
            }
        }
        m_outcome = DialogOutcome::Cancel;
        Close();
    }

    const ViewResource* m_view = nullptr;
    PluginID m_pluginID;
    DialogType m_type = kMovableModal;
    bool16 m_open = kFalse;
    // Ties this opening to its entry in the dialog record; it has meaning only between Open and
    // Close.
    std::size_t m_record = 0;
    DialogOutcome m_outcome = DialogOutcome::Cancel;
};

// The manager holds one reference to each dialog it made, open or closed, until PurgeClosed or
// CloseAll drops it. Pointers handed out by CreateNewDialog and GetDialogByWidgetID are borrowed
// from that list.
class DialogMgr : public CPMUnknown<IDialogMgr>
{
public:
    using CPMUnknown::CPMUnknown;
    ~DialogMgr() override { CloseAll(); }

    // Builds the dialog without opening it. Null comes back when the spec is not a view resource,
    // when no such view is found, or when the root widget's object does not carry a CDialog.
    IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type, bool16,
                             bool16) override
    {
        if (spec.type != kViewRsrcType)
            return nullptr;
        const ViewResource* view = FindViewResource(spec.pluginID, spec.rsrcID);
        if (view == nullptr)
            return nullptr;
        InterfacePtr<IControlView> root(BuildWidget(view->root, spec.pluginID));
        InterfacePtr<IDialog> dialog(root, IID_IDIALOG);
        // Setup is not part of IDialog, so the concrete type is needed.
        auto* made = dynamic_cast<CDialog*>(dialog.get());
        if (made == nullptr)
            return nullptr;
        made->Setup(*view, spec.pluginID, type);
        // The list takes over the reference; made stays valid after the move because the object
        // itself does not move.
        m_dialogs.push_back(std::move(dialog));
        return made;
    }

    // Searches from the most recently created dialog back and skips closed ones. If two open
    // dialogs share a widget ID, the one created later is returned.
    IDialog* GetDialogByWidgetID(const WidgetID& widgetId) const override
    {
        for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
        {
            IControlView* panel = (*it)->GetDialogPanel();
            if ((*it)->IsOpen() && panel != nullptr && panel->GetWidgetID() == widgetId)
                return it->get();
        }
        return nullptr;
    }

    int32 GetNumOpenDialogs() const override
    {
        // Closed dialogs stay in the list until they are purged, so its size would count too many.
        int32 count = 0;
        for (const InterfacePtr<IDialog>& dialog : m_dialogs)
            count += dialog->IsOpen() ? 1 : 0;
        return count;
    }

    // Forgets the closed dialogs (called where no dialog code is running).
    void PurgeClosed()
    {
        // A dialog that was created but not yet opened is also not open, so it is dropped here as
        // well, and a pointer to it from CreateNewDialog may then dangle.
        std::erase_if(m_dialogs,
                      [](const InterfacePtr<IDialog>& dialog) { return !dialog->IsOpen(); });
    }

    void CloseAll()
    {
        // Newest first, as nested dialogs close.
        for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
            (*it)->Close();
        // The references are dropped only after every dialog has been closed. Close does nothing
        // for those that were not open.
        m_dialogs.clear();
    }

private:
    std::vector<InterfacePtr<IDialog>> m_dialogs;
};

// Prefers a panel on the part's own object and otherwise takes the nearest ancestor that has one.
// QueryParentFor returns a counted reference, which reset takes over without adding another.
// Callers must keep the returned pointer while they use the raw one.
InterfacePtr<IPanelControlData> DialogPanelOf(const IPMUnknown* part)
{
    InterfacePtr<IPanelControlData> panel(part, IID_IPANELCONTROLDATA);
    if (panel == nullptr)
    {
        InterfacePtr<IWidgetParent> parent(part, IID_IWIDGETPARENT);
        if (parent != nullptr)
            panel.reset(
                static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA)));
    }
    return panel;
}

// The dialog that a controller or observer belongs to: its own object, or the nearest dialog
// above the widget that carries it.
InterfacePtr<IDialog> DialogOf(const IPMUnknown* part)
{
    InterfacePtr<IDialog> dialog(part, IID_IDIALOG);
    if (dialog == nullptr)
    {
        InterfacePtr<IWidgetParent> parent(part, IID_IWIDGETPARENT);
        if (parent != nullptr)
            dialog.reset(static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)));
    }
    return dialog;
}

} // namespace

// The cast yields null for a null pointer or another implementation of IDialogMgr, and the call
// then does nothing.
void PurgeClosedDialogs(IDialogMgr* dialogMgr)
{
    if (auto* mgr = dynamic_cast<DialogMgr*>(dialogMgr))
        mgr->PurgeClosed();
}

void CloseAllDialogs(IDialogMgr* dialogMgr)
{
    if (auto* mgr = dynamic_cast<DialogMgr*>(dialogMgr))
        mgr->CloseAll();
}

const ImplementationFactory kDialogFactory = MakeFactory<CDialog>(kCDialogImpl);
const ImplementationFactory kDialogObserverFactory =
    MakeFactory<CDialogObserver>(kCDialogObserverImpl);
const ImplementationFactory kDialogMgrFactory = MakeFactory<DialogMgr>(kDialogMgrImpl);
const ImplementationFactory kWindowFactory = MakeFactory<CWindow>(kCWindowImpl);

} // namespace kx

// ---- CDialogController
// ---------------------------------------------------------------------------

IControlView* CDialogController::FindDialogWidget(const WidgetID& widgetId,
                                                  IPanelControlData* panel) const
{
    // Declared outside the branch so that the reference to the panel lasts until the search below
    // is finished.
    InterfacePtr<IPanelControlData> own;
    if (panel == nullptr)
    {
        own = kx::DialogPanelOf(this);
        panel = own.get();
    }
    // The full depth finds widgets inside nested panels too, the shallowest first. The widget
    // returned is borrowed from its panel.
    return panel != nullptr ? panel->FindWidget(widgetId, kMaxInt32) : nullptr;
}

void CDialogController::SetTextControlData(const WidgetID& widgetId, const PMString& text,
                                           IPanelControlData* panel, bool16 invalidate,
                                           bool16 notifyOfChange)
{
    // A widget without text data is skipped silently, as in the other setters here, so a wrong ID
    // shows up only as a field that does not change.
    InterfacePtr<ITextControlData> data(FindDialogWidget(widgetId, panel), IID_ITEXTCONTROLDATA);
    if (data != nullptr)
        data->SetString(text, invalidate, notifyOfChange);
}

// An empty result can mean an empty field or no text data at all; the caller cannot tell them
// apart.
PMString CDialogController::GetTextControlData(const WidgetID& widgetId,
                                               IPanelControlData* panel) const
{
    InterfacePtr<ITextControlData> data(FindDialogWidget(widgetId, panel), IID_ITEXTCONTROLDATA);
    return data != nullptr ? data->GetString() : PMString();
}

void CDialogController::SetTextValue(const WidgetID& widgetId, const PMReal& value,
                                     IPanelControlData* panel, bool16 invalidate,
                                     bool16 notifyOfChange)
{
    InterfacePtr<ITextValue> data(FindDialogWidget(widgetId, panel), IID_ITEXTVALUE);
    if (data != nullptr)
        data->SetTextFromValue(value, invalidate, notifyOfChange);
}

// Without a value interface the result is 0 and error is set to kTrue. A caller that passes a null
// error cannot tell this from a field that holds 0.
PMReal CDialogController::GetTextValue(const WidgetID& widgetId, bool16* error,
                                       IPanelControlData* panel) const
{
    InterfacePtr<ITextValue> data(FindDialogWidget(widgetId, panel), IID_ITEXTVALUE);
    if (data == nullptr)
    {
        if (error != nullptr)
            *error = kTrue;
        return 0;
    }
    return data->GetTextAsValue(error);
}

void CDialogController::SetTriStateControlData(const WidgetID& widgetId,
                                               ITriStateControlData::TriState state,
                                               IPanelControlData* panel, bool16 invalidate,
                                               bool16 notifyOfChange)
{
    InterfacePtr<ITriStateControlData> data(FindDialogWidget(widgetId, panel),
                                            IID_ITRISTATECONTROLDATA);
    if (data != nullptr)
        data->SetState(state, invalidate, notifyOfChange);
}

void CDialogController::SetTriStateControlData(const WidgetID& widgetId, bool16 selected,
                                               IPanelControlData* panel, bool16 invalidate,
                                               bool16 notifyOfChange)
{
    SetTriStateControlData(
        widgetId, selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
        panel, invalidate, notifyOfChange);
}

// A widget without tri-state data reads as unselected.
ITriStateControlData::TriState
CDialogController::GetTriStateControlData(const WidgetID& widgetId, IPanelControlData* panel) const
{
    InterfacePtr<ITriStateControlData> data(FindDialogWidget(widgetId, panel),
                                            IID_ITRISTATECONTROLDATA);
    return data != nullptr ? data->GetState() : ITriStateControlData::kUnselected;
}

// Unlike FindDialogWidget, this hands on the reference taken by QueryInterface, so the caller must
// release the result.
IStringListControlData*
CDialogController::QueryListControlDataInterface(const WidgetID& widgetId) const
{
    IControlView* widget = FindDialogWidget(widgetId);
    return widget != nullptr ? static_cast<IStringListControlData*>(
                                   widget->QueryInterface(IID_ISTRINGLISTCONTROLDATA))
                             : nullptr;
}

// ---- CDialogObserver
// -----------------------------------------------------------------------------

void CDialogObserver::AttachToWidget(const WidgetID& widgetId, const PMIID& protocol,
                                     IPanelControlData* panel)
{
    InterfacePtr<IPanelControlData> own;
    if (panel == nullptr)
    {
        own = kx::DialogPanelOf(this);
        panel = own.get();
    }
    if (panel != nullptr)
        AttachTo(panel->FindWidget(widgetId, kMaxInt32), protocol);
}

void CDialogObserver::DetachFromWidget(const WidgetID& widgetId, const PMIID& protocol,
                                       IPanelControlData* panel)
{
    InterfacePtr<IPanelControlData> own;
    if (panel == nullptr)
    {
        own = kx::DialogPanelOf(this);
        panel = own.get();
    }
    if (panel != nullptr)
        DetachFrom(panel->FindWidget(widgetId, kMaxInt32), protocol);
}

// These two widgets and this protocol are what Update filters for. AutoDetach must name the same
// pairs, or an attachment is left behind.
void CDialogObserver::AutoAttach()
{
    AttachToWidget(kOKButtonWidgetID, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kCancelButton_WidgetID, IID_ITRISTATECONTROLDATA);
}

void CDialogObserver::AutoDetach()
{
    DetachFromWidget(kOKButtonWidgetID, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kCancelButton_WidgetID, IID_ITRISTATECONTROLDATA);
}

// Turns a press of OK or Cancel into the end of the dialog. OK validates, applies, sets the
// outcome and closes; Cancel resets the fields and closes. Changes from other widgets, other
// messages and other protocols are ignored.
void CDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                             void*)
{
    if (theChange != kTrueStateMessage || protocol != IID_ITRISTATECONTROLDATA)
        return;
    InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
    if (view == nullptr)
        return;
    const WidgetID widgetId = view->GetWidgetID();
    if (widgetId != kOKButtonWidgetID && widgetId != kCancelButton_WidgetID)
        return;
    InterfacePtr<IDialog> dialog = kx::DialogOf(this);
    // A press that arrives once the dialog is closed is ignored, so the controller is not asked to
    // apply or reset fields again.
    if (dialog == nullptr || !dialog->IsOpen())
        return;
    InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
    InterfacePtr<IActiveContext> context = kx::MakeContext();
    // SetOutcome exists only on CDialog; a dialog of another implementation is closed without it.
    auto* own = dynamic_cast<kx::CDialog*>(dialog.get());
    if (widgetId == kOKButtonWidgetID)
    {
        if (controller != nullptr)
        {
            // kDefaultWidgetId is the controller's answer for fields that are all accepted; any
            // other ID means a rejection, and nothing has been applied at that point.
            if (controller->ValidateFields(context) != kDefaultWidgetId)
                return; // a field was rejected: the dialog stays open
            controller->ApplyFields(context, widgetId);
        }
        // Set only after ApplyFields has returned: if that throws, the outcome is still Cancel and
        // the dialog still open.
        if (own != nullptr)
            own->SetOutcome(kx::DialogOutcome::OK);
    }
    else
    {
        if (controller != nullptr)
            controller->ResetFields(context);
        if (own != nullptr)
            own->SetOutcome(kx::DialogOutcome::Cancel);
    }
    // Close comes last because it reads the outcome set above and detaches the observers. The
    // local dialog pointer keeps the dialog alive until this function returns.
    dialog->Close();
}
