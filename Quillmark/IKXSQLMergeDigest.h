// IKXSQLMergeDigest: what the last merge of a linked item produced, as a digest kept with the
// item (KXSQLMergeDigestPersist, saved with the document). The refresh compares it with the
// digest of what a merge of the item's template with the current record would produce
// (KXSQLMergeDigest.h): equal, and the item is left alone.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLID.h"

#include <optional>

class IKXSQLMergeDigest : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLMERGEDIGEST;

    // An equal digest changes nothing; otherwise the item is dirtied first (so undo takes the
    // digest back with the merge). nullopt forgets it.
    virtual void Set(const std::optional<KXSQLRecordDigest>& digest) = 0;
    virtual std::optional<KXSQLRecordDigest> Get() const = 0;
};
