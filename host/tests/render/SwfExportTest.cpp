// SWF export read back by the test reader: text as glyph outlines where the text stands, placed
// images as bitmap fills, the frame size of the size options, and the frame painted from the file
// matching the renderer's own raster of the page.
#include "CreateObject.h"
#include "FileUtils.h"
#include "IExportCmdData.h"
#include "IOutputStyles.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "ITextFrameData.h"
#include "StreamUtil.h"
#include "WideString.h"
#include "render/ImageSurfaces.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "render/SwfRaster.h"
#include "render/SwfReader.h"
#include "render/SwfWriter.h"
#include "text/TextFrameModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace kx::test {
namespace {

class SwfExportTest : public RenderFixture {
protected:
    // The base set-up comes first because Swatch needs the document to put its colours in.
    void SetUp() override
    {
        RenderFixture::SetUp();
        red = Swatch("Red", {1, 0, 0});
        blue = Swatch("Blue", {0, 0, 1});
        black = Swatch("Ink", {0, 0, 0});
    }

    // Rectangle, oval, compound path with a hole, the PNG in a frame smaller than the image, the
    // JPEG, and a line of text.
    void BuildPage()
    {
        // The items are spread out with white between them, so that one probed pixel tells about
        // one item. Each of the six gives one shape in the file, a count the parser test relies
        // on.
        Paint(Rectangle(PMRect(50, 50, 250, 150)), red, black, 6);
        Paint(Oval(PMRect(300, 50, 500, 200)), blue);
        const UIDRef outer = Rectangle(PMRect(300, 300, 500, 500));
        const UIDRef inner = Rectangle(PMRect(350, 350, 450, 450));
        // With the even-odd rule the inner square is a hole whichever way the two paths turn.
        Paint(CompoundOf(outer, inner, true), black);
        const UIDRef png = Place(MakePng(), PMPoint(50, 550)); // 40 × 20 points
        InterfacePtr<IGeometry> frame(png, UseDefaultIID());   // the frame cut to 30 points wide
        const PMRect box = frame->GetPathBoundingBox();
        // Moves the right edge alone, so the image keeps its place and scale and loses its last 10
        // points, all from the magenta half.
        frame->SetPathBoundingBox(PMRect(box.Left(), box.Top(), box.Left() + 30, box.Bottom()));
        Place(MakeJpeg(), PMPoint(300, 550)); // 30 × 30 points
        Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), OnPage(kTextArea), WideString("Spring catalogue 2026"));
    }

    // Exports the pages through the export command and returns the file as the test reader sees
    // it. The scale is in percent; width and height are the other size of the size options. Each
    // call writes the same pages.swf, so a later export replaces an earlier one, and a test may
    // open the file by that name afterwards.
    SwfFile Export(const UIDList& pages, int32 kind, int32 index, PMReal scale, int32 width = 0, int32 height = 0)
    {
        const std::string path = m_folder.file("pages.swf");
        IDFile file;
        FileUtils::PMStringToIDFile(PMString(path), file);
        {
            InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWriteLazy(file));
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
            command->SetItemList(pages);
            InterfacePtr<ISWFExportCmdData>(command, UseDefaultIID())->Set(stream, 0);
            InterfacePtr<ISWFExportPreferences> prefs(command, UseDefaultIID());
            prefs->SetPageOptions(0, 0, 1, 20.0);
            prefs->SetSizeOptions(kind, index, width, height, scale);
            prefs->SetFurtherOption(2);
            // Not an ASSERT, because those return without a value and cannot stand in a function
            // that returns one. Callers check the result's valid flag.
            EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
            // The file is read back below, so the stream must be closed first for all its bytes to
            // be there.
            stream->Close();
        }
        return ReadSwf(ReadFile(path));
    }

    // The shapes of the file by character id.
    static std::map<int, SwfShapeInfo> Shapes(const SwfFile& swf)
    {
        // Tag code 2 is DefineShape. A repeated id would replace the earlier shape, and the map
        // would then hold fewer shapes than the file has tags.
        std::map<int, SwfShapeInfo> shapes;
        for (const SwfTagInfo& tag : swf.tags)
            if (tag.code == 2) {
                SwfShapeInfo shape = ReadShape(tag.body);
                shapes[shape.id] = shape;
            }
        return shapes;
    }

    // In page coordinates. The tests below repeat these limits as numbers when they count ink and
    // check the glyph outlines, so they must change together.
    static constexpr PMRect kTextArea{50, 700, 550, 780};
    UID red, blue, black;
};

TEST_F(SwfExportTest, PageFrameMatchesTheRenderersRaster)
{
    // The exported file is painted by the test's own painter and compared with the renderer's
    // picture twice: at chosen pixels with known colours, which also catches an error that both
    // pictures share, and over the whole page.
    BuildPage();
    // Turned items: text, and the JPEG placed a second time.
    const UIDRef turnedText = Utils<ITextUtils>()->CreateTextFrame(
        LayerOfSpread(0), OnPage(PMRect(100, 220, 280, 260)), WideString("Turned text"));
    // Turned items make the comparison cover placement by a rotated matrix, which the upright
    // items of BuildPage do not.
    RotateAboutCentre(turnedText, -30);
    // BuildPage has already written picture.jpg through MakeJpeg. Placing the same file again is
    // what lets the count below show that the two placements share one bitmap.
    RotateAboutCentre(Place(m_folder.file("picture.jpg"), PMPoint(450, 600)), 30);
    // A compound path filled by the non-zero rule: its inner path, turning the same way, is filled.
    const UIDRef outer = Rectangle(PMRect(50, 330, 150, 430));
    // Both rectangles are made by the same helper and turn the same way, so inside the inner one
    // the winding number is 2: filled by the non-zero rule, though even-odd would leave a hole.
    Paint(CompoundOf(outer, Rectangle(PMRect(75, 355, 125, 405)), false), blue);
    const SwfFile swf = Export(UIDList(Page()), ISWFExportPreferences::kScale, 0, 100);
    ASSERT_TRUE(swf.valid);
    EXPECT_EQ(swf.Count(21), 1); // one definition for both placements of the JPEG
    // The file measures in twentieths of a pixel, and at 100 percent a point is a pixel: 600
    // points give 12000.
    ASSERT_EQ(swf.xMax, 600 * 20);
    ASSERT_EQ(swf.yMax, 800 * 20);
    Raster own(RenderPageImage(Page(), 1.0));
    // The painter hands over the JPEG bytes, but LoadImageSurface takes a path. The unnamed stream
    // is destroyed at the end of its statement, so the file is complete when it is loaded.
    Raster fromSwf(PaintSwfFrame(swf, 0, [this](const std::string& jpeg) {
        const std::string path = m_folder.file("from-swf.jpg");
        std::ofstream(path, std::ios::binary) << jpeg;
        return LoadImageSurface(path);
    }));
    ASSERT_TRUE(own.Valid());
    ASSERT_TRUE(fromSwf.Valid());
    // At this scale pixel and page coordinates are the same. (305, 55) lies in the oval's box but
    // outside its curve: (95/100)² + (70/75)² is about 1.77, more than 1. The PNG starts at x =
    // 50, so 75 is in its magenta half and 85 would be too, were the frame not cut at 80.
    const struct {
        int x, y;
        std::uint32_t colour;
        const char* what;
    } probes[] = {
        {150, 100, 0xFF0000, "rectangle fill"},
        {51, 100, 0x000000, "rectangle stroke"},
        {400, 125, 0x0000FF, "oval centre"},
        {305, 55, 0xFFFFFF, "outside the oval's curve"},
        {320, 320, 0x000000, "compound path ring"},
        {400, 400, 0xFFFFFF, "compound path hole"},
        {60, 340, 0x0000FF, "non-zero compound path"},
        {100, 380, 0x0000FF, "non-zero compound path's inner path"},
        {60, 560, 0xFFFF00, "PNG left half"},
        {75, 560, 0xFF00FF, "PNG right half within the frame"},
        {85, 560, 0xFFFFFF, "PNG beyond its frame"},
        {315, 565, 0x00FFFF, "JPEG"},
    };
    // All probes are tried even after one fails, so one run shows which kinds of item are wrong.
    for (const auto& probe : probes)
        EXPECT_TRUE(Near(fromSwf.Pixel(probe.x, probe.y), probe.colour))
            << probe.what << ": " << std::hex << fromSwf.Pixel(probe.x, probe.y);
    // Glyph edges are anti-aliased by both; the pixels that differ much are few.
    EXPECT_LT(DifferingShare(own, fromSwf, 96), 0.002);
    // The share above cannot vouch for the text: 0.002 of 480,000 pixels is 960, and a single
    // line's ink might fit into that. So the pixels that are not white in the text area are
    // counted in both pictures.
    int ownInk = 0, swfInk = 0;
    for (int y = 700; y < 780; ++y)
        for (int x = 50; x < 550; ++x)
            ownInk += own.Pixel(x, y) != 0xFFFFFF ? 1 : 0, swfInk += fromSwf.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(swfInk, 200);
    // The two counts may differ by a tenth, which leaves room for different smoothing of the glyph
    // edges but not for a missing line.
    EXPECT_NEAR(swfInk, ownInk, ownInk / 10);
}

TEST_F(SwfExportTest, TagsCarryBitmapsShapesAndPlacements)
{
    // Looks at the tags themselves, in three steps: the bitmap definitions, then the display list,
    // then each shape with the bitmap its fill refers to.
    BuildPage();
    // Has to follow BuildPage, which makes the file.
    const std::string jpegFile = ReadFile(m_folder.file("picture.jpg"));
    const SwfFile swf = Export(UIDList(Page()), ISWFExportPreferences::kScale, 0, 100);
    ASSERT_TRUE(swf.valid);
    EXPECT_EQ(swf.Count(36), 1); // the PNG as pixels
    EXPECT_EQ(swf.Count(21), 1); // the JPEG as its own data
    // Kept by character id so that the fills of the shapes further down can be looked up.
    std::map<int, SwfBitmapInfo> bitmaps;
    for (const SwfTagInfo& tag : swf.tags)
        if (tag.code == 21 || tag.code == 36) {
            const SwfBitmapInfo bitmap = ReadBitmap(tag);
            ASSERT_TRUE(bitmap.valid);
            bitmaps[bitmap.id] = bitmap;
        }
    for (const auto& [id, bitmap] : bitmaps) {
        if (!bitmap.jpeg.empty()) {
            // Byte for byte the placed file: the JPEG goes into the export without being decoded
            // and encoded again.
            EXPECT_EQ(bitmap.jpeg, jpegFile);
            continue;
        }
        ASSERT_EQ(bitmap.width, 40);
        ASSERT_EQ(bitmap.height, 20);
        // Four bytes a pixel: alpha, red, green, blue. The length 4 must be given because the text
        // holds a zero byte; without it the expected string would end there with three bytes.
        EXPECT_EQ(bitmap.argb.substr(0, 4), std::string("\xFF\xFF\xFF\x00", 4)); // yellow, opaque
        // Pixel 39 is the last of the first row, at byte 156, and so in the right half.
        EXPECT_EQ(bitmap.argb.substr(39 * 4, 4), std::string("\xFF\xFF\x00\xFF", 4)); // magenta
    }
    const auto shapes = Shapes(swf);
    const auto lists = DisplayLists(swf);
    // One exported page gives one frame, and with it one display list.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].size(), shapes.size()); // every shape shown, each once
    int bitmapShapes = 0, textShapes = 0;
    for (const auto& [id, shape] : shapes) {
        ASSERT_TRUE(shape.valid) << id;
        int x0, y0, x1, y1;
        shape.EdgeBounds(&x0, &y0, &x1, &y1);
        // The declared bounds must contain the edges but need not equal them, since a stroke
        // reaches beyond its path.
        EXPECT_TRUE(x0 >= shape.xMin && x1 <= shape.xMax && y0 >= shape.yMin && y1 <= shape.yMax) << id;
        for (const SwfSubpath& subpath : shape.subpaths)
            EXPECT_TRUE(subpath.Closed()) << id;
        // Stops here if there is no fill, as front() on an empty list is undefined.
        ASSERT_FALSE(shape.fills.empty());
        const SwfFillStyle& fill = shape.fills.front();
        // This type marks a fill from a bitmap, whose id must be among the definitions collected
        // above.
        if (fill.type == 0x41) {
            ++bitmapShapes;
            ASSERT_EQ(bitmaps.count(fill.bitmapId), 1u);
            if (bitmaps.at(fill.bitmapId).jpeg.empty()) {
                // The PNG: one pixel per point at (50, 550), cut by its frame to 30 points.
                EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({1000, 11000, 1600, 11400}));
                // The matrix takes bitmap pixels to twentieths of a point: one pixel per point is
                // a scale of 20, and the corner (50, 550) becomes (1000, 11000). Cutting the frame
                // changes the edges above, 1600 in place of 1800 on the right, but not this
                // matrix.
                EXPECT_DOUBLE_EQ(fill.matrix.a, 20);
                EXPECT_DOUBLE_EQ(fill.matrix.d, 20);
                EXPECT_EQ(fill.matrix.tx, 1000);
                EXPECT_EQ(fill.matrix.ty, 11000);
            }
        } else if (fill.rgb == 0x000000 && shape.HasCurves() && shape.lines.empty()) {
            // The glyphs stand on the text frame's first line.
            ++textShapes;
            // The black shape with curves and no line style is the text; the black compound path
            // has straight edges only, and the oval is blue. Limits are points times 20, and 730
            // as the lower limit keeps the glyphs in the top 30 points of the text area.
            EXPECT_GE(x0, 50 * 20);
            EXPECT_LE(x1, 550 * 20);
            EXPECT_GE(y0, 700 * 20);
            EXPECT_LE(y1, 730 * 20);
            EXPECT_GT(x1 - x0, 100 * 20);
            EXPECT_GT(shape.subpaths.size(), 15u); // a contour or more per glyph
        }
    }
    // The PNG and the JPEG. The counts also make sure that the checks inside the loop were reached
    // at all.
    EXPECT_EQ(bitmapShapes, 2);
    EXPECT_EQ(textShapes, 1);
}

TEST_F(SwfExportTest, SizeOptionsSetTheFrameAndPlaceThePageInIt)
{
    // With the whole page covered by one shape, the bounds of its edges tell where the page landed
    // and at what size.
    Paint(Rectangle(PMRect(0, 0, 600, 800)), red); // the whole page
    // For a fit the smaller ratio decides. 984 × 588 for a page of 600 × 800 gives min(1.64,
    // 0.735) = 0.735, so the page is 441 wide and reaches 220.5 to each side of the middle at 492.
    // For 500 × 500 the ratio is 0.625, the width 375, and the margin 62.5 on each side. In the
    // last case the other size has no width, so the page's own size is taken.
    const struct {
        int32 kind, index;
        PMReal scale;
        int32 otherWidth, otherHeight; // of the size options
        int width, height;               // frame, pixels
        double left, top, right, bottom; // where the page lands, pixels
    } cases[] = {
        {ISWFExportPreferences::kScale, 0, 50, 0, 0, 300, 400, 0, 0, 300, 400},
        {ISWFExportPreferences::kScale, 0, 125, 0, 0, 750, 1000, 0, 0, 750, 1000},
        {ISWFExportPreferences::kScale, 3, 50, 100, 100, 300, 400, 0, 0, 300, 400}, // the kind decides
        // Fit to a listed size: the page keeps its proportions, centred.
        {ISWFExportPreferences::kFitTo, 3, 0, 0, 0, 984, 588, 492 - 220.5, 0, 492 + 220.5, 588},
        {ISWFExportPreferences::kFitTo, 0, 0, 0, 0, 1280, 800, 340, 0, 940, 800},
        {ISWFExportPreferences::kFitTo, 6, 0, 0, 0, 640, 480, 320 - 180, 0, 320 + 180, 480},
        {ISWFExportPreferences::kFitTo, 6, 0, 100, 100, 640, 480, 320 - 180, 0, 320 + 180, 480}, // listed wins
        // Not a listed size: the other size of the options, else the page's own.
        {ISWFExportPreferences::kFitTo, 7, 0, 500, 500, 500, 500, 62.5, 0, 437.5, 500},
        {ISWFExportPreferences::kFitTo, 7, 0, 1200, 400, 1200, 400, 450, 0, 750, 400},
        {ISWFExportPreferences::kFitTo, 7, 0, 0, 0, 600, 800, 0, 0, 600, 800},
        {ISWFExportPreferences::kFitTo, -1, 0, 0, 500, 600, 800, 0, 0, 600, 800},
    };
    for (const auto& c : cases) {
        const SwfFile swf = Export(UIDList(Page()), c.kind, c.index, c.scale, c.otherWidth, c.otherHeight);
        ASSERT_TRUE(swf.valid) << c.width;
        EXPECT_EQ(swf.xMax, c.width * 20);
        EXPECT_EQ(swf.yMax, c.height * 20);
        const auto shapes = Shapes(swf);
        // One item on the page, so begin() below is that item's shape.
        ASSERT_EQ(shapes.size(), 1u) << c.width;
        int x0, y0, x1, y1;
        shapes.begin()->second.EdgeBounds(&x0, &y0, &x1, &y1);
        // Edges are whole twentieths of a pixel in the file; a difference of one unit is allowed
        // for rounding.
        EXPECT_NEAR(x0, c.left * 20, 1) << c.width;
        EXPECT_NEAR(y0, c.top * 20, 1) << c.width;
        EXPECT_NEAR(x1, c.right * 20, 1) << c.width;
        EXPECT_NEAR(y1, c.bottom * 20, 1) << c.width;
    }
}

TEST_F(SwfExportTest, PreferencesCopyEveryValue)
{
    // These are the session's own settings, shared with whatever runs later in the process, so the
    // test saves them before changing them and puts them back.
    InterfacePtr<ISWFExportPreferences> workspace(QuerySessionPreferences<ISWFExportPreferences>());
    ASSERT_NE(workspace, nullptr);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSWFExportCmdBoss));
    InterfacePtr<ISWFExportPreferences> prefs(command, UseDefaultIID());
    ASSERT_NE(prefs, nullptr);
    // A second object of the command's class, used merely as a place to keep the session's values
    // meanwhile.
    InterfacePtr<ISWFExportPreferences> saved(static_cast<ISWFExportPreferences*>(
        CreateObject(kSWFExportCmdBoss, IID_ISWFEXPORTPREFS)));
    saved->CopyPrefs(workspace);
    // The values differ from one another within each group, so that two fields exchanged in the
    // copy would show.
    workspace->SetSizeOptions(ISWFExportPreferences::kFitTo, 4, 640, 360, 75);
    workspace->SetPageOptions(1, 3, 5, 12.5);
    workspace->SetFurtherOption(2);
    // The copy is read after the session has been restored, so it must hold values of its own, not
    // look them up in the session.
    prefs->CopyPrefs(workspace);
    workspace->CopyPrefs(saved); // the session's settings as they were
    // Starts from values that are not expected, so an output the getters leave untouched fails the
    // comparison.
    int32 kind = -1, index = -1, width = -1, height = -1;
    PMReal scale = -1, rate = -1;
    int16 facing = -1, option2 = -1, option3 = -1;
    prefs->GetSizeOptions(&kind, &index, &width, &height, &scale);
    prefs->GetPageOptions(&facing, &option2, &option3, &rate);
    EXPECT_EQ(std::vector<int32>({kind, index, width, height}), std::vector<int32>({0, 4, 640, 360}));
    EXPECT_EQ(scale, 75);
    EXPECT_EQ(std::vector<int16>({facing, option2, option3}), std::vector<int16>({1, 3, 5}));
    EXPECT_EQ(rate, 12.5);
    // The single getters have to agree with the grouped ones above: 1 for facing pages, 12.5 for
    // the rate.
    EXPECT_EQ(prefs->GetFacingPages(), 1);
    EXPECT_EQ(prefs->GetFrameRate(), 12.5);
    EXPECT_EQ(prefs->GetFurtherOption(), 2);
}

TEST_F(SwfExportTest, EachPageIsAFrameOfItsOwnItemsAndMasterItems)
{
    // Adds two pages to the first spread, three in all. They stand in one spread and share its
    // layer, so the export has to sort the items by page.
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
    Paint(Rectangle(PMRect(100, 100, 200, 200), IPathUtils::kUnassigned, 0), red);
    // Placed at page coordinates of the third page; its position in the spread must not show in
    // the exported coordinates.
    Paint(Rectangle(PMRect(100, 100, 300, 300), IPathUtils::kUnassigned, 2), blue);
    // A black square 10 points into the master page, shown on the middle page only.
    InterfacePtr<IMasterSpreadList> masters(m_document, UseDefaultIID());
    ASSERT_GT(masters->GetMasterSpreadCount(), 0);
    const UIDRef master(DataBase(), masters->GetNthMasterSpreadUID(0));
    InterfacePtr<ISpread> masterSpread(master, UseDefaultIID());
    InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    // The master spread has its own hierarchy for each document layer; this is the one belonging
    // to the document's first layer.
    InterfacePtr<IHierarchy> masterLayer(masterSpread->QueryLayer(layer));
    // The master page has its own place on the pasteboard, so the square is measured from that
    // page's corner and not through OnPage.
    const PMRect masterPage = PageBoundsOnPasteboard(UIDRef(DataBase(), masterSpread->GetNthPageUID(0)));
    Paint(Utils<IPathUtils>()->CreateRectangleSpline(::GetUIDRef(masterLayer),
              PMRect(masterPage.Left() + 10, masterPage.Top() + 10, masterPage.Left() + 60, masterPage.Top() + 60),
              IPathUtils::kUnassigned),
        black);
    // Pages 0 and 2 are set to no master explicitly, so the square can appear through the middle
    // page alone.
    for (int32 i = 0; i < 3; ++i)
        InterfacePtr<IMasterPage>(Page(i), UseDefaultIID())->SetMasterSpreadUID(i == 1 ? master.GetUID() : kInvalidUID);
    // The order of this list is the order of the frames checked below.
    UIDList pages(Page(0));
    pages.Append(Page(1));
    pages.Append(Page(2));
    const SwfFile swf = Export(pages, ISWFExportPreferences::kScale, 0, 100);
    ASSERT_TRUE(swf.valid);
    EXPECT_EQ(swf.frameCount, 3);
    // Tag code 1 is ShowFrame, which ends a frame, so it must occur once for each page.
    EXPECT_EQ(swf.Count(1), 3);
    const auto lists = DisplayLists(swf);
    ASSERT_EQ(lists.size(), 3u);
    // One entry in each list also means that what an earlier page showed has been taken off before
    // the next frame.
    EXPECT_EQ(lists[0].size(), 1u);
    ASSERT_EQ(lists[1].size(), 1u);
    ASSERT_EQ(lists[2].size(), 1u);
    const auto shapes = Shapes(swf);
    const SwfShapeInfo& fromMaster = shapes.at(lists[1][0].characterId);
    EXPECT_EQ(fromMaster.fills.at(0).rgb, 0x000000u);
    int mx0, my0, mx1, my1;
    fromMaster.EdgeBounds(&mx0, &my0, &mx1, &my1);
    // The square runs from 10 to 60 points on its page, times 20: 200 to 1200.
    EXPECT_EQ(std::vector<int>({mx0, my0, mx1, my1}), std::vector<int>({200, 200, 1200, 1200}));
    const SwfShapeInfo& third = shapes.at(lists[2][0].characterId);
    EXPECT_EQ(third.fills.at(0).rgb, 0x0000FFu);
    int x0, y0, x1, y1;
    third.EdgeBounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({2000, 2000, 6000, 6000})); // on its own page
}

// What a frame holds shows inside the frame's path only: a mask clips it, as the renderer clips.
TEST_F(SwfExportTest, ContentOfAFrameStaysInsideIt)
{
    // The bar is wider than the frame on both sides, from 50 to 250 against 100 to 200, so it
    // would stick out left and right without a clip.
    const UIDRef frame = Rectangle(PMRect(100, 100, 200, 200), IPathUtils::kGraphicFrame);
    Paint(frame, blue);
    const UIDRef bar = Rectangle(PMRect(50, 140, 250, 160));
    Paint(bar, red);
    ASSERT_EQ(PutInFrame(bar, frame), kSuccess);

    const SwfFile swf = Export(UIDList(Page()), ISWFExportPreferences::kScale, 0, 100);
    ASSERT_TRUE(swf.valid);
    const auto lists = DisplayLists(swf);
    ASSERT_EQ(lists.size(), 1u);
    // Stops on any other count, as the entries are read by index below.
    ASSERT_EQ(lists[0].size(), 3u); // the frame's fill, the mask, the bar
    EXPECT_EQ(lists[0][0].clipDepth, 0);
    // A mask clips the entries above it up to and including its clip depth. Equal to the bar's
    // depth, it covers the bar and nothing placed later.
    EXPECT_EQ(lists[0][1].clipDepth, lists[0][2].depth);
    EXPECT_EQ(lists[0][2].clipDepth, 0);
    Raster own(RenderPageImage(Page(), 1.0));
    // There is no JPEG on this page, so the callback for decoding one has nothing to return.
    Raster fromSwf(PaintSwfFrame(swf, 0, [](const std::string&) { return nullptr; }));
    // In turn: the bar inside the frame, the frame's fill above the bar, and the bar's two ends,
    // which must be white in both pictures.
    for (const auto& [x, y, colour] : std::vector<std::tuple<int, int, std::uint32_t>>{
             {150, 150, 0xFF0000}, {150, 120, 0x0000FF}, {60, 150, 0xFFFFFF}, {240, 150, 0xFFFFFF}}) {
        EXPECT_TRUE(Near(own.Pixel(x, y), colour)) << x << ", " << y;
        EXPECT_TRUE(Near(fromSwf.Pixel(x, y), colour)) << x << ", " << y;
    }
    EXPECT_LT(DifferingShare(own, fromSwf, 96), 0.001);
}

// python3-yaswfp's parser, another reader of the file format, finds the same tags and shapes.
TEST_F(SwfExportTest, TablesShowTheirCellTextAndRules)
{
    // The text becomes a table of two rows and two columns: tabs part the cells and returns part
    // the rows. The test takes the table's layout from the composed frame and looks at those
    // places in the painted file.
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
        LayerOfSpread(0), OnPage(PMRect(50, 50, 350, 250)), WideString("Article\tPrice\rLantern\t12.50"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    // The range leaves out the story's last character.
    ASSERT_NE(Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, story->TotalLength() - 1),
                  WideString("\t"), WideString("\r"), 1, kInvalidUID),
        UIDRef());
    // Gives the positions the text engine arrived at, so the test need not assume row heights or
    // column widths.
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    ASSERT_NE(composed, nullptr);
    ASSERT_EQ(composed->tables.size(), 1u);
    const ComposedTable& table = composed->tables[0];

    constexpr double kScale = 4; // the 0.5 pt rules are two pixels wide
    const SwfFile swf = Export(UIDList(Page()), ISWFExportPreferences::kScale, 0, 100 * kScale);
    ASSERT_TRUE(swf.valid);
    // Drawn at the same scale as the export, 400 percent against a factor of 4, so that the pixels
    // correspond.
    Raster own(RenderPageImage(Page(), kScale));
    Raster fromSwf(PaintSwfFrame(swf, 0, [](const std::string&) { return nullptr; }));
    ASSERT_TRUE(own.Valid());
    ASSERT_TRUE(fromSwf.Valid());
    const auto px = [](double points) { return int(points * kScale); };
    // Frame inner (0, 0) stands at page (50, 50).
    const double left = 50 + table.left, top = 50 + table.top, bottom = top + table.height;
    // Three points in from the top and from the bottom, so the rule must run along both rows. The
    // tolerance of 96 accepts a rule whose edge pixels are smoothed.
    for (double y : {top + 3, bottom - 3})
        EXPECT_TRUE(Near(fromSwf.Pixel(px(left), px(y)), 0x000000, 96)) << "left rule at " << y;
    for (const ComposedTableRow& row : table.rows)
        for (const ComposedTableCell& cell : row.cells) {
            // The count starts 4 points inside the cell and ends with the width of its first line,
            // which keeps the cell's rules out; what is found there is text.
            int ink = 0;
            for (int y = px(50 + row.top + 4); y < px(50 + row.top + row.height - 4); ++y)
                for (int x = px(50 + cell.left + 4); x < px(50 + cell.left + 4 + cell.lines[0].width); ++x)
                    ink += fromSwf.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
            EXPECT_GT(ink, 200) << "row " << row.row << " column " << cell.column;
        }
    EXPECT_LT(DifferingShare(own, fromSwf, 96), 0.0005);
}

TEST_F(SwfExportTest, AnotherParserReadsTheSameTagsAndShapes)
{
    // Export is read twice, by the test's own reader and by a separate Python parser, and both
    // readings are put in the same form and compared. A mistake shared by the writer and the
    // test's reader would show here.
    BuildPage();
    // A frame holding a bar: a mask with a clip depth.
    const UIDRef frame = Rectangle(PMRect(100, 250, 200, 280), IPathUtils::kGraphicFrame);
    const UIDRef bar = Rectangle(PMRect(50, 260, 250, 270));
    Paint(bar, red);
    ASSERT_EQ(PutInFrame(bar, frame), kSuccess);
    const SwfFile swf = Export(UIDList(Page()), ISWFExportPreferences::kScale, 0, 100);
    ASSERT_TRUE(swf.valid);
    const std::string script = m_folder.file("dump.py");
    // Prints one line per fact: the frame, each tag, each placement, each shape. Positions in a
    // shape are stored as differences, so the script adds them up into absolute points, control
    // points included, and checks at each style change and at the end that the outline came back
    // to its start. The unnamed stream closes the file before Python runs.
    std::ofstream(script) << R"(import sys
from yaswfp import swfparser
swf = swfparser.parsefile(sys.argv[1])
print('frame', *swf.header.FrameSize, swf.header.FrameCount)
for tag in swf.tags:
    print('tag', tag.name)
    if tag.name == 'PlaceObject2':
        print('place', tag.Depth, getattr(tag, 'ClipDepth', None) or 0)
    if tag.name != 'DefineShape':
        continue
    fills = tag.Shapes.FillStyles.FillStyles
    x = y = 0
    start = None
    closed = 1
    points = []
    for r in tag.Shapes.ShapeRecords:
        if r.TypeFlag == 0:
            if start is not None and (x, y) != start:
                closed = 0
            if r.StateMoveTo:
                x, y = r.MoveDeltaX, r.MoveDeltaY
            start = (x, y)
        elif r.StraightFlag:
            x += getattr(r, 'DeltaX', None) or 0
            y += getattr(r, 'DeltaY', None) or 0
        else:
            x += r.ControlDeltaX
            y += r.ControlDeltaY
            points.append((x, y))
            x += r.AnchorDeltaX
            y += r.AnchorDeltaY
        points.append((x, y))
    if start is not None and (x, y) != start:
        closed = 0
    print('shape', tag.ShapeId, *tag.ShapeBounds, fills[0].FillStyleType, getattr(fills[0], 'BitmapId', 0),
          min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points), max(p[1] for p in points),
          closed)
)";
    std::string listing;
    // Opens the pages.swf that Export has just written; the listing comes back as the script's
    // standard output.
    ASSERT_EQ(RunTool("/usr/bin/python3 '" + script + "' '" + m_folder.file("pages.swf") + "'", &listing), 0)
        << "python3-yaswfp is needed";
    // The script prints names while the test's reader has codes; this table brings the two
    // together.
    const std::map<std::string, int> codes{{"FileAttributes", 69}, {"SetBackgroundColor", 9}, {"DefineShape", 2},
        {"PlaceObject2", 26}, {"DefineBitsLossless2", 36}, {"DefineBitsJPEG2", 21}, {"ShowFrame", 1},
        {"RemoveObject2", 28}};
    std::vector<int> theirTags;
    std::map<int, std::vector<int>> theirShapes;
    std::vector<std::pair<int, int>> theirPlacements;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "frame") {
            int x0, x1, y0, y1, frames;
            words >> x0 >> x1 >> y0 >> y1 >> frames;
            // The rectangle is listed as both x values, then both y values: 600 and 800 points
            // times 20, with one frame.
            EXPECT_EQ(std::vector<int>({x0, x1, y0, y1, frames}), std::vector<int>({0, 12000, 0, 16000, 1}));
        } else if (kind == "tag") {
            std::string name;
            words >> name;
            // A name missing from the table becomes -1, which makes the comparison fail instead of
            // passing over the tag.
            theirTags.push_back(codes.count(name) != 0 ? codes.at(name) : -1);
        } else if (kind == "place") {
            int depth, clipDepth;
            words >> depth >> clipDepth;
            theirPlacements.emplace_back(depth, clipDepth);
        } else if (kind == "shape") {
            int id;
            words >> id;
            // Takes the rest of the line in order, 11 numbers: four bounds, fill type, bitmap id,
            // four edge limits, and the closed mark. The list built from our own reading must keep
            // this order.
            for (int value; words >> value;)
                theirShapes[id].push_back(value);
        }
    }
    std::vector<int> ourTags;
    std::map<int, std::vector<int>> ourShapes;
    std::vector<std::pair<int, int>> ourPlacements;
    for (const SwfTagInfo& tag : swf.tags) {
        if (tag.code == 0)
            continue; // the end tag, which the other parser does not list
        ourTags.push_back(tag.code);
        if (tag.code == 26) {
            const SwfPlacement place = ReadPlacement(tag.body);
            ourPlacements.emplace_back(place.depth, place.clipDepth);
        }
        if (tag.code != 2)
            continue;
        const SwfShapeInfo shape = ReadShape(tag.body);
        int x0, y0, x1, y1;
        shape.EdgeBounds(&x0, &y0, &x1, &y1);
        bool closed = true;
        for (const SwfSubpath& subpath : shape.subpaths)
            closed = closed && subpath.Closed();
        // Bounds go in as x, x, y, y, the way the file stores them, but the edge limits as x, y,
        // x, y, the way the script prints them.
        ourShapes[shape.id] = {shape.xMin, shape.xMax, shape.yMin, shape.yMax, shape.fills.at(0).type,
            shape.fills.at(0).bitmapId, x0, y0, x1, y1, closed ? 1 : 0};
    }
    // Compared as sequences, so the order of the tags must agree as well as their number.
    EXPECT_EQ(theirTags, ourTags);
    EXPECT_EQ(theirShapes, ourShapes);
    // Six shapes from BuildPage plus two. The frame itself has neither fill nor stroke and gives a
    // shape as a mask alone.
    EXPECT_EQ(theirShapes.size(), 8u); // with the frame's mask and the bar
    EXPECT_EQ(theirPlacements, ourPlacements);
    EXPECT_EQ(std::count_if(ourPlacements.begin(), ourPlacements.end(), [](auto p) { return p.second != 0; }), 1);
}

// ---- The writer alone ---------------------------------------------------------------------------

TEST(SwfWriterTest, LongEdgesAreSplitToFitTheirRecords)
{
    // An edge record of the format holds differences of at most 17 signed bits, up to 65535. The
    // top edge is 10990 pixels long, 219800 in file units, and needs at least four records.
    SwfMovie movie;
    movie.width = 12000, movie.height = 9000;
    SwfShape shape;
    shape.fill = RGBColour{0, 0, 1};
    // A contour is its start and its edges, each a curve mark, a control point and an end. The
    // last side, back to (10, 10), is not given; the writer has to close it.
    shape.contours.push_back({PMPoint(10, 10), {{false, {}, PMPoint(11000, 10)}, {true, PMPoint(11500, 4000), PMPoint(11000, 8000)},
                                                    {false, {}, PMPoint(10, 8000)}}});
    movie.frames.push_back({{shape}});
    const SwfFile swf = ReadSwf(WriteSwf(movie));
    ASSERT_TRUE(swf.valid);
    ASSERT_EQ(swf.Count(2), 1);
    // The shape is expected as the third tag of the file.
    const SwfShapeInfo read = ReadShape(swf.tags[2].body);
    ASSERT_TRUE(read.valid);
    ASSERT_EQ(read.subpaths.size(), 1u);
    EXPECT_TRUE(read.subpaths[0].Closed());
    // Three given edges and the closing one make four; a larger number means that some were
    // divided.
    EXPECT_GT(read.subpaths[0].edges.size(), 4u); // split
    // Dividing must not move the corners: (11000, 10) and (11000, 8000) times 20 have to occur
    // exactly as the end of some record.
    bool reachedCorner = false, reachedFarCorner = false;
    for (const SwfEdgeRecord& e : read.subpaths[0].edges) {
        reachedCorner |= e.x == 220000 && e.y == 200;
        reachedFarCorner |= e.x == 220000 && e.y == 160000;
    }
    EXPECT_TRUE(reachedCorner);
    EXPECT_TRUE(reachedFarCorner);
    EXPECT_EQ(read.yMax, 160000);
}

TEST(SwfWriterTest, OnlyBaselineJpegFilesGoInAsTheyAre)
{
    // These tests use no document, so the folder is made here and not taken from the fixture.
    TempFolder folder;
    const std::string ppm = folder.file("grey.ppm");
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n8 8\n255\n" << std::string(8 * 8 * 3, '\x80');
    out.close();
    // A progressive JPEG is not embedded as it is; the writer has to fall back on the pixels given
    // beside it.
    const struct {
        const char* options;
        int tag; // 21: the file's own bytes, 36: the decoded pixels
    } cases[] = {{"", 21}, {"-grayscale", 21}, {"-progressive", 36}};
    for (const auto& c : cases) {
        const std::string jpeg = folder.file("picture.jpg");
        ASSERT_EQ(RunTool(std::string("cjpeg ") + c.options + " -outfile '" + jpeg + "' '" + ppm + "'"), 0);
        SwfMovie movie;
        movie.width = movie.height = 8;
        // The bitmap carries both forms, 8 × 8 pixels of four bytes and the JPEG file. Which of
        // them is written depends on the file's kind.
        movie.bitmaps.push_back({8, 8, std::string(8 * 8 * 4, '\x7F'), ReadFile(jpeg)});
        SwfShape shape;
        shape.bitmap = 0;
        shape.contours.push_back({PMPoint(0, 0), {{false, {}, PMPoint(8, 0)}, {false, {}, PMPoint(8, 8)}}});
        // The same shape twice: two shape definitions are expected, but a single bitmap that both
        // use.
        movie.frames.push_back({{shape, shape}});
        const SwfFile swf = ReadSwf(WriteSwf(movie));
        ASSERT_TRUE(swf.valid) << c.options;
        EXPECT_EQ(swf.Count(c.tag), 1) << c.options; // once for both shapes
        // Rules out that the bitmap is written in both forms.
        EXPECT_EQ(swf.Count(21) + swf.Count(36), 1) << c.options;
        EXPECT_EQ(swf.Count(2), 2) << c.options;
    }
}

TEST(SwfWriterTest, NonZeroPathsBecomeGroupsThatFillEvenOdd)
{
    // Clockwise as seen with y pointing down; turned the other way, the square counts -1 in the
    // winding number instead of 1.
    auto square = [](double left, double top, double side, bool clockwise) {
        std::vector<PMPoint> p{{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
        if (!clockwise)
            std::reverse(p.begin(), p.end());
        return p;
    };
    // The winding number of the path at a point, counted directly.
    auto winding = [](const std::vector<std::vector<PMPoint>>& polygons, const PMPoint& p) {
        // Counts the edges that cross the point's height on one side of it, plus one way and minus
        // the other. The lower end of an edge belongs to it and the upper does not, so a corner at
        // the point's height is not counted twice.
        int w = 0;
        for (const auto& polygon : polygons)
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const PMPoint& a = polygon[i];
                const PMPoint& b = polygon[(i + 1) % polygon.size()];
                const double cross = (b.X() - a.X()) * (p.Y() - a.Y()) - (p.X() - a.X()) * (b.Y() - a.Y());
                if (a.Y() <= p.Y() && b.Y() > p.Y() && cross > 0)
                    ++w;
                else if (a.Y() > p.Y() && b.Y() <= p.Y() && cross < 0)
                    --w;
            }
        return w;
    };
    const std::vector<std::vector<std::vector<PMPoint>>> paths = {
        {square(0, 0, 100, true), square(25, 25, 50, true)},                         // inner filled
        {square(0, 0, 100, true), square(25, 25, 50, false)},                        // a hole
        {square(0, 0, 40, true), square(60, 60, 40, false)},                         // apart
        {square(0, 0, 100, true), square(10, 10, 80, true), square(30, 30, 40, false)}, // three deep
        {square(0, 0, 100, false), square(10, 10, 30, false), square(60, 60, 30, true)},
    };
    for (std::size_t n = 0; n < paths.size(); ++n) {
        const auto groups = NonZeroGroups(paths[n]);
        // A hundred points per path, at 5, 15 and so on to 95. Some, such as 25, fall on an edge
        // of the inner squares; both sides of the comparison use the same winding count, so they
        // treat such a point alike.
        for (double x = 5; x < 100; x += 10)
            for (double y = 5; y < 100; y += 10) {
                // Even-odd within each group, any group filling.
                bool filled = false;
                for (const auto& group : groups) {
                    std::vector<std::vector<PMPoint>> members;
                    for (std::size_t index : group)
                        members.push_back(paths[n][index]);
                    // A single square has winding 1, -1 or 0 at a point, so the absolute values
                    // add up to the number of the group's squares that contain it.
                    int crossings = 0;
                    for (const auto& polygon : members)
                        crossings += std::abs(winding({polygon}, PMPoint(x, y)));
                    filled = filled || crossings % 2 == 1;
                }
                // In the first path the point (55, 55) lies in both squares, with winding 2, and
                // must be filled. One group of both would count 2, which is even, and leave it
                // empty, so the squares have to be in separate groups. In the second path the
                // winding is 0 and one group gives the hole.
                EXPECT_EQ(filled, winding(paths[n], PMPoint(x, y)) != 0) << n << " at " << x << ", " << y;
            }
    }
}

TEST(SwfWriterTest, CubicCurvesBecomeQuadraticsWithinTheTolerance)
{
    const struct {
        PMPoint p0, p1, p2, p3;
    } cubics[] = {
        {{0, 0}, {0, 50}, {100, 50}, {100, 0}},
        {{0, 0}, {100, 100}, {0, 100}, {100, 0}}, // a loop-like S
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}},      // a straight line
    };
    for (const auto& c : cubics) {
        std::vector<SwfEdge> edges;
        // Appends the quadratic edges to the list; 0.05 is the deviation allowed.
        AddCubicAsQuadratics(c.p0, c.p1, c.p2, c.p3, 0.05, edges);
        ASSERT_FALSE(edges.empty());
        // Exactly the end point, not merely near it, so that the next edge of a contour joins
        // without a gap.
        EXPECT_EQ(edges.back().to, c.p3);
        // Every point of the cubic lies near a point of the quadratics.
        std::vector<PMPoint> onQuadratics;
        // An edge stores its control and end point but not its start, which is the end of the edge
        // before.
        PMPoint from = c.p0;
        for (const SwfEdge& e : edges) {
            for (int i = 0; i <= 200; ++i) {
                const double t = i / 200.0, u = 1 - t;
                onQuadratics.emplace_back(u * u * from.X() + 2 * u * t * e.control.X() + t * t * e.to.X(),
                    u * u * from.Y() + 2 * u * t * e.control.Y() + t * t * e.to.Y());
            }
            from = e.to;
        }
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0, u = 1 - t;
            // The cubic's own formula at t, independent of how it was divided.
            const PMPoint p(u * u * u * c.p0.X() + 3 * u * u * t * c.p1.X() + 3 * u * t * t * c.p2.X() + t * t * t * c.p3.X(),
                u * u * u * c.p0.Y() + 3 * u * u * t * c.p1.Y() + 3 * u * t * t * c.p2.Y() + t * t * t * c.p3.Y());
            double nearest = 1e9;
            for (const PMPoint& q : onQuadratics)
                nearest = std::min(nearest, std::hypot(p.X() - q.X(), p.Y() - q.Y()));
            // The limit is wider than the tolerance because the distance is taken to the nearest
            // sampled point, which can be farther away than the curve itself.
            EXPECT_LT(nearest, 0.1) << t;
        }
    }
}

TEST(SwfWriterTest, PolygonsAreClippedToAConvexOne)
{
    const std::vector<PMPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same square with its corners in the opposite order: the result must not depend on which
    // way the convex polygon turns.
    const std::vector<PMPoint> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // The shoelace sum; its sign tells the direction, which the absolute value drops.
    auto area = [](const std::vector<PMPoint>& p) {
        double a = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            a += p[i].X() * p[(i + 1) % p.size()].Y() - p[(i + 1) % p.size()].X() * p[i].Y();
        return std::abs(a) / 2;
    };
    // The first two cases overlap from 5 to 10 both ways, 5 × 5 = 25. In the touching case the tip
    // (5, 5) of the convex triangle lies on the lower side of the other, which leaves no area.
    const struct {
        std::vector<PMPoint> polygon, convex;
        double area;
    } cases[] = {
        {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, square, 25},
        {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, reversed, 25},
        {{{2, 2}, {4, 2}, {4, 4}, {2, 4}}, square, 4},        // inside: unchanged
        {{{20, 20}, {30, 20}, {30, 30}}, square, 0},          // outside: nothing
        {{{-5, 5}, {15, 5}, {5, 20}}, {{0, 0}, {10, 0}, {5, 5}}, 0}, // touching only
        {{{-10, -10}, {20, -10}, {20, 20}, {-10, 20}}, square, 100}, // covering
    };
    for (const auto& c : cases) {
        const std::vector<PMPoint> clipped = ClipToConvex(c.polygon, c.convex);
        // Areas are compared, not points, so the corner to start from and the direction are left
        // open, and a result without area passes whether it is empty or flat.
        EXPECT_NEAR(clipped.empty() ? 0 : area(clipped), c.area, 1e-9) << c.area;
    }
    EXPECT_TRUE(ClipToConvex(square, {{0, 0}, {1, 1}}).empty()); // not a polygon
}

} // namespace
} // namespace kx::test
