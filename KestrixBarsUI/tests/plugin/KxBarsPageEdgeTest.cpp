// A barcode made or replaced through the dialog lies on its page with the quiet zones a scanner
// needs beside its bars, at every edge of the page, or the dialog tells why with its size; what
// the page prints of it is read back by zbarimg. A barcode is never made invisible.
#include "BarsDialogHost.h"

#include "CmdUtils.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelStyleHandlers.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "KXSQLRubberBox.h"
#include "Utils.h"

#include <optional>

namespace
{

using BarsDialogHost::BarsDialogTest;

constexpr const char* kDigits = "400638133393";
constexpr const char* kDecoded = "EAN-13:4006381333931";
// The EAN-13 quiet zones (ISO/IEC 15420), in modules: none of the options' outer digits.
constexpr double kEanBefore = 11;
constexpr double kEanAfter = 7;
// Bounds are computed values.
constexpr double kTolerance = 0.01;

class KxBarsPageEdgeTest : public BarsDialogTest
{
protected:
    // An unrotated EAN-13 without outer digits lies on the page with its quiet zones: 11
    // modules before its bars, 7 after them, its bars and digits inside the page.
    void ExpectOnPageWithQuietZones(const UIDRef& barcode) const
    {
        ExpectOnPageWithQuietZones(barcode, PageBounds());
    }
    void ExpectOnPageWithQuietZones(const UIDRef& barcode, const PMRect& page) const
    {
        const PMRect bounds = Bounds(barcode);
        const double module = ToDouble(bounds.Width()) / 95;
        EXPECT_GE(ToDouble(bounds.Left() - page.Left()), kEanBefore * module - kTolerance);
        EXPECT_GE(ToDouble(page.Right() - bounds.Right()), kEanAfter * module - kTolerance);
        EXPECT_GE(ToDouble(bounds.Top()), ToDouble(page.Top()) - kTolerance);
        EXPECT_LE(ToDouble(bounds.Bottom()), ToDouble(page.Bottom()) + kTolerance);
    }

    std::string FillOf(const UIDRef& item) const
    {
        InterfacePtr<IDocument> document(m_document, UseDefaultIID());
        PMString fill, stroke, style;
        PMReal weight = 0;
        GetBasicElementStyle(document, item, fill, stroke, weight, style);
        return fill.GrabCString();
    }
};

// A new barcode starts at the page's middle, 100 pt high: on a label page it runs past the
// bottom (moved up onto the page) or does not fit at all (told with its size and the largest
// frame to draw it into, nothing made, the digits kept; an EAN-13 takes no fewer characters);
// one that runs past the right edge keeps its quiet zone before the edge.
TEST_F(KxBarsPageEdgeTest, ANewBarcodeLiesOnItsPageOrIsToldWithItsSize)
{
    struct Case
    {
        const char* name;
        PMReal width, height;
        const char* symbology;
        const char* digits;
        const char* decoded;  // "" when it does not fit
        const char* told;     // the start of the alert when it does not fit
    };
    const Case cases[] = {
        {"an EAN-13 on a label 150 x 60 pt", 150, 60, "EAN-13", kDigits, "",
         "The EAN-13 barcode of 12 characters is 105.4 x 98.8 pt with the quiet zones a scanner "
         "needs beside its bars, and does not fit the page, 150 x 60 pt: select a frame of at "
         "most 126.1 x 60 pt on the page and press Create to draw the barcode into that frame."},
        {"an EAN-13 on a label 100 x 120 pt", 100, 120, "EAN-13", kDigits, "",
         "The EAN-13 barcode of 12 characters is 105.4 x 98.8 pt with the quiet zones a scanner "
         "needs beside its bars, and does not fit the page, 100 x 120 pt: select a frame of at "
         "most 84 x 120 pt on the page and press Create to draw the barcode into that frame."},
        // Drawn at its own size in any frame.
        {"a PostNet of 11 digits on a label 200 x 60 pt", 200, 60, "PostNet", "12345678901", "",
         "The PostNet barcode of 11 characters is 247.2 x 9 pt with the quiet zones a scanner "
         "needs beside its bars, and does not fit the page, 200 x 60 pt: make it from fewer "
         "characters."},
        {"a Code 39 on a label 150 x 40 pt", 150, 40, "Code 39", "KX005", "",
         "The Code 39 barcode of 5 characters is 102.6 x 97.6 pt with the quiet zones a scanner "
         "needs beside its bars, and does not fit the page, 150 x 40 pt: select a frame of at "
         "most 122.7 x 40 pt on the page and press Create to draw the barcode into that frame."},
        {"an EAN-13 past the bottom and the right edge of 150 x 110 pt", 150, 110, "EAN-13",
         kDigits, kDecoded, ""},
        {"a Code 39 past the right edge of 300 x 400 pt", 300, 400, "Code 39", "KESTRIX-005",
         "CODE-39:KESTRIX-005", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocumentOfPageSize(c.width, c.height);
        kx::ClearRecordedAlerts();
        const std::string digitsAfter = TypeAndCreate(c.symbology, c.digits);
        const std::vector<UIDRef> items = PageItems();
        if (std::string(c.decoded).empty())
        {
            EXPECT_TRUE(items.empty());
            EXPECT_EQ(digitsAfter, c.digits);
            EXPECT_EQ(UndoSteps(), 0);
            const std::vector<std::string> alerts = AlertMessages();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0], c.told);
            continue;
        }
        EXPECT_TRUE(AlertMessages().empty());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(UndoSteps(), 1);
        const PMRect page = PageBounds();
        const PMRect bounds = Bounds(items[0]);
        EXPECT_GE(ToDouble(bounds.Top()), ToDouble(page.Top()) - kTolerance);
        EXPECT_LE(ToDouble(bounds.Bottom()), ToDouble(page.Bottom()) + kTolerance);
        if (std::string(c.symbology) == "EAN-13")
            ExpectOnPageWithQuietZones(items[0]);
        else // Code 39: 10 modules of 0.933 pt after the bars
            EXPECT_NEAR(ToDouble(page.Right() - bounds.Right()), 10 * 0.933, kTolerance);
        EXPECT_EQ(DecodeOnPage(items[0]), c.decoded);
    }
}

// The frame that a refusal of a new barcode names holds the barcode whole on the page, with its
// quiet zones; a wider one does not.
TEST_F(KxBarsPageEdgeTest, TheFrameThatTheRefusalNamesHoldsTheBarcodeWhole)
{
    NewDocumentOfPageSize(150, 60);
    const PMRect page = PageBounds();
    const struct
    {
        PMReal width;
        bool made;
    } cases[] = {{126.1, true}, {126.2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToDouble(c.width));
        kx::ClearRecordedAlerts();
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(
            Layer(), PMRect(page.Left(), page.Top(), page.Left() + c.width, page.Bottom()));
        Select({frame});
        EXPECT_EQ(TypeAndCreate("EAN-13", kDigits), c.made ? "" : kDigits);
        EXPECT_EQ(AlertMessages().empty(), c.made);
        const std::vector<UIDRef> items = PageItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0] != frame, c.made);
        if (c.made)
        {
            ExpectOnPageWithQuietZones(items[0]);
            EXPECT_EQ(DecodeOnPage(items[0]), kDecoded);
        }
        ASSERT_EQ(DeletePageItems(UIDList(items[0])), kSuccess);
    }
}

// On facing pages, a new barcode lies on the page the window shows, and a replacement on the
// page that holds the replaced item's centre: neither runs over the spine into the next page.
TEST_F(KxBarsPageEdgeTest, OnFacingPagesABarcodeLiesOnItsOwnPage)
{
    NewDocumentOfPageSize(180, 400, 2);
    {
        InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(kNewPageCmdBoss));
        InterfacePtr<INewPageCmdData> data(newPage, UseDefaultIID());
        ASSERT_NE(data, nullptr);
        data->Set(Spread(), 1, -1, kFalse, kFalse);
        ASSERT_EQ(CmdUtils::ProcessCommand(newPage), kSuccess);
    }
    InterfacePtr<ISpread> spread(Spread(), UseDefaultIID());
    ASSERT_EQ(spread->GetNumPages(), 2);
    InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    std::vector<PMRect> pages;
    for (int32 n = 0; n < 2; ++n)
        pages.push_back(Bounds(UIDRef(m_document.GetDataBase(), spread->GetNthPageUID(n))));
    ASSERT_NEAR(ToDouble(pages[0].Right()), ToDouble(pages[1].Left()), kTolerance);
    // A new barcode starts at the shown page's middle and, 88.6 pt wide, runs past its right
    // edge.
    for (int32 n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        layout->SetPage(spread->GetNthPageUID(n));
        EXPECT_EQ(TypeAndCreate("EAN-13", kDigits), "");
        const std::vector<UIDRef> items = PageItems();
        ASSERT_EQ(items.size(), 1u);
        ExpectOnPageWithQuietZones(items[0], pages[n]);
        ASSERT_EQ(DeletePageItems(UIDList(items[0])), kSuccess);
    }
    // A frame 120 pt wide over the spine, its centre on the first page.
    const PMRect spine(pages[0].Right() - 80, pages[0].Top() + 100, pages[0].Right() + 40,
                       pages[0].Top() + 160);
    Select({Utils<IPathUtils>()->CreateRectangleSpline(Layer(), spine)});
    EXPECT_EQ(TypeAndCreate("EAN-13", kDigits), "");
    EXPECT_TRUE(AlertMessages().empty());
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    ExpectOnPageWithQuietZones(items[0], pages[0]);
    layout->SetPage(spread->GetNthPageUID(0));
    EXPECT_EQ(DecodeOnPage(items[0]), kDecoded);
}

// A replaced item past an edge of its page: the barcode drawn into its bounds is moved onto the
// page with its quiet zones (its bars were cut at the top and bottom, and past the left edge
// no reader read it); the item's fill "None" gives way to black bars.
TEST_F(KxBarsPageEdgeTest, AReplacedItemPastAnEdgeGivesABarcodeOnThePage)
{
    struct Case
    {
        const char* name;
        PMRect frame; // left, top, right, bottom from the page's top left corner
        PMReal rotation = 0;
    };
    const Case cases[] = {
        {"past the left edge", PMRect(-40, 300, 160, 380)},
        {"past the top edge", PMRect(200, -30, 400, 50)},
        {"past the bottom edge", PMRect(200, 760, 400, 840)},
        {"past the right edge", PMRect(500, 300, 700, 380)},
        {"inside the page, no quiet zone at the left edge", PMRect(2, 300, 202, 380)},
        {"turned upright past the bottom edge", PMRect(250, 700, 330, 900), 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewDocumentOfPageSize(600, 800);
        kx::ClearRecordedAlerts();
        const PMRect page = PageBounds();
        const PMRect frameBounds(page.Left() + c.frame.Left(), page.Top() + c.frame.Top(),
                                 page.Left() + c.frame.Right(), page.Top() + c.frame.Bottom());
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), frameBounds);
        EXPECT_EQ(FillOf(frame), "None");
        if (c.rotation != 0)
            CreateAndProcessRotateItemCmd(frame, frameBounds.GetCenter(), -c.rotation);
        Select({frame});
        EXPECT_EQ(TypeAndCreate("EAN-13", kDigits), "");
        EXPECT_TRUE(AlertMessages().empty());
        const std::vector<UIDRef> items = PageItems();
        ASSERT_EQ(items.size(), 1u);
        ASSERT_NE(items[0], frame);
        EXPECT_EQ(FillOf(items[0]), "Black");
        const PMRect bounds = Bounds(items[0]);
        EXPECT_GE(ToDouble(bounds.Left()), ToDouble(page.Left()) - kTolerance);
        EXPECT_LE(ToDouble(bounds.Right()), ToDouble(page.Right()) + kTolerance);
        EXPECT_GE(ToDouble(bounds.Top()), ToDouble(page.Top()) - kTolerance);
        EXPECT_LE(ToDouble(bounds.Bottom()), ToDouble(page.Bottom()) + kTolerance);
        if (c.rotation == 0)
            ExpectOnPageWithQuietZones(items[0]);
        EXPECT_EQ(DecodeOnPage(items[0]), kDecoded);
    }
}

// A selected item larger than its page cannot hold a barcode that the page shows whole: told
// with the sizes before anything is drawn (the engine said its digits could not be converted to
// outlines); one that fits the page but not with the quiet zones of the barcode drawn into it is
// told with the barcode's size. The item is left as it was.
TEST_F(KxBarsPageEdgeTest, AnItemLargerThanItsPageIsToldWithItsSize)
{
    const std::string advice = ": make the item smaller, or select another, and press Create again.";
    const struct
    {
        PMReal pageWidth, frameWidth;
        std::string told;
    } cases[] = {
        {600, 800,
         "The EAN-13 barcode of 12 characters drawn into the selected item would be 800 x 80 pt "
         "and does not fit its page, 600 x 800 pt" + advice},
        // 18 quiet modules of 450 / 95 pt.
        {500, 450,
         "The EAN-13 barcode of 12 characters drawn into the selected item is 535.3 x 73.7 pt "
         "with the quiet zones a scanner needs beside its bars, and does not fit its page, 500 x "
         "800 pt" + advice},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.told);
        NewDocumentOfPageSize(c.pageWidth, 800);
        kx::ClearRecordedAlerts();
        const PMRect page = PageBounds();
        const PMReal left = page.GetCenter().X() - c.frameWidth / 2;
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(
            Layer(), PMRect(left, page.Top() + 100, left + c.frameWidth, page.Top() + 180));
        const std::vector<uint8> before = SavedBytes();
        const int32 stepsBefore = UndoSteps();
        Select({frame});
        EXPECT_EQ(TypeAndCreate("EAN-13", kDigits), kDigits);
        EXPECT_EQ(AlertMessages(), std::vector<std::string>{c.told});
        EXPECT_EQ(PageItems(), std::vector<UIDRef>{frame});
        EXPECT_EQ(SavedBytes(), before);
        EXPECT_EQ(UndoSteps(), stepsBefore);
    }
}

} // namespace
