// The digest of what a merge of a linked item produces (KXSQLMergeDigest.h).
#include "KXSQLMergeDigest.h"

#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLMergeDigest.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLItemScript.h"
#include "KXSQLMergeDigestReads.h"
#include "KXSQLRestoredFields.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// Separators that no story text holds where they stand (control characters the merge neither
// reads nor writes): a tag's parts, an anchored story's bounds, an item script's templates, the
// items a design placed beside the one it anchored.
constexpr char16_t kTagStart = 0x01, kTagPart = 0x02, kTagEnd = 0x03;
constexpr char16_t kAnchoredStart = 0x04, kAnchoredEnd = 0x05;
constexpr char16_t kScriptStart = 0x06, kPlacedStart = 0x07, kPlacedEnd = 0x08;
constexpr char16_t kAnchorCharacter = u'\uFFFC';
// Anchored frames in anchored frames: a broken document ends the descent here.
constexpr int kMaximumDepth = 32;

// The skeleton of what a merge of an item produces, and what its own checks read (the
// templates of anchored barcodes and pictures: KXSQLItemIsCurrent), whose fields the refresh
// compares by name.
struct MergeSkeleton
{
    IPageItemTypeUtils& types;
    // The items an inline design placed (anchored, and beside the anchored one) are left out:
    // the fields they read are named apart (KXSQLTableFieldsRead::NoteDesignItems), so that
    // the user's edits of them are no reason to merge the card again.
    bool designItemsApart;
    // Of the stories' untagged text only what a merge reads (KXSQLMergeDigestReads.h): the
    // fixed text the user types is no reason to merge the item again.
    KXSQLFixedText fixedText;
    std::u16string text;
    std::u16string checkedApart;
    bool anchors = false; // a story holds an anchored item
    // Where the walk stands in the item: a step for its story, and for each anchored item, group
    // member and item placed beside that it went into (KXSQLHeldScriptStories).
    std::string place = {};
    // Given: the stories of the frames that run an item script are kept here by their place.
    std::map<std::string, std::u16string>* scriptedStories = nullptr;
    // Given: the frames whose scripts a merge held are read as the stories kept at their place.
    const KXSQLHeldScriptStories* heldScripts = nullptr;
    // Given: the same skeleton in the form that reads every untagged character, made by the same
    // walk (neither places tracked nor scripts held).
    std::u16string* everyCharacter = nullptr;
    // Given: the names of the record's header, by which a field typed whole into fixed text is
    // read (none: every bracket typed there is text).
    KXSQLFieldNamed fieldNamed = {};

    bool TracksPlaces() const { return scriptedStories != nullptr || heldScripts != nullptr; }
    // Appends to the skeleton in each form made.
    void Put(std::u16string_view units)
    {
        text += units;
        if (everyCharacter != nullptr)
            *everyCharacter += units;
    }
    void Put(char16_t unit) { Put(std::u16string_view(&unit, 1)); }
};

// Goes one step down from the walk's place while an instance lives.
class PlaceStep
{
public:
    PlaceStep(MergeSkeleton& skeleton, char kind, std::size_t number, std::size_t more = 0)
        : m_skeleton(skeleton), m_size(skeleton.place.size())
    {
        if (!m_skeleton.TracksPlaces())
            return;
        m_skeleton.place += kind;
        m_skeleton.place += std::to_string(number);
        if (more > 0)
            m_skeleton.place += "." + std::to_string(more);
        m_skeleton.place += '/';
    }
    ~PlaceStep() { m_skeleton.place.resize(m_size); }
    PlaceStep(const PlaceStep&) = delete;
    PlaceStep& operator=(const PlaceStep&) = delete;

private:
    MergeSkeleton& m_skeleton;
    std::size_t m_size;
};

// The story that stood at the walk's place before the merge, for a frame whose script it held.
const std::u16string* StoryBeforeHeldScript(const MergeSkeleton& skeleton, const UIDRef& frame)
{
    const KXSQLHeldScriptStories* held = skeleton.heldScripts;
    if (held == nullptr ||
        std::find(held->held.begin(), held->held.end(), frame.GetUID()) == held->held.end())
        return nullptr;
    const auto before = held->before.find(skeleton.place);
    return before != held->before.end() ? &before->second : nullptr;
}

// Appends the untagged text [from, to) of a story: whole, or the characters read tells.
void AppendUntagged(std::u16string& out, const std::u16string& text, std::size_t from,
                    std::size_t to, KXSQLFixedText fixedText, const std::vector<bool>& read)
{
    to = std::min(to, text.size());
    if (fixedText == KXSQLFixedText::kEveryCharacter)
    {
        out.append(text, from, to - from);
        return;
    }
    const bool bracketsRead = fixedText == KXSQLFixedText::kEveryBracket;
    for (std::size_t p = from; p < to; ++p)
        if (!read.empty()          ? read[p]
            : bracketsRead ? StandsForMoreThanText(text[p])
                           : StandsForAnItemOrMark(text[p]))
            out += text[p];
}

// The item script's argument template and reference, which each merge of the item fills from
// the record and runs; nothing for an item that runs none.
void AppendItemScript(const UIDRef& item, std::u16string& out)
{
    PMString reference, argumentTemplate;
    if (!ItemScriptOf(item, reference, argumentTemplate))
        return;
    out += kScriptStart;
    out += WideString(argumentTemplate).GetUTF16String();
    out += kTagPart;
    out += WideString(reference).GetUTF16String();
    out += kTagEnd;
}

void AppendItemScript(const UIDRef& item, MergeSkeleton& skeleton)
{
    std::u16string script;
    AppendItemScript(item, script);
    skeleton.Put(script);
}

// The template of a barcode or picture frame (its carried text), merged by its updater.
std::u16string CarriedTemplate(const UIDRef& item)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return std::u16string();
    const std::u16string& stored = data->Get().GetUTF16String();
    const std::size_t end = stored.find(PMString(kKXSQLFieldSeparator).GetUTF16String());
    return stored.substr(0, end);
}

void AppendStory(ITextModel* story, MergeSkeleton& skeleton, int depth);

void AppendAnchoredItem(const UIDRef& item, MergeSkeleton& skeleton, int depth, bool inGroup);

// The items a design placed beside the item it anchored: its merge places them afresh.
void AppendPlacedBeside(const UIDRef& item, MergeSkeleton& skeleton, int depth)
{
    std::vector<std::size_t> places;
    const std::vector<UIDRef> placed = ItemsPlacedBeside(item, &places);
    if (placed.empty())
        return;
    skeleton.Put(kPlacedStart);
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const UIDRef& beside = placed[i];
        if (!skeleton.types.IsTextFrame(beside) && !skeleton.types.IsGroup(beside))
        {
            skeleton.Put(kTagStart);
            skeleton.Put(CarriedTemplate(beside));
            skeleton.Put(kTagEnd);
        }
        const PlaceStep step(skeleton, 'b', places[i]);
        AppendAnchoredItem(beside, skeleton, depth + 1, true);
    }
    skeleton.Put(kPlacedEnd);
}

// An anchored item: a text frame's story and script, a group's members, the script of any other
// item but a barcode anchored on its own (which runs none); barcodes and pictures have their own
// checks, which read their templates.
void AppendAnchoredItem(const UIDRef& item, MergeSkeleton& skeleton, int depth, bool inGroup)
{
    if (depth > kMaximumDepth)
        return;
    if (skeleton.types.IsTextFrame(item))
    {
        skeleton.Put(kAnchoredStart);
        const std::size_t from = skeleton.text.size();
        if (const std::u16string* before = StoryBeforeHeldScript(skeleton, item))
            skeleton.text += *before;
        else
            AppendStory(GetTextModelFromFrame(item), skeleton, depth + 1);
        PMString reference, argumentTemplate;
        if (skeleton.scriptedStories != nullptr && ItemScriptOf(item, reference, argumentTemplate))
            (*skeleton.scriptedStories)[skeleton.place] = skeleton.text.substr(from);
        skeleton.Put(kAnchoredEnd);
        AppendItemScript(item, skeleton);
    }
    else if (skeleton.types.IsGroup(item))
    {
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; group != nullptr && i < group->GetChildCount(); ++i)
        {
            const PlaceStep step(skeleton, 'm', std::size_t(i));
            AppendAnchoredItem(UIDRef(item.GetDataBase(), group->GetChildUID(i)), skeleton,
                               depth + 1, true);
        }
    }
    else
    {
        skeleton.checkedApart += CarriedTemplate(item);
        skeleton.checkedApart += kTagEnd;
        if (inGroup || !IsBarCode(item))
            AppendItemScript(item, skeleton);
    }
    AppendPlacedBeside(item, skeleton, depth);
}

// A run of a story's text: untagged, or of one data tag (its description, without the run's text).
struct StoryRun
{
    int32 start, end;
    bool tagged = false;
    bool designAnchor = false; // an inline design's anchor: its tag has no Field
    std::u16string field, described;
};

// Adds the run after the others: one that goes on the last (of one tagged value split by other
// attributes, or untagged) lengthens it.
void AddRun(std::vector<StoryRun>& runs, StoryRun run)
{
    const bool continues = !runs.empty() && runs.back().end == run.start &&
                           runs.back().tagged == run.tagged && !run.designAnchor &&
                           !runs.back().designAnchor && runs.back().described == run.described;
    if (continues)
        runs.back().end = run.end;
    else
        runs.push_back(std::move(run));
}

// The story's runs in story order; consecutive runs of one tagged value (split by other
// attributes) are one.
std::vector<StoryRun> RunsOf(ITextModel* story, const std::u16string& text, bool designItemsApart)
{
    std::vector<StoryRun> runs;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    const int32 end = int32(text.size());
    for (int32 p = 0; p < end;)
    {
        int32 count = 0;
        const AttributeBossList* overrides =
            strand != nullptr ? strand->GetLocalOverrides(p, &count) : nullptr;
        if (overrides == nullptr || count <= 0)
        {
            AddRun(runs, StoryRun{p, end, false, false, {}, {}});
            break;
        }
        const int32 runEnd = std::min(p + count, end);
        InterfacePtr<IKXSQLDataTagTextAttr> tag(
            overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss)
                ? static_cast<IKXSQLDataTagTextAttr*>(overrides->QueryByClassID(
                      kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR))
                : nullptr);
        // Text typed over a design's anchor took the anchor's tag: it is fixed text, which the
        // restore keeps (the anchors among it stand apart).
        if (tag != nullptr && designItemsApart && tag->GetField().empty() &&
            WideString(tag->GetValue()).GetUTF16String() == std::u16string(1, kAnchorCharacter))
        {
            for (int32 q = p; q < runEnd;)
            {
                const bool anchor = text[std::size_t(q)] == kAnchorCharacter;
                int32 next = q + 1;
                while (!anchor && next < runEnd && text[std::size_t(next)] != kAnchorCharacter)
                    ++next;
                AddRun(runs, StoryRun{q, next, anchor, anchor, {}, {}});
                q = next;
            }
            p = runEnd;
            continue;
        }
        StoryRun run{p, runEnd, false, false, {}, {}};
        if (tag != nullptr)
        {
            run.tagged = true;
            run.field = tag->GetField().GetUTF16String();
            run.described = run.field;
            run.described += kTagPart;
            run.described += tag->GetKey().GetUTF16String();
            run.described += kTagPart;
            run.described += tag->GetValue().GetUTF16String();
        }
        AddRun(runs, std::move(run));
        p = runEnd;
    }
    return runs;
}

// For each character of the story's text, whether the digest reads it where it stands untagged
// (empty: by StandsForMoreThanText alone); nothing for the form that reads every character.
std::vector<bool> UntaggedCharactersRead(const std::u16string& text,
                                         const std::vector<StoryRun>& runs,
                                         KXSQLFixedText fixedText,
                                         const KXSQLFieldNamed& fieldNamed)
{
    if (fixedText == KXSQLFixedText::kEveryCharacter)
        return {};
    if (fixedText == KXSQLFixedText::kEveryBracket)
        return FixedTextReadByEveryBracket(text);
    // Without a "[" or "<" of its own, the untagged text opens nothing a merge reads (a Field
    // closes its own brackets): only the characters that stand for items are read.
    if (std::none_of(runs.begin(), runs.end(), [&text](const StoryRun& run)
                     { return !run.tagged &&
                              std::u16string_view(text)
                                      .substr(std::size_t(run.start),
                                              std::size_t(run.end - run.start))
                                      .find_first_of(u"[<") != std::u16string_view::npos; }))
        return {};
    // The template as the restore gives it back, read as a merge reads it: the fixed text
    // between the Fields put back in stretches of its own; a design's block is told from the
    // text around it by its own codes.
    std::u16string templ;
    std::vector<std::size_t> at(text.size(), 0); // where each untagged character stands in it
    std::vector<std::size_t> fieldBounds;
    const auto putText = [&](int32 from, int32 to)
    {
        for (int32 p = from; p < to; ++p)
            at[std::size_t(p)] = templ.size() + std::size_t(p - from);
        templ.append(text, std::size_t(from), std::size_t(to - from));
    };
    const auto putField = [&](const StoryRun& run)
    {
        fieldBounds.push_back(templ.size());
        if (!run.designAnchor)
            templ += run.field;
        fieldBounds.push_back(templ.size());
    };
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].tagged)
            putField(runs[r]);
        // Text typed right after a table follows its closing code (KXSQLRestoredFields.h).
        else if (r > 0 && r + 1 < runs.size() && runs[r - 1].tagged && runs[r + 1].tagged &&
                 IsTextTypedAfterTable(std::u16string_view(text).substr(
                                           std::size_t(runs[r].start),
                                           std::size_t(runs[r].end - runs[r].start)),
                                       runs[r - 1].field, runs[r + 1].field))
        {
            putText(runs[r].start, runs[r].start + 1);
            putField(runs[++r]);
            putText(runs[r - 1].start + 1, runs[r - 1].end);
        }
        else
            putText(runs[r].start, runs[r].end);
    const std::vector<bool> inTemplate = TemplateCharactersTheMergeReads(templ, fieldBounds, fieldNamed);
    std::vector<bool> read(text.size(), false);
    for (const StoryRun& run : runs)
        if (!run.tagged)
            for (int32 p = run.start; p < run.end; ++p)
                read[std::size_t(p)] = inTemplate[at[std::size_t(p)]];
    return read;
}

// The story's untagged text (what of it the form reads) and, for each run of one tag, the tag
// without the run's text; then the stories anchored in it, in story order.
void AppendStory(ITextModel* story, MergeSkeleton& skeleton, int depth)
{
    if (story == nullptr || depth > kMaximumDepth)
        return;
    const int32 end = story->TotalLength() - 1;
    WideString whole;
    story->CopyRange(0, end, whole);
    const std::u16string& text = whole.GetUTF16String();
    const std::vector<StoryRun> runs = RunsOf(story, text, skeleton.designItemsApart);
    const std::vector<bool> read = UntaggedCharactersRead(text, runs, skeleton.fixedText, skeleton.fieldNamed);
    // Where inline designs are anchored: the anchor character carries a tag with no Field.
    std::vector<int32> designAnchors;
    for (const StoryRun& run : runs)
    {
        if (!run.tagged)
        {
            AppendUntagged(skeleton.text, text, std::size_t(run.start), std::size_t(run.end),
                           skeleton.fixedText, read);
            if (skeleton.everyCharacter != nullptr)
                AppendUntagged(*skeleton.everyCharacter, text, std::size_t(run.start),
                               std::size_t(run.end), KXSQLFixedText::kEveryCharacter, {});
        }
        else if (run.designAnchor)
            for (int32 anchor = run.start; anchor < run.end; ++anchor)
                designAnchors.push_back(anchor);
        else
        {
            skeleton.Put(kTagStart);
            skeleton.Put(run.described);
            skeleton.Put(kTagEnd);
        }
    }
    if (text.find(kAnchorCharacter) == std::u16string::npos)
        return;
    skeleton.anchors = true;
    std::vector<int32> at;
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(story, &at);
    // An anchored item's place: the design blocks before it (a design's anchor stands before its
    // block, and stays its block's when the user deleted another's), and how many anchors stand
    // after as many blocks before it.
    std::vector<int32> blocks;
    for (std::size_t open = skeleton.TracksPlaces() ? text.find(u"<KXIM") : std::u16string::npos;
         open != std::u16string::npos; open = text.find(u"<KXIM", open + 1))
        blocks.push_back(int32(open));
    std::size_t lastBlocks = 0, sameBlocks = 0;
    for (std::size_t i = 0; i < anchored.size(); ++i)
    {
        const std::size_t blocksBefore =
            std::size_t(std::lower_bound(blocks.begin(), blocks.end(), at[i]) - blocks.begin());
        sameBlocks = i > 0 && blocksBefore == lastBlocks ? sameBlocks + 1 : 0;
        lastBlocks = blocksBefore;
        if (std::find(designAnchors.begin(), designAnchors.end(), at[i]) != designAnchors.end())
            continue;
        const PlaceStep step(skeleton, 'a', blocksBefore, sameBlocks);
        AppendAnchoredItem(anchored[i], skeleton, depth, false);
    }
}

void AppendValue(std::u16string& out, const std::u16string& name, const RecordLookup& fields)
{
    WideString value;
    fields.FindDataInRecord(WideString(name), value);
    out += name;
    out += kTagPart;
    out += value.GetUTF16String();
    out += kTagEnd;
}

// Every value of the record but the pseudo-fields that a fetch adds to the header.
void AppendWholeRecord(std::u16string& out, const WideString& header, const WideString& record)
{
    const std::u16string& names = header.GetUTF16String();
    const std::u16string& values = record.GetUTF16String();
    std::size_t name = 0, value = 0;
    while (name < names.size())
    {
        std::size_t nameEnd = names.find(u'\r', name);
        if (nameEnd == std::u16string::npos)
            nameEnd = names.size();
        std::size_t valueEnd = value < values.size() ? values.find(u'\r', value) : values.size();
        if (valueEnd == std::u16string::npos)
            valueEnd = values.size();
        const std::u16string_view field(names.data() + name, nameEnd - name);
        if (field != u"LOOP" && field != u"LINECOUNTER" && !field.empty())
        {
            out.append(field);
            out += kTagPart;
            if (value < values.size())
                out.append(values, value, valueEnd - value);
            out += kTagEnd;
        }
        name = nameEnd + 1;
        value = std::min(values.size(), valueEnd + 1);
    }
}

// The fields in brackets in the text, in order, as views of it: the merge takes any text between
// "[" and the next "]" as a field name.
std::vector<std::u16string_view> BracketedNames(const std::u16string& text)
{
    std::vector<std::u16string_view> names;
    const std::u16string_view units(text);
    std::size_t close = 0; // the first "]" after the last "[" met, while after it
    for (std::size_t open = units.find(u'['); open != std::u16string_view::npos;
         open = units.find(u'[', open + 1))
    {
        if (close <= open)
            close = units.find(u']', open + 1);
        if (close == std::u16string_view::npos)
            break;
        names.push_back(units.substr(open + 1, close - open - 1));
    }
    return names;
}

// Calls named(name) for each of the BracketedNames of the text, in order.
template <class Named> void ForEachBracketedName(const std::u16string& text, Named named)
{
    for (const std::u16string_view name : BracketedNames(text))
        named(std::u16string(name));
}

// Whether a digest reads every field of the record: one stored before the tables' fields were
// kept, of a skeleton holding a table or an inline design.
bool ReadsWholeRecord(const std::u16string& skeleton, const std::vector<WideString>* tableFields)
{
    return tableFields == nullptr && (skeleton.find(u"<KXTB") != std::u16string::npos ||
                                      skeleton.find(u"<KXIM") != std::u16string::npos);
}

void AddField(std::vector<WideString>& fields, const std::u16string& name)
{
    const WideString field(name);
    if (std::find(fields.begin(), fields.end(), field) == fields.end())
        fields.push_back(field);
}

// The record's values that a merge of the template the skeleton describes reads, each by its
// name: each field in brackets, then each field that the tables made by the merge read (their
// cells are not in the skeleton). Without tableFields, a skeleton holding a table or an inline
// design takes every field in the header's order, as digests stored before the tables' fields
// were kept did.
void AppendValues(std::u16string& out, const std::u16string& skeleton, const RecordLookup& fields,
                  const std::vector<WideString>* tableFields)
{
    if (ReadsWholeRecord(skeleton, tableFields))
    {
        AppendWholeRecord(out, fields.Header(), fields.Record());
        return;
    }
    ForEachBracketedName(skeleton,
                         [&](const std::u16string& name) { AppendValue(out, name, fields); });
    if (tableFields == nullptr || tableFields->empty())
        return;
    out += kAnchoredStart;
    for (const WideString& name : *tableFields)
        AppendValue(out, name.GetUTF16String(), fields);
}

// The item's frame story and path story (either may be nil), each a step of the walk's place.
void AppendStories(ITextModel* frameStory, ITextModel* pathStory, MergeSkeleton& skeleton)
{
    if (frameStory == nullptr && pathStory == nullptr)
        return;
    for (ITextModel* story : {frameStory, pathStory})
    {
        const PlaceStep step(skeleton, story == frameStory ? 'f' : 'p', 0);
        skeleton.Put(kAnchoredStart);
        AppendStory(story, skeleton, 0);
        skeleton.Put(kAnchoredEnd);
    }
}

KXSQLTableFieldsRead*& InnermostTableFieldsRead()
{
    static KXSQLTableFieldsRead* innermost = nullptr;
    return innermost;
}

} // namespace

std::optional<KXSQLRecordDigest>
MergeDigestOf(const UIDRef& item, ITextModel* frameStory, ITextModel* pathStory,
              const WideString& header, const WideString& record, const PMString& key,
              const PMString& settings, const std::vector<WideString>* tableFields,
              bool designItemsApart, KXSQLFixedText fixedText, IPageItemTypeUtils& types,
              bool* anchors, std::optional<std::vector<WideString>>* fieldsRead,
              const KXSQLHeldScriptStories* heldScripts,
              std::optional<KXSQLRecordDigest>* everyCharacter)
{
    if (fieldsRead != nullptr)
        fieldsRead->reset();
    if (everyCharacter != nullptr)
        everyCharacter->reset();
    MergeSkeleton skeleton{types, designItemsApart && tableFields != nullptr, fixedText,
                           {}, {}};
    skeleton.heldScripts = heldScripts;
    const RecordLookup fields(header, record);
    skeleton.fieldNamed = [&fields](std::u16string_view name) { return fields.Holds(name); };
    std::u16string everyCharacterText;
    if (everyCharacter != nullptr && heldScripts == nullptr)
        skeleton.everyCharacter = &everyCharacterText;
    AppendStories(frameStory, pathStory, skeleton);
    AppendItemScript(item, skeleton);
    if (skeleton.text.empty())
        return std::nullopt; // no story, no script
    if (anchors != nullptr)
        *anchors = skeleton.anchors;
    // The items of a pass share their settings: their parts are taken once.
    static PMString lastSettings;
    static std::u16string dateField, withoutPassword;
    if (settings != lastSettings)
    {
        lastSettings = settings;
        dateField = myGetLine(settings, ';', 22).GetUTF16String();
        withoutPassword = WithoutStoredPassword(settings).GetUTF16String();
    }
    // The record's values the skeleton reads, then the key and settings: the digest.
    const auto valuesOf = [&](const std::u16string& text)
    {
        std::u16string values;
        AppendValues(values, text, fields, tableFields);
        if (!dateField.empty())
            AppendValue(values, dateField, fields);
        return values;
    };
    const auto digestOf = [&](std::u16string& text, const std::u16string& values)
    {
        text += kTagStart;
        text += key.GetUTF16String();
        text += kTagPart;
        text += withoutPassword;
        return DigestOfTexts(text, values);
    };
    if (fieldsRead != nullptr && !ReadsWholeRecord(skeleton.text, tableFields))
    {
        std::vector<WideString>& read = fieldsRead->emplace();
        const auto add = [&read](const std::u16string& name) { AddField(read, name); };
        ForEachBracketedName(skeleton.text, add);
        ForEachBracketedName(skeleton.checkedApart, add);
        for (const WideString& name :
             tableFields != nullptr ? *tableFields : std::vector<WideString>())
            add(name.GetUTF16String());
        if (!dateField.empty())
            add(dateField);
    }
    const std::u16string values = valuesOf(skeleton.text);
    // The form of every untagged character reads the same values unless its fixed text names
    // others (a field of the fixed text): they are looked up once.
    if (skeleton.everyCharacter != nullptr)
        *everyCharacter =
            digestOf(everyCharacterText,
                     ReadsWholeRecord(everyCharacterText, tableFields) ==
                                 ReadsWholeRecord(skeleton.text, tableFields) &&
                             BracketedNames(everyCharacterText) == BracketedNames(skeleton.text)
                         ? values
                         : valuesOf(everyCharacterText));
    return digestOf(skeleton.text, values);
}

std::map<std::string, std::u16string> ScriptedStoriesOf(const UIDRef& item, ITextModel* frameStory,
                                                        ITextModel* pathStory,
                                                        const KXSQLStoredMergeDigest& form,
                                                        IPageItemTypeUtils& types)
{
    std::map<std::string, std::u16string> stories;
    if (item.GetDataBase() == nullptr)
        return stories;
    // As MergeDigestOf reads them in that form.
    MergeSkeleton skeleton{
        types, form.designItemsApart && !form.wholeRecord, form.fixedText, {}, {}};
    skeleton.scriptedStories = &stories;
    AppendStories(frameStory, pathStory, skeleton);
    return stories;
}

void FieldsOfTemplate(const PMString& templ, const PMString& settings,
                      std::vector<WideString>& fieldsRead)
{
    const auto add = [&fieldsRead](const std::u16string& name) { AddField(fieldsRead, name); };
    ForEachBracketedName(templ.GetUTF16String(), add);
    if (const PMString dateField = myGetLine(settings, ';', 22); !dateField.empty())
        add(dateField.GetUTF16String());
}

KXSQLTableFieldsRead::KXSQLTableFieldsRead() : m_outer(InnermostTableFieldsRead())
{
    InnermostTableFieldsRead() = this;
}

KXSQLTableFieldsRead::~KXSQLTableFieldsRead()
{
    InnermostTableFieldsRead() = m_outer;
    // A table made inside a merge nested in another (an inline design's) is read by the outer
    // item's story too.
    if (m_outer != nullptr)
        for (const WideString& name : m_names)
            m_outer->Add(name);
}

void KXSQLTableFieldsRead::Add(const WideString& name)
{
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
        m_names.push_back(name);
}

namespace
{

// What a merge reads of the item: its stories (and what is anchored in them), its script, the
// template of a barcode or picture.
void AppendTemplatesOfItem(const UIDRef& item, MergeSkeleton& templates)
{
    if (!ObjectStillExists(item))
        return;
    IPageItemTypeUtils& types = templates.types;
    for (ITextModel* story : {types.IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr,
                              hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr})
        AppendStory(story, templates, 0);
    AppendItemScript(item, templates.text);
    if (!types.IsTextFrame(item))
        templates.text += CarriedTemplate(item);
}

} // namespace

void KXSQLTableFieldsRead::NoteDesignItems(const UIDList& placed)
{
    KXSQLTableFieldsRead* innermost = InnermostTableFieldsRead();
    Utils<IPageItemTypeUtils> types;
    if (innermost == nullptr || types == nullptr)
        return;
    MergeSkeleton templates{*types, false, KXSQLFixedText::kEveryCharacter, {}, {}};
    for (int32 i = 0; i < placed.Length(); ++i)
        AppendTemplatesOfItem(placed.GetRef(i), templates);
    const auto add = [innermost](const std::u16string& name) { innermost->Add(WideString(name)); };
    ForEachBracketedName(templates.text, add);
    ForEachBracketedName(templates.checkedApart, add);
}

std::vector<WideString> FieldsNamedByItem(const UIDRef& item, IPageItemTypeUtils& types)
{
    MergeSkeleton templates{types, false, KXSQLFixedText::kEveryCharacter, {}, {}};
    AppendTemplatesOfItem(item, templates);
    std::vector<WideString> names;
    const auto add = [&names](const std::u16string& name) { AddField(names, name); };
    ForEachBracketedName(templates.text, add);
    ForEachBracketedName(templates.checkedApart, add);
    return names;
}

void KXSQLTableFieldsRead::NoteTemplate(const std::u16string& templ)
{
    KXSQLTableFieldsRead* innermost = InnermostTableFieldsRead();
    if (innermost == nullptr)
        return;
    ForEachBracketedName(templ, [&](const std::u16string& name) { innermost->Add(WideString(name)); });
}
