/*
 * Starts one host for a whole suite, gives each test its own document and scratch folder, and
 * reads results back as geometry, saved bytes or decoded barcodes. The document lives in the
 * shared host, so TearDown closes it before TearDownTestSuite destroys the host. Decoding runs
 * from an item's pasteboard bounds through a rendered spread area and a PNG in the scratch folder
 * to BarPeers::ZbarDecode.
 */
#include "BarsHost.h"
#include "SpreadLayer.h"

#include "../BarPeers.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "render/PageOutput.h"

#include <cstdlib>
#include <fstream>

namespace BarsHost
{

std::unique_ptr<kx::Host> BarsHostTest::s_host;

void BarsHostTest::SetUpTestSuite()
{
    // Only a null result selects the build's folder; a variable that is set but empty is still
    // taken as the folder.
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    s_host = std::make_unique<kx::Host>(
        kx::HostOptions{{plugins != nullptr ? plugins : kx::BuildPlugInsFolder().string()}, {}});
}

void BarsHostTest::TearDownTestSuite()
{
    s_host.reset();
}

void BarsHostTest::SetUp()
{
    // A failure here skips the test body, but GoogleTest still runs TearDown, so TearDown must
    // cope with a document that was never made.
    ASSERT_EQ(Utils<IDocumentCommands>()->New(m_document), kSuccess);
    m_folder = std::filesystem::temp_directory_path() /
               ("kxbars-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a parameterised test holds a slash, as in "Name/EAN13", so the path can be
    // nested and its parent must be made too.
    std::filesystem::create_directories(m_folder);
}

void BarsHostTest::TearDown()
{
    if (m_document.GetDataBase() != nullptr)
        Utils<IDocumentCommands>()->Close(m_document);
    // With an error code remove_all does not throw on a filesystem error, so a leftover file
    // cannot fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

InterfacePtr<IKxBarsRemote> BarsHostTest::Remote() const
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

UIDRef BarsHostTest::Spread() const
{
    InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
    return UIDRef(DataBase(), spreads->GetNthSpreadUID(0));
}

UIDRef BarsHostTest::Layer() const
{
    return FirstSpreadLayer(m_document);
}

std::vector<uint8> BarsHostTest::SavedBytes() const
{
    return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(DataBase()));
}

int32 BarsHostTest::UndoSteps() const
{
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    return CmdUtils::UndoStepCount(document);
}

PMRect BarsHostTest::Bounds(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
}

std::vector<std::vector<PMPoint>> BarsHostTest::PasteboardPaths(const UIDRef& item)
{
    InterfacePtr<IPathGeometry> paths(item, UseDefaultIID());
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(paths);
    std::vector<std::vector<PMPoint>> result;
    for (int32 i = 0; paths != nullptr && i < paths->GetNumPaths(); ++i)
    {
        std::vector<PMPoint> points = paths->GetPath(i);
        for (PMPoint& point : points)
            point = toPasteboard.TransformPoint(point);
        result.push_back(std::move(points));
    }
    return result;
}

std::string BarsHostTest::DecodeAround(const UIDRef& item) const
{
    // The margin goes on all four sides: an item of 95 by 60 points is rendered as 143 by 108.
    constexpr PMReal kQuietZone = 24;
    const PMRect bounds = Bounds(item);
    return DecodeArea(PMRect(bounds.Left() - kQuietZone, bounds.Top() - kQuietZone,
                             bounds.Right() + kQuietZone, bounds.Bottom() + kQuietZone));
}

// Failures return text in parentheses, so they can't be mistaken for the empty string of an area
// in which nothing was read.
std::string BarsHostTest::DecodeArea(const PMRect& area) const
{
    constexpr double kPixelsPerPoint = 600.0 / 72.0;
    cairo_surface_t* image = kx::RenderSpreadAreaImage(Spread(), area, kPixelsPerPoint);
    if (image == nullptr)
        return "(not drawn)";
    std::string png;
    const ErrorCode encoded = kx::EncodePNG(image, png);
    // Released before the result is checked, so both outcomes free the surface.
    cairo_surface_destroy(image);
    if (encoded != kSuccess)
        return "(not encoded)";
    const std::filesystem::path file = m_folder / "barcode.png";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is decoded.
    std::ofstream(file, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    return BarPeers::ZbarDecode(file);
}

// Settings("EAN-13", true) gives "EAN-13;DejaVu Sans;Book;kTrue;kFalse;kFalse;kFalse;kFalse;100;".
// The closing semicolon matters, because the digits follow it directly in the stored barcode data.
std::string Settings(const std::string& symbology, bool placeText, bool left, bool right,
                     bool addOn, bool addOn2, int percent)
{
    auto flag = [](bool on) { return std::string(on ? "kTrue;" : "kFalse;"); };
    return symbology + ";DejaVu Sans;Book;" + flag(placeText) + flag(left) + flag(right) +
           flag(addOn) + flag(addOn2) + std::to_string(percent) + ";";
}

} // namespace BarsHost
