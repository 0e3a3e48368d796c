// JPEG snapshots: one JPEG file per page of a document, and one JPEG of a page item or of a
// rectangle of a spread, rendered off-screen by the host's SnapshotUtils.
#pragma once

#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument;

// Writes "<base>-<n>.jpg" for the pages of the selection ("ALL" or page numbers), or without
// a selection for every page (allPages) or the first. scale is a percentage (0: the first page fitted into
// the bounds, else 100); resolution in pixels per inch. 0, or 1 after a logged failure.
int32 CreateFirstPagePreview(IDocument* document, const PMString& path, PMReal scale,
                             PMReal resolution, bool allPages, const PMString& pages,
                             PMReal heightBound, PMReal widthBound, const PMString& logPath);

// A JPEG of the item at scale (1 is full size) and 72 pixels per inch: a page item whole, a
// spread's rectangle (top, left, bottom, right in pasteboard coordinates). 0, or 1 with no
// file left at path.
int32 CreateItemPreview(const PMString& path, const UIDRef& item, PMReal top, PMReal left,
                        PMReal bottom, PMReal right, PMReal scale);

// The percentage that fits the document's first page into the bounds; scale is left as it was
// when the document has no first page.
void CalculatePreviewScale(IDocument* document, PMReal heightBound, PMReal widthBound,
                           PMReal& scale);

// Deletes the current snapshot, if any.
void CleanUp();
