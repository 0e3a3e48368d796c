// IKXSQLMergeDigest: what the last merge of a linked item produced, as a digest kept with the
// item (KXSQLMergeDigestPersist, saved with the document). The refresh compares it with the
// digest of what a merge of the item's template with the current record would produce
// (KXSQLMergeDigest.h): equal, and the item is left alone.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLID.h"
#include "WideString.h"

#include <optional>
#include <vector>

// The digest of a merge and the names of the fields that the tables it made read (their cells
// stand outside the story that the digest reads) and that the items of the inline designs it
// placed read (designItemsApart). A digest kept by a document saved before the names were kept
// covers, for a story holding a table or an inline design, every field of the record in the
// header's order (wholeRecord); one kept before the designs' items were read apart covers
// their stories, scripts and templates as they stand on the page (designItemsApart false). Each
// is compared in its form until the item is merged again.
struct KXSQLStoredMergeDigest
{
    KXSQLRecordDigest digest;
    std::vector<WideString> tableFields;
    bool wholeRecord = false;
    bool designItemsApart = true;

    bool operator==(const KXSQLStoredMergeDigest&) const = default;
};

class IKXSQLMergeDigest : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLMERGEDIGEST;

    // An equal digest changes nothing; otherwise the item is dirtied first (so undo takes the
    // digest back with the merge). nullopt forgets it.
    virtual void Set(const std::optional<KXSQLStoredMergeDigest>& digest) = 0;
    virtual std::optional<KXSQLStoredMergeDigest> Get() const = 0;
};
