/*
 * Renders a page, a page item or an area of a spread to a cairo image surface and writes that
 * picture out as JPEG. All drawing happens in the constructors. One that meets an unusable scale,
 * resolution or item leaves m_image empty, and then IsValid gives kFalse, the sizes are 0 and both
 * exports fail. The exports encode the stored surface into bytes in memory first, so nothing
 * reaches the stream or file when encoding fails.
 */
#include "SnapshotUtils.h"

#include "FileUtils.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "render/PageOutput.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// JPEG quality (1 to 100) of each quality setting, low to maximum.
constexpr std::array<int, 4> kJPEGQualities = {40, 65, 85, 95};

int JPEGQualityOf(int32 setting)
{
    // Settings outside 0 to 3 take the nearest end, so the index stays within the table: -1 gives
    // 40 and 7 gives 95.
    return kJPEGQualities[static_cast<std::size_t>(std::clamp<int32>(setting, 0, 3))];
}

bool Usable(PMReal value) { return std::isfinite(value) && value > 0; }

} // namespace

// Owns the surface it is given and destroys it once, so whoever passes a surface in must not
// destroy it too.
struct SnapshotUtils::Image {
    explicit Image(cairo_surface_t* s) : surface(s) {}
    ~Image() { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
};

SnapshotUtils::SnapshotUtils(const UIDRef& item, PMReal xScale, PMReal yScale, PMReal desiredRes, PMReal minRes,
    PMReal, int32, bool16, bool16, bool16, Transparencies, PMReal, bool16, bool16)
    : m_resolution(Usable(desiredRes) ? desiredRes : minRes)
{
    IDataBase* dataBase = item.GetDataBase();
    if (dataBase == nullptr || !Usable(xScale) || !Usable(m_resolution) || std::abs(xScale - yScale) > 1e-9)
        return; // one scale for both directions: the renderer keeps shapes' proportions
    // A point is 1/72 inch: a scale of 2 at 144 pixels per inch gives 2 * 144 / 72 = 4 pixels per
    // point.
    const double pixelsPerPoint = xScale * m_resolution / 72;
    const ClassID itemClass = dataBase->GetClass(item.GetUID());
    cairo_surface_t* surface = nullptr;
    if (itemClass == kPageBoss)
        surface = kx::RenderPageImage(item, pixelsPerPoint);
    else if (itemClass == kSpreadBoss || itemClass == kMasterPagesBoss)
        surface = nullptr; // a spread needs its area (the other constructor)
    else if (itemClass != kInvalidClass)
        surface = kx::RenderItemImage(item, pixelsPerPoint);
    if (surface != nullptr)
        m_image = std::make_unique<Image>(surface);
}

SnapshotUtils::SnapshotUtils(const UIDRef& spread, const PMRect& area, PMReal xScale, PMReal yScale, PMReal resolution)
    : m_resolution(resolution)
{
    if (spread.GetDataBase() == nullptr || !Usable(xScale) || !Usable(resolution) || std::abs(xScale - yScale) > 1e-9)
        return;
    cairo_surface_t* surface = kx::RenderSpreadAreaImage(spread, area, xScale * resolution / 72);
    if (surface != nullptr)
        m_image = std::make_unique<Image>(surface);
}

SnapshotUtils::~SnapshotUtils() = default;

bool16 SnapshotUtils::IsValid() const { return m_image != nullptr ? kTrue : kFalse; }

int32 SnapshotUtils::GetWidth() const { return m_image ? cairo_image_surface_get_width(m_image->surface) : 0; }

int32 SnapshotUtils::GetHeight() const { return m_image ? cairo_image_surface_get_height(m_image->surface) : 0; }

ErrorCode SnapshotUtils::ExportImageToJPEG(IPMStream* stream, int32 encoding, int32 quality) const
{
    if (m_image == nullptr || stream == nullptr || !stream->IsWriting())
        return kFailure;
    std::string bytes;
    if (kx::EncodeJPEG(m_image->surface, JPEGQualityOf(quality), encoding == kSSJPEGProgressive, m_resolution, bytes)
        != kSuccess)
        return kFailure;
    const int32 written = stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), static_cast<int32>(bytes.size()));
    stream->Flush();
    // Success needs the whole count written and a good stream state, which is read after the flush
    // so that an error raised there counts as well.
    return written == static_cast<int32>(bytes.size()) && stream->GetStreamState() == kStreamStateGood ? kSuccess
                                                                                                          : kFailure;
}

ErrorCode SnapshotUtils::ExportImageToJPEG(const IDFile& file, int32 encoding, int32 quality) const
{
    if (m_image == nullptr)
        return kFailure;
    std::string bytes;
    if (kx::EncodeJPEG(m_image->surface, JPEGQualityOf(quality), encoding == kSSJPEGProgressive, m_resolution, bytes)
        != kSuccess)
        return kFailure;
    return kx::WriteBytes(FileUtils::IDFileToPMString(file), bytes);
}
