// The digest of an item's last merge kept in this version's form where the refresh finds the
// item as merged by a digest of an earlier form (KXSQLMergeDigest.h).
#include "KXSQLMergeDigest.h"

#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The items the inline designs anchored in the story placed: each anchored item whose anchor's tag
// has no Field, and those beside it.
void AddDesignItems(ITextModel* story, UIDList& items)
{
    if (story == nullptr)
        return;
    std::vector<int32> at;
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(story, &at);
    if (anchored.empty())
        return;
    // An inline design's anchor carries a tag with no Field.
    const std::vector<KXSQLTaggedRange> tags = TaggedRangesOf(story);
    for (std::size_t i = 0; i < anchored.size(); ++i)
        if (std::any_of(tags.begin(), tags.end(), [&](const KXSQLTaggedRange& tag)
                        { return tag.field.empty() && tag.start <= at[i] && at[i] < tag.end; }))
        {
            items.Append(anchored[i].GetUID());
            for (const UIDRef& beside : ItemsPlacedBeside(anchored[i]))
                items.Append(beside.GetUID());
        }
}

} // namespace

std::optional<std::vector<WideString>>
FieldsReadApartAsTheItemStands(const UIDRef& item, const KXSQLStoredMergeDigest& stored,
                               const WideString& header, IPageItemTypeUtils* types)
{
    if (types == nullptr || !ObjectStillExists(item))
        return std::nullopt;
    if (stored.designItemsApart && !stored.wholeRecord)
    {
        // Only a form that reads every untagged character reads all this form reads.
        if (stored.fixedText != KXSQLFixedText::kEveryCharacter)
            return std::nullopt;
        return stored.tableFields;
    }
    // A form that reads the designs' items as they stand, which stand as merged: the fields
    // they name, besides those of the tables (and every field, for a form reading them all).
    KXSQLTableFieldsRead read;
    for (const WideString& name : stored.tableFields)
        read.Add(name);
    if (stored.wholeRecord)
    {
        const std::u16string& names = header.GetUTF16String();
        for (std::size_t start = 0; start < names.size();)
        {
            const std::size_t end = std::min(names.find(u'\r', start), names.size());
            const std::u16string name = names.substr(start, end - start);
            if (!name.empty() && name != u"LOOP" && name != u"LINECOUNTER")
                read.Add(WideString(name));
            start = end + 1;
        }
    }
    UIDList designItems(item.GetDataBase());
    AddDesignItems(types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr, designItems);
    AddDesignItems(hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr, designItems);
    KXSQLTableFieldsRead::NoteDesignItems(designItems);
    std::vector<WideString> names = read.Names();
    return names;
}

void SettleInThisForm(const UIDRef& item, const WideString& header, const WideString& record,
                      const PMString& key, const PMString& settings,
                      const std::vector<WideString>& tableFields, IPageItemTypeUtils* types)
{
    InterfacePtr<IKXSQLMergeDigest> stored(item, UseDefaultIID());
    if (stored == nullptr || !ObjectStillExists(item))
        return;
    if (const std::optional<KXSQLStoredMergeDigest> digest =
            DigestOfLastMerge(item, header, record, key, settings, tableFields, types))
        stored->Settle(*digest);
}


void SettleEveryCharacterForm(const UIDRef& item, const KXSQLRecordDigest& everyCharacter)
{
    InterfacePtr<IKXSQLMergeDigest> stored(item, UseDefaultIID());
    std::optional<KXSQLStoredMergeDigest> digest =
        stored != nullptr ? stored->Get() : std::nullopt;
    if (!digest || !digest->OfThisForm() || digest->everyCharacter == everyCharacter)
        return;
    digest->everyCharacter = everyCharacter;
    stored->Settle(*digest);
}
