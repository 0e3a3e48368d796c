// The data of the host's widgets: texts, numbers, tri-states, on/off, drop-down lists, string
// lists. Each change with notification tells the widget's subject before it returns.

#include "CPMUnknown.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "IStringListData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "ui/UIImplementations.h"

#include <vector>

namespace kx
{

namespace
{

// Sends the change through the subject on the same object as the data, with no extra change data.
// The protocol names the interface that observers have to listen on. An object without a subject
// changes silently.
void Notify(const IPMUnknown* widget, const ClassID& change, const PMIID& protocol)
{
    InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
    if (subject != nullptr)
        subject->Change(change, protocol, nullptr);
}

// Invalidates the view on the same object as the data; an object that has no view is left alone.
void Redraw(const IPMUnknown* widget)
{
    InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
    if (view != nullptr)
        view->Invalidate();
}

class CTextControlData : public CPMUnknown<ITextControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    // The text is stored before anything is notified, so an observer that calls GetString during
    // the change reads the new text. Equal text is not filtered out: setting the same string again
    // notifies again. The last parameter is ignored.
    void SetString(const PMString& text, bool16 invalidate, bool16 notifyOfChange, bool16) override
    {
        m_text = text;
        if (invalidate)
            Redraw(this);
        if (notifyOfChange)
            Notify(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    }
    PMString GetString() const override { return m_text; }

private:
    PMString m_text;
};

// Holds no number of its own. Both directions go through the text interface of the same widget, so
// the text stays the only source of the value.
class CTextValue : public CPMUnknown<ITextValue>
{
public:
    using CPMUnknown::CPMUnknown;

    // A widget without text yields 0 and sets the error flag, if the caller passed one; otherwise
    // the string conversion reports through the same flag.
    PMReal GetTextAsValue(bool16* error) const override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        if (text == nullptr)
        {
            if (error != nullptr)
                *error = kTrue;
            return 0;
        }
        return text->GetString().GetAsDouble(error);
    }

    void SetTextFromValue(const PMReal& value, bool16 invalidate, bool16 notifyOfChange) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        if (text == nullptr)
            return;
        PMString number;
        number.AppendNumber(value);
        // Going through SetString means observers get the notification of the widget's text. On an
        // editable drop-down, a number that equals an entry therefore chooses that entry.
        text->SetString(number, invalidate, notifyOfChange);
    }
};

class CTriStateControlData : public CPMUnknown<ITriStateControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    void SetState(TriState state, bool16 invalidate, bool16 notifyOfChange) override
    {
        m_state = state;
        if (invalidate)
            Redraw(this);
        // Only kSelected sends the true message. The third state sends the same message as
        // kUnselected, so an observer that has to tell them apart must ask GetState.
        if (notifyOfChange)
            Notify(this, state == kSelected ? kTrueStateMessage : kFalseStateMessage,
                   IID_ITRISTATECONTROLDATA);
    }
    TriState GetState() const override { return m_state; }

protected:
    void SetStateOnly(TriState state) { m_state = state; }

private:
    TriState m_state = kUnselected;
};

// A radio button: selecting it clears the other radio buttons of its parent panel (its cluster),
// with the same notification flags.
class CRadioButtonControlData : public CTriStateControlData
{
public:
    using CTriStateControlData::CTriStateControlData;

    void SetState(TriState state, bool16 invalidate, bool16 notifyOfChange) override
    {
        // The siblings are cleared before this button's own state is stored, so when its own
        // notification goes out, the other radio buttons in the cluster have already been told to
        // deselect. With A selected and B being chosen, A is deselected first, and for that moment
        // B does not yet read as selected.
        if (state == kSelected)
            ClearSiblings(invalidate, notifyOfChange);
        CTriStateControlData::SetState(state, invalidate, notifyOfChange);
    }

private:
    void ClearSiblings(bool16 invalidate, bool16 notifyOfChange)
    {
        InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
        // A button without a parent, or whose parent is no panel, has no cluster; it is then
        // selected without clearing anything.
        InterfacePtr<IPanelControlData> cluster(parent != nullptr ? parent->GetParent() : nullptr,
                                                IID_IPANELCONTROLDATA);
        if (cluster == nullptr)
            return;
        InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
        // The length is read again on each pass, because a notified observer may change the
        // panel's children while the loop runs.
        for (int32 i = 0; i < cluster->Length(); ++i)
        {
            IControlView* sibling = cluster->GetWidget(i);
            // Without this skip, selecting a button that is already selected would first deselect
            // it.
            if (sibling == self.get())
                continue;
            InterfacePtr<ITriStateControlData> other(sibling, IID_ITRISTATECONTROLDATA);
            // Only selected siblings are touched, so those already clear send no notification. The
            // cast limits the clearing to radio buttons: a selected check box in the same panel
            // keeps its state.
            if (other != nullptr && other->IsSelected() &&
                dynamic_cast<CRadioButtonControlData*>(other.get()) != nullptr)
                other->Deselect(invalidate, notifyOfChange);
        }
    }
};

class CBooleanControlData : public CPMUnknown<IBooleanControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(bool16 on, bool16 invalidate, bool16 notifyOfChange) override
    {
        // Any non-zero input is stored as kTrue, so callers may compare GetBool with kTrue
        // directly.
        m_on = on ? kTrue : kFalse;
        if (invalidate)
            Redraw(this);
        if (notifyOfChange)
            Notify(this, m_on ? kTrueStateMessage : kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
    }
    bool16 GetBool() const override { return m_on; }

private:
    bool16 m_on = kFalse;
};

class CDropDownListController;
// Declared early because the controller and the list both call it, while its body needs the
// complete CEditableDropDownText, which is defined further down.
void ForgetTypedText(const IPMUnknown* widget);

// An ordered list of entries in which duplicates are allowed. It also works on a widget without a
// drop-down controller; where the host's controller is present, every insertion, removal and
// clearing is passed on to it so that its selected index stays valid.
class CStringListControlData : public CPMUnknown<IStringListControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    void AddString(const PMString& text, int32 atIndex, bool16 invalidate,
                   bool16 notifyOfChange) override;
    void RemoveString(int32 index, bool16 invalidate, bool16 notifyOfChange) override;
    void Clear(bool16 invalidate, bool16 notifyOfChange) override;
    int32 Length() const override { return int32(m_entries.size()); }
    PMString GetString(int32 index) const override
    {
        // An index outside the list gives an empty string. CDropDownText::GetString relies on
        // this, as it passes on the selected index even when nothing is selected.
        return index >= 0 && std::size_t(index) < m_entries.size() ? m_entries[std::size_t(index)]
                                                                   : PMString();
    }
    int32 GetIndex(const PMString& text) const override
    {
        // The first equal entry wins, so a later duplicate can be chosen by index but not by text.
        // The -1 for no match can go straight to Select, which takes it as no selection.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i] == text)
                return int32(i);
        return -1;
    }

private:
    // Called last by each change, after the selection has been adjusted, so observers find the
    // list and the selected index in agreement.
    void Changed(bool16 invalidate, bool16 notifyOfChange)
    {
        if (invalidate)
            Redraw(this);
        if (notifyOfChange)
            Notify(this, kListDataChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    // Keeps the drop-down's choice on the same entry, or clears it when that entry went.
    void EntryInserted(int32 index);
    void EntryRemoved(int32 index);

    std::vector<PMString> m_entries;
};

// Keeps only an index; the entries belong to the string list on the same widget. The index is
// either kNoSelection or a position in that list, which is why the list must report its changes
// through EntryInserted, EntryRemoved and Cleared.
class CDropDownListController : public CPMUnknown<IDropDownListController>
{
public:
    using CPMUnknown::CPMUnknown;

    void Select(int32 index, bool16 invalidate, bool16 notifyOfChange) override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        const int32 length = list != nullptr ? list->Length() : 0;
        // An index outside the list becomes no selection instead of an error. With three entries,
        // 2 is kept while 3 and -1 both clear the choice; without a list the length is 0, so
        // nothing can be chosen.
        m_selected = index >= 0 && index < length ? index : kNoSelection;
        // Only a real choice drops the typed text. CEditableDropDownText clears the selection just
        // when it has typed text to show.
        if (m_selected != kNoSelection)
            ForgetTypedText(this);
        if (invalidate)
            Redraw(this);
        // The notification goes out on the string list's protocol, not on the controller's own,
        // and also when the selection did not change.
        if (notifyOfChange)
            Notify(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    void Deselect(bool16 invalidate, bool16 notifyOfChange) override
    {
        Select(kNoSelection, invalidate, notifyOfChange);
    }
    int32 GetSelected() const override { return m_selected; }
    bool16 IsSelected(int32 index) const override
    {
        // The first test keeps IsSelected(kNoSelection) false while nothing is selected.
        return index != kNoSelection && index == m_selected;
    }

    // Follows the chosen entry as it moves. With entry 2 selected, inserting at 0 or at 2 pushes
    // it to 3, while inserting at 3 leaves it at 2. No selection message is sent, since the choice
    // itself is the same.
    void EntryInserted(int32 index)
    {
        if (m_selected != kNoSelection && index <= m_selected)
            ++m_selected;
    }
    // With entry 2 selected, removing 0 moves the selection to 1, removing 2 clears it and
    // removing 4 changes nothing. As above, only the list's own notification follows.
    void EntryRemoved(int32 index)
    {
        if (index == m_selected)
            m_selected = kNoSelection;
        else if (m_selected != kNoSelection && index < m_selected)
            --m_selected;
    }
    void Cleared() { m_selected = kNoSelection; }

private:
    int32 m_selected = kNoSelection;
};

void CStringListControlData::EntryInserted(int32 index)
{
    InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
    // EntryInserted is not called through the interface but on the host's own class, so any other
    // controller implementation, or none at all, is left alone.
    if (auto* dropDown = dynamic_cast<CDropDownListController*>(controller.get()))
        dropDown->EntryInserted(index);
}

void CStringListControlData::EntryRemoved(int32 index)
{
    InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
    if (auto* dropDown = dynamic_cast<CDropDownListController*>(controller.get()))
        dropDown->EntryRemoved(index);
}

void CStringListControlData::AddString(const PMString& text, int32 atIndex, bool16 invalidate,
                                       bool16 notifyOfChange)
{
    // Every position outside the list means the end: with three entries, 7 becomes 3. This is
    // settled before EntryInserted, which needs the position really used to shift the selection
    // correctly.
    if (atIndex < 0 || std::size_t(atIndex) > m_entries.size())
        atIndex = int32(m_entries.size());
    m_entries.insert(m_entries.begin() + atIndex, text);
    EntryInserted(atIndex);
    Changed(invalidate, notifyOfChange);
}

void CStringListControlData::RemoveString(int32 index, bool16 invalidate, bool16 notifyOfChange)
{
    // An index outside the list changes nothing and sends no notification.
    if (index < 0 || std::size_t(index) >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + index);
    EntryRemoved(index);
    Changed(invalidate, notifyOfChange);
}

void CStringListControlData::Clear(bool16 invalidate, bool16 notifyOfChange)
{
    m_entries.clear();
    InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
    // Cleared() resets the index without going through Select, so the typed text has to be
    // forgotten separately below. Both happen before Changed, so an observer that reads the
    // drop-down's text gets an empty one.
    if (auto* dropDown = dynamic_cast<CDropDownListController*>(controller.get()))
        dropDown->Cleared();
    ForgetTypedText(this);
    Changed(invalidate, notifyOfChange);
}

// A drop-down's text: the chosen entry. Setting a text chooses the first entry equal to it (none
// when no entry is); the notification is the drop-down's choice.
class CDropDownText : public CPMUnknown<ITextControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    void SetString(const PMString& text, bool16 invalidate, bool16 notifyOfChange, bool16) override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
        // A text that is no entry gives index -1, which clears the selection and still notifies if
        // asked to. Without a list or a controller the call does nothing.
        if (list != nullptr && controller != nullptr)
            controller->Select(list->GetIndex(text), invalidate, notifyOfChange);
    }

    PMString GetString() const override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
        if (list == nullptr || controller == nullptr)
            return PMString();
        return list->GetString(controller->GetSelected());
    }
};

// An editable drop-down's text: the chosen entry, or the text typed when it is no entry. Setting a
// text chooses the entry equal to it (notified as the drop-down's choice), or none and keeps the
// text (notified as a text change); choosing an entry or clearing the list forgets a typed text.
class CEditableDropDownText : public CPMUnknown<ITextControlData>
{
public:
    using CPMUnknown::CPMUnknown;

    void SetString(const PMString& text, bool16 invalidate, bool16 notifyOfChange, bool16) override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
        if (list == nullptr || controller == nullptr)
            return;
        const int32 index = list->GetIndex(text);
        // Notification is held back here because m_typed is not up to date yet; it is sent below
        // once both agree. Select also comes before the assignment because choosing an entry makes
        // it call ForgetTyped on this very object.
        controller->Select(index, invalidate, kFalse);
        // With the entries "8" and "10", setting "10" selects index 1 and empties m_typed, while
        // setting "11" clears the selection and keeps "11" here.
        m_typed = index < 0 ? text : PMString();
        // Typing an entry's text chooses the entry; any other text is a text change.
        if (notifyOfChange && index >= 0)
            Notify(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
        else if (notifyOfChange)
            Notify(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    }

    PMString GetString() const override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
        if (list == nullptr || controller == nullptr)
            return PMString();
        // The chosen entry goes before the typed text. If that entry is later removed from the
        // list, the text becomes empty, since choosing it had already cleared m_typed.
        const int32 selected = controller->GetSelected();
        return selected != IDropDownListController::kNoSelection ? list->GetString(selected)
                                                                  : m_typed;
    }

    // Neither redraws nor notifies; the callers, Select and Clear, do that themselves according to
    // their flags.
    void ForgetTyped() { m_typed.clear(); }

private:
    PMString m_typed;
};

void ForgetTypedText(const IPMUnknown* widget)
{
    InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
    // The cast succeeds only for an editable drop-down, so a plain text or a fixed drop-down on
    // the widget is unaffected.
    if (auto* editable = dynamic_cast<CEditableDropDownText*>(text.get()))
        editable->ForgetTyped();
}

// Plain storage for a list of strings: unlike CStringListControlData, replacing the list neither
// redraws nor notifies.
class CStringListData : public CPMUnknown<IStringListData>
{
public:
    using CPMUnknown::CPMUnknown;
    void SetStringList(const K2Vector<PMString>& list) override { m_list = list; }
    // Returns the stored list by reference, so a caller that needs the old strings after the next
    // SetStringList must copy them.
    const K2Vector<PMString>& GetStringList() const override { return m_list; }

private:
    K2Vector<PMString> m_list;
};

} // namespace

// The classes above are local to this source, so these factories are how other code gets to create
// them, each under its implementation ID.
const ImplementationFactory kTextControlDataFactory =
    MakeFactory<CTextControlData>(kCTextControlDataImpl);
const ImplementationFactory kTextValueFactory = MakeFactory<CTextValue>(kCTextValueImpl);
const ImplementationFactory kTriStateControlDataFactory =
    MakeFactory<CTriStateControlData>(kCTriStateControlDataImpl);
const ImplementationFactory kRadioButtonControlDataFactory =
    MakeFactory<CRadioButtonControlData>(kCRadioButtonControlDataImpl);
const ImplementationFactory kBooleanControlDataFactory =
    MakeFactory<CBooleanControlData>(kCBooleanControlDataImpl);
const ImplementationFactory kStringListControlDataFactory =
    MakeFactory<CStringListControlData>(kCStringListControlDataImpl);
const ImplementationFactory kDropDownListControllerFactory =
    MakeFactory<CDropDownListController>(kCDropDownListControllerImpl);
// This and the editable variant below both implement ITextControlData. Each expects a string list
// and a drop-down controller on the same widget and gives an empty text without them.
const ImplementationFactory kDropDownTextFactory = MakeFactory<CDropDownText>(kCDropDownTextImpl);
const ImplementationFactory kEditableDropDownTextFactory =
    MakeFactory<CEditableDropDownText>(kCEditableDropDownTextImpl);
const ImplementationFactory kStringListDataFactory =
    MakeFactory<CStringListData>(kCStringListDataImpl);

} // namespace kx
