#pragma once
// Spreads, pages and master spreads of a document.
//
// A spread's hierarchy children are its spread layers: first the pages layer (whose children
// are the pages), then one spread layer per document layer (holding page items and guides).
// Spread coordinates have their origin at the spread's centre; a spread's pasteboard position
// is a vertical offset only. Pages lie side by side, the spine at x = 0: a left page ends
// there, a right or single page starts there.

#include "IHierarchy.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IDocumentLayer;
class IHierarchy;
class ISpread;

class ISpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLIST;
    virtual int32 GetSpreadCount() const = 0;
    virtual UID GetNthSpreadUID(int32 index) const = 0;
    // With a reference for the caller; nil outside the list.
    virtual ISpread* QueryNthSpread(int32 index) const = 0;
    // -1 when not in the list.
    virtual int32 GetSpreadIndex(UID spread) const = 0;
};

class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREAD;
    virtual int32 GetNumPages() const = 0;
    virtual UID GetNthPageUID(int32 index) const = 0;
    // The page's index in the spread, -1 when not on it.
    virtual int32 GetPageIndex(UID page) const = 0;
    // The spread layer holding the pages, with a reference for the caller.
    virtual IHierarchy* QueryPagesLayer() const = 0;
    // The spread layer of a document layer, with a reference for the caller; nil when none.
    virtual IHierarchy* QueryLayer(const IDocumentLayer* documentLayer, int32 position = 0,
        bool16 wantGuideLayer = kFalse) const = 0;
    // Appends the page items lying on page `pageIndex` (all items of the spread's layers whose
    // bounds meet the page; with `includePage` the page itself first). Items of the pasteboard
    // only are included when `includePasteboard`; guides only with `includeGuides`.
    virtual void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16 includePage = kFalse,
        bool16 includePasteboard = kTrue, bool16 includeGuides = kTrue) const = 0;
    // Bounds of the spread's pages: coordinateSpace 0 pasteboard, 1 spread.
    virtual PMRect GetPagesBounds(int32 coordinateSpace = 0) const = 0;
};

enum PageType : int32 { kLeftPage = 0, kUnisexPage = 1, kRightPage = 2 };

// The document's pages in order (derived from the spreads).
class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGELIST;
    virtual int32 GetPageCount() const = 0;
    virtual UID GetNthPageUID(int32 index) const = 0;
    // -1 when not a page of the document.
    virtual int32 GetPageIndex(UID page) const = 0;
    virtual PageType GetPageType(UID page) const = 0;
};

class IMasterSpreadList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADLIST;
    virtual int32 GetMasterSpreadCount() const = 0;
    virtual UID GetNthMasterSpreadUID(int32 index) const = 0;
    // The first master spread of that name, kInvalidUID when none.
    virtual UID FindMasterByName(const PMString& name) const = 0;
};

// On master spreads.
class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREAD;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
};

// On pages: the master spread applied to the page.
class IMasterPage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERPAGE;
    virtual UID GetMasterSpreadUID() const = 0;
    virtual void SetMasterSpreadUID(UID master) = 0;
};
