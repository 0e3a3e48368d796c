// A linked value the user deleted whole (selected and typed nothing over) is an edit to the
// empty value: the text and its data tag went together, so the item would neither write the
// empty value back nor follow its record again. The tags its story held after its last merge,
// kept with the item's merge digest, tell such a value by its tag missing from the story; it is
// put back as an empty-value mark with its tag (the value it was merged from), which the
// write-back writes as the empty value and the refresh keeps as a typed edit until the record
// changes.
#pragma once

#include "IKXSQLMergeDigest.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class ITextModel;

// A tagged range of a story and its tag's texts.
struct KXSQLTaggedRange
{
    int32 start = 0, end = 0;
    PMString table, key, field, value;
};

// Every tagged range of the story, in story order, with the tags read once; none for nil.
std::vector<KXSQLTaggedRange> TaggedRangesOf(ITextModel* story);

// The story's tags as they stand, with the untagged characters around them; none for nil.
KXSQLMergedTags MergedTagsOf(ITextModel* story);

// A merge field's value whose tag is no longer in the story: where its mark goes, and its tag;
// or, for a value deleted and then typed in its place, the text typed there, which takes the tag.
struct KXSQLDeletedValue
{
    int32 at = 0;
    KXSQLMergedTag tag;
    int32 typedLength = 0;
};

// The merge fields' values of merged whose tags are no longer in the story, each where the
// untagged text around it is the text the merge left, one piece right after the other: deleted
// whole (also where fixed text was typed before or after those pieces), or deleted and text typed
// in its place (an edit of the value, as typing over it is). A value deleted together with text
// around it, or a story whose tags cannot be paired with those merged, has none. In story order.
// withTextAround, when given, receives the tags of the values deleted together with text around
// them: less untagged text than the merge left stands where they were (text as long or longer
// put in their place replaced them, as the story's own text).
std::vector<KXSQLDeletedValue>
DeletedValuesOf(ITextModel* story, const KXSQLMergedTags& merged,
                std::vector<KXSQLMergedTag>* withTextAround = nullptr);
// The same for the item's frame story (given back in story) and the tags its last merge kept;
// none for an item without either.
std::vector<KXSQLDeletedValue>
DeletedValuesOf(const UIDRef& item, ITextModel** story,
                std::vector<KXSQLMergedTag>* withTextAround = nullptr);

// Puts each value back as an empty-value mark carrying its tag (the value it was merged from), or
// gives the text typed in its place that tag.
void PutBackDeletedValues(ITextModel* story, const std::vector<KXSQLDeletedValue>& deleted);

// Both for the item; answers how many were put back.
int32 KeepDeletedValuesLinked(const UIDRef& item);

// The tags of the item's values that were not empty and were deleted together with text around
// them: the write-back names them, as no value says what such a deletion meant for the record.
std::vector<KXSQLMergedTag> ValuesDeletedWithTextAround(const UIDRef& item);
