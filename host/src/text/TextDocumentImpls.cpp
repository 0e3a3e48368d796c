// What the text model adds to documents: the story list, the document fonts and the
// text-frame defaults.

#include "CmdUtils.h"
#include "Command.h"
#include "ICommandData.h"
#include "IDocFontMgr.h"
#include "IStoryList.h"
#include "ITextFrameData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "document/LayoutModel.h"
#include "document/Persist.h"

#include <algorithm>
#include <unordered_set>

namespace kx {

namespace {

// Keeps a document's ordered story list, its font groups and its text-frame defaults as persistent
// objects. A story is added or removed by recording a StoryPlaceImage first and changing the list
// second; applying that image calls Restore and yields the opposite image, so undo and redo run
// the same code. A font group is looked up by name and, when missing, made by MakeGroup, either
// directly within a running command or through NewFontGroupCmd. Setters call PreDirty before they
// write, and the factory table at the end makes the implementations available by ID.
class StoryListImpl : public UIDListImpl<IStoryList> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetUserAccessibleStoryCount() const override { return Count(); }
    UIDRef GetNthUserAccessibleStoryUID(int32 n) const override { return Ref(n); }
    int32 GetAllTextModelCount() const override { return Count(); }
    UIDRef GetNthTextModelUID(int32 n) const override { return Ref(n); }
    // The list changes alone, a story at a time: undo keeps an image of that change, not of
    // the list (a long document's list would be copied for every story made or deleted).
    void AddStory(UID story) override
    {
        // A listed story keeps its place and records nothing for undo. A second entry would put
        // the two containers out of step, since Take erases one place in m_uids but the story's
        // sole entry in m_members.
        if (m_members.contains(story))
            return;
        // Recorded before the list changes, with "not listed" as the earlier state, so applying
        // the image takes the story out again.
        RecordChange(story, kNotListed);
        Put(story, Count());
    }
    void RemoveStory(UID story) override
    {
        // IndexFromEnd answers -1 for a story that is not listed, and Take would then erase before
        // the first element; the test has to come first.
        if (!m_members.contains(story))
            return;
        // The index is read while the story is still in the list; both the undo image and Take
        // need it.
        const int32 index = IndexFromEnd(story);
        RecordChange(story, index);
        Take(story, index);
    }
    void ReadWrite(IPMStream* stream, ImplementationID implementation)
    {
        UIDListImpl::ReadWrite(stream, implementation);
        // The set is not in the stream. It is rebuilt from the UIDs just read, or AddStory and
        // RemoveStory would judge by the members held before the read.
        if (stream->IsReading())
            m_members = std::unordered_set<UID>(m_uids.begin(), m_uids.end());
    }

    static constexpr int32 kNotListed = -1;
    // Puts the story back where it was before a change (kNotListed: out of the list) and
    // answers in `indexNow` where the change had left it; false, and nothing changed, when the
    // list does not hold what the change left.
    bool Restore(UID story, int32 indexBefore, int32& indexNow)
    {
        const bool listed = m_members.contains(story);
        // Putting a story back requires it to be absent, taking it out requires it to be present.
        // An index equal to Count() appends: with 3 stories, 3 is accepted and 4 refused.
        if (listed == (indexBefore != kNotListed) || indexBefore > Count())
            return false;
        // Traced: a fourth story is added and -1 recorded. Undo finds it at 3, takes it out and
        // answers 3; redo puts it back at 3 and answers -1.
        if (listed) {
            indexNow = IndexFromEnd(story);
            Take(story, indexNow);
        } else {
            indexNow = kNotListed;
            Put(story, indexBefore);
        }
        return true;
    }

private:
    // Defined below StoryPlaceImage, because it builds one, while that class in turn needs
    // StoryListImpl complete to call Restore.
    void RecordChange(UID story, int32 indexBefore);
    // Inserts before `index`, so Count() appends. Put and Take change m_uids and m_members
    // together and record nothing; AddStory and RemoveStory record beforehand, and Restore leaves
    // the inverse image to its caller.
    void Put(UID story, int32 index)
    {
        m_uids.insert(m_uids.begin() + index, story);
        m_members.insert(story);
    }
    void Take(UID story, int32 index)
    {
        m_uids.erase(m_uids.begin() + index);
        m_members.erase(story);
    }
    // Searched from the end: the stories removed are mostly the ones made last.
    int32 IndexFromEnd(UID story) const
    {
        // The base() of a reverse iterator points one past the element found, hence the minus 1.
        // For the last of 3 stories base() is the end, 3 - 1 = 2; for a story not found it is the
        // beginning, which gives -1.
        return static_cast<int32>(std::find(m_uids.rbegin(), m_uids.rend(), story).base() - m_uids.begin()) - 1;
    }
    UIDRef Ref(int32 n) const
    {
        const UID story = Nth(n);
        // A place without a story gives an empty reference, not one that pairs the database with
        // an invalid UID.
        return story == kInvalidUID ? UIDRef() : UIDRef(::GetDataBase(this), story);
    }

    // The stories of m_uids: a long document's list is not searched for every story made.
    std::unordered_set<UID> m_members;
};

// The undo image of one story's place in the list before a change: where it was, or not there.
class StoryPlaceImage final : public DeltaImage {
public:
    StoryPlaceImage(UID story, int32 index) : m_story(story), m_index(index) {}
    std::unique_ptr<DeltaImage> Apply(DocumentDataBase* dataBase, UID uid) const override
    {
        InterfacePtr<IStoryList> list(dataBase, uid, IID_ISTORYLIST);
        auto* stories = dynamic_cast<StoryListImpl*>(list.get());
        int32 indexNow = StoryListImpl::kNotListed;
        // A nil result means nothing was restored: either the object has no such list, or the list
        // is not in the state the recorded change left.
        if (stories == nullptr || !stories->Restore(m_story, m_index, indexNow))
            return nullptr;
        dataBase->NoteRestored(uid, kStoryListImpl);
        // The inverse image: it holds the place the story had just now, so applying it reverses
        // this step.
        return std::make_unique<StoryPlaceImage>(m_story, indexNow);
    }
    std::size_t Bytes() const override { return sizeof *this; }

private:
    UID m_story;
    int32 m_index;
};

void StoryListImpl::RecordChange(UID story, int32 indexBefore)
{
    PreDirtyDelta(this, kStoryListImpl, [&] { return std::make_unique<StoryPlaceImage>(story, indexBefore); });
}

// One font family as an object with its own UID. DocFontMgrImpl lists these UIDs and matches on
// the name stored here.
class FontGroupImpl : public CPMUnknown<IFontGroup> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetFamilyName() const override { return m_name; }
    void SetFamilyName(const PMString& name) override
    {
        PreDirty();
        m_name = name;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_name); }

private:
    PMString m_name;
};

class DocFontMgrImpl : public UIDListImpl<IDocFontMgr> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetFontGroupCount() const override { return Count(); }
    UID GetNthFontGroupUID(int32 n) const override { return Nth(n); }
    UID GetFontGroupUID(const PMString& familyName, bool16 createIfMissing) override
    {
        // An existing group wins whatever `createIfMissing` says. An empty name can be looked up
        // but does not lead to a new group.
        if (const UID found = Find(familyName); found != kInvalidUID || !createIfMissing || familyName.empty())
            return found;
        IDataBase* dataBase = ::GetDataBase(this);
        if (dataBase == nullptr)
            return kInvalidUID;
        // Within a running command the group is made on the spot as part of that command's work;
        // otherwise a command of its own is processed. That command calls MakeGroup itself and
        // does not come back here.
        if (CmdUtils::IsProcessing())
            return MakeGroup(familyName);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewFontGroupCmdBoss));
        InterfacePtr<IStringData> name(command, UseDefaultIID());
        if (command == nullptr || name == nullptr)
            return kInvalidUID;
        name->Set(familyName);
        // The item is this font manager's own object; Do accepts exactly one item and adds the
        // group to the manager it finds there.
        command->SetItemList(UIDList(::GetUIDRef(this)));
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return kInvalidUID;
        // The command hands back no UID, so the new group is found by its name.
        return Find(familyName);
    }
    PMString GetFamilyName(UID fontGroup) const override
    {
        // A UID that is not in this list gets an empty name, even if it belongs to some other
        // object of the document.
        if (IndexOf(fontGroup) < 0)
            return PMString();
        InterfacePtr<IFontGroup> group(::GetDataBase(this), fontGroup, UseDefaultIID());
        return group != nullptr ? group->GetFamilyName() : PMString();
    }
    void AddFontGroup(UID fontGroup) override { Insert(fontGroup, -1); }

    // Does not look for a group of the same name; GetFontGroupUID does that before it comes here.
    // Both callers run inside a command.
    UID MakeGroup(const PMString& familyName)
    {
        IDataBase* dataBase = ::GetDataBase(this);
        const UID uid = dataBase->NewUID(kFontGroupBoss);
        InterfacePtr<IFontGroup> group(dataBase, uid, UseDefaultIID());
        if (group == nullptr)
            return kInvalidUID;
        // Named before it is listed, so Find does not meet a listed group that still lacks its
        // name.
        group->SetFamilyName(familyName);
        AddFontGroup(uid);
        return uid;
    }

private:
    // Walks the groups in list order and returns the first match; a group that cannot be
    // instantiated is passed over.
    UID Find(const PMString& familyName) const
    {
        IDataBase* dataBase = ::GetDataBase(this);
        for (UID uid : UIDs()) {
            InterfacePtr<IFontGroup> group(dataBase, uid, UseDefaultIID());
            if (group != nullptr && group->GetFamilyName().IsEqual(familyName, kFalse))
                return uid;
        }
        return kInvalidUID;
    }
};

// Adds a font group named by the command's string data to the font manager of its item.
class NewFontGroupCmd : public Command {
public:
    using Command::Command;

protected:
    // Failure is reported through the global error code, since Do returns nothing; GetFontGroupUID
    // then sees a result other than kSuccess and answers kInvalidUID.
    void Do() override
    {
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        // With no item or several, an empty reference is used, so the manager is nil and the
        // command fails below.
        InterfacePtr<IDocFontMgr> fonts(items != nullptr && items->Length() == 1 ? items->GetRef(0) : UIDRef(),
            UseDefaultIID());
        auto* impl = dynamic_cast<DocFontMgrImpl*>(fonts.get());
        if (name == nullptr || impl == nullptr || impl->MakeGroup(name->GetString()) == kInvalidUID)
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    PMString* CreateName() override { return new PMString("New Font"); }
};

// Defaults are one column, a gutter of 12 and no inset. The inset is one number for all sides,
// unlike the four-sided inset of a text frame.
class TextOptionsImpl : public CPMUnknown<ITextOptions> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetNumberOfColumns() const override { return m_columns; }
    PMReal GetGutter() const override { return m_gutter; }
    PMReal GetInset() const override { return m_inset; }
    int32 GetVerticalJustification() const override { return m_justification; }
    void SetNumberOfColumns(int32 columns) override
    {
        PreDirty();
        // A count of 0 or -3 is stored as 1.
        m_columns = columns < 1 ? 1 : columns;
    }
    void SetGutter(const PMReal& gutter) override
    {
        PreDirty();
        m_gutter = gutter;
    }
    void SetInset(const PMReal& inset) override
    {
        PreDirty();
        m_inset = inset;
    }
    void SetVerticalJustification(int32 justification) override
    {
        PreDirty();
        m_justification = justification;
    }
    // The same calls read and write, so their order is the stored layout: a field moved or
    // inserted here would make existing documents read wrongly.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(m_columns);
        stream->XferReal(m_gutter);
        stream->XferReal(m_inset);
        stream->XferInt32(m_justification);
    }

private:
    int32 m_columns = 1;
    PMReal m_gutter = 12;
    PMReal m_inset = 0;
    int32 m_justification = 0;
};

} // namespace

const std::vector<ImplementationFactory>& TextDocumentFactories()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The command uses MakeFactory because it has no ReadWrite; the other classes have one and are
    // registered as persistent.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<StoryListImpl>(kStoryListImpl),
        MakePersistentFactory<FontGroupImpl>(kFontGroupImpl),
        MakePersistentFactory<DocFontMgrImpl>(kDocFontMgrImpl),
        MakeFactory<NewFontGroupCmd>(kNewFontGroupCmdImpl),
        MakePersistentFactory<TextOptionsImpl>(kTextOptionsImpl),
    };
    return factories;
}

} // namespace kx
