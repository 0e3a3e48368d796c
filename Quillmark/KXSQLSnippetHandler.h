// Item snippets with their page position: the position block "<DorvelInfo>" with "<LeftPos>"
// and "<TopPos>" before the snippet's closing root element. A position is where the top-left
// corner of the items' combined bounds lies, measured from the top-left corner of the margin
// area of their page.
#pragma once

#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

// A coordinate equal to it (within 1e-8) keeps the imported items where the host put them.
inline constexpr double kKXSQLNoPosition = 12345678910.11;

// Writes the items as a snippet with a position block to path, before "</SnippetRoot>" when
// snippetRoot, else before "</Document>". A failed export shows "Snippet Export failed" and
// leaves the target file as it was.
void ExportToFile(const UIDList& items, PMString path, bool snippetRoot);
// Imports the snippet's items under target in one command sequence and moves them to the
// position (left, top) on their page; placed = the new items (empty on every failure, which
// shows "stream Failure", "Can't Read Stream", "xmlFragment" or "Import Failure").
void ImportToElement(const UIDRef& target, PMString snippet, UIDList& placed, PMReal left,
                     PMReal top, int pageMode);
// The items' position on their page (pageMode 2: the page begins at the spread's origin).
void GetSnippetPositionOnPage(const UIDList& items, PMReal& left, PMReal& top, int pageMode);
// Bounds (in its own coordinates) and margins of page 0 of the spread that holds the first item.
void GetSpreadInfo(const UIDList& items, PMRect& pageBounds, PMReal& leftMargin,
                   PMReal& topMargin, PMReal& rightMargin, PMReal& bottomMargin);
// Inserts block, CR and the closing tag at the first closing root tag or old block (from the
// second character on), dropping everything after; unchanged when there is neither.
void InsertPosDataToSnippet(WideString& snippet, PMString block, bool snippetRoot);
