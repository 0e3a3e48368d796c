/*
 * Sorts a page item by kind through separate yes-or-no queries, so a caller holding only a UIDRef
 * needs no interface of the item itself.
 */
#pragma once
// Page-item type tests (utilities interface 0x2C38).

#include "IPMUnknown.h"
#include "UIDRef.h"

class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMTYPEUTILS;
    virtual bool16 IsGuide(const UIDRef& item) = 0;
    virtual bool16 IsSplineItem(const UIDRef& item) = 0;
    virtual bool16 IsGraphicFrame(const UIDRef& item) = 0;
    virtual bool16 IsTextFrame(const UIDRef& item) = 0;
    virtual bool16 IsGroup(const UIDRef& item) = 0;
};
