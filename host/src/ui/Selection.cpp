// The active selection (ISelectionManager), its concrete layout and text selections, and the
// selection utilities that reach it.

#include "ui/Selection.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ISelectionManager.h"
#include "ISubject.h"
#include "ITextModel.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <array>
#include <map>

namespace kx {

namespace {

// Tell() makes one on the stack for a single notification, so an observer must not keep a pointer
// to it.
class SelectionMessage final : public ISelectionMessage {
public:
    SelectionMessage(MessageType type, const ISelectionManager* manager) : m_type(type), m_manager(manager) {}
    MessageType GetMessageType() const override { return m_type; }
    const ISelectionManager* GetSelectionManager() const override { return m_manager; }

private:
    MessageType m_type;
    const ISelectionManager* m_manager;
};

bool Exists(IDataBase* dataBase, UID uid)
{
    return dataBase != nullptr && dataBase->GetClass(uid) != kInvalidClass;
}

// A selection never covers the story's closing character.
RangeData ClipToStory(const ITextModel& story, const RangeData& range)
{
    // A story of length 12 has last = 11, so a range of 5 to 12 becomes 5 to 11. The lower bound
    // of 0 keeps the limits of std::clamp in order for a length of 0.
    const TextIndex last = std::max(story.TotalLength() - 1, int32(0));
    return RangeData(std::clamp(range.Start(), int32(0), last), std::clamp(range.End(), int32(0), last), range.GetLean());
}

// The page items of `items` that still exist.
UIDList Living(const UIDList& items)
{
    UIDList living(items.GetDataBase());
    for (UID uid : items)
        if (Exists(items.GetDataBase(), uid) && !living.Contains(uid))
            living.Append(uid);
    return living;
}

class LayoutTarget : public CPMUnknown<ILayoutTarget>, public LayoutSelectionData {
public:
    using CPMUnknown::CPMUnknown;
    // The filters are ignored. Deleted items are sifted out at each call while m_items stays as
    // set, so nobody has to tell this object about a deletion.
    UIDList GetUIDList(StandoffSelectionFilter, LockedSelectionFilter) const override { return Living(m_items); }
    IDataBase* GetDataBase() const override { return m_items.GetDataBase(); }
    void SetItems(const UIDList& items) override { m_items = items; }

private:
    UIDList m_items;
};

// The text target of a text selection.
class SelectionTextTarget : public CPMUnknown<ITextTarget>, public InsertionPointAttributes {
public:
    using CPMUnknown::CPMUnknown;
    // Any new focus, even in the same story, drops the attributes of the last deletion; those kept
    // for emptied stories in m_emptied remain.
    void SetTextFocus(const UIDRef& story, const RangeData& range, int32) override
    {
        m_story = story;
        m_range = range;
        m_deleted.reset();
    }
    void KeepDeletedAttributes(std::shared_ptr<const CharRun> attributes, int32 storyLength) override
    {
        // Kept until a later deletion empties the story again: text typed there and undone
        // leaves it as this deletion left it.
        if (attributes != nullptr && storyLength == kEmptyStoryLength)
            m_emptied[Key(m_story)] = attributes;
        // Replaces the last deletion's attributes even when null is passed, while the entry for an
        // emptied story stays.
        m_deleted = std::move(attributes);
        m_lengthAfterDeletion = storyLength;
    }
    std::shared_ptr<const CharRun> DeletedAttributes(int32 storyLength) const override
    {
        // The length shows whether the story is still as the deletion left it: if 20 characters
        // remained and one has been typed since, 21 does not match. The second lookup then helps
        // only if the story is empty.
        if (m_deleted != nullptr && storyLength == m_lengthAfterDeletion)
            return m_deleted;
        const auto emptied = m_emptied.find(Key(m_story));
        return storyLength == kEmptyStoryLength && emptied != m_emptied.end() ? emptied->second
                                                                              : nullptr;
    }
    void ForgetStoriesIn(const IDataBase* dataBase) override
    {
        // The keys hold plain database pointers, so they must go with the database; another one
        // created later at the same address would otherwise find them.
        std::erase_if(m_emptied, [dataBase](const auto& kept) { return kept.first.first == dataBase; });
    }
    // An empty story reference makes HasTextFocus() false, and with it all queries below answer
    // with empty values.
    void ClearTextFocus() override { SetTextFocus(UIDRef(), RangeData(), 1); }
    // Checked at each call, so deleting the story ends the focus without any message to this
    // object.
    bool16 HasTextFocus() const override { return Exists(m_story.GetDataBase(), m_story.GetUID()); }
    UIDRef GetTextModelRef() const override { return HasTextFocus() ? m_story : UIDRef(); }
    ITextModel* QueryTextModel() const override
    {
        return HasTextFocus() ? static_cast<ITextModel*>(m_story.Instantiate(IID_ITEXTMODEL)) : nullptr;
    }
    RangeData GetRange() const override
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        // Clipped when read, not when set, because the story may have shrunk since: a stored range
        // of 8 to 12 reads as 4 to 4 once the length is 5.
        return story != nullptr ? ClipToStory(*story, m_range) : RangeData();
    }
    InDesign::TextRange GetTextRange() const override
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        // The story stays alive while its document is open; the range borrows it.
        return story != nullptr ? InDesign::TextRange(story.get(), ClipToStory(*story, m_range))
                                : InDesign::TextRange();
    }

private:
    UIDRef m_story;
    RangeData m_range;
    // A story holding nothing but its final paragraph mark.
    static constexpr int32 kEmptyStoryLength = 1;

    std::shared_ptr<const CharRun> m_deleted;
    int32 m_lengthAfterDeletion = 0;
    // The stories the person's deletion emptied, with the attributes of what it deleted.
    using StoryKey = std::pair<const IDataBase*, UID>;
    // A UID is unique only within its database, so both together identify a story.
    static StoryKey Key(const UIDRef& story) { return {story.GetDataBase(), story.GetUID()}; }
    std::map<StoryKey, std::shared_ptr<const CharRun>> m_emptied;
};

// The front layout window's document; nil when no document has a window.
IDataBase* FrontWindowDataBase()
{
    Utils<ILayoutUIUtils> layout;
    IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
    return front != nullptr ? ::GetDataBase(front) : nullptr;
}

// The active selection is the selection of the front layout window's document. Each other
// document keeps the selection its window had (or that was made in it while behind), which
// becomes the active one when its window comes to the front. With no window open, the selection
// is that of the document last selected in.
class SelectionManager : public CPMUnknown<ISelectionManager>, public WindowSelections
{
public:
    using CPMUnknown::CPMUnknown;

    void SelectPageItems(const UIDList& items) override
    {
        IDataBase* dataBase = items.GetDataBase();
        // A list without a database clears the selection to None; one with a database but no
        // living items is an empty layout selection.
        Held chosen{dataBase != nullptr ? Kind::Layout : Kind::None, Living(items), {}, {}};
        if (IsBehind(dataBase))
        {
            // The shown selection does not change, so nothing is updated or announced;
            // ShowFrontWindow() picks this up when the document comes to the front.
            m_behind[dataBase] = std::move(chosen);
            return;
        }
        // Set before Show(), which uses it for the empty item list, and before Tell(), whose
        // observers may ask for the database.
        m_dataBase = dataBase;
        m_shown = std::move(chosen);
        Show();
        Tell(ISelectionMessage::kSelectionChanged);
    }

    void SelectTextRange(const UIDRef& story, int32 start, int32 end) override
    {
        // A story that no longer exists clears the shown selection instead of leaving a text focus
        // on nothing.
        if (!Exists(story.GetDataBase(), story.GetUID())) {
            DeselectAll();
            return;
        }
        Held chosen{Kind::Text, UIDList(story.GetDataBase()), story, RangeData(start, end)};
        if (IsBehind(story.GetDataBase()))
        {
            m_behind[story.GetDataBase()] = std::move(chosen);
            return;
        }
        m_dataBase = story.GetDataBase();
        m_shown = std::move(chosen);
        Show();
        Tell(ISelectionMessage::kSelectionChanged);
    }

    void DeselectAll() override
    {
        // With nothing selected, observers are not told of a change that did not happen.
        if (!HasLayoutSelection() && !HasTextSelection())
            return;
        // The kind is Layout with no items, not None, so GetDataBase() still names the document
        // and there is still one concrete selection.
        m_shown = Held{Kind::Layout, UIDList(m_dataBase), {}, {}};
        Show();
        Tell(ISelectionMessage::kSelectionChanged);
    }

    bool16 HasLayoutSelection() const override
    {
        // Asks the target rather than m_shown.items, because the target leaves out items deleted
        // since they were selected.
        InterfacePtr<ILayoutTarget> target(m_layout, IID_ILAYOUTTARGET);
        return m_shown.kind == Kind::Layout && target != nullptr && !target->GetUIDList().IsEmpty();
    }
    bool16 HasTextSelection() const override { return m_shown.kind == Kind::Text; }
    IDataBase* GetDataBase() const override
    {
        return m_shown.kind == Kind::None ? nullptr : m_dataBase;
    }

    int32 GetConcreteSelectionCount() const override { return m_shown.kind == Kind::None ? 0 : 1; }
    IPMUnknown* QueryConcreteSelection(int32 index) const override
    {
        if (index != 0 || m_shown.kind == Kind::None)
            return nullptr;
        // The member keeps its own reference; the one added below belongs to the caller.
        IPMUnknown* concrete = m_shown.kind == Kind::Layout ? m_layout.get() : m_text.get();
        if (concrete != nullptr)
            concrete->AddRef();
        return concrete;
    }

    // Removes the database from all three places that refer to it: the selections kept for
    // documents behind, the attributes of emptied stories, and the shown selection.
    void ForgetDataBase(const IDataBase* dataBase) override
    {
        if (dataBase == nullptr)
            return;
        m_behind.erase(dataBase);
        InterfacePtr<ITextTarget> text(m_text, IID_ITEXTTARGET);
        // The cast reaches the host-side interface of the text target and gives null when no text
        // selection has been created yet.
        if (auto* insertionPoint = dynamic_cast<InsertionPointAttributes*>(text.get()))
            insertionPoint->ForgetStoriesIn(dataBase);
        if (dataBase != m_dataBase)
            return;
        // Noted before the reset. It tests the kind alone, so an empty layout selection is
        // announced as well: its database is going away.
        const bool hadSelection = m_shown.kind != Kind::None;
        // Cleared before Show(), so that the concrete selections are not given the forgotten
        // database again.
        m_dataBase = nullptr;
        m_shown = Held{};
        Show();
        if (hadSelection)
            Tell(ISelectionMessage::kSelectionChanged);
    }

    void ShowFrontWindow() override
    {
        IDataBase* front = FrontWindowDataBase();
        // With no window open the last selection stays as it is, and a front document already
        // shown needs no switch.
        if (front == nullptr || front == m_dataBase)
            return;
        // Must be asked before m_shown is moved from, since both questions read it.
        const bool hadSelection = HasLayoutSelection() || HasTextSelection();
        // Stored under the old database, so m_dataBase may change only after this.
        if (m_dataBase != nullptr && m_shown.kind != Kind::None)
            m_behind[m_dataBase] = std::move(m_shown);
        m_shown = Held{};
        // A selection kept for the new front document is taken out of the map; without one the
        // document starts with None.
        if (auto kept = m_behind.find(front); kept != m_behind.end())
        {
            m_shown = std::move(kept->second);
            m_behind.erase(kept);
        }
        m_dataBase = front;
        Show();
        // Switching between two documents with nothing selected is not announced; a selection on
        // either side is.
        if (hadSelection || HasLayoutSelection() || HasTextSelection())
            Tell(ISelectionMessage::kSelectionChanged);
    }

private:
    enum class Kind { None, Layout, Text };

    // What one document's selection holds.
    struct Held
    {
        Kind kind = Kind::None;
        // Used when the kind is Layout; `story` and `range` below are used when it is Text.
        UIDList items;
        UIDRef story;
        RangeData range;
    };

    // A selection made in a document other than the front window's stays that document's.
    static bool IsBehind(IDataBase* dataBase)
    {
        // Without a front window no document counts as behind, so a selection made then is shown
        // at once.
        IDataBase* front = FrontWindowDataBase();
        return dataBase != nullptr && front != nullptr && dataBase != front;
    }

    // The concrete selections take what the front document's selection holds.
    void Show()
    {
        // Both targets are set each time, the one not in use to empty, so a former selection does
        // not linger in it when the kind changes. Items are checked again because a kept selection
        // may be old.
        if (LayoutSelectionData* layout = Layout())
            layout->SetItems(m_shown.kind == Kind::Layout ? Living(m_shown.items)
                                                          : UIDList(m_dataBase));
        if (ITextTarget* text = Text())
        {
            if (m_shown.kind == Kind::Text)
                text->SetTextFocus(m_shown.story, m_shown.range, 1);
            else
                text->ClearTextFocus();
        }
    }

    // Creates the layout selection object on first use; the member takes over its reference. The
    // returned pointer is borrowed and is null if the object could not be made.
    LayoutSelectionData* Layout()
    {
        if (m_layout == nullptr)
            m_layout.reset(CreateObject(kLayoutSelectionBoss, IID_IUNKNOWN));
        InterfacePtr<ILayoutTarget> target(m_layout, IID_ILAYOUTTARGET);
        return dynamic_cast<LayoutSelectionData*>(target.get());
    }
    ITextTarget* Text()
    {
        if (m_text == nullptr)
            m_text.reset(CreateObject(kTextSelectionBoss, IID_IUNKNOWN));
        InterfacePtr<ITextTarget> target(m_text, IID_ITEXTTARGET);
        return target.get(); // the object keeps it alive
    }

    void Tell(ISelectionMessage::MessageType type)
    {
        // The subject is another interface of the same boss, as kAbstractSelection sets up;
        // without it the change goes unannounced.
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (subject == nullptr)
            return;
        // The message lives only until Change() returns, so observers have to read it during the
        // call.
        SelectionMessage message(type, this);
        subject->Change(type == ISelectionMessage::kSelectionChanged ? kSelectionChangedMessage
                                                                     : kSelectionAttributeChangedMessage,
            IID_ISELECTIONMANAGER, &message);
    }

    IDataBase* m_dataBase = nullptr; // the document whose selection is shown
    Held m_shown;
    // Keyed by plain pointers that own nothing, so ForgetDataBase() has to be called for a
    // database that goes away.
    std::map<const IDataBase*, Held> m_behind; // the selections of the other documents
    InterfacePtr<IPMUnknown> m_layout;
    InterfacePtr<IPMUnknown> m_text;
};

// Holds the one active selection manager, made on first request and kept as long as this object
// lives.
class SelectionUtils : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ISelectionManager* GetActiveSelection() override
    {
        if (m_active == nullptr)
            m_active.reset(CreateObject2<ISelectionManager>(kAbstractSelectionBoss));
        // Borrowed: m_active keeps the reference, so the caller does not release it.
        return m_active.get();
    }
    IPMUnknown* QuerySuite(const PMIID& suiteIID, ISelectionManager* manager) override
    {
        // A null manager stands for the active selection. The interface returned carries a
        // reference that the caller must release.
        if (manager == nullptr)
            manager = GetActiveSelection();
        return manager != nullptr ? manager->QueryInterface(suiteIID) : nullptr;
    }

private:
    InterfacePtr<ISelectionManager> m_active;
};

constexpr std::array kSelectionFactories = {
    MakeFactory<SelectionManager>(kSelectionManagerImpl),
    MakeFactory<SelectionUtils>(kSelectionUtilsImpl),
    MakeFactory<LayoutTarget>(kLayoutTargetImpl),
    MakeFactory<SelectionTextTarget>(kSelectionTextTargetImpl),
};

// The manager and its subject share one boss so that Tell() can find the subject through `this`.
constexpr InterfaceEntry kAbstractSelection[] = {
    {IID_ISELECTIONMANAGER, kSelectionManagerImpl},
    {IID_ISUBJECT, kCSubjectImpl},
};
constexpr InterfaceEntry kLayoutSelection[] = {{IID_ILAYOUTTARGET, kLayoutTargetImpl}};
constexpr InterfaceEntry kTextSelection[] = {{IID_ITEXTTARGET, kSelectionTextTargetImpl}};

constexpr ClassDescription kSelectionClasses[] = {
    {kAbstractSelectionBoss, kInvalidClass, kAbstractSelection, "kAbstractSelectionBoss"},
    {kLayoutSelectionBoss, kInvalidClass, kLayoutSelection, "kLayoutSelectionBoss"},
    {kTextSelectionBoss, kInvalidClass, kTextSelection, "kTextSelectionBoss"},
};

constexpr InterfaceEntry kSelectionUtilsAddIns[] = {{IID_ISELECTIONUTILS, kSelectionUtilsImpl}};
constexpr AddInDescription kSelectionAddIns[] = {{kUtilsBoss, kSelectionUtilsAddIns}};

const HostModuleRegistration selectionRegistration{{kSelectionFactories, kSelectionClasses, kSelectionAddIns}};

} // namespace

void ForgetSelectionIn(const IDataBase* dataBase)
{
    InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(IID_ISELECTIONUTILS)));
    if (utils != nullptr)
        if (ISelectionManager* active = utils->GetActiveSelection())
            active->ForgetDataBase(dataBase);
}

void ShowSelectionOfFrontWindow()
{
    InterfacePtr<ISelectionUtils> utils(
        static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(IID_ISELECTIONUTILS)));
    ISelectionManager* active = utils != nullptr ? utils->GetActiveSelection() : nullptr;
    // ShowFrontWindow() belongs to WindowSelections, not to ISelectionManager, hence the cast; a
    // null manager gives null and nothing happens.
    if (auto* windows = dynamic_cast<WindowSelections*>(active))
        windows->ShowFrontWindow();
}

} // namespace kx
