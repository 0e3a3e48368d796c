// Inline objects: the change-to-inline command that anchors a page item at a story's anchor
// character, and the inline object's data.

#include "CmdUtils.h"
#include "Command.h"
#include "ICommandData.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "document/Persist.h"
#include "text/TextStory.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


class InlineDataImpl : public CPMUnknown<IInlineData> {
public:
    using CPMUnknown::CPMUnknown;
    ITextModel* QueryTextModel() const override
    {
        IDataBase* dataBase = ::GetDataBase(this);
        return dataBase != nullptr && m_story != kInvalidUID
            ? static_cast<ITextModel*>(dataBase->Instantiate(m_story, IID_ITEXTMODEL))
            : nullptr;
    }
    UID GetStoryUID() const override { return m_story; }
    // The story keeps the anchor's index current; this answers from it.
    TextIndex GetTextIndex() const override
    {
        InterfacePtr<ITextModel> model(QueryTextModel());
        const TextStory* story = StoryOf(model);
        const OwnedItem* item = story != nullptr ? story->Data().FindOwnedItem(::GetUID(this)) : nullptr;
        return item != nullptr ? item->at : -1;
    }
    UID GetOwnerUID() const override { return m_story; }
    void Set(UID story, TextIndex) override
    {
        PreDirty();
        m_story = story;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_story); }

private:
    UID m_story;
};

class RangeDataImpl : public CPMUnknown<IRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const RangeData& range) override { m_range = range; }
    void Set(TextIndex start, TextIndex end) override { m_range = RangeData(start, end); }
    RangeData GetRange() const override { return m_range; }
    TextIndex GetStart(RangeData::Lean* lean) const override { return m_range.Start(lean); }
    TextIndex GetEnd() const override { return m_range.End(); }

private:
    RangeData m_range;
};

// Anchors the page item of IUIDData at the anchor character at the start of IRangeData in the
// story of the item list: makes the inline object, puts the item under it and enters it in the
// story's owned items.
class ChangeToInlineCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> itemData(this, UseDefaultIID());
        const UIDList* items = GetItemList();
        if (range == nullptr || itemData == nullptr || items == nullptr || items->Length() != 1)
            return Fail();
        InterfacePtr<ITextModel> model(items->GetRef(0), UseDefaultIID());
        TextStory* story = StoryOf(model);
        IDataBase* dataBase = items->GetDataBase();
        const TextIndex at = range->GetStart();
        const UIDRef item = itemData->GetRef();
        if (story == nullptr || item.GetDataBase() != dataBase || at < 0 || at >= story->TotalLength() - 1
            || story->Data().Text()[std::size_t(at)] != char16_t(kTextChar_Inline)
            || InterfacePtr<IHierarchy>(item, UseDefaultIID()) == nullptr)
            return Fail();
        for (const OwnedItem& owned : story->Data().OwnedItems())
            if (owned.at == at)
                return Fail();
        // An item still in a layer or group leaves it first.
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        if (InterfacePtr<IHierarchy> parent(node->QueryParent()); parent != nullptr)
            parent->RemoveChild(item.GetUID());
        const UID inlineUID = dataBase->NewUID(kInlineBoss);
        InterfacePtr<IInlineData> data(dataBase, inlineUID, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        data->Set(items->At(0), at);
        AttachChild(UIDRef(dataBase, inlineUID), item.GetUID());
        story->EditRange(at, at + 1).AddOwnedItem(OwnedItem{at, inlineUID, kInlineBoss});
        story->Changed(at, 1, 1);
        SetItemList(UIDList(UIDRef(dataBase, inlineUID)));
    }
    PMString* CreateName() override { return new PMString("Anchor Object"); }
};

} // namespace

const std::vector<ImplementationFactory>& TextInlineFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<InlineDataImpl>(kInlineDataImpl),
        MakeFactory<RangeDataImpl>(kRangeDataImpl),
        MakeFactory<ChangeToInlineCmd>(kChangeToInlineCmdImpl),
    };
    return factories;
}

} // namespace kx
