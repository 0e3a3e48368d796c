// IKXSQLData: the page-item data string that ties a page item to a record. Every page item
// carries it (KXSQLDataPersist, saved with the document); the set-data command carries a
// plain copy (KXSQLData) whose text it puts on its items.
//
// The text is six fields, each followed by "***DelPart***", in the stored order: carried text,
// record key, object settings, database settings string, build-order number, date stamp. An
// item that was never linked holds "kKXSQLDefaultStringKey". SetKXSQLData and GetKXSQLData
// (KXSQLSharedUtils.h) write and read the fields.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "PMString.h"

class IKXSQLData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLDATA;

    // On a page item: an equal text changes nothing; otherwise the item is dirtied first.
    virtual void Set(const PMString& data) = 0;
    virtual const PMString& Get() = 0;
};

// The text of a never-linked item, and the separator that ends every field.
inline constexpr const char* kKXSQLDefaultStringKey = "kKXSQLDefaultStringKey";
inline constexpr const char* kKXSQLFieldSeparator = "***DelPart***";
// The date stamp of an item whose frame settings changed after its last merge: no record's
// stamp, so the next refresh merges the item again (and stores the record's stamp).
inline constexpr const char* kKXSQLSettingsChangedStamp = "***Changed***";
