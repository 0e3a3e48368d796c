// IKXSQLPlacedRecord: the record the placement of an inline design merged an item it placed from
// (KXSQLPlacedRecordPersist, saved with the document in a stream of its own, which earlier
// versions pass over): the record's key, the names of the fields the item's merge read, as the
// design held them (its stories, its item script, a barcode's or picture's template), and a
// digest of their values then. The items a design placed keep no key of their own (the merge of
// the card that anchors the design places them); once the item the design anchored went with the
// user's typing, they are told by this record (KXSQLDesignLeftOvers.h). Undone with the merge
// that set it; handed on to an item put in the place of one (KXSQLDesignPlace.h).
#pragma once

#include "IPMUnknown.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLID.h"
#include "PMString.h"
#include "WideString.h"

#include <optional>
#include <vector>

struct KXSQLPlacedRecord
{
    PMString key;
    std::vector<WideString> fields;
    KXSQLRecordDigest values;

    bool operator==(const KXSQLPlacedRecord&) const = default;
};

class IKXSQLPlacedRecord : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLPLACEDRECORD;

    // An equal record changes nothing; otherwise the item is dirtied first (undo takes it back
    // with the placement). nullopt forgets it.
    virtual void Set(const std::optional<KXSQLPlacedRecord>& placed) = 0;
    virtual std::optional<KXSQLPlacedRecord> Get() const = 0;
    // The record of a placement that an earlier version made, found by the refresh: held from now
    // on without a change of the document (no undo step, the document not modified), and saved
    // with it when it is next saved.
    virtual void Settle(const KXSQLPlacedRecord& placed) = 0;
};
