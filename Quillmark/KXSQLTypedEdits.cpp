#include "KXSQLTypedEdits.h"

#include "HostIDs.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLEarlierLineEnds.h"
#include "KXSQLFacade.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLItemScript.h"
#include "KXSQLOwnWrites.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLTextItems.h"
#include "TextTypes.h"
#include "Utils.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Unicode noncharacters: no text of a story holds them, and no pass of the merge reads them.
constexpr char16_t kOpenMark = 0xFDD0, kCloseMark = 0xFDD1;
constexpr std::u16string_view kMarks = u"\uFDD0\uFDD1";

// A value the user typed into, as its tag and its text stood before the merge.
struct TypedValue
{
    PMString table, key, field, value;
    std::u16string typed;
};

bool IsTableMarker(const std::u16string& field)
{
    return field.starts_with(u"<KXTB") || field == u"</KXTB>";
}

// Whether position lies inside the source text of an inline design block, which stays in the
// story after its anchor: a mark there would change the design's name.
bool InInlineDesignSource(const std::u16string& text, std::size_t position)
{
    const std::size_t open = text.rfind(u"<KXIM>", position);
    if (open == std::u16string::npos)
        return false;
    const std::size_t close = text.rfind(u"</KXIM>", position);
    return close == std::u16string::npos || close < open;
}

void InsertMark(ITextModel* story, int32 at, char16_t mark)
{
    KXSQLFacadeUtils::InsertText(story, at, WideString(std::u16string(1, mark)));
    // The mark took the attributes of the character before it, perhaps a tag.
    KXSQLFacadeUtils::ClearCharacterAttribute(story, at, 1, kKXSQLDataTagTextAttrBoss);
}

// Text typed after a placed character or a table marker (its Value, one character) becomes
// fixed text: it loses the tag, and after an opening table marker it moves before the marker,
// which the table follows at once.
void KeepTextTypedAfterMarker(ITextModel* story, int32 start, const std::u16string& text,
                              const KXSQLTaggedRange& tag)
{
    const std::u16string value = WideString(tag.value).GetUTF16String();
    if (value.empty() || text.size() <= value.size() || !text.starts_with(value))
        return;
    const int32 typedStart = start + int32(value.size());
    const int32 typedLength = int32(text.size() - value.size());
    if (WideString(tag.field).GetUTF16String().starts_with(u"<KXTB"))
    {
        KXSQLFacadeUtils::DeleteText(story, typedStart, typedLength);
        KXSQLFacadeUtils::InsertText(story, start, WideString(text.substr(value.size())));
        KXSQLFacadeUtils::ClearCharacterAttribute(story, start, uint32(typedLength),
                                                  kKXSQLDataTagTextAttrBoss);
        return;
    }
    KXSQLFacadeUtils::ClearCharacterAttribute(story, typedStart, uint32(typedLength),
                                              kKXSQLDataTagTextAttrBoss);
}

// Marks each value the user typed into, from the last to the first, and answers them in story
// order.
std::vector<TypedValue> MarkTypedValues(ITextModel* story, const std::u16string& text)
{
    std::vector<TypedValue> marked;
    const std::vector<KXSQLTaggedRange> ranges = TaggedRangesOf(story);
    for (auto tag = ranges.rbegin(); tag != ranges.rend(); ++tag)
    {
        const int32 start = tag->start, end = tag->end;
        std::u16string typed = text.substr(std::size_t(start), std::size_t(end - start));
        const std::u16string field = WideString(tag->field).GetUTF16String();
        if (field.empty() || IsTableMarker(field))
        {
            KeepTextTypedAfterMarker(story, start, typed, *tag);
            continue;
        }
        // As merged, or the field text the display shows in its place (KXSQLTagDisplay.h).
        if (typed == WideString(tag->value).GetUTF16String() ||
            KXSQLShowsFieldText(typed, tag->field, tag->value))
            continue;
        // A paragraph end after the value is fixed text: the restore keeps it.
        const WideString shown = ShownTagValue(tag->value);
        const std::u16string& value = shown.GetUTF16String();
        if (typed.ends_with(u'\r') && !value.ends_with(u'\r'))
            typed.pop_back();
        if (WithoutEmptyValueMarks(typed) == value ||
            typed.find_first_of(u"\uFFFC\u0016") != std::u16string::npos ||
            InInlineDesignSource(text, std::size_t(start)))
            continue;
        InsertMark(story, end, kCloseMark);
        InsertMark(story, start, kOpenMark);
        marked.push_back(
            TypedValue{tag->table, tag->key, tag->field, tag->value, std::move(typed)});
    }
    std::reverse(marked.begin(), marked.end());
    return marked;
}

// The merged value between the marks at open and close takes the typed text again when its tag
// is the one the typed text had; answers the change of the story's length.
int32 PutTypedValueBack(ITextModel* story, IKXSQLFacade& facade, const std::u16string& text,
                        int32 open, int32 close, const TypedValue& typed)
{
    RangeData merged;
    InterfacePtr<IKXSQLDataTagTextAttr> tag(facade.QueryKXSQLDataTag(story, open + 1, merged));
    if (tag == nullptr || merged.Start() != open + 1 || merged.End() > close ||
        tag->GetTable() != typed.table || tag->GetKey() != typed.key ||
        tag->GetField() != typed.field)
        return 0;
    // A value the user's own write-back changed (since undone on the page, or from another
    // window) is no change by someone else: text typed over the older value stays. So is a value
    // an earlier version merged with each CR LF as two line ends: the typed text stays, showing
    // each of those line ends once, as the record gives them now.
    const WideString before(typed.value), now(tag->GetValue());
    const bool earlierLineEnds = OfEarlierLineEnds(before, now);
    if (tag->GetValue() != typed.value && !earlierLineEnds &&
        !IsOwnWrite(typed.table, typed.key, typed.field, typed.value, tag->GetValue()))
        return 0;
    // Only what differs is replaced: the value's styles stay on the rest.
    const std::u16string current =
        text.substr(std::size_t(open + 1), std::size_t(merged.End() - open - 1));
    const std::u16string wanted =
        earlierLineEnds
            ? WithoutPairedLineFeeds(ShownTagValue(typed.value).GetUTF16String(), typed.typed)
            : typed.typed;
    KXSQLFacadeUtils::ReplaceWhereDiffering(story, open + 1, current, wanted);
    if (!wanted.empty())
        KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, open + 1, uint32(wanted.size()),
                                                         tag);
    return int32(wanted.size()) - int32(current.size());
}

// After the merge: the marked values take their typed text back where the merge kept their tag,
// and every mark goes. Marks that do not pair up as they were set (the merge moved or dropped
// one) are removed without putting anything back.
void PutTypedValuesBack(ITextModel* story, IKXSQLFacade& facade,
                        const std::vector<TypedValue>& marked)
{
    const std::u16string text = StoryUnits(story);
    std::vector<int32> marks;
    for (std::size_t p = 0; p < text.size(); ++p)
        if (text[p] == kOpenMark || text[p] == kCloseMark)
            marks.push_back(int32(p));
    bool paired = marks.size() == 2 * marked.size();
    for (std::size_t m = 0; paired && m < marks.size(); ++m)
        paired = text[std::size_t(marks[m])] == (m % 2 == 0 ? kOpenMark : kCloseMark);
    for (std::size_t m = marks.size(); m-- > 0;)
    {
        int32 close = marks[m];
        if (paired && m % 2 == 1)
            close += PutTypedValueBack(story, facade, text, marks[m - 1], marks[m], marked[m / 2]);
        KXSQLFacadeUtils::DeleteText(story, close, 1);
    }
}

} // namespace

void MergeKeepingTypedEdits(ITextModel* story, const WideString& record,
                            const std::function<void()>& restoreAndMerge)
{
    if (story == nullptr)
        return;
    Utils<IKXSQLFacade> facade;
    const std::u16string text = StoryUnits(story);
    // A mark the merge brings from the record would not pair up with the ones set here.
    if (facade == nullptr || text.find_first_of(kMarks) != std::u16string::npos ||
        record.GetUTF16String().find_first_of(kMarks) != std::u16string::npos)
    {
        restoreAndMerge();
        return;
    }
    KXSQLOwnEdit own;
    const std::vector<TypedValue> marked = MarkTypedValues(story, text);
    if (marked.empty())
    {
        // Without marks of its own the merge leaves every character it finds to the record.
        restoreAndMerge();
        return;
    }
    // The item scripts of designs the merge places run once the marks are gone.
    const DeferredItemScripts scriptsAfterTheMarks;
    restoreAndMerge();
    PutTypedValuesBack(story, *facade, marked);
}
