// The record an inline design's placement merged each item it placed from (IKXSQLPlacedRecord.h):
// kept by the placement, read by the refresh for the items left over once the design's anchored
// item went (KXSQLDesignLeftOvers.h).
#pragma once

#include "IKXSQLPlacedRecord.h"
#include "UIDRef.h"

#include <optional>
#include <vector>

// The record kept with the item; nullopt when it keeps none (not placed by a design, or placed by
// an earlier version).
std::optional<KXSQLPlacedRecord> StoredPlacedRecord(const UIDRef& item);
// The digest of the values of the fields in the record, each taken by its name (a field the
// header lacks is told apart from an empty one).
KXSQLRecordDigest ValuesOfFields(const std::vector<WideString>& fields, const WideString& header,
                                 const WideString& record);
// Keeps with the item the record of its placement (undone with it), or settles it (an earlier
// version's placement, found by the refresh: no change of the document).
enum class KXSQLPlacedRecordKept
{
    kWithThePlacement,
    kSettled,
};
void KeepPlacedRecord(const UIDRef& item, const KXSQLPlacedRecord& placed,
                      KXSQLPlacedRecordKept how = KXSQLPlacedRecordKept::kWithThePlacement);

// The record of the item whose merge places inline designs, while it places them: the outermost
// instance is the merged item's (a design's items merged inside its placement place their own
// designs with the same record and theirs).
class KXSQLPlacementRecord
{
public:
    KXSQLPlacementRecord(const WideString& header, const WideString& record,
                         const PMString& settings);
    ~KXSQLPlacementRecord();
    KXSQLPlacementRecord(const KXSQLPlacementRecord&) = delete;
    KXSQLPlacementRecord& operator=(const KXSQLPlacementRecord&) = delete;

    // The record's key (its value of the settings' ID field); empty for no record.
    const PMString& Key() const { return m_outermost->m_key; }
    // The key of the record whose designs are placed now; empty while none are.
    static PMString KeyOfPlacement();
    // Keeps with each item the record it was merged from: the fields it reads (by the same place
    // in `fields`, noted before the merge) and their values in the outermost record.
    void KeepWith(const UIDList& items, const std::vector<std::vector<WideString>>& fields) const;

private:
    const KXSQLPlacementRecord* m_outer;
    const KXSQLPlacementRecord* m_outermost;
    const WideString& m_header;
    const WideString& m_record;
    PMString m_key;
};
