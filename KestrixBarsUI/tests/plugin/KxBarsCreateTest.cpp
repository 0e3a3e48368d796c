// Barcodes made from the dialog on the loaded plug-ins: a new barcode at the page's middle,
// the digit count, the create button, the replacement of a selected item with its look, angle
// and record link, refusals, no document and a missing engine.
#include "BarsDialogHost.h"

#include "DorvelLayoutHandlers.h"
#include "DorvelStyleHandlers.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IKXSQLData.h"
#include "IKXSQLDesignItems.h"
#include "IKXSQLMergedValue.h"
#include "IKXSQLPlacedRecord.h"
#include "IPageItems.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "KXSQLRubberBox.h"
#include "Utils.h"
#include "ui/AlertCenter.h"
#include "ui/UIDriver.h"

#include <cmath>
#include <fstream>
#include <optional>

namespace
{

using BarsDialogHost::BarsDialogTest;

class KxBarsCreateTest : public BarsDialogTest
{
protected:
    // Types twelve EAN-13 digits into the dialog and presses create; the digits the field keeps.
    std::string TypeEan13AndCreate()
    {
        return TypeAndCreate("EAN-13", "400638133393");
    }
};

// Create with a wrong count names the symbology and the counts, as OK does.
constexpr const char* kWrongCount =
    "EAN-13 takes 12 digits, the check digit left out or typed after them; \"40063813339\" has "
    "11: no barcode was made of them. Correct them, or empty the digits field.";
// The settings of the options file's defaults.
constexpr const char* kDefaultFields = "Arial;Regular;kTrue;kFalse;kFalse;kFalse;kFalse;100;";

struct Look
{
    std::string fill, stroke, objectStyle;
    double weight = 0;
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& look)
{
    return out << look.fill << "/" << look.stroke << "/" << look.weight << "/" << look.objectStyle;
}

Look LookOf(const UIDRef& item)
{
    InterfacePtr<IDocument> document(static_cast<IDocument*>(
        item.GetDataBase()->Instantiate(item.GetDataBase()->GetRootUID(), IID_IDOCUMENT)));
    PMString fill, stroke, style;
    PMReal weight = 0;
    GetBasicElementStyle(document, item, fill, stroke, weight, style);
    return Look{fill.GrabCString(), stroke.GrabCString(), style.GrabCString(), ToDouble(weight)};
}

double RotationOf(const UIDRef& item)
{
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    return ToDouble(transform->GetItemRotationAngle());
}

TEST_F(KxBarsCreateTest, TwelveEan13DigitsMakeABarcodeAtThePagesMiddleAndEmptyTheField)
{
    std::string countAfter, digitsAfter;
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "400638133393"));
            countAfter = Text(dialog, kKxBarsUIDigitCountWidgetID);
            digitsAfter = Text(dialog, kKxBarsUIDigitsWidgetID);
        });
    EXPECT_EQ(countAfter, "0");
    EXPECT_EQ(digitsAfter, "");
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BarsData(items[0]), std::string("EAN-13;") + kDefaultFields + "400638133393");
    const PMRect page = PageBounds();
    const PMRect barcode = Bounds(items[0]);
    EXPECT_NEAR(ToDouble(barcode.Left()), ToDouble(page.Left() + page.Width() / 2), 0.01);
    EXPECT_NEAR(ToDouble(barcode.Top()), ToDouble(page.Top() + page.Height() / 2 - 37.5), 0.01);
    EXPECT_EQ(LookOf(items[0]), (Look{"Black", "None", "", 0}));
    EXPECT_EQ(DecodeAround(items[0]), "EAN-13:4006381333931");
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_TRUE(AlertMessages().empty());
}

TEST_F(KxBarsCreateTest, TypingMakesOnlyAFullCountAndTheButtonAlertsAWrongOne)
{
    std::vector<std::string> counts;
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "40063813339"));
            counts.push_back(Text(dialog, kKxBarsUIDigitCountWidgetID));
            EXPECT_TRUE(PageItems().empty());
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            EXPECT_TRUE(PageItems().empty());
            EXPECT_EQ(Text(dialog, kKxBarsUIDigitsWidgetID), "40063813339");
            // Another symbology that the count fits makes nothing by itself.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "UPC-A"));
            counts.push_back(Text(dialog, kKxBarsUIDigitCountWidgetID));
            EXPECT_TRUE(PageItems().empty());
            // ISBN counts without dashes: nine digits written with two dashes are enough.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "Bookland"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "3-86680-192"));
            EXPECT_TRUE(PageItems().empty());
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "ISBN"));
            EXPECT_TRUE(PageItems().empty());
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "3-86680-19"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "3-86680-192"));
            counts.push_back(Text(dialog, kKxBarsUIDigitCountWidgetID));
        });
    EXPECT_EQ(counts, (std::vector<std::string>{"11", "11", "0"}));
    EXPECT_EQ(AlertMessages(), std::vector<std::string>{kWrongCount});
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BarsData(items[0]), std::string("ISBN;") + kDefaultFields + "3-86680-192");
}

TEST_F(KxBarsCreateTest, AVariableLengthSymbologyIsMadeOnlyByTheButton)
{
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "Code 39"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID)); // empty: nothing, silently
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "ABC"));
            EXPECT_TRUE(PageItems().empty());
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            EXPECT_EQ(Text(dialog, kKxBarsUIDigitsWidgetID), "");
            // No symbology chosen: the button does nothing.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "Select a BarCode"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "ABC"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    EXPECT_TRUE(AlertMessages().empty());
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BarsData(items[0]), std::string("Code 39;") + kDefaultFields + "ABC");
    EXPECT_EQ(DecodeAround(items[0]), "CODE-39:ABC");
}

// A new barcode starts at the page's middle: one that would run past the page's edge is moved
// left onto the page, one wider than the page (600 pt) is told and not made.
TEST_F(KxBarsCreateTest, ALongBarcodeIsKeptOnThePageOrTold)
{
    struct Case
    {
        const char* symbology;
        std::string digits;
        const char* decoded; // "" when it cannot be made
    };
    std::string code128;
    for (int i = 0; i < 11; ++i)
        code128 += "Kestrix-";
    const Case cases[] = {
        {"Code 128", code128, ""},                            // 88 characters
        {"Code 128", code128.substr(0, 30), "CODE-128:"},     // past the edge from the middle
        {"Code 39", "ABCDEFGHIJKLMNOPQRSTUVWXY", "CODE-39:"}, // 25 characters
        {"Code 39", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", ""},
    };
    const PMRect page = PageBounds();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.digits);
        kx::ClearRecordedAlerts();
        const std::string digitsAfter = TypeAndCreate(c.symbology, c.digits);
        const std::vector<UIDRef> items = PageItems();
        if (std::string(c.decoded).empty())
        {
            EXPECT_TRUE(items.empty());
            EXPECT_EQ(digitsAfter, c.digits);
            const std::vector<std::string> alerts = AlertMessages();
            ASSERT_EQ(alerts.size(), 1u);
            const std::string name = std::string("The ") + c.symbology + " barcode of " +
                                     std::to_string(c.digits.size()) + " characters is ";
            EXPECT_EQ(alerts[0].rfind(name, 0), 0u) << alerts[0];
            EXPECT_NE(alerts[0].find(" pt with the quiet zones a scanner needs beside its bars, "
                                     "and does not fit the page, 600 x 800 pt: make it from "
                                     "fewer characters, or select a frame of at most "),
                      std::string::npos)
                << alerts[0];
            EXPECT_NE(alerts[0].find(" x 800 pt on the page and press Create to draw the "
                                     "barcode into that frame."),
                      std::string::npos)
                << alerts[0];
            continue;
        }
        EXPECT_TRUE(AlertMessages().empty());
        ASSERT_EQ(items.size(), 1u);
        const PMRect barcode = Bounds(items[0]);
        EXPECT_GE(ToDouble(barcode.Left()), ToDouble(page.Left()));
        // Its quiet zone of 10 modules (0.933 pt each) ends at the page's edge.
        EXPECT_NEAR(ToDouble(barcode.Right()), ToDouble(page.Right()) - 10 * 0.933, 0.01);
        EXPECT_EQ(DecodeAround(items[0]), c.decoded + c.digits);
        EXPECT_EQ(UndoSteps(), 1);
        ASSERT_TRUE(Undo());
    }
}

// Digits the engine refuses while they are typed are told once: the create button right after
// tries them again without a second alert; a second press tells again.
TEST_F(KxBarsCreateTest, ABadCharacterTypedIsToldOnceForTypingAndCreate)
{
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "40063813339X"));
            EXPECT_EQ(AlertMessages().size(), 1u);
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            EXPECT_EQ(AlertMessages().size(), 1u);
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            EXPECT_EQ(AlertMessages().size(), 2u);
            EXPECT_EQ(Text(dialog, kKxBarsUIDigitsWidgetID), "40063813339X");
        });
    EXPECT_TRUE(PageItems().empty());
}

// An ISBN typed as printed, with its check digit, makes the ISBN barcode of its nine digits.
TEST_F(KxBarsCreateTest, AnIsbnTypedWithItsCheckDigitIsMade)
{
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "ISBN"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "0-306-40615-2"));
        });
    EXPECT_TRUE(AlertMessages().empty());
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BarsData(items[0]), std::string("ISBN;") + kDefaultFields + "0-306-40615");
    EXPECT_EQ(DecodeAround(items[0]), "EAN-13:9780306406157");
}

TEST_F(KxBarsCreateTest, AnAddOnOptionChangesTheCount)
{
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUIFontFamilyWidgetID, "DejaVu Sans"));
            ASSERT_TRUE(Choose(dialog, kKxBarsUIFontStyleWidgetID, "Book"));
            ASSERT_TRUE(Click(dialog, kKxBarsUIAddOnWidgetID)); // with the 5-digit add-on
            ASSERT_TRUE(kx::ui::PressOK(dialog));
        });
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "UPC-A"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "03600029145"));
            EXPECT_TRUE(PageItems().empty());
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "0360002914552495"));
        });
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(BarsData(items[0]),
              "UPC-A;DejaVu Sans;Book;kTrue;kFalse;kFalse;kTrue;kFalse;100;0360002914552495");
}

// The options shown in the dialog, changed and not confirmed, make the barcode; the file keeps
// what OK stored. A bar width the engine cannot draw is refused as OK refuses it.
TEST_F(KxBarsCreateTest, ABarcodeMadeByTypingUsesTheOptionsShown)
{
    WithDialog([&](IDialog&) {}); // the first opening writes the defaults
    std::ofstream(OptionsFile(), std::ios::binary)
        << "Arial\rRegular\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r70\r";
    std::string shownWidth;
    WithDialog(
        [&](IDialog& dialog)
        {
            shownWidth = Text(dialog, kKxBarsUIBarWidthWidgetID);
            ASSERT_TRUE(Type(dialog, kKxBarsUIBarWidthWidgetID, "80%"));
            ASSERT_TRUE(Click(dialog, kKxBarsUIPlaceTextWidgetID)); // no human-readable text
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "400638133393"));
            // Still what is shown for the next one.
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-8"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "9638507"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIBarWidthWidgetID, "wide"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "9638508"));
            EXPECT_EQ(Text(dialog, kKxBarsUIDigitsWidgetID), "9638508");
        });
    EXPECT_EQ(shownWidth, "70%");
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(BarsData(items[0]),
              "EAN-13;Arial;Regular;kFalse;kFalse;kFalse;kFalse;kFalse;80;400638133393");
    EXPECT_EQ(BarsData(items[1]),
              "EAN-8;Arial;Regular;kFalse;kFalse;kFalse;kFalse;kFalse;80;9638507");
    EXPECT_EQ(AlertMessages(),
              std::vector<std::string>{"The bar width must be a whole number from 1 to 100 %."});
    EXPECT_EQ(OptionsBytes(), "Arial\rRegular\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r70\r");
}

// Every creation empties the digits field; the create button then has nothing to make and no
// wrong number of digits to tell.
TEST_F(KxBarsCreateTest, CreateAfterACreationSaysNothing)
{
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "400638133393"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "40063813339"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    EXPECT_EQ(PageItems().size(), 1u);
    // The one wrong count typed is told, each time the button is pressed.
    EXPECT_EQ(AlertMessages(), std::vector<std::string>(2, kWrongCount));
}

class KxBarsReplaceTest : public BarsDialogTest
{
protected:
    // A frame turned by 30 degrees, with its own fill, stroke, object style and record link, in
    // the middle of the page (KxBarsPageEdgeTest: one past an edge is moved onto the page).
    UIDRef MakeStyledFrame()
    {
        InterfacePtr<IDocument> document(m_document, UseDefaultIID());
        CreateColors(document, "Brand Red", 0.8, 0.1, 0.1);
        CreateColors(document, "Brand Blue", 0.1, 0.1, 0.8);
        const UIDRef frame =
            Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(-100, 300, 100, 380));
        SetBasicElementStyle(document, frame, "Brand Red", "Brand Blue", 2, "Label Frame");
        const PMRect bounds = Bounds(frame);
        CreateAndProcessRotateItemCmd(frame, bounds.GetCenter(), -30);
        InterfacePtr<IKXSQLData> record(frame, UseDefaultIID());
        record->Set(kRecord);
        return frame;
    }

    static constexpr const char* kRecord =
        "carried***DelPart***4711***DelPart***object***DelPart***db***DelPart***1***DelPart***"
        "2026-12-14***DelPart***";
};

TEST_F(KxBarsReplaceTest, AFrameIsReplacedOnlyByTheButtonWithItsLookAngleAndRecord)
{
    const UIDRef frame = MakeStyledFrame();
    const PMPoint centre = Bounds(frame).GetCenter();
    const Look frameLook = LookOf(frame);
    EXPECT_EQ(frameLook, (Look{"Brand Red", "Brand Blue", "Label Frame", 2}));
    const std::vector<uint8> before = SavedBytes();
    const int32 stepsBefore = UndoSteps();
    Select({frame});
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "400638133393"));
            // Typing replaces only a barcode.
            EXPECT_EQ(PageItems(), std::vector<UIDRef>{frame});
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    const std::vector<UIDRef> items = PageItems();
    ASSERT_EQ(items.size(), 1u);
    const UIDRef barcode = items[0];
    EXPECT_NE(barcode, frame);
    EXPECT_EQ(BarsData(barcode), std::string("EAN-13;") + kDefaultFields + "400638133393");
    EXPECT_EQ(LookOf(barcode), frameLook);
    EXPECT_NEAR(RotationOf(barcode), 30, 1e-6);
    InterfacePtr<IKXSQLData> record(barcode, UseDefaultIID());
    EXPECT_EQ(std::string(record->Get().GrabCString()), kRecord);
    // Built in the frame's upright bounds, turned about the frame's centre.
    EXPECT_NEAR(ToDouble(Bounds(barcode).GetCenter().X()), ToDouble(centre.X()), 1.0);
    EXPECT_EQ(UndoSteps(), stepsBefore + 1);
    EXPECT_TRUE(AlertMessages().empty());

    const std::vector<uint8> after = SavedBytes();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(SavedBytes(), before);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(SavedBytes(), after);
}

// What the linked-record plug-in's last merge gave the old item goes with a barcode's record link
// (the new barcode is the user's edit of that value), never with a picture frame's: its picture
// name is no barcode's digits, and the write-back would put the digits into its field.
TEST_F(KxBarsReplaceTest, OnlyABarcodeHandsOnItsMergedValue)
{
    const KXSQLMergedValue merged{"4711", WideString("AB123"), WideString("/images/AB123.png")};
    struct Case
    {
        const char* name;
        bool barcode;
    };
    for (const Case c : {Case{"picture frame", false}, Case{"barcode", true}})
    {
        SCOPED_TRACE(c.name);
        const UIDRef old = c.barcode ? MakeBarcode(std::string("EAN-13;") + kDefaultFields,
                                                   "400638133393", PMRect(100, 300, 300, 380))
                                     : MakeStyledFrame();
        ASSERT_NE(old.GetDataBase(), nullptr);
        InterfacePtr<IKXSQLData>(old, UseDefaultIID())->Set(kRecord);
        InterfacePtr<IKXSQLMergedValue>(old, UseDefaultIID())->Set(merged);
        Select({old});
        WithDialog(
            [&](IDialog& dialog)
            {
                ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
                ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "978020137962"));
                ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            });
        const std::vector<UIDRef> items = PageItems();
        ASSERT_EQ(items.size(), 1u);
        ASSERT_NE(items[0], old);
        EXPECT_EQ(
            std::string(InterfacePtr<IKXSQLData>(items[0], UseDefaultIID())->Get().GrabCString()),
            kRecord);
        EXPECT_EQ(InterfacePtr<IKXSQLMergedValue>(items[0], UseDefaultIID())->Get(),
                  c.barcode ? std::optional(merged) : std::nullopt);
        ASSERT_EQ(DeletePageItems(UIDList(items[0])), kSuccess);
    }
}

// A barcode that an inline design's placement put beside the item it anchored (that item lists it,
// and it names that item), or that the placement anchored itself (it lists the others, which name
// it), replaced through the dialog: the new barcode takes its place in the placement, so that the
// card's next merge takes it away with the rest (the linked-record plug-in's KXSQLDesignItems.h),
// and keeps the record the placement merged the old one from (IKXSQLPlacedRecord.h). Undone with
// the replacement.
TEST_F(KxBarsReplaceTest, ABarcodeOfADesignsPlacementHandsOnItsPlaceInIt)
{
    const auto design = [](const UIDRef& item)
    { return InterfacePtr<IKXSQLDesignItems>(item, UseDefaultIID()); };
    for (const bool anchoredOne : {false, true})
    {
        SCOPED_TRACE(anchoredOne ? "the anchored barcode" : "a barcode beside the anchored item");
        const UIDRef barcode = MakeBarcode(std::string("EAN-13;") + kDefaultFields, "400638133393",
                                           PMRect(100, 300, 300, 380));
        const UIDRef other = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(0, 0, 50, 50));
        const UIDRef third = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(0, 60, 50, 110));
        const UIDRef anchored = anchoredOne ? barcode : other;
        const std::vector<UIDRef> beside =
            anchoredOne ? std::vector{other, third} : std::vector{barcode, third};
        design(anchored)->SetPlacedBeside({beside[0].GetUID(), beside[1].GetUID()});
        for (const UIDRef& item : beside)
            design(item)->SetPlacedWith(anchored.GetUID());
        const KXSQLPlacedRecord placedFrom{"K1", {WideString("EAN")}, {1, 2}};
        InterfacePtr<IKXSQLPlacedRecord>(barcode, UseDefaultIID())->Set(placedFrom);
        const std::vector<uint8> before = SavedBytes();
        Select({barcode});
        WithDialog(
            [&](IDialog& dialog)
            {
                ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
                ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "978020137962"));
            });
        std::vector<UIDRef> items = PageItems();
        ASSERT_EQ(items.size(), 3u);
        std::erase_if(items, [&](const UIDRef& item) { return item == other || item == third; });
        ASSERT_EQ(items.size(), 1u);
        const UIDRef created = items.front();
        ASSERT_NE(created, barcode);
        EXPECT_EQ(InterfacePtr<IKXSQLPlacedRecord>(created, UseDefaultIID())->Get(), placedFrom)
            << "the record the placement merged it from";
        if (anchoredOne)
        {
            EXPECT_EQ(design(created)->PlacedBeside(),
                      (std::vector{other.GetUID(), third.GetUID()}));
            EXPECT_EQ(design(other)->PlacedWith(), created.GetUID());
            EXPECT_EQ(design(third)->PlacedWith(), created.GetUID());
        }
        else
        {
            EXPECT_EQ(design(other)->PlacedBeside(),
                      (std::vector{created.GetUID(), third.GetUID()}));
            EXPECT_EQ(design(created)->PlacedWith(), other.GetUID());
        }
        ASSERT_TRUE(Undo());
        EXPECT_EQ(SavedBytes(), before);
        UIDList all(barcode.GetDataBase());
        for (const UIDRef& item : PageItems())
            all.Append(item.GetUID());
        ASSERT_EQ(DeletePageItems(all), kSuccess);
    }
}

TEST_F(KxBarsReplaceTest, RefusedDigitsLeaveTheOldItemAndShowTheEnginesReasonOnce)
{
    const UIDRef frame = MakeStyledFrame();
    const std::vector<uint8> before = SavedBytes();
    const int32 stepsBefore = UndoSteps();
    std::string digitsAfter;
    Select({frame});
    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "40063813339X"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            digitsAfter = Text(dialog, kKxBarsUIDigitsWidgetID);
        });
    EXPECT_EQ(digitsAfter, "40063813339X");
    EXPECT_EQ(PageItems(), std::vector<UIDRef>{frame});
    EXPECT_EQ(SavedBytes(), before); // not even left upright
    EXPECT_EQ(UndoSteps(), stepsBefore);

    UIDRef nothing;
    UIDRef where = Layer();
    InterfacePtr<IKxBarsRemote> remote = Remote();
    remote->CreateBarCode(PMString(std::string("EAN-13;") + kDefaultFields), "40063813339X", 0, 0,
                          100, 60, nothing, where, 1, "");
    const std::string reason = remote->GetLastRefusal().GrabCString();
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(AlertMessages(), std::vector<std::string>{reason});
}

TEST_F(KxBarsCreateTest, ATextSelectionMakesNothing)
{
    const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(Layer(), PMRect(36, 100, 336, 300),
                                                              WideString("Catalogue text"));
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    Selection().SelectTextRange(::GetUIDRef(story), 2, 2);
    const std::vector<uint8> before = SavedBytes();
    EXPECT_EQ(TypeEan13AndCreate(), "400638133393");
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(AlertMessages().empty());
}

// The dialog works on options without a document, but a barcode needs one: typing a full count
// and then pressing create is one attempt, told once; each further press is told again. The
// digits stay for when a document is open.
TEST_F(KxBarsCreateTest, WithoutADocumentEachAttemptIsToldOnce)
{
    Utils<IDocumentCommands>()->Close(m_document);
    m_document = UIDRef();
    const std::string noDocument = "There is no document open to place the barcode in.";
    EXPECT_EQ(TypeEan13AndCreate(), "400638133393");
    EXPECT_EQ(AlertMessages(), std::vector<std::string>{noDocument});

    WithDialog(
        [&](IDialog& dialog)
        {
            ASSERT_TRUE(Choose(dialog, kKxBarsUISymbologyWidgetID, "EAN-13"));
            ASSERT_TRUE(Type(dialog, kKxBarsUIDigitsWidgetID, "400638133393"));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
            ASSERT_TRUE(Click(dialog, kKxBarsUICreateButtonWidgetID));
        });
    EXPECT_EQ(AlertMessages(), std::vector<std::string>(3, noDocument));
}

TEST_F(KxBarsCreateTest, WithoutTheEngineNothingIsMadeAndNothingIsSaid)
{
    const std::filesystem::path alone = m_scratch.Path() / "plugins";
    std::filesystem::create_directories(alone);
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    ASSERT_NE(plugins, nullptr);
    std::filesystem::copy_file(std::filesystem::path(plugins) / "KestrixBarsUI.pln",
                               alone / "KestrixBarsUI.pln");
    RestartWith(alone);
    ASSERT_EQ(Remote(), nullptr);
    const UIDRef frame =
        Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(100, 300, 300, 380));
    for (bool selectFrame : {false, true})
    {
        Select(selectFrame ? std::vector<UIDRef>{frame} : std::vector<UIDRef>{});
        const std::vector<uint8> before = SavedBytes();
        EXPECT_EQ(TypeEan13AndCreate(), "400638133393");
        EXPECT_EQ(SavedBytes(), before);
    }
    EXPECT_TRUE(AlertMessages().empty());
}

} // namespace
