// The suite's page-layout helpers: page and spread numbers of the front view, the spread of
// page n (adding pages until it exists), masters, margin boxes and page sizes, and ruler-guide
// grids. Every change goes through a host command. Page and spread numbers count from 1.
#pragma once

#include "IDataBase.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

#include <unordered_set>
#include <vector>

class IDocument;

// Deletes the page items with one delete command (one undo step); an empty list is no change.
ErrorCode DeletePageItems(const UIDList& items);

// The number of the front layout view's current page; 1 without a view or page list, 0 for a
// page that is not in the document.
int GetActivePageNumber(const IDocument* document);
// The number of the front layout view's current spread; 1 when it cannot be told.
int GetCurrentSpread(const IDocument* document);
// out = the spread holding page `pageNumber`, adding pages and spreads one at a time until it
// exists. Page numbers below 1 leave out unchanged, and so does a host that refuses to add a page.
void GetCurrentPageSpreadParent(UIDRef& out, int pageNumber, IDocument* document);
// Applies the master spread to the page (the last two arguments are not used).
void CreateAndProcessApplyMasterSpreadCmd(const UIDRef& page, UIDRef masterSpread, UIDRef unused1, UIDRef unused2);
// name = the master of the last page of the first spread that has one; empty when none.
void GetMasterName(IDocument* document, PMString& name);
// out = the UID of the last master spread named `name`; unchanged when none.
void GetMasterUID(IDocument* document, IDataBase* dataBase, UID& out, PMString name);
// The margin box of page `pageNumber` in pasteboard coordinates (outputs unchanged when it cannot
// be measured). The first page of a facing-pages spread measures from its right margin value.
void GetCurrentPagePos(IDocument* document, long pageNumber, PMReal& top, PMReal& left, PMReal& height, PMReal& width);
// Size, margins and centre of the first page of spread `spreadNumber`, with the spread's page
// count and pasteboard top and left; stops at the first value it cannot have.
void GetPageSize(int spreadNumber, IDocument* document, int& pagesPerSpread, int& pagesInSpread, PMReal& height,
    PMReal& width, PMReal& topMargin, PMReal& bottomMargin, PMReal& leftMargin, PMReal& rightMargin, PMReal& centreY,
    PMReal& centreX, PMReal& spreadTop, PMReal& spreadLeft);
// Replaces the guides of the current spread by a grid of `rows` by `columns` bands over the
// margin box of the active page, with the gutters between bands. The old guides are deleted
// only when the new grid can be drawn. Returns 1 when a grid was drawn, else 0.
int CreateGuidesCmd(IDocument* document, int rows, int columns, PMReal columnGutter, PMReal rowGutter);
// The guides a caller drew in one document: every guide it ever drew there, so that the guides
// an undo brings back are still its own (a database never gives a UID twice).
struct DorvelOwnedGuides
{
    const IDataBase* dataBase = nullptr; // compared only (IsSameDataBase), never read
    uint64 stamp = 0;                    // its change stamp after the last drawing
    std::unordered_set<uint32> guides;   // UIDs
};
// The same grid as one undo step, but of the spread's guides only the caller's own (`owned`, in
// the document it names) are deleted; the user's guides stay. `owned` then names this document
// and holds the guides drawn now besides those drawn before. Linear in the guides.
int ReplaceOwnedGuidesCmd(IDocument* document, int rows, int columns, PMReal columnGutter,
                          PMReal rowGutter, DorvelOwnedGuides& owned);
// Deletes the caller's own guides (`owned`) from their document, as one undo step, when that
// document is open and is not `keep`; `owned` then names no document.
void DeleteOwnedGuidesOutside(const IDocument* keep, DorvelOwnedGuides& owned);
// One ruler guide under `parent` (a spread layer): horizontal (1) at y or vertical (0) at x, in
// spread coordinates, belonging to `page`.
void CreateSingleGuide(UIDRef parent, int horizontal, PMReal position, UID page);
// Deletes every guide on the pages of the front view's current spread.
void CreateAndProcessDeleteGuidesCmd();
