/*
 * Renders pages, page items or areas of a spread to JPEG files. Both export functions go the same
 * way: a snapshot is made and checked, encoded into memory, and only then written to its path. The
 * snapshot is held in one variable shared by the whole file, so exports must not overlap, and each
 * snapshot must be written before the next is made. The page export reports failures to the log,
 * while the item export has only its return value and removes the file at its path when it fails.
 */
#include "KxIOExport.h"

#include "FileUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KxIOFiles.h"
#include "KxIOPages.h"
#include "SnapshotUtils.h"
#include "StreamUtil.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace
{

// The current snapshot: the rendering of one page or item between its creation and the JPEG
// written from it.
std::unique_ptr<SnapshotUtils> fSnapshotUtils;

constexpr PMReal kItemResolution = 72.0;
constexpr int32 kDrawForOutput = 0x200;

// Infinity and NaN are refused along with zero and negative values.
bool FinitePositive(PMReal value)
{
    return std::isfinite(value) && value > 0;
}

// A UID can be well formed and still name nothing in its database, so its class is looked up as
// well.
bool NamesAnObject(const UIDRef& ref)
{
    return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID &&
           ref.GetDataBase()->GetClass(ref.GetUID()) != kInvalidClass;
}

// 0 when the new snapshot could be drawn; the host refuses images beyond its size limit, and
// such a snapshot is deleted (1).
int32 KeepSnapshotIfValid()
{
    if (fSnapshotUtils->IsValid())
        return 0;
    fSnapshotUtils.reset();
    return 1;
}

// scale is a factor here, 1 for full size. The old snapshot goes first, so that after a failure
// none is left that ExportImageToJPEG could write in place of the requested one.
int32 MakeSnapshot(const UIDRef& ref, PMReal scale, PMReal resolution)
{
    fSnapshotUtils.reset();
    if (!NamesAnObject(ref))
        return 1;
    fSnapshotUtils = std::make_unique<SnapshotUtils>(ref, scale, scale, resolution, resolution, 0,
                                                     kDrawForOutput, kTrue, kFalse, kFalse,
                                                     SnapshotUtils::kXPMaximum, 7.0, kTrue, kFalse);
    return KeepSnapshotIfValid();
}

int32 SetPageToSnapshot(const UIDRef& page, PMReal scale, PMReal resolution)
{
    return MakeSnapshot(page, scale, resolution);
}

int32 SetElementsToSnapshot(const UIDRef& item, PMReal scale)
{
    return MakeSnapshot(item, scale, kItemResolution);
}

int32 SetSpreadAreaToSnapshot(const UIDRef& spread, const PMRect& area, PMReal scale)
{
    fSnapshotUtils.reset();
    if (!NamesAnObject(spread))
        return 1;
    fSnapshotUtils = std::make_unique<SnapshotUtils>(spread, area, scale, scale, kItemResolution);
    return KeepSnapshotIfValid();
}

// Writes the current snapshot to path, replacing the file whole (a failed write keeps the
// earlier file), and deletes the snapshot. 0, or 1 without a snapshot or when the file cannot be
// written, with the host's reason in reason when it gave one.
int32 ExportImageToJPEG(const PMString& path, PMString& reason)
{
    if (fSnapshotUtils == nullptr)
        return 1;
    // The bytes are read through image after the stream is closed, so stream must stay in scope
    // until the file is written.
    BufferStream* image = BufferStream::CreateWrite();
    IPMStreamPtr stream(image);
    const ErrorCode encoded = fSnapshotUtils->ExportImageToJPEG(
        stream.get(), SnapshotUtils::kSSJPEGBaseline, SnapshotUtils::kSSJPEGHighQuality);
    // Dropped before the result is judged, so a failed encoding leaves no snapshot behind either.
    fSnapshotUtils.reset();
    stream->Close();
    // Up to here the image exists only in memory; a failure leaves the file at path untouched.
    if (encoded != kSuccess || stream->GetStreamState() != kStreamStateGood || path.empty())
        return 1;
    const std::vector<uint8>& bytes = image->GetBuffer();
    return ReplaceFileWhole(path,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                             bytes.size()),
                            reason) == kSuccess
               ? 0
               : 1;
}

void DeleteStaleFile(const PMString& path)
{
    const IDFile file = FileOfPath(path);
    if (!file.IsEmpty())
        FileUtils::DeleteFile(file);
}

} // namespace

void CleanUp()
{
    fSnapshotUtils.reset();
}

// Gives the percentage at which the first page fits both bounds. scale keeps its value when there
// is no page to measure or the page has no extent.
void CalculatePreviewScale(IDocument* document, PMReal heightBound, PMReal widthBound,
                           PMReal& scale)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (dataBase == nullptr || pageList == nullptr || pageList->GetPageCount() == 0)
        return;
    InterfacePtr<IGeometry> geometry(dataBase, pageList->GetNthPageUID(0), IID_IGEOMETRY);
    if (geometry == nullptr)
        return;
    const PMRect box = geometry->GetPathBoundingBox();
    const PMReal height = box.Bottom() - box.Top();
    const PMReal width = box.Right() - box.Left();
    if (height <= 0 || width <= 0)
        return;
    const PMReal a = heightBound / height;
    const PMReal b = widthBound / width;
    // The smaller ratio wins, so neither side exceeds its bound: a page 800 high and 600 wide in
    // bounds of 400 by 150 gives a = 0.5 and b = 0.25, hence 25 percent.
    scale = a <= b + 1e-8 ? 100 * a : 100 * b;
}

int32 CreateFirstPagePreview(IDocument* document, const PMString& path, PMReal scale,
                             PMReal resolution, bool allPages, const PMString& pages,
                             PMReal heightBound, PMReal widthBound, const PMString& logPath)
{
    // Fitting needs a scale of 0 and both bounds. If it is not asked for, or finds no page to
    // measure, the scale is still 0 afterwards and becomes 100 below.
    if (std::abs(scale) < 1e-8 && std::abs(heightBound) >= 1e-8 && std::abs(widthBound) >= 1e-8)
        CalculatePreviewScale(document, heightBound, widthBound, scale);
    if (std::abs(scale) < 1e-8)
        scale = 100;
    // Checked after the fitting, because a negative bound yields a negative scale.
    if (!FinitePositive(scale))
        return LogFailure(logPath, "Error:JPG Scale");
    if (!FinitePositive(resolution))
        return LogFailure(logPath, "Error:JPG Resolution");

    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (document == nullptr || pageList == nullptr)
        return LogFailure(logPath, "Error:JPG Page List");
    IDataBase* dataBase = document->GetDocumentDataBase();
    if (dataBase == nullptr)
        return LogFailure(logPath, "Error:JPG DB");
    if (path.empty())
        return LogFailure(logPath, "Error:JPG Export");

    const int32 pageCount = pageList->GetPageCount();
    std::vector<int32> numbers;
    // A selection ("ALL" included) names the pages; without one, allPages decides.
    if (!pages.empty() || allPages)
        numbers = SelectedPageNumbers(pages, pageCount);
    else if (pageCount > 0)
        numbers.push_back(1);
    // Reached, for example, when the document has no pages and no selection was given.
    if (numbers.empty())
        return LogFailure(logPath, "Error:JPG Snapshot");

    const PMString base = PerPageBase(path);
    // The first page that fails ends the export; the files already written for earlier pages stay.
    for (int32 number : numbers)
    {
        // Page numbers start at 1, the host's page index at 0.
        const UIDRef page(dataBase, pageList->GetNthPageUID(number - 1));
        // From percent to the factor the snapshot takes: 150 becomes 1.5.
        if (SetPageToSnapshot(page, scale / 100, resolution) != 0)
            return LogFailure(logPath, "Error:JPG Snapshot");
        PMString reason;
        if (ExportImageToJPEG(PerPagePath(base, number, ".jpg"), reason) != 0)
            return LogFailureWithReason(logPath, "Error:JPG Export", reason);
    }
    return 0;
}

// scale is passed on as a factor, not as a percentage as in CreateFirstPagePreview: 1 is full size
// here, 100 there.
int32 CreateItemPreview(const PMString& path, const UIDRef& item, PMReal top, PMReal left,
                        PMReal bottom, PMReal right, PMReal scale)
{
    int32 status = 1;
    if (FinitePositive(scale))
    {
        // Whether the object has ISpread decides the case: without it the item is drawn whole,
        // with it the four bounds must be finite and enclose an area, or status stays 1.
        InterfacePtr<ISpread> spread(item, IID_ISPREAD);
        if (spread == nullptr)
            status = SetElementsToSnapshot(item, scale);
        else if (std::isfinite(top) && std::isfinite(left) && std::isfinite(bottom) &&
                 std::isfinite(right) && right > left && bottom > top)
            status = SetSpreadAreaToSnapshot(item, PMRect(left, top, right, bottom), scale);
        PMString reason; // the caller has no log to give it to
        if (status == 0)
            status = ExportImageToJPEG(path, reason);
    }
    // Also covers the ways out on which no snapshot was made, so one left by an earlier call does
    // not outlive this one.
    CleanUp();
    // The caller sends whatever it finds at path: an older image must not pass for this one.
    if (status != 0)
        DeleteStaleFile(path);
    return status;
}
