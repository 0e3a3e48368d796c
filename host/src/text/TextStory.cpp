// The story object: text model, strand views, locks; attribute resolution through styles.

#include "text/TextStory.h"

#include "CreateObject.h"
#include "IDataBase.h"
#include "ITextStrand.h"
#include "ITextStyles.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"
#include "document/Persist.h"
#include "text/TextStyleImpls.h"

#include <map>

namespace kx {

void NotifyStoryChange(const StoryChange& change);

// Works from any interface of the story object, and gives null if its text model is not a
// TextStory. The result carries no reference of its own, since the local InterfacePtr releases its
// one on return; the caller must hold the story by other means while using it.
TextStory* StoryOf(const IPMUnknown* anyInterface)
{
    if (anyInterface == nullptr)
        return nullptr;
    InterfacePtr<ITextModel> model(anyInterface, IID_ITEXTMODEL);
    return dynamic_cast<TextStory*>(model.get());
}

// The whole story is one thread, so every valid index gives start 0 and the full length. An index
// outside the story gives 0 and leaves threadStart untouched.
int32 TextStory::GetStoryThreadSpan(TextIndex at, TextIndex* threadStart) const
{
    if (at < 0 || at >= TotalLength())
        return 0;
    if (threadStart != nullptr)
        *threadStart = 0;
    return TotalLength();
}

int32 TextStory::CopyRange(TextIndex start, int32 length, WideString& out) const
{
    const TextIndex total = TotalLength();
    if (start < 0 || start >= total || length <= 0)
        return 0;
    // The length is cut at the end of the story: with 10 units, start 8 and length 5 copy 2. The
    // piece is appended, so what the caller already had in out stays.
    const int32 count = std::min(length, total - start);
    WideString piece(m_data.Text().substr(std::size_t(start), std::size_t(count)));
    out.Append(piece);
    return count;
}

UTF32TextChar TextStory::GetChar(TextIndex at) const
{
    const StoryText& text = m_data.Text();
    if (at < 0 || at >= TotalLength())
        return UTF32TextChar(0);
    const char16_t unit = text[std::size_t(at)];
    // A high surrogate followed by a low one is joined into one character: 0xD83D and 0xDE00 give
    // 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate, or an index on the second half of a
    // pair, falls through and returns the bare unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && std::size_t(at) + 1 < text.size()) {
        const char16_t low = text[std::size_t(at) + 1];
        if (low >= 0xDC00 && low <= 0xDFFF)
            return UTF32TextChar(0x10000 + ((uint32(unit) - 0xD800) << 10) + (uint32(low) - 0xDC00));
    }
    return UTF32TextChar(unit);
}

IFrameList* TextStory::QueryFrameList() const
{
    return reinterpret_cast<IFrameList*>(QueryInterface(IID_IFRAMELIST));
}

// Only announces a change already made to the data; positions and counts are in UTF-16 units. Code
// that edits through EditRange has to call this itself, while RestoreRange and ReadWrite do so on
// their own.
void TextStory::Changed(TextIndex start, int32 removed, int32 inserted) const
{
    NotifyStoryChange(StoryChange{::GetUIDRef(this), start, removed, inserted});
}

namespace {

// The undo image of a range of a story (StoryData::CaptureSpan).
class StoryRangeImage final : public DeltaImage {
public:
    explicit StoryRangeImage(StorySpan span) : m_span(std::move(span)) {}
    std::unique_ptr<DeltaImage> Apply(DocumentDataBase* dataBase, UID uid) const override
    {
        InterfacePtr<ITextModel> model(dataBase, uid, IID_ITEXTMODEL);
        TextStory* story = StoryOf(model);
        if (story == nullptr)
            return nullptr;
        // Only the range changed since the image was taken: the rest of the story kept its length.
        const int32 length = int32(m_span.text.size()) + story->TotalLength() - m_span.totalBefore;
        // The length is what the captured range measures now. If 3 units were captured in a story
        // of 20 and it now has 24, then 3 + 24 - 20 = 7 units must be replaced. A range that does
        // not fit the present story means the image no longer matches, and nothing is changed.
        if (length < 0 || int64(m_span.at) + length > story->TotalLength())
            return nullptr;
        // Restoring hands back what it replaced, which becomes the image for the opposite
        // direction. Undo and redo can so alternate through the same code.
        auto opposite = std::make_unique<StoryRangeImage>(story->RestoreRange(m_span, length));
        dataBase->NoteRestored(uid, kTextStoryImpl);
        return opposite;
    }
    std::size_t Bytes() const override { return m_span.Bytes(); }

private:
    StorySpan m_span;
};

} // namespace

// Gives write access to the story's data after arranging the undo image. The range must cover
// everything the caller is about to change, because the image restores that range only. It has to
// be called before the edit, as the image is taken from the data as it stands.
StoryData& TextStory::EditRange(TextIndex at, TextIndex end)
{
    PreDirtyDelta(this, kTextStoryImpl,
        [&] { return std::make_unique<StoryRangeImage>(m_data.CaptureSpan(at, end)); });
    // The raised count tells AttributeStrandImpl that its cached lists are out of date.
    ++m_changes;
    return m_data;
}

// Puts a captured span back in place of length units and returns what stood there. It records no
// undo image itself; the returned span serves as that, wrapped by StoryRangeImage::Apply.
StorySpan TextStory::RestoreRange(const StorySpan& span, int32 length)
{
    StorySpan replaced = m_data.ReplaceSpan(span, length);
    ++m_changes;
    Changed(span.at, length, int32(span.text.size()));
    return replaced;
}

void TextStory::ReadWrite(IPMStream* stream, ImplementationID)
{
    // The old length is taken before reading replaces the data, so the notice can report the whole
    // former text as removed.
    const int32 before = TotalLength();
    m_data.ReadWrite(stream);
    // Writing leaves the story unchanged, so the count and the notice belong to a successful read
    // alone.
    if (stream->IsReading() && stream->GetStreamState() == kStreamStateGood) {
        ++m_changes;
        Changed(0, before, TotalLength());
    }
}

// ---- Strand views ----------------------------------------------------------------------------

namespace {

// Ties a strand object to its story and to the kind of strand it was made for. QueryStrand sets
// both, and the views on the same object read them back.
class IStrandOwner : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRANDOWNER;
    virtual void SetStory(const ITextModel* story, ClassID kind) = 0;
    virtual TextStory* Story() const = 0;
    virtual ClassID Kind() const = 0;
};

// Keeps a counted reference, so a story stays alive as long as one of its strands is held.
class StrandOwnerImpl : public CPMUnknown<IStrandOwner> {
public:
    using CPMUnknown::CPMUnknown;
    ~StrandOwnerImpl() override
    {
        if (m_story != nullptr)
            m_story->Release();
    }
    void SetStory(const ITextModel* story, ClassID kind) override
    {
        // The new reference is taken before the old one is dropped; otherwise setting the same
        // story again could release its last reference.
        if (story != nullptr)
            story->AddRef();
        if (m_story != nullptr)
            m_story->Release();
        m_story = story, m_kind = kind;
    }
    TextStory* Story() const override { return StoryOf(m_story); }
    ClassID Kind() const override { return m_kind; }

private:
    const ITextModel* m_story = nullptr;
    ClassID m_kind;
};

// Base of the strand interfaces. A view stores no story but asks the IStrandOwner on its own
// object each time, so a strand without an owner or story answers with null or empty results.
template <class I> class StrandView : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    TextStory* Story() const
    {
        InterfacePtr<IStrandOwner> owner(this, UseDefaultIID());
        return owner != nullptr ? owner->Story() : nullptr;
    }
    ClassID Kind() const
    {
        InterfacePtr<IStrandOwner> owner(this, UseDefaultIID());
        return owner != nullptr ? owner->Kind() : kInvalidClass;
    }
};

class RunStrandImpl : public StrandView<IStrand> {
public:
    using StrandView::StrandView;
    // Returns the length of the whole run, not what is left after the index. In a run that starts
    // at 4 and is 5 long, index 6 gives length 5 and start 4.
    int32 GetRunLength(TextIndex at, TextIndex* runStart) const override
    {
        const TextStory* story = Story();
        if (story == nullptr || at < 0 || at >= story->TotalLength())
            return 0;
        const StoryData& data = story->Data();
        if (Kind() == kParaAttrStrandBoss) {
            int32 length = 0;
            data.ParagraphIndex(at, runStart, &length);
            return length;
        }
        if (Kind() == kCharAttrStrandBoss) {
            const std::size_t index = data.CharRunIndex(at, runStart);
            return data.CharRuns()[index].length;
        }
        // Any other kind of strand is treated as a single run over the whole story, matching the 1
        // that CountRuns returns.
        if (runStart != nullptr)
            *runStart = 0;
        return story->TotalLength();
    }
    int32 CountRuns() const override
    {
        const TextStory* story = Story();
        if (story == nullptr)
            return 0;
        if (Kind() == kParaAttrStrandBoss)
            return int32(story->Data().Paragraphs().size());
        if (Kind() == kCharAttrStrandBoss)
            return int32(story->Data().CharRuns().size());
        return 1;
    }
    ITextModel* GetTextModel() const override { return Story(); }
};

// Turns stored attribute images into live attribute objects. AttributeStrandImpl keeps the result,
// so this work is done once for a run until the story changes.
AttributeBossList MaterializeList(const AttrSet& set)
{
    AttributeBossList list;
    for (const AttrImage& image : set) {
        InterfacePtr<IPMUnknown> attribute(MaterializeAttribute(image, IID_IUNKNOWN));
        list.ApplyAttribute(attribute);
    }
    return list;
}

class AttributeStrandImpl : public StrandView<IAttributeStrand> {
public:
    using StrandView::StrandView;
    // The returned list belongs to the cache. It holds until a later call on this strand finds the
    // story changed and clears the cache, so callers should not keep the pointer across edits.
    const AttributeBossList* GetLocalOverrides(TextIndex at, int32* countToRunEnd, TextIndex* runStart) const override
    {
        const TextStory* story = Story();
        if (story == nullptr || at < 0 || at >= story->TotalLength())
            return nullptr;
        // The cache is keyed by run or paragraph index, and an edit can shift those indexes, so
        // one change discards every list.
        if (story->ChangeCount() != m_cachedChanges) {
            m_cache.clear();
            m_cachedChanges = story->ChangeCount();
        }
        const StoryData& data = story->Data();
        TextIndex start = 0;
        int32 length = 0;
        std::size_t index = 0;
        const AttrSet* set = nullptr;
        if (Kind() == kParaAttrStrandBoss) {
            index = data.ParagraphIndex(at, &start, &length);
            set = &data.Paragraphs()[index].overrides;
        } else {
            index = data.CharRunIndex(at, &start);
            length = data.CharRuns()[index].length;
            set = &data.CharRuns()[index].overrides;
        }
        // Counts from the index to the end of the run: start 4, length 5 and index 6 give 4 + 5 -
        // 6 = 3.
        if (countToRunEnd != nullptr)
            *countToRunEnd = start + length - at;
        if (runStart != nullptr)
            *runStart = start;
        auto found = m_cache.find(index);
        // A list is built when first asked for. Adding entries to a std::map does not move the
        // others, so pointers handed out earlier stay good.
        if (found == m_cache.end())
            found = m_cache.emplace(index, MaterializeList(*set)).first;
        return &found->second;
    }
    // Gives the style set on the run or paragraph itself, without following what that style is
    // based on. For an index outside the story, countToRunEnd is left untouched.
    UID GetStyleUID(TextIndex at, int32* countToRunEnd) const override
    {
        const TextStory* story = Story();
        if (story == nullptr || at < 0 || at >= story->TotalLength())
            return kInvalidUID;
        const StoryData& data = story->Data();
        TextIndex start = 0;
        int32 length = 0;
        UID style;
        if (Kind() == kParaAttrStrandBoss) {
            style = data.Paragraphs()[data.ParagraphIndex(at, &start, &length)].style;
        } else {
            const std::size_t index = data.CharRunIndex(at, &start);
            length = data.CharRuns()[index].length;
            style = data.CharRuns()[index].style;
        }
        if (countToRunEnd != nullptr)
            *countToRunEnd = start + length - at;
        return style;
    }
    IPMUnknown* QueryAttributeAt(TextIndex at, ClassID attributeClass, PMIID interfaceID) const override
    {
        const TextStory* story = Story();
        if (story == nullptr || at < 0 || at >= story->TotalLength())
            return nullptr;
        if (const AttrImage* image = ResolveAttribute(*story, at, attributeClass, Kind() == kParaAttrStrandBoss))
            if (IPMUnknown* attribute = MaterializeAttribute(*image, interfaceID))
                return attribute;
        // With no override or style setting the attribute, the caller gets a freshly created
        // object of that class with its initial values.
        return ::CreateObject(attributeClass, interfaceID);
    }

private:
    mutable std::map<std::size_t, AttributeBossList> m_cache;
    mutable uint64 m_cachedChanges = ~uint64(0);
};

class OwnedItemStrandImpl : public StrandView<IOwnedItemStrand> {
public:
    using StrandView::StrandView;
    void CollectOwnedItems(TextIndex start, int32 length, OwnedItemDataList* items) const override
    {
        const TextStory* story = Story();
        if (story == nullptr || items == nullptr)
            return;
        // The range is half open: start 5 and length 4 take items at 5 to 8 but not at 9.
        for (const OwnedItem& item : story->Data().OwnedItems())
            if (item.at >= start && item.at < start + length)
                items->push_back(OwnedItemData{item.at, item.uid, item.classID});
    }
    UID GetOwnedUID(TextIndex at, ClassID ownedClass) const override
    {
        const TextStory* story = Story();
        if (story == nullptr)
            return kInvalidUID;
        // Passing kInvalidClass matches any class, and the first item found at the index wins.
        for (const OwnedItem& item : story->Data().OwnedItems())
            if (item.at == at && (ownedClass == kInvalidClass || ownedClass == item.classID))
                return item.uid;
        return kInvalidUID;
    }
};

} // namespace

IPMUnknown* TextStory::QueryStrand(ClassID strandClass, PMIID interfaceID) const
{
    ClassID kind = strandClass;
    // The owned-item strand is also asked for by its interface number as class.
    if (strandClass == ClassID(IID_IOWNEDITEMSTRAND.Get()) || strandClass == ClassID(IID_ISTRAND.Get()))
        kind = kOwnedItemStrandBoss;
    if (kind != kCharAttrStrandBoss && kind != kParaAttrStrandBoss && kind != kOwnedItemStrandBoss)
        return nullptr;
    InterfacePtr<IStrandOwner> owner(static_cast<IStrandOwner*>(::CreateObject(kind, IID_ISTRANDOWNER)));
    if (owner == nullptr)
        return nullptr;
    // The owner must be set before the interface is handed out, since the views find story and
    // kind through it. Each call makes a new strand object, so cached lists are not shared between
    // two queries.
    owner->SetStory(this, kind);
    return owner->QueryInterface(interfaceID);
}

// ---- Attribute resolution --------------------------------------------------------------------

AttrSet StyleAttributeImages(IDataBase* dataBase, UID style)
{
    std::vector<const AttrSet*> chain;
    // Follows the based-on links from the style towards its root. The limit of 32 styles ends the
    // walk even if the links form a circle, and a style that cannot be read ends it with what was
    // gathered so far.
    for (int depth = 0; depth < 32 && style != kInvalidUID && dataBase != nullptr; ++depth) {
        InterfacePtr<IStyleInfo> info(dataBase, style, UseDefaultIID());
        const AttrSet* own = StyleImagesOf(info);
        if (info == nullptr || own == nullptr)
            break;
        chain.push_back(own);
        style = info->GetBasedOn();
    }
    AttrSet merged;
    // The chain starts at the style itself, so it is walked backwards: the root is applied first
    // and the style last, giving the nearest style the final say.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const AttrImage& image : **it)
            SetAttribute(merged, image);
    return merged;
}

namespace {

// The merged set is temporary, so the caller supplies the holder that keeps it alive. The returned
// pointer leads into that holder and is good until it is next filled.
const AttrImage* FindInStyle(IDataBase* dataBase, UID style, ClassID attributeClass, AttrSet& holder)
{
    if (style == kInvalidUID)
        return nullptr;
    holder = StyleAttributeImages(dataBase, style);
    return FindAttribute(holder, attributeClass);
}

} // namespace

// Searches from nearest to farthest: character overrides, character style, paragraph overrides,
// paragraph style. With paragraph set, the first two are skipped. Null means that none of them
// sets the attribute.
const AttrImage* ResolveAttribute(const TextStory& story, TextIndex at, ClassID attributeClass, bool paragraph)
{
    const StoryData& data = story.Data();
    if (at < 0 || at >= data.TotalLength())
        return nullptr;
    IDataBase* dataBase = ::GetDataBase(&story);
    // A result found in a style points into this per-thread set, and the next style lookup on the
    // same thread overwrites it. Callers have to use or copy the image before resolving another
    // attribute.
    thread_local AttrSet styleHolder;
    if (!paragraph) {
        const CharRun& run = data.CharRuns()[data.CharRunIndex(at)];
        if (const AttrImage* image = FindAttribute(run.overrides, attributeClass))
            return image;
        if (const AttrImage* image = FindInStyle(dataBase, run.style, attributeClass, styleHolder))
            return image;
    }
    const ParaAttrs& para = data.Paragraphs()[data.ParagraphIndex(at)];
    if (const AttrImage* image = FindAttribute(para.overrides, attributeClass))
        return image;
    return FindInStyle(dataBase, para.style, attributeClass, styleHolder);
}

// ---- Registration ----------------------------------------------------------------------------

const std::vector<ImplementationFactory>& StoryFactories()
{
    // RunStrandImpl and AttributeStrandImpl are registered under one ID each but serve character
    // and paragraph strands alike, choosing by the kind their owner holds.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<TextStory>(kTextStoryImpl),
        MakePersistentFactory<StoryLockData>(kStoryLockDataImpl),
        MakeFactory<StrandOwnerImpl>(kStrandOwnerImpl),
        MakeFactory<RunStrandImpl>(kCharStrandImpl),
        MakeFactory<AttributeStrandImpl>(kParaStrandImpl),
        MakeFactory<OwnedItemStrandImpl>(kOwnedItemStrandImpl),
    };
    return factories;
}

} // namespace kx
