// IKXSQLMergedValue: what the last merge gave a linked barcode or picture from its record, kept
// with the item (KXSQLMergedValuePersist, saved with the document) so that an edit of it can be
// told from a change of the record: the refresh keeps an edited barcode or picture while its
// record value stays what it was merged from, and the write-back writes only what was edited
// (KXSQLMergedValue.h). The barcode dialog hands it on to the barcode it puts in an item's place.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "PMString.h"
#include "WideString.h"

#include <optional>

// The record key merged, the record's value as the merge read it (the item's template merged:
// the digits, the picture name) and what the item showed after the merge (the barcode's digits,
// the path of the picture placed; empty when it showed none).
struct KXSQLMergedValue
{
    PMString key;
    WideString value;
    WideString shown;

    bool operator==(const KXSQLMergedValue&) const = default;
};

class IKXSQLMergedValue : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLMERGEDVALUE;

    // An equal value changes nothing; otherwise the item is dirtied first (undo takes it back
    // with the merge). nullopt forgets it.
    virtual void Set(const std::optional<KXSQLMergedValue>& merged) = 0;
    virtual std::optional<KXSQLMergedValue> Get() const = 0;
};
