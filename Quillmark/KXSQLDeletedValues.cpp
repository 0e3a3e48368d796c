#include "KXSQLDeletedValues.h"

#include "HostIDs.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLFacade.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLMergeDigestReads.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextItems.h"
#include "TextTypes.h"
#include "Utils.h"
#include "WideString.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{

bool SameLink(const KXSQLMergedTag& merged, const KXSQLTaggedRange& range)
{
    return merged.table == range.table && merged.key == range.key && merged.field == range.field;
}

// A tag that a merge field's value carries ("[Name]"): the only kind a user's value is written
// from. Blocks, table markers and inline designs are put back by their own passes.
bool IsMergeFieldTag(const KXSQLMergedTag& tag)
{
    return PlainMergeFieldName(tag.field).NumUTF16TextChars() > 0;
}

// A span of untagged text longer than this is not looked through for the pieces the merge left.
constexpr int32 kMaxSpanLookedThrough = 1 << 16;

std::uint64_t FixedDigest(const std::u16string& text, int32 start, int32 end)
{
    return DigestHeadOf(std::u16string_view(text).substr(std::size_t(start),
                                                         std::size_t(end - start)))
        .fnv;
}

} // namespace

std::vector<KXSQLTaggedRange> TaggedRangesOf(ITextModel* story)
{
    std::vector<KXSQLTaggedRange> ranges;
    if (story == nullptr)
        return ranges;
    const int32 last = story->TotalLength() - 1;
    KXSQLFacade::KXSQLOverrideIterator tags(InDesign::TextRange(story, 0, story->TotalLength()));
    while (tags.Next())
    {
        InterfacePtr<IKXSQLDataTagTextAttr> tag(
            static_cast<IKXSQLDataTagTextAttr*>(tags.Attributes().QueryByClassID(
                kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR)));
        const int32 end = std::min(tags.Range().End(), last);
        if (tag != nullptr && end > tags.Range().Start())
            ranges.push_back(KXSQLTaggedRange{tags.Range().Start(), end, tag->GetTable(),
                                              tag->GetKey(), tag->GetField(), tag->GetValue()});
    }
    return ranges;
}

KXSQLMergedTags MergedTagsOf(ITextModel* story)
{
    KXSQLMergedTags merged;
    if (story == nullptr)
        return merged;
    const std::u16string text = StoryUnits(story);
    int32 after = 0;
    for (const KXSQLTaggedRange& range : TaggedRangesOf(story))
    {
        merged.tags.push_back(KXSQLMergedTag{range.table, range.key, range.field, range.value,
                                             range.start - after,
                                             FixedDigest(text, after, range.start)});
        after = range.end;
    }
    const int32 end = story->TotalLength() - 1;
    merged.fixedAfter = end - after;
    merged.fixedAfterDigest = FixedDigest(text, after, end);
    return merged;
}

namespace
{

// The untagged text between two tags as the merge left it (or after the last tag).
struct MergedPiece
{
    int32 length;
    std::uint64_t digest;
};

MergedPiece PieceBefore(const KXSQLMergedTags& merged, std::size_t k)
{
    return k == merged.tags.size() ? MergedPiece{merged.fixedAfter, merged.fixedAfterDigest}
                                   : MergedPiece{merged.tags[k].fixedBefore,
                                                 merged.tags[k].fixedDigest};
}

bool PieceAt(const std::u16string& text, int32 at, int32 end, const MergedPiece& piece)
{
    return piece.length >= 0 && at >= 0 && at + piece.length <= end &&
           FixedDigest(text, at, at + piece.length) == piece.digest;
}

// Where the pieces [first, last] stand one right after the other from `at`, up to `end`:
// the end of the last, or -1.
int32 ChainFrom(const std::u16string& text, int32 at, int32 end, const KXSQLMergedTags& merged,
                std::size_t first, std::size_t last)
{
    for (std::size_t k = first; k <= last; ++k)
    {
        const MergedPiece piece = PieceBefore(merged, k);
        if (!PieceAt(text, at, end, piece))
            return -1;
        at += piece.length;
    }
    return at;
}

// The same, the pieces ending at `end`: where the first begins, or -1.
int32 ChainTo(const std::u16string& text, int32 start, int32 end, const KXSQLMergedTags& merged,
              std::size_t first, std::size_t last)
{
    for (std::size_t k = last + 1; k-- > first;)
    {
        const MergedPiece piece = PieceBefore(merged, k);
        if (!PieceAt(text, end - piece.length, end, piece) || end - piece.length < start)
            return -1;
        end -= piece.length;
    }
    return end;
}

// A span of the story between two standing tags (or its ends) whose merged tags [m, after) are
// gone: where each of them went. A value deleted whole leaves the pieces of untagged text around
// it as the merge left them, one right after the other; text typed where one value stood (deleted,
// then typed in its place) stands between them; fixed text typed before or after the pieces
// leaves them so.
std::vector<KXSQLDeletedValue> ValuesGoneFromSpan(const std::u16string& text, int32 spanStart,
                                                  int32 spanEnd, const KXSQLMergedTags& merged,
                                                  std::size_t m, std::size_t after,
                                                  bool typedInPlace)
{
    std::vector<KXSQLDeletedValue> gone;
    for (std::size_t k = m; k < after; ++k)
        if (!IsMergeFieldTag(merged.tags[k]))
            return gone;
    const auto deletedFrom = [&](int32 at, std::size_t typedIn, int32 typedLength)
    {
        for (std::size_t k = m; k < after; ++k)
        {
            at += merged.tags[k].fixedBefore;
            const int32 typed = k == typedIn ? typedLength : 0;
            gone.push_back(KXSQLDeletedValue{at, merged.tags[k], typed});
            at += typed;
        }
    };
    // Each value deleted whole, the text around as merged.
    if (ChainFrom(text, spanStart, spanEnd, merged, m, after) == spanEnd)
    {
        deletedFrom(spanStart, after, 0);
        return gone;
    }
    // Text typed where one of them stood; not text a merge reads (a field, a code), which is the
    // story's own.
    for (std::size_t typedIn = m; typedInPlace && typedIn < after; ++typedIn)
    {
        const int32 typedStart = ChainFrom(text, spanStart, spanEnd, merged, m, typedIn);
        const int32 typedEnd = typedStart < 0
                                   ? -1
                                   : ChainTo(text, typedStart, spanEnd, merged, typedIn + 1, after);
        if (typedEnd <= typedStart)
            continue;
        const std::vector<bool> read = TemplateCharactersTheMergeReads(text.substr(
            std::size_t(typedStart), std::size_t(typedEnd - typedStart)));
        if (std::find(read.begin(), read.end(), true) != read.end())
            break;
        deletedFrom(spanStart, typedIn, typedEnd - typedStart);
        return gone;
    }
    // Fixed text typed before or after the pieces, which stand one right after the other (pieces
    // of no text stand anywhere: they tell nothing).
    int32 piecesLength = 0;
    for (std::size_t k = m; k <= after; ++k)
        piecesLength += std::max(PieceBefore(merged, k).length, 0);
    if (piecesLength == 0 || spanEnd - spanStart > kMaxSpanLookedThrough)
        return gone;
    for (int32 start = spanStart; start <= spanEnd; ++start)
        if (ChainFrom(text, start, spanEnd, merged, m, after) >= 0)
        {
            deletedFrom(start, after, 0);
            return gone;
        }
    return gone;
}

} // namespace

std::vector<KXSQLDeletedValue> DeletedValuesOf(ITextModel* story, const KXSQLMergedTags& merged,
                                               std::vector<KXSQLMergedTag>* withTextAround)
{
    std::vector<KXSQLDeletedValue> deleted;
    if (story == nullptr || merged.tags.empty())
        return deleted;
    const std::vector<KXSQLTaggedRange> ranges = TaggedRangesOf(story);
    // Each tag of the story pairs with the next merged tag of the same link; one that pairs with
    // none (a tag applied since) makes the places of the others unknown.
    std::vector<int32> pairedWith(merged.tags.size(), -1);
    std::size_t next = 0;
    for (std::size_t m = 0; m < merged.tags.size() && next < ranges.size(); ++m)
        if (SameLink(merged.tags[m], ranges[next]))
            pairedWith[m] = int32(next++);
    if (next != ranges.size() || ranges.size() == merged.tags.size())
        return deleted;
    // A story none of whose values and none of whose text stand was replaced whole (as a
    // script's `contents` replaces it): its text is its own, no value typed in a value's place.
    bool replacedWhole = ranges.empty();
    for (std::size_t k = 0; replacedWhole && k <= merged.tags.size(); ++k)
        replacedWhole = PieceBefore(merged, k).length == 0;
    // Each run of missing tags between two that stand (or the story's ends).
    const std::u16string text = StoryUnits(story);
    int32 spanStart = 0;
    std::size_t m = 0;
    while (m < merged.tags.size())
    {
        if (pairedWith[m] >= 0)
        {
            spanStart = ranges[std::size_t(pairedWith[m])].end;
            ++m;
            continue;
        }
        std::size_t after = m;
        while (after < merged.tags.size() && pairedWith[after] < 0)
            ++after;
        const int32 spanEnd = after < merged.tags.size()
                                  ? ranges[std::size_t(pairedWith[after])].start
                                  : story->TotalLength() - 1;
        const std::vector<KXSQLDeletedValue> gone =
            ValuesGoneFromSpan(text, spanStart, spanEnd, merged, m, after, !replacedWhole);
        deleted.insert(deleted.end(), gone.begin(), gone.end());
        int32 mergedLength = 0;
        for (std::size_t k = m; k <= after; ++k)
            mergedLength += std::max(PieceBefore(merged, k).length, 0);
        // Less untagged text than the merge left: the values went with some of it. (Text as
        // long or longer replaced them: the story's text from then on.)
        if (gone.empty() && withTextAround != nullptr && spanEnd - spanStart < mergedLength)
            for (std::size_t k = m; k < after; ++k)
                if (IsMergeFieldTag(merged.tags[k]))
                    withTextAround->push_back(merged.tags[k]);
        m = after;
    }
    return deleted;
}

void PutBackDeletedValues(ITextModel* story, const std::vector<KXSQLDeletedValue>& deleted)
{
    if (story == nullptr)
        return;
    // From the last to the first, so that each place still stands.
    for (auto value = deleted.rbegin(); value != deleted.rend(); ++value)
    {
        const KXSQLMergedTag& tag = value->tag;
        int32 length = value->typedLength;
        if (length <= 0)
        {
            if (KXSQLFacadeUtils::InsertText(
                    story, value->at, WideString(std::u16string(1, kKXSQLEmptyValueMark))) != 0)
                continue;
            length = 1;
        }
        InterfacePtr<IKXSQLDataTagTextAttr> attribute(
            KXSQLFacadeUtils::CreateDataTagCharacterAttribute(tag.table, tag.key, tag.field,
                                                              tag.value, value->at));
        if (attribute != nullptr)
            KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, value->at, uint32(length),
                                                             attribute);
        else if (value->typedLength <= 0) // the mark took the tag of the character before it
            KXSQLFacadeUtils::ClearCharacterAttribute(story, value->at, 1,
                                                      kKXSQLDataTagTextAttrBoss);
    }
}

std::vector<KXSQLDeletedValue> DeletedValuesOf(const UIDRef& item, ITextModel** story,
                                               std::vector<KXSQLMergedTag>* withTextAround)
{
    *story = nullptr;
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr || !ObjectStillExists(item) || !types->IsTextFrame(item))
        return {};
    const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(item);
    if (!stored)
        return {};
    *story = GetTextModelFromFrame(item);
    return DeletedValuesOf(*story, stored->frameTags, withTextAround);
}

int32 KeepDeletedValuesLinked(const UIDRef& item)
{
    ITextModel* story = nullptr;
    const std::vector<KXSQLDeletedValue> deleted = DeletedValuesOf(item, &story);
    PutBackDeletedValues(story, deleted);
    return int32(deleted.size());
}

std::vector<KXSQLMergedTag> ValuesDeletedWithTextAround(const UIDRef& item)
{
    ITextModel* story = nullptr;
    std::vector<KXSQLMergedTag> withTextAround;
    DeletedValuesOf(item, &story, &withTextAround);
    // A value merged empty showed nothing to delete.
    std::erase_if(withTextAround, [](const KXSQLMergedTag& tag)
                  { return ShownTagValue(tag.value).NumUTF16TextChars() == 0; });
    return withTextAround;
}
