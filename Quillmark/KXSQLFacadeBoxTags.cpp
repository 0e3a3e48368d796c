// KXSQLFacade::GetBoxTags, ReverseConvertedTable and RestoreStoryTemplate: a merged story back
// to its template form, or its edited values back to the data source.
#include "DorvelUniCode.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ITableModel.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "ITextStyles.h"
#include "KXSQLDesignItems.h"
#include "KXSQLEarlierLineEnds.h"
#include "KXSQLFacade.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLOwnWrites.h"
#include "KXSQLRecordForm.h"
#include "KXSQLRestoredFields.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLTextItems.h"
#include "KXSQLWriteBackPass.h"
#include "Utils.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace
{

void RemoveEmptyValueMarks(WideString& text)
{
    std::u16string units = text.GetUTF16String();
    std::erase(units, kKXSQLEmptyValueMark);
    text = WideString(units);
}

// The styles the record's codes can give to each character of story[start, end) (the
// character strand's local overrides and character style).
std::vector<KXSQLShownStyle> ShownStyles(ITextModel* story, int32 start, int32 end)
{
    std::vector<KXSQLShownStyle> styles;
    InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    IDataBase* db = ::GetDataBase(story);
    for (int32 at = start; at < end;)
    {
        int32 count = 0;
        const AttributeBossList* overrides =
            characters != nullptr ? characters->GetLocalOverrides(at, &count) : nullptr;
        KXSQLShownStyle style;
        if (overrides != nullptr)
        {
            InterfacePtr<ITextAttrFontStyle> font(static_cast<ITextAttrFontStyle*>(
                overrides->QueryByClassID(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
            if (font != nullptr)
                style.fontStyle = WideString(font->GetFontStyle()).GetUTF16String();
            InterfacePtr<ITextAttrInt16> position(static_cast<ITextAttrInt16*>(
                overrides->QueryByClassID(kTextAttrPositionBoss, IID_ITEXTATTRINT16)));
            // Normal position and no underline read as no override at all.
            if (position != nullptr && position->GetInt16() != 0)
                style.position = position->GetInt16();
            InterfacePtr<ITextAttrBoolean> underline(static_cast<ITextAttrBoolean*>(
                overrides->QueryByClassID(kTextAttrUnderlineBoss, IID_ITEXTATTRBOOLEAN)));
            if (underline != nullptr && underline->GetBoolean())
                style.underline = 1;
        }
        if (const UID styleUID = characters != nullptr ? characters->GetStyleUID(at) : kInvalidUID;
            styleUID != kInvalidUID && db != nullptr)
        {
            InterfacePtr<IStyleInfo> info(db, styleUID, UseDefaultIID());
            if (info != nullptr)
                style.characterStyle = WideString(info->GetName()).GetUTF16String();
        }
        count = std::clamp(count, 1, end - at);
        styles.insert(styles.end(), std::size_t(count), style);
        at += count;
    }
    return styles;
}

// The styles of the characters of an edited range other than its empty-value marks; held: the
// range's text as the story holds it (marks and all).
std::vector<KXSQLShownStyle> EditedStyles(ITextModel* story, const RangeData& range,
                                          const std::u16string& held)
{
    const std::vector<KXSQLShownStyle> all =
        ShownStyles(story, range.Start(), range.Start() + int32(held.size()));
    std::vector<KXSQLShownStyle> styles;
    for (std::size_t i = 0; i < held.size() && i < all.size(); ++i)
        if (held[i] != kKXSQLEmptyValueMark)
            styles.push_back(all[i]);
    return styles;
}

std::u16string TrimmedSpaces(const std::u16string& text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The untagged text right after each run of `field` in the story (up to the next tagged run or
// paragraph end, spaces at its ends left out), where there is any: what the design placed there.
// Each run's tag is read once, and only the text after a run of the field is copied.
void FixedTextsAfterField(ITextModel* story, const PMString& field,
                          std::vector<std::u16string>& texts)
{
    const int32 length = story->TotalLength();
    const auto textBetween = [&](int32 from, int32 to)
    {
        WideString between;
        if (to > from)
            story->CopyRange(from, to - from, between);
        std::u16string units = between.GetUTF16String();
        units.erase(std::min(units.size(), units.find(u'\r')));
        if (std::u16string fixed = TrimmedSpaces(units); !fixed.empty())
            texts.push_back(std::move(fixed));
    };
    KXSQLFacade::KXSQLOverrideIterator runs(InDesign::TextRange(story, 0, length));
    // The end of the last run of the field, -1 before one (a plain number: gcc 12 took an
    // optional's value for uninitialised where it was read).
    int32 afterRun = -1;
    while (runs.Next())
    {
        if (afterRun >= 0)
            textBetween(afterRun, std::min(runs.Range().Start(), length));
        InterfacePtr<IKXSQLDataTagTextAttr> tag(
            static_cast<IKXSQLDataTagTextAttr*>(runs.Attributes().QueryByClassID(
                kKXSQLDataTagTextAttrBoss, IKXSQLDataTagTextAttr::kDefaultIID)));
        afterRun = -1;
        if (tag != nullptr && tag->GetField() == field)
            afterRun = std::min(runs.Range().End(), length);
    }
    if (afterRun >= 0)
        textBetween(afterRun, length);
}

// The fixed text that the design places right after `field`, as the linked stories of the
// document show it where it stands untouched (a template of text frames is kept in their
// stories only): empty when no story shows one, or they differ. At most this many are read.
constexpr std::size_t kFixedTextWitnesses = 8;
std::u16string DesignTextAfterField(ITextModel* story, const PMString& field,
                                    const KXSQLWriteBackPass& pass)
{
    IDataBase* db = ::GetDataBase(story);
    if (db == nullptr)
        return {};
    UIDList items(db);
    if (const UIDList* listed = pass.DocumentItems(db))
        items = *listed;
    else
    {
        GetUpdatePageItemList(db, items);
        releaseGroup(items);
    }
    std::vector<std::u16string> texts;
    for (int32 i = 0; i < items.Length() && texts.size() < kFixedTextWitnesses; ++i)
        if (ITextModel* other = GetTextModelFromFrame(items.GetRef(i)); other != nullptr)
            FixedTextsAfterField(other, field, texts);
    if (texts.empty() ||
        std::ranges::any_of(texts, [&](const std::u16string& text) { return text != texts[0]; }))
        return {};
    return texts[0];
}

// Why an edited value is not written: it ends with the fixed text the design places after its
// field, so that it was typed over the value and that text together (a whole line retyped takes
// the first character's link) and would carry the design's text into the record. Empty when it
// does not. That text is found once a pass (the stories of the document read for it once, not
// once an edit).
std::string TypedOverFixedText(ITextModel* story, const IKXSQLDataTagTextAttr& tag,
                               const WideString& text, KXSQLWriteBackPass& pass)
{
    const std::u16string& fixed = pass.DesignTextAfterField(
        ::GetDataBase(story), tag.GetField(),
        [&] { return DesignTextAfterField(story, tag.GetField(), pass); });
    std::u16string typed = text.GetUTF16String();
    typed.erase(typed.find_last_not_of(u" \r") + 1);
    if (fixed.empty() || !typed.ends_with(fixed))
        return {};
    return "the value typed, \"" + PMString(typed).GetUTF8String() + "\", ends with \"" +
           PMString(fixed).GetUTF8String() + "\", the text the design places after " +
           tag.GetField().GetUTF8String() + ": select and type the value alone";
}

// The text of story[start, end) replaced by stored, only where the two differ, so that the
// characters they share keep their styles; answers the new end.
int32 ShowStoredValue(ITextModel* story, int32 start, int32 end, const WideString& stored)
{
    const std::u16string units = StoryUnits(story);
    const std::u16string current = units.substr(std::size_t(start), std::size_t(end - start));
    const std::u16string& wanted = stored.GetUTF16String();
    KXSQLFacadeUtils::ReplaceWhereDiffering(story, start, current, wanted);
    return start + int32(wanted.size());
}

// An edited value (its text differs from the value merged) goes to its field in the record's own
// form (KXSQLRecordForm.h), unless the record changed since it was merged, no form of it says
// what the page shows, or it holds the design's text after it.
void WriteBackRange(KXSQLFacade& facade, ITextModel* story, const RangeData& range,
                    const IKXSQLDataTagTextAttr& tag, KXSQLWriteBackPass& pass)
{
    const WideString name = PlainMergeFieldName(tag.GetField());
    if (name.NumUTF16TextChars() == 0)
        return;
    WideString held;
    facade.GetTextFromRange(story, range.Start(), range.End(), held);
    WideString text = held;
    RemoveEmptyValueMarks(text);
    const WideString shownBefore = ShownTagValue(tag.GetValue());
    // No edit: the value as merged, the field text the display shows in its place, or the value
    // with its codes as text (as a version before showed it).
    if (KXSQLShowsMergedValue(held.GetUTF16String(), tag.GetValue()) ||
        KXSQLShowsFieldText(held.GetUTF16String(), tag.GetField(), tag.GetValue()))
        return;
    // Only an edited value's styles are read: the walk passes every value of the document.
    const std::vector<KXSQLShownStyle> styles = EditedStyles(story, range, held.GetUTF16String());
    if (const std::string why = TypedOverFixedText(story, tag, text, pass); !why.empty())
    {
        pass.NotWritable(tag.GetTable(), tag.GetKey(), PMString(name), why);
        return;
    }
    const WideString merged(tag.GetValue());
    const KXSQLWriteBackPass::Outcome outcome = pass.WriteEdit(
        tag.GetTable(), tag.GetKey(), PMString(name),
        [&](const WideString& header, const WideString& record)
        {
            using Verdict = KXSQLWriteBackPass::Verdict;
            const WideString now = MergedFieldValue(header, record, name);
            const WideString shown = ShownTagValue(PMString(now));
            if (shown == text)
                return KXSQLWriteBackPass::Judgement{Verdict::kHeld, {}, {}};
            // The base may hold what the user's own write-back wrote over the value (since
            // undone on the page, or from another window): the edit then goes over that value,
            // in its form.
            const bool ownWrite =
                now != merged && IsOwnWrite(tag.GetTable(), tag.GetKey(), tag.GetField(),
                                            PMString(merged), PMString(now));
            // A value merged by a version that read a server's CR LF as two line ends: the edit
            // is made over the value as the record gives it now, each of those pairs on the
            // page one line end (a forced line break typed into it then one of the value's own,
            // as in a value merged so now).
            const bool earlier = !ownWrite && OfEarlierLineEnds(merged, now);
            if (now != merged && !ownWrite && !earlier)
                return KXSQLWriteBackPass::Judgement{Verdict::kChanged, {}, shown};
            std::u16string edited = text.GetUTF16String();
            std::vector<KXSQLShownStyle> editedStyles = styles;
            if (earlier)
                for (const std::size_t feed :
                     std::views::reverse(PairedLineFeeds(shownBefore.GetUTF16String(), edited)))
                {
                    edited.erase(feed, 1);
                    if (feed < editedStyles.size())
                        editedStyles.erase(editedStyles.begin() + std::ptrdiff_t(feed));
                }
            if (earlier && shown.GetUTF16String() == edited)
                return KXSQLWriteBackPass::Judgement{Verdict::kHeld, {}, {}};
            const std::optional<std::u16string> formed =
                ValueInRecordForm(RecordEntry(header, record, name),
                                  (ownWrite || earlier ? shown : shownBefore).GetUTF16String(),
                                  edited, editedStyles);
            if (!formed)
                return KXSQLWriteBackPass::Judgement{
                    Verdict::kNotWritable,
                    {},
                    WideString("the page shows what the record's codes cannot say (a style no "
                               "inline code gives, text that would be read as a code, an "
                               "anchored item); the edit stays on the page")};
            return KXSQLWriteBackPass::Judgement{Verdict::kWrite, WideString(*formed), {}};
        });
    if (outcome == KXSQLWriteBackPass::Outcome::kNotWritten)
        return;
    // Written, the text is what a merge of the record now gives: its tag takes the record's
    // value, as that merge would, so that it is no edit any more and the refresh finds the item
    // as merged. The record holds the value as its source stored it (a server's read back after
    // the write): where that is not the text typed (a DECIMAL's "19.90" for "19.9", a value the
    // server rounded), the page shows what the source holds.
    WideString header, record;
    if (!pass.Fetch(tag.GetTable(), tag.GetKey(), record, header) || record.IsEmpty())
        return;
    const WideString now = MergedFieldValue(header, record, name);
    NoteOwnWrite(tag.GetTable(), tag.GetKey(), tag.GetField(), PMString(merged), PMString(now));
    // An empty value is tagged as the merge tags it: its Value is the empty-value mark.
    const WideString mark(std::u16string(1, kKXSQLEmptyValueMark));
    const PMString valueNow = now.IsEmpty() ? PMString(mark) : PMString(now);
    // Never over the story's closing character.
    int32 end = std::min(range.End(), story->TotalLength() - 1);
    if (const WideString shownNow = ShownTagValue(PMString(now)); shownNow != text)
        end = ShowStoredValue(story, range.Start(), end, shownNow.IsEmpty() ? mark : shownNow);
    InterfacePtr<IKXSQLDataTagTextAttr> retagged(KXSQLFacadeUtils::CreateDataTagCharacterAttribute(
        tag.GetTable(), tag.GetKey(), tag.GetField(), valueNow, range.Start()));
    if (retagged != nullptr && end > range.Start())
        KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, range.Start(),
                                                         uint32(end - range.Start()), retagged);
}

// Text typed over a design's anchor takes the anchor's tag (an empty Field) as typing over any
// tagged text does: it is the user's fixed text, which stays; the anchors among it go, each with
// the items its placement put beside it, as a field put back of no text.
void RemoveAnchorsKeepingTypedText(ITextModel* story, int32 start, std::u16string_view units)
{
    for (std::size_t at = units.size(); at-- > 0;)
    {
        if (units[at] != u'\uFFFC')
            continue;
        const int32 anchor = start + int32(at);
        DeleteItemsPlacedBeside(story, anchor);
        KXSQLFacadeUtils::DeleteText(story, anchor, 1);
        KXSQLRestoredFields::NoteField(story, anchor, 0, 1);
    }
}

void RestoreRange(IKXSQLFacade& facade, ITextModel* story, const RangeData& range,
                  const IKXSQLDataTagTextAttr& tag)
{
    WideString current;
    facade.GetTextFromRange(story, range.Start(), range.End(), current);
    const std::u16string& units = current.GetUTF16String();
    // A paragraph end that the merged value brought goes with it; one after it (typed, or kept
    // by the switch to field text while the value had none) stays.
    const WideString shown = ShownTagValue(tag.GetValue());
    const std::u16string& value = shown.GetUTF16String();
    const bool valueEndsWithCR = !value.empty() && value.back() == u'\r';
    const bool endsWithCR = !units.empty() && units.back() == u'\r' && !valueEndsWithCR;
    const int32 total = story->TotalLength();
    const int32 length = range.End() > total - 1 ? total - 1 - range.Start() : range.Length();
    // A range on the closing character alone holds no text of its own: nothing to restore.
    if (length <= 0)
        return;
    // An inline design's anchor (an empty Field): the items its placement put beside the
    // anchored one go with it.
    if (length == 1 && units == u"\uFFFC" && tag.GetField().empty())
        DeleteItemsPlacedBeside(story, range.Start());
    else if (tag.GetField().empty() && WideString(tag.GetValue()).GetUTF16String() == u"\uFFFC")
    {
        RemoveAnchorsKeepingTypedText(story, range.Start(), units.substr(0, std::size_t(length)));
        return;
    }
    const int32 removed = length - (endsWithCR ? 1 : 0);
    const WideString field(tag.GetField());
    KXSQLFacadeUtils::DeleteText(story, range.Start(), removed);
    KXSQLFacadeUtils::InsertText(story, range.Start(), field);
    KXSQLRestoredFields::NoteField(story, range.Start(), field.NumUTF16TextChars(), removed);
}

// Whether the tag's Field is a "<KXTB" block: the range is the opening marker of a table.
bool IsTableOpening(const IKXSQLDataTagTextAttr& tag)
{
    const PMString& field = tag.GetField();
    return field.NumUTF16TextChars() > 5 && WideString(field).GetUTF16String().starts_with(u"<KXTB");
}

// Whether one of the story's tagged ranges opens a table made from a "<KXTB" block.
bool HoldsConvertedTable(IKXSQLFacade& facade, ITextModel* story,
                         const std::vector<RangeData>& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const RangeData& range)
    {
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(facade.QueryKXSQLDataTag(story, range.Start(), whole));
        return tag != nullptr && IsTableOpening(*tag);
    });
}

void ReverseConvertedTableOf(IKXSQLFacade& facade, ITextModel* story,
                             const std::vector<RangeData>& ranges)
{
    Utils<ITableUtils> tables;
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
    {
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(facade.QueryKXSQLDataTag(story, range->Start(), whole));
        if (tag == nullptr || !IsTableOpening(*tag))
            continue;
        const UIDRef table = tables != nullptr ? tables->GetTableModel(story, range->Start() + 1)
                                               : UIDRef();
        InterfacePtr<ITableModel> model(table.GetDataBase() != nullptr ? table : UIDRef(),
                                        UseDefaultIID());
        InterfacePtr<ITableCommands> commands(model, UseDefaultIID());
        if (commands == nullptr)
            return;
        KXSQLOwnEdit own;
        commands->ConvertToText(WideString("\t"), WideString("\r"));
    }
}

// Each table's closing marker goes before the text typed right after the table
// (IsTextTypedAfterTable), keeping its tag; the typed text keeps its own attributes.
void PutTableEndsBeforeTypedText(IKXSQLFacade& facade, ITextModel* story,
                                 const std::vector<RangeData>& ranges)
{
    const std::u16string text = StoryUnits(story);
    for (std::size_t r = ranges.size(); r-- > 1;)
    {
        const int32 anchor = ranges[r - 1].End(), marker = ranges[r].Start();
        if (ranges[r].Length() != 1 || anchor >= marker || marker >= int32(text.size()))
            continue;
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> opening(
            facade.QueryKXSQLDataTag(story, ranges[r - 1].Start(), whole));
        InterfacePtr<IKXSQLDataTagTextAttr> closing(facade.QueryKXSQLDataTag(story, marker, whole));
        if (opening == nullptr || closing == nullptr ||
            !IsTextTypedAfterTable(std::u16string_view(text).substr(std::size_t(anchor),
                                                                    std::size_t(marker - anchor)),
                                   WideString(opening->GetField()).GetUTF16String(),
                                   WideString(closing->GetField()).GetUTF16String()))
            continue;
        KXSQLFacadeUtils::DeleteText(story, marker, 1);
        KXSQLFacadeUtils::InsertText(story, anchor + 1,
                                     WideString(std::u16string(1, text[std::size_t(marker)])));
        KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, anchor + 1, 1, closing);
    }
}

// The story back to its template: every table made from a "<KXTB" block back into its text (its
// closing code before text typed right after it), each tagged run back to its Field (noted for
// the merge that follows: KXSQLRestoredFields.h), no tag left.
void RestoreTemplateOf(IKXSQLFacade& facade, ITextModel* story)
{
    KXSQLOwnEdit own;
    std::vector<RangeData> ranges = CollectTaggedRanges(story);
    // Tables turn back into their text first, which moves the ranges after them: they are
    // collected again after each step (a story without a table is walked once).
    if (HoldsConvertedTable(facade, story, ranges))
    {
        PutTableEndsBeforeTypedText(facade, story, ranges);
        ReverseConvertedTableOf(facade, story, CollectTaggedRanges(story));
        ranges = CollectTaggedRanges(story);
    }
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
    {
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(
            facade.QueryKXSQLDataTag(story, range->Start(), whole));
        if (tag != nullptr)
            RestoreRange(facade, story, *range, *tag);
    }
    KXSQLFacadeUtils::ClearCharacterAttribute(story, 0, uint32(story->TotalLength()),
                                              kKXSQLDataTagTextAttrBoss);
}

} // namespace

WideString PlainMergeFieldName(const PMString& field)
{
    const std::u16string units = WideString(field).GetUTF16String();
    if (units.size() < 3 || units.front() != u'[' || units.back() != u']')
        return WideString();
    const std::u16string name = units.substr(1, units.size() - 2);
    if (name.find_first_of(u"[]") != std::u16string::npos)
        return WideString();
    return WideString(name);
}

// The inline character codes are gone once merged.
WideString ShownTagValue(const PMString& value)
{
    WideString shown(value);
    for (const char* code : {"<i>", "</i>", "<b>", "</b>", "<bi>", "</bi>", "<sup>", "</sup>",
                             "<sub>", "</sub>", "<u>", "</u>"})
        SearchReplaceUnicode(shown, WideString(code), WideString());
    RemoveEmptyValueMarks(shown);
    return shown;
}

void KXSQLFacade::ReverseConvertedTable(ITextModel* story)
{
    ReverseConvertedTableOf(*this, story, CollectTaggedRanges(story));
}

void KXSQLFacade::GetBoxTags(ITextModel* story, const WideString&, const WideString&, PMString,
                             PMString, bool, bool writeBack, PMString)
{
    if (story == nullptr)
        return;
    if (!writeBack)
    {
        RestoreTemplateOf(*this, story);
        return;
    }
    KXSQLOwnEdit own;
    // Write-back reads the story as it stands: tables stay tables.
    const std::vector<RangeData> ranges = CollectTaggedRanges(story);
    // A write-back outside a pass (a caller of the facade's own) is a pass of its own.
    std::optional<KXSQLWriteBackPass> ownPass;
    KXSQLWriteBackPass* pass = KXSQLWriteBackPass::Current();
    if (pass == nullptr)
        pass = &ownPass.emplace();
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
    {
        RangeData whole;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(QueryKXSQLDataTag(story, range->Start(), whole));
        if (tag != nullptr)
            WriteBackRange(*this, story, *range, *tag, *pass);
    }
    if (ownPass)
        ownPass->Report();
}

void RestoreStoryTemplate(ITextModel* story)
{
    if (Utils<IKXSQLFacade> facade; facade != nullptr && story != nullptr)
        RestoreTemplateOf(*facade, story);
}
