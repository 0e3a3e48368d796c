#pragma once
// SnapshotUtils: an off-screen rendering of a page, a spread or a page item, written as a JPEG.
// The snapshot is drawn for output (no screen adornments) on white.
//
//   SnapshotUtils snapshot(pageRef, 0.5, 0.5, 150, 150);   // half size at 150 pixels per inch
//   InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(file));
//   if (out && snapshot.ExportImageToJPEG(out) == kSuccess) ...
//
// The image is the object's bounds (a page's or spread's own rectangle, an item's stroke bounds,
// or `area` in pasteboard coordinates for a spread) times the scales times the resolution / 72,
// each side rounded up to whole pixels.
#include "BaseTypes.h"
#include "IDFile.h"
#include "PMRect.h"
#include "PMReal.h"
#include "UIDRef.h"

#include <memory>

class IPMStream;

class SnapshotUtils
{
public:
    enum Transparencies : int32 { kXPLow = 0, kXPMedium = 1, kXPHigh = 2, kXPMaximum = 3 };
    enum JPEGEncoding : int32 { kSSJPEGBaseline = 0, kSSJPEGProgressive = 1 };
    // Quality 0 low, 1 medium, 2 high, 3 maximum.
    enum JPEGQuality : int32 { kSSJPEGLowQuality = 0, kSSJPEGMediumQuality, kSSJPEGHighQuality, kSSJPEGMaxQuality };

    // Renders the object at once. `drawFlags` are the drawing flags (GraphicsData.h); the flags
    // and values after them are accepted and kept for the host's rendering choices.
    SnapshotUtils(const UIDRef& itemToSnapshot, PMReal xScale = 1.0, PMReal yScale = 1.0, PMReal desiredRes = 72.0,
        PMReal minRes = 72.0, PMReal extendBounds = 0, int32 drawFlags = 0, bool16 fullResolutionGraphics = kTrue,
        bool16 drawGray = kFalse, bool16 addAlpha = kFalse, Transparencies quality = kXPMaximum,
        PMReal smoothness = 7.0, bool16 clipToBounds = kTrue, bool16 drawPasteboard = kFalse);
    // A rectangle of a spread (pasteboard coordinates).
    SnapshotUtils(const UIDRef& spread, const PMRect& area, PMReal xScale, PMReal yScale, PMReal resolution);
    ~SnapshotUtils();
    SnapshotUtils(const SnapshotUtils&) = delete;
    SnapshotUtils& operator=(const SnapshotUtils&) = delete;

    // kTrue when the object could be drawn (a page, a spread or a page item, at a size the host
    // accepts).
    bool16 IsValid() const;
    int32 GetWidth() const;
    int32 GetHeight() const;
    // Writes the JPEG to the stream (not closed); kFailure without an image or when the stream
    // fails. The encoding and quality are the enums above.
    ErrorCode ExportImageToJPEG(IPMStream* stream, int32 encoding = kSSJPEGBaseline,
        int32 quality = kSSJPEGHighQuality) const;
    // Replaces the file by the JPEG atomically; an older file is replaced, a failed write leaves
    // no file (and an older file as it was).
    ErrorCode ExportImageToJPEG(const IDFile& file, int32 encoding = kSSJPEGBaseline,
        int32 quality = kSSJPEGHighQuality) const;

private:
    struct Image;
    std::unique_ptr<Image> m_image;
    PMReal m_resolution;
};
