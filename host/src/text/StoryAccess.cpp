// What composition reads of a story: resolved runs and paragraphs, drawing styles from the
// attributes' reports, and change listeners.

#include "text/StoryAccess.h"

#include "CreateObject.h"
#include "IAttrReport.h"
#include "IDocFontMgr.h"
#include "IDocument.h"
#include "ITextAttributes.h"
#include "IWorkspace.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "text/TextStory.h"

#include <map>

namespace kx {

namespace {

// The map is made on first use, so a listener can be added even while other static objects are
// being set up. Its key order makes listeners run in the order they were added.
std::map<int, StoryChangeListener>& Listeners()
{
    static std::map<int, StoryChangeListener> listeners;
    return listeners;
}

// The value of an attribute class at `at` through one interface, with the class's defaults
// when nothing sets it.
template <class I, class Read> auto ValueAt(const TextStory& story, TextIndex at, ClassID attributeClass,
    bool paragraph, Read read)
{
    const AttrImage* image = ResolveAttribute(story, at, attributeClass, paragraph);
    InterfacePtr<I> attribute(static_cast<I*>(image != nullptr ? MaterializeAttribute(*image, I::kDefaultIID)
                                                                : ::CreateObject(attributeClass, I::kDefaultIID)));
    // `read` can be handed null when the object lacks the interface, which is why each caller's
    // lambda tests for it. The attribute is held just until this returns, so `read` must answer
    // with a value of its own, not a pointer into the attribute.
    return read(attribute.get());
}

PMString FamilyName(const TextStory& story, UID fontGroup)
{
    // Each way the look-up can fail ends at the default family name: a story without a database,
    // an invalid font group, no font manager, or an empty name.
    IDataBase* dataBase = ::GetDataBase(&story);
    if (dataBase != nullptr && fontGroup != kInvalidUID) {
        InterfacePtr<IDocFontMgr> fonts(WorkspaceOf(dataBase), UseDefaultIID());
        if (fonts != nullptr) {
            const PMString name = fonts->GetFamilyName(fontGroup);
            if (!name.empty())
                return name;
        }
    }
    return PMString(IDocFontMgr::kDefaultFamilyName);
}

// The classes of the attributes in force at `at` (character and paragraph), with their images.
AttrSet AttributesAt(const TextStory& story, TextIndex at)
{
    // The index is not checked here. TellComposition tests it first, and ResolveCharacterRuns
    // stays inside the story.
    const StoryData& data = story.Data();
    IDataBase* dataBase = ::GetDataBase(&story);
    const ParaAttrs& paragraph = data.Paragraphs()[data.ParagraphIndex(at)];
    const CharRun& run = data.CharRuns()[data.CharRunIndex(at)];
    // The layers go from broad to specific: paragraph style, paragraph overrides, character style,
    // run overrides. Keep this order, because the run's own overrides have to be set last.
    AttrSet all = StyleAttributeImages(dataBase, paragraph.style);
    for (const AttrImage& image : paragraph.overrides)
        SetAttribute(all, image);
    for (const AttrImage& image : StyleAttributeImages(dataBase, run.style))
        SetAttribute(all, image);
    for (const AttrImage& image : run.overrides)
        SetAttribute(all, image);
    return all;
}

bool IsHostAttribute(ClassID classID)
{
    // The first range is half open: 0x1BFF is inside it, 0x1C00 is not.
    return (classID.Get() >= 0x1B00 && classID.Get() < 0x1C00) || classID.Get() >= kHostReservedPrefix;
}

} // namespace

void NotifyStoryChange(const StoryChange& change)
{
    // A copy, so that a listener may add or remove listeners.
    const std::map<int, StoryChangeListener> listeners = Listeners();
    // The loop walks the copy, so a listener removed by an earlier one still gets this change, and
    // one added during the loop first hears the next change.
    for (const auto& [key, listener] : listeners)
        listener(change);
}

int AddStoryChangeListener(StoryChangeListener listener)
{
    // Keys count up from 1 and are not handed out again after a removal, so an old key cannot
    // remove a newer listener and 0 can stand for "none".
    static int next = 0;
    Listeners().emplace(++next, std::move(listener));
    return next;
}

void RemoveStoryChangeListener(int key)
{
    // A key that is unknown or already removed is ignored.
    Listeners().erase(key);
}

std::vector<ResolvedCharacterRun> ResolveCharacterRuns(const ITextModel* model, TextIndex start, int32 length)
{
    std::vector<ResolvedCharacterRun> runs;
    const TextStory* story = StoryOf(model);
    if (story == nullptr)
        return runs;
    const StoryData& data = story->Data();
    // The sum is taken in 64 bits so that a very large `length` cannot overflow before it is
    // clipped to the story.
    const TextIndex end = std::min<int64>(int64(start) + length, data.TotalLength());
    // `end` still counts from the start that was passed in: start -3 with length 5 covers [0, 2),
    // not [0, 5).
    TextIndex at = std::max(start, 0);
    while (at < end) {
        // A piece lies inside one character run and one paragraph.
        TextIndex runStart = 0, paraStart = 0;
        int32 paraLength = 0;
        const CharRun& run = data.CharRuns()[data.CharRunIndex(at, &runStart)];
        data.ParagraphIndex(at, &paraStart, &paraLength);
        // With a run over [0, 10), a paragraph over [0, 6) and `end` at 8, the pieces are [0, 6)
        // and [6, 8). Both the run and the paragraph hold `at`, so each piece has at least one
        // character and the loop advances.
        const TextIndex pieceEnd = std::min({end, runStart + run.length, paraStart + paraLength});
        ResolvedCharacterRun piece;
        piece.start = at;
        piece.length = pieceEnd - at;
        auto real = [&](ClassID c) {
            return ValueAt<ITextAttrRealNumber>(*story, at, c, false,
                [](ITextAttrRealNumber* a) { return a != nullptr ? a->GetRealNumber() : PMReal(0); });
        };
        piece.pointSize = real(kTextAttrPointSizeBoss);
        const PMReal leading = real(kTextAttrLeadingBoss);
        // A negative leading value means automatic. It is replaced by 1.2 times the point size, so
        // 12 point text gets 14.4, and the flag keeps the fact that it was automatic.
        piece.autoLeading = leading < 0;
        piece.leading = piece.autoLeading ? piece.pointSize * 1.2 : leading;
        piece.kerning = real(kTextAttrKerningBoss);
        piece.tracking = real(kTextAttrTrackingBoss);
        piece.baselineShift = real(kTextAttrBaselineShiftBoss);
        piece.fontFamily = FamilyName(*story, ValueAt<ITextAttrUID>(*story, at, kTextAttrFontFamilyBoss, false,
            [](ITextAttrUID* a) { return a != nullptr ? a->GetUIDData() : kInvalidUID; }));
        piece.fontStyle = ValueAt<ITextAttrFontStyle>(*story, at, kTextAttrFontStyleBoss, false,
            [](ITextAttrFontStyle* a) { return a != nullptr ? a->GetFontStyle() : PMString("Regular"); });
        piece.position = ValueAt<ITextAttrInt16>(*story, at, kTextAttrPositionBoss, false,
            [](ITextAttrInt16* a) { return a != nullptr ? a->GetInt16() : int16(0); });
        piece.underline = ValueAt<ITextAttrBoolean>(*story, at, kTextAttrUnderlineBoss, false,
            [](ITextAttrBoolean* a) { return a != nullptr && a->GetBoolean(); });
        // Decided from class IDs alone, without making any attribute object, and paragraph
        // attributes count as well. Whether a report really exists is found out later, in
        // TellCompositionOf. Asking at the piece's start is enough, since the whole piece shares
        // one run and one paragraph.
        for (const AttrImage& image : AttributesAt(*story, at))
            piece.hasReports = piece.hasReports || !IsHostAttribute(image.classID);
        runs.push_back(std::move(piece));
        at = pieceEnd;
    }
    return runs;
}

std::vector<ResolvedParagraph> ResolveParagraphs(const ITextModel* model, TextIndex start, int32 length)
{
    std::vector<ResolvedParagraph> paragraphs;
    const TextStory* story = StoryOf(model);
    if (story == nullptr)
        return paragraphs;
    const StoryData& data = story->Data();
    // An empty range is treated as one character, so it still answers with the paragraph that
    // holds `start`.
    const TextIndex end = std::min<int64>(int64(start) + std::max(length, 1), data.TotalLength());
    TextIndex at = std::max(start, 0);
    while (at < end) {
        ResolvedParagraph paragraph;
        // This gives the whole paragraph, so the first result may begin before `start` and the
        // last may reach past the range.
        data.ParagraphIndex(at, &paragraph.start, &paragraph.length);
        paragraph.alignment = ParagraphAlignment(ValueAt<ITextAttrAlign>(*story, at, kTextAttrAlignmentBoss, true,
            [](ITextAttrAlign* a) { return a != nullptr ? a->Get() : 0; }));
        paragraph.paragraphStart = ValueAt<ITextAttrInt16>(*story, at, kTextAttrParaStartBoss, true,
            [](ITextAttrInt16* a) { return a != nullptr ? a->GetInt16() : int16(0); });
        at = paragraph.start + paragraph.length;
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

void TellComposition(const ITextModel* model, TextIndex at, ICompositionStyle* compositionStyle,
    IDrawingStyle* drawingStyle)
{
    const TextStory* story = StoryOf(model);
    // AttributesAt indexes the runs and paragraphs directly, so a position outside the story has
    // to stop here.
    if (story == nullptr || at < 0 || at >= story->TotalLength())
        return;
    TellCompositionOf(AttributesAt(*story, at), compositionStyle, drawingStyle);
}

void TellCompositionOf(const AttrSet& attributes, ICompositionStyle* compositionStyle, IDrawingStyle* drawingStyle)
{
    for (const AttrImage& image : attributes) {
        // Host attributes are skipped before an object is made for them.
        if (IsHostAttribute(image.classID))
            continue;
        // An attribute that offers no report is passed over. The object is held for one turn of
        // the loop, so a drawing style that keeps adornment data needs its own reference to it.
        InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(MaterializeAttribute(image, IID_IATTRREPORT)));
        if (report != nullptr)
            report->TellComposition(compositionStyle, drawingStyle);
    }
}

namespace {

// Collects the adornments that attribute reports add through TellCompositionOf and hands them out
// by index, in the order they came. It owns one reference to each non-null data object, taken when
// the entry is added and given back in the destructor.
class DrawingStyleImpl : public CPMUnknown<IDrawingStyle> {
public:
    using CPMUnknown::CPMUnknown;
    ~DrawingStyleImpl() override
    {
        for (const Entry& entry : m_entries)
            if (entry.data != nullptr)
                entry.data->Release();
    }
    void AddTextAdornment(ClassID adornmentClass, ClassID attributeClass, IPMUnknown* adornmentData) override
    {
        // The pair of adornment and attribute class is the key. A repeated pair is dropped
        // together with its data, so the first data object stays and the second gets no reference.
        for (const Entry& entry : m_entries)
            if (entry.adornment == adornmentClass && entry.attribute == attributeClass)
                return;
        if (adornmentData != nullptr)
            adornmentData->AddRef();
        m_entries.push_back(Entry{adornmentClass, attributeClass, adornmentData});
    }
    int32 CountTextAdornments() const override { return int32(m_entries.size()); }
    ClassID GetNthAdornmentClass(int32 n) const override { return Valid(n) ? m_entries[std::size_t(n)].adornment : kInvalidClass; }
    ClassID GetNthAdornmentAttributeClass(int32 n) const override
    {
        return Valid(n) ? m_entries[std::size_t(n)].attribute : kInvalidClass;
    }
    IPMUnknown* QueryNthAdornmentData(int32 n) const override
    {
        // A bad index and an entry without data both answer null. Otherwise the caller receives a
        // reference of its own and must release it.
        if (!Valid(n) || m_entries[std::size_t(n)].data == nullptr)
            return nullptr;
        m_entries[std::size_t(n)].data->AddRef();
        return m_entries[std::size_t(n)].data;
    }

private:
    // A plain record whose pointer does no counting, so the vector can move entries as it grows
    // without changing any reference count. The counting is left to AddTextAdornment and the
    // destructor.
    struct Entry {
        ClassID adornment;
        ClassID attribute;
        IPMUnknown* data;
    };
    bool Valid(int32 n) const { return n >= 0 && n < CountTextAdornments(); }
    std::vector<Entry> m_entries;
};

} // namespace

IDrawingStyle* CreateDrawingStyle()
{
    return static_cast<IDrawingStyle*>(::CreateObject(kDrawingStyleBoss, IID_IDRAWINGSTYLE));
}

const std::vector<ImplementationFactory>& DrawingStyleFactories()
{
    // Static, so the reference handed out stays valid after the call.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<DrawingStyleImpl>(kDrawingStyleImpl),
    };
    return factories;
}

} // namespace kx
