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

class StoryListImpl : public UIDListImpl<IStoryList> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetUserAccessibleStoryCount() const override { return Count(); }
    UIDRef GetNthUserAccessibleStoryUID(int32 n) const override { return Ref(n); }
    int32 GetAllTextModelCount() const override { return Count(); }
    UIDRef GetNthTextModelUID(int32 n) const override { return Ref(n); }
    // The list changes alone: undo keeps the list's own image, not the document object's.
    void AddStory(UID story) override
    {
        if (m_members.contains(story))
            return;
        PreDirtyPart(this, kStoryListImpl);
        m_uids.push_back(story);
        m_members.insert(story);
    }
    void RemoveStory(UID story) override
    {
        if (!m_members.contains(story))
            return;
        PreDirtyPart(this, kStoryListImpl);
        // Searched from the end: the stories removed are mostly the ones made last.
        m_uids.erase(std::find(m_uids.rbegin(), m_uids.rend(), story).base() - 1);
        m_members.erase(story);
    }
    void ReadWrite(IPMStream* stream, ImplementationID implementation)
    {
        UIDListImpl::ReadWrite(stream, implementation);
        if (stream->IsReading())
            m_members = std::unordered_set<UID>(m_uids.begin(), m_uids.end());
    }

private:
    UIDRef Ref(int32 n) const
    {
        const UID story = Nth(n);
        return story == kInvalidUID ? UIDRef() : UIDRef(::GetDataBase(this), story);
    }

    // The stories of m_uids: a long document's list is not searched for every story made.
    std::unordered_set<UID> m_members;
};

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
        if (const UID found = Find(familyName); found != kInvalidUID || !createIfMissing || familyName.empty())
            return found;
        IDataBase* dataBase = ::GetDataBase(this);
        if (dataBase == nullptr)
            return kInvalidUID;
        if (CmdUtils::IsProcessing())
            return MakeGroup(familyName);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewFontGroupCmdBoss));
        InterfacePtr<IStringData> name(command, UseDefaultIID());
        if (command == nullptr || name == nullptr)
            return kInvalidUID;
        name->Set(familyName);
        command->SetItemList(UIDList(::GetUIDRef(this)));
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return kInvalidUID;
        return Find(familyName);
    }
    PMString GetFamilyName(UID fontGroup) const override
    {
        if (IndexOf(fontGroup) < 0)
            return PMString();
        InterfacePtr<IFontGroup> group(::GetDataBase(this), fontGroup, UseDefaultIID());
        return group != nullptr ? group->GetFamilyName() : PMString();
    }
    void AddFontGroup(UID fontGroup) override { Insert(fontGroup, -1); }

    UID MakeGroup(const PMString& familyName)
    {
        IDataBase* dataBase = ::GetDataBase(this);
        const UID uid = dataBase->NewUID(kFontGroupBoss);
        InterfacePtr<IFontGroup> group(dataBase, uid, UseDefaultIID());
        if (group == nullptr)
            return kInvalidUID;
        group->SetFamilyName(familyName);
        AddFontGroup(uid);
        return uid;
    }

private:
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
    void Do() override
    {
        InterfacePtr<IStringData> name(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        InterfacePtr<IDocFontMgr> fonts(items != nullptr && items->Length() == 1 ? items->GetRef(0) : UIDRef(),
            UseDefaultIID());
        auto* impl = dynamic_cast<DocFontMgrImpl*>(fonts.get());
        if (name == nullptr || impl == nullptr || impl->MakeGroup(name->GetString()) == kInvalidUID)
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    PMString* CreateName() override { return new PMString("New Font"); }
};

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
