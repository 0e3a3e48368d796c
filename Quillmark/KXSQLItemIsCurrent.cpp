#include "KXSQLItemIsCurrent.h"

#include "DorvelUniCode.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IKXSQLData.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ITextStrand.h"
#include "KXSQLID.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLEarlierLineEnds.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLMergeDigest.h"
#include "TextTypes.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <functional>
#include <optional>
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

bool OnlyColumnBreaks(const std::u16string& text, int32 start, int32 end)
{
    if (start < 0 || std::size_t(end) > text.size() || end <= start)
        return false;
    return std::all_of(text.begin() + start, text.begin() + end,
                       [](char16_t c) { return c == char16_t(kTextChar_ColumnBreak); });
}

// Counts the story's tagged runs into tagCount; false as soon as one of them or the text
// between them shows that a merge of the record would change the story. The character runs
// are walked once; only tagged runs have their tag read.
bool StoryShowsRecord(ITextModel* story, const WideString& header, const WideString& record,
                      const PMString& key, const PMString& settings, int32& tagCount)
{
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (strand == nullptr)
        return false;
    const int32 end = story->TotalLength() - 1;
    WideString whole;
    story->CopyRange(0, end, whole);
    const std::u16string& text = whole.GetUTF16String();
    // Anchored items follow the record through their own updaters: the story is merged again
    // unless each of them shows the record already.
    if (text.find(kAnchorCharacter) != std::u16string::npos &&
        !InlineItemsShowRecord(story, header, record, key, settings, [&](ITextModel* inner) {
            return inner != nullptr && StoryShowsRecord(inner, header, record, key, settings, tagCount);
        }))
        return false;
    std::size_t untaggedFrom = 0;
    for (int32 p = 0; p < end;)
    {
        int32 count = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(p, &count);
        if (overrides == nullptr || count <= 0)
            return false;
        const int32 runEnd = std::min(p + count, end);
        if (!overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
        {
            p = runEnd;
            continue;
        }
        InterfacePtr<IKXSQLDataTagTextAttr> tag(static_cast<IKXSQLDataTagTextAttr*>(
            overrides->QueryByClassID(kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR)));
        if (tag == nullptr || HoldsTemplateText(text, untaggedFrom, std::size_t(p)))
            return false;
        untaggedFrom = std::size_t(runEnd);
        const std::u16string field = WideString(tag->GetField()).GetUTF16String();
        // Breaks of balanced columns: placed again by the object settings of the merge.
        if (field.empty() && OnlyColumnBreaks(text, p, runEnd))
        {
            p = runEnd;
            continue;
        }
        if (!IsMergeField(field) || tag->GetKey() != key)
            return false;
        const WideString name(field.substr(1, field.size() - 2));
        const WideString merged(tag->GetValue()), now = MergedFieldValue(header, record, name);
        if (merged != now && !OfEarlierLineEnds(merged, now))
            return false;
        ++tagCount;
        p = runEnd;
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
    // Style codes all start with "<": a value without one is merged as it stands.
    if (value.GetUTF16String().find(u'<') == std::u16string::npos)
        return value;
    PMString paragraphStyles, starts, ends, names;
    ReadParagraphStylesUnicode(value, paragraphStyles);
    ReadCharacterStylesUnicode(value, starts, ends, names);
    return value.NumUTF16TextChars() == 0 ? emptyMark : value;
}

namespace
{

// The anchored barcodes and image frames of the story and of the stories anchored in it show
// the record (their text is the merge digest's).
bool AnchoredItemsShowRecord(ITextModel* story, const WideString& header, const WideString& record,
                             const PMString& key, const PMString& settings)
{
    std::function<bool(ITextModel*)> inner = [&](ITextModel* anchored) {
        return InlineItemsShowRecord(anchored, header, record, key, settings, inner);
    };
    return inner(story);
}

} // namespace

namespace
{

// A barcode's or picture's own test passed: an item script its merge runs must see the same
// values too (the digest its last merge stored; none for one without a script, or merged before).
bool ScriptSeesSameValues(const UIDRef& item, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, IPageItemTypeUtils* types,
                          std::optional<std::vector<WideString>>* fieldsRead)
{
    std::optional<std::vector<WideString>> scriptFields;
    const std::optional<KXSQLStoredMergeDigest> remembered = StoredMergeDigest(item);
    const bool same = !remembered || types == nullptr ||
                      remembered->digest == MergeDigestOf(item, nullptr, nullptr, header, record,
                                                          key, settings, &remembered->tableFields,
                                                          remembered->designItemsApart,
                                                          remembered->fixedText, *types,
                                                          nullptr, &scriptFields);
    if (same && fieldsRead != nullptr)
    {
        PMString carried, itemKey, itemSettings, objectSettings, buildOrder, stamp;
        GetKXSQLData(item, carried, itemKey, itemSettings, objectSettings, buildOrder, stamp);
        std::vector<WideString>& read = fieldsRead->emplace();
        FieldsOfTemplate(carried, settings, read);
        for (const WideString& name : scriptFields.value_or(std::vector<WideString>()))
            if (std::find(read.begin(), read.end(), name) == read.end())
                read.push_back(name);
    }
    return same;
}

} // namespace

bool ItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                     const PMString& key, const PMString& settings, const PMString& storedDateStamp,
                     const PMString& dateStamp, IPageItemTypeUtils* types,
                     std::optional<std::vector<WideString>>* fieldsRead,
                     std::optional<KXSQLRecordDigest>* everyCharacter)
{
    if (fieldsRead != nullptr)
        fieldsRead->reset();
    if (everyCharacter != nullptr)
        everyCharacter->reset();
    if (item.GetDataBase() == nullptr ||
        item.GetDataBase()->GetClass(item.GetUID()) == kPushButtonItemBoss ||
        storedDateStamp == PMString(kKXSQLSettingsChangedStamp))
        return false;
    if (IsBarCode(item))
        return storedDateStamp == dateStamp && BarcodeItemShowsRecord(item, header, record, key) &&
               ScriptSeesSameValues(item, header, record, key, settings, types, fieldsRead);
    if (types == nullptr)
        return false;
    if (types->IsGraphicFrame(item))
        return storedDateStamp == dateStamp &&
               ImageItemShowsRecord(item, header, record, key, settings) &&
               ScriptSeesSameValues(item, header, record, key, settings, types, fieldsRead);
    // The date stamp of a text item is no reason to merge it again: typing at the end of a
    // value stamps the item to mark the edit (KXSQLDataTagReport), and the record's date value
    // is part of the merge digest.
    ITextModel* frameStory = types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr;
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    if (const std::optional<KXSQLStoredMergeDigest> remembered = StoredMergeDigest(item))
    {
        bool anchors = false;
        // Only a digest of this version's form keeps the other apart (IKXSQLMergeDigest.h).
        const bool ofThisForm = remembered->OfThisForm();
        const auto sameDigest = [&](const WideString& merged)
        {
            return remembered->digest ==
                   MergeDigestOf(item, frameStory, pathStory, header, merged, key, settings,
                                 remembered->wholeRecord ? nullptr : &remembered->tableFields,
                                 remembered->designItemsApart, remembered->fixedText, *types,
                                 &anchors, fieldsRead, nullptr,
                                 ofThisForm ? everyCharacter : nullptr);
        };
        // A merge of a version that read a server's CR LF as two line ends digests the record
        // in that form (KXSQLEarlierLineEnds.h).
        bool same = sameDigest(record);
        if (!same)
            if (const std::optional<WideString> earlier =
                    RecordOfEarlierLineEnds(item, header, record, key))
                same = sameDigest(*earlier);
        const bool current =
            same &&
            (!anchors || (AnchoredItemsShowRecord(frameStory, header, record, key, settings) &&
                          AnchoredItemsShowRecord(pathStory, header, record, key, settings)));
        if (!current && fieldsRead != nullptr)
            fieldsRead->reset();
        return current;
    }
    // Merged before digests were kept: the tags must hold the record's values.
    int32 tagCount = 0;
    for (ITextModel* story : {frameStory, pathStory})
        if (story != nullptr && !StoryShowsRecord(story, header, record, key, settings, tagCount))
            return false;
    return tagCount > 0;
}
