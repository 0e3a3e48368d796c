#include "KXSQLItemIsCurrent.h"

#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "TextTypes.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <algorithm>
#include <string>

namespace
{

// The character that stands in a story for an anchored (inline) item.
constexpr char16_t kAnchorCharacter = u'\uFFFC';

bool IsMergeField(const std::u16string& field)
{
    return field.size() >= 2 && field.front() == u'[' && field.back() == u']';
}

// Whether the untagged text [start, end) still holds something a merge would change.
bool HoldsTemplateText(const std::u16string& text, std::size_t start, std::size_t end)
{
    for (std::size_t p = start; p < end && p < text.size(); ++p)
        if (text[p] == u'[' || (text[p] == u'<' && text.compare(p, 3, u"<KX") == 0))
            return true;
    return false;
}

bool OnlyColumnBreaks(const std::u16string& text, const RangeData& range)
{
    if (range.Start() < 0 || std::size_t(range.End()) > text.size() || range.Length() <= 0)
        return false;
    return std::all_of(text.begin() + range.Start(), text.begin() + range.End(),
                       [](char16_t c) { return c == char16_t(kTextChar_ColumnBreak); });
}

// Counts the story's tags into tagCount; false as soon as one of them or the text between them
// shows that a merge of the record would change the story.
bool StoryShowsRecord(ITextModel* story, const WideString& header, const WideString& record,
                      const PMString& key, int32& tagCount)
{
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return false;
    WideString whole;
    story->CopyRange(0, story->TotalLength() - 1, whole);
    const std::u16string text = whole.GetUTF16String();
    // Anchored items follow the record through their own updaters, which the story's tags
    // cannot vouch for: such a story is always merged again.
    if (text.find(kAnchorCharacter) != std::u16string::npos)
        return false;
    std::size_t untaggedFrom = 0;
    for (int32 p = 0; p < story->TotalLength() - 1;)
    {
        RangeData range;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(facade->QueryKXSQLDataTag(story, p, range));
        if (tag == nullptr)
        {
            ++p;
            continue;
        }
        if (HoldsTemplateText(text, untaggedFrom, std::size_t(range.Start())))
            return false;
        const std::u16string field = WideString(tag->GetField()).GetUTF16String();
        if (field.empty() && OnlyColumnBreaks(text, range))
        {
            // Breaks of balanced columns: placed again by the object settings of the merge.
            untaggedFrom = std::size_t(std::max(range.End(), p + 1));
            p = std::max(range.End(), p + 1);
            continue;
        }
        if (!IsMergeField(field) || tag->GetKey() != key)
            return false;
        const WideString name(field.substr(1, field.size() - 2));
        if (WideString(tag->GetValue()) != MergedFieldValue(header, record, name))
            return false;
        ++tagCount;
        untaggedFrom = std::size_t(std::max(range.End(), p + 1));
        p = std::max(range.End(), p + 1);
    }
    return !HoldsTemplateText(text, untaggedFrom, text.size());
}

} // namespace

WideString MergedFieldValue(const WideString& header, const WideString& record,
                            const WideString& name)
{
    const WideString emptyMark(std::u16string(1, kKXSQLEmptyValueMark));
    WideString value;
    FindDataInRecord(header, record, name, value);
    if (value.NumUTF16TextChars() == 0)
        return emptyMark;
    PMString paragraphStyles, starts, ends, names;
    ReadParagraphStylesUnicode(value, paragraphStyles);
    ReadCharacterStylesUnicode(value, starts, ends, names);
    return value.NumUTF16TextChars() == 0 ? emptyMark : value;
}

bool ItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                     const PMString& key, const PMString& storedDateStamp,
                     const PMString& dateStamp)
{
    if (storedDateStamp != dateStamp || IsBarCode(item) || item.GetDataBase() == nullptr ||
        item.GetDataBase()->GetClass(item.GetUID()) == kPushButtonItemBoss)
        return false;
    if (Utils<IPageItemTypeUtils> types; types == nullptr || types->IsGraphicFrame(item))
        return false;
    int32 tagCount = 0;
    ITextModel* stories[] = {GetTextModelFromFrame(item),
                             hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr};
    for (ITextModel* story : stories)
        if (story != nullptr && !StoryShowsRecord(story, header, record, key, tagCount))
            return false;
    return tagCount > 0;
}
