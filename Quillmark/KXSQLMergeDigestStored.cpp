// The digest of an item's merge in this version's form and in the form earlier versions read,
// stored with the item by each pass that merged it (KXSQLMergeDigest.h).
#include "KXSQLMergeDigest.h"

#include "IDataBase.h"
#include "IKXSQLMergeDigest.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLDeletedValues.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

// Finds the item's own stories and hands them to the longer overload, fixed to the form that reads
// what the merge reads. No digest comes back without a types utility or a database; everyCharacter
// is only passed through, for callers that want the second form from the same walk.
std::optional<KXSQLRecordDigest> MergeDigestOf(const UIDRef& item, const WideString& header,
                                               const WideString& record, const PMString& key,
                                               const PMString& settings,
                                               const std::vector<WideString>& tableFields,
                                               IPageItemTypeUtils* types,
                                               std::optional<KXSQLRecordDigest>* everyCharacter)
{
    if (types == nullptr || item.GetDataBase() == nullptr)
        return std::nullopt;
    // An item may have a frame story, a path story, both or neither; one it lacks goes on as null.
    ITextModel* frameStory = types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr;
    ITextModel* pathStory = hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr;
    return MergeDigestOf(item, frameStory, pathStory, header, record, key, settings, &tableFields,
                         true, KXSQLFixedText::kAsTheMergeReads, *types, nullptr, nullptr, nullptr,
                         everyCharacter);
}

std::optional<KXSQLStoredMergeDigest>
DigestOfLastMerge(const UIDRef& item, const WideString& header, const WideString& record,
                  const PMString& key, const PMString& settings,
                  const std::vector<WideString>& tableFields, IPageItemTypeUtils* types)
{
    // Both forms by one walk of the item, which a merge pays for each item it merges.
    std::optional<KXSQLRecordDigest> everyCharacter;
    const std::optional<KXSQLRecordDigest> digest =
        MergeDigestOf(item, header, record, key, settings, tableFields, types, &everyCharacter);
    // Passing this check also proves types is not null, since MergeDigestOf gives nothing without
    // it; the dereference below relies on that.
    if (!digest)
        return std::nullopt;
    ITextModel* frameStory = types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr;
    // Filled by position, so the values must keep the struct's member order: the two bools side by
    // side could be swapped and still compile. The tags come from the frame's story alone, not
    // from text on a path.
    return KXSQLStoredMergeDigest{*digest,
                                  tableFields,
                                  false,
                                  true,
                                  MergedTagsOf(frameStory),
                                  KXSQLFixedText::kAsTheMergeReads,
                                  everyCharacter};
}

// An item without the digest interface gives nullopt, so callers need no check of their own.
std::optional<KXSQLStoredMergeDigest> StoredMergeDigest(const UIDRef& item)
{
    InterfacePtr<IKXSQLMergeDigest> stored(item, UseDefaultIID());
    return stored != nullptr ? stored->Get() : std::nullopt;
}

void RememberMerge(const UIDRef& item, const WideString& header, const WideString& record,
                   const PMString& key, const PMString& settings,
                   const KXSQLTableFieldsRead& tableFields)
{
    RememberMerge(item, header, record, key, settings, tableFields.Names());
}

// Reads the item as it stands now, so call it after the last step that changes the item;
// MergeItemsInPlace does so after ApplyObjectSettings.
void RememberMerge(const UIDRef& item, const WideString& header, const WideString& record,
                   const PMString& key, const PMString& settings,
                   const std::vector<WideString>& tableFields)
{
    IDataBase* db = item.GetDataBase();
    // A script run by the merge may have deleted the item, so its UID is checked before an
    // interface is asked of it.
    if (db == nullptr || item.GetUID() == kInvalidUID ||
        db->GetClass(item.GetUID()) == kInvalidClass)
        return;
    Utils<IPageItemTypeUtils> types;
    InterfacePtr<IKXSQLMergeDigest> stored(item, UseDefaultIID());
    if (stored == nullptr)
        return;
    // An item that no longer runs a script (its object settings changed) keeps no digest.
    stored->Set(DigestOfLastMerge(item, header, record, key, settings, tableFields, types));
}
