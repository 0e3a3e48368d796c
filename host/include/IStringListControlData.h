#pragma once
// IStringListControlData: the entries of a drop-down list. A change with notification tells the
// observers on protocol IID_ISTRINGLISTCONTROLDATA with kListDataChangedMessage; removing entries
// clears the list's selection when it named a removed entry.

#include "IPMUnknown.h"
#include "PMString.h"

class IStringListControlData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGLISTCONTROLDATA;
    static constexpr int32 kEnd = -1;

    // Inserts before `atIndex` (kEnd or out of range: at the end).
    virtual void AddString(const PMString& text, int32 atIndex = kEnd, bool16 invalidate = kTrue,
                           bool16 notifyOfChange = kTrue) = 0;
    // An index out of range does nothing.
    virtual void RemoveString(int32 index, bool16 invalidate = kTrue,
                              bool16 notifyOfChange = kTrue) = 0;
    virtual void Clear(bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue) = 0;
    virtual int32 Length() const = 0;
    // Entry `index`; an empty text out of range.
    virtual PMString GetString(int32 index) const = 0;
    // The first entry equal to `text`; -1 when none is.
    virtual int32 GetIndex(const PMString& text) const = 0;
};
