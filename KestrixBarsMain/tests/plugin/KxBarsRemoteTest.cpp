// The barcode engine as other plug-ins use it: CreateObject(kKxBarsRemoteBoss,
// IID_IKXBARSREMOTE) on the loaded plug-in, barcodes drawn into a document, rendered at 600 dpi
// and read back by zbarimg.
#include "BarsHost.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelStyleHandlers.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKxBarsLblData.h"
#include "IPageItems.h"
#include "ISwatchList.h"
#include "ITransformFacade.h"
#include "KxBarsDigitOutlines.h"
#include "StreamUtil.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "ui/AlertCenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

using BarsHost::Settings;

// Draws through the remote interface and reads back what was stored. Create keeps the engine's
// refusal in m_refusal, so a test can print the reason after the remote it used has been released.
class KxBarsRemoteTest : public BarsHost::BarsHostTest
{
protected:
    // Draws a barcode at its natural width into the area from (100, 100), 60 points high;
    // the new compound path, or an empty reference.
    UIDRef Create(const std::string& settings, const std::string& digits, PMReal height = 60,
                  int16 useGivenSize = 0, PMReal width = 200, PMPoint at = PMPoint(100, 100))
    {
        InterfacePtr<IKxBarsRemote> remote = Remote();
        UIDRef result;
        UIDRef where = Layer();
        // With useGivenSize 0 the barcode keeps its natural width, and `width` only bounds the
        // area. With 1 it fills the width: an EAN-13 has 95 modules, so a width of 95 makes each
        // module exactly 1 point, which the geometry tests rely on.
        remote->CreateBarCode(PMString(settings.c_str()), PMString(digits.c_str()), at.X(), at.Y(),
                              at.X() + width, at.Y() + height, result, where, useGivenSize, "");
        m_refusal = remote->GetLastRefusal();
        return result;
    }

    // `out` starts with text in it, so an item without barcode data gives "" only if the call
    // really empties its argument. Being static, it makes its own remote and needs the suite's
    // host to be running.
    static std::string BarData(const UIDRef& item)
    {
        PMString out("unchanged");
        InterfacePtr<IKxBarsRemote>(static_cast<IKxBarsRemote*>(
                                        ::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)))
            ->GetPersistBarVarData(item, out);
        return out.GetUTF8String();
    }

    // Counts direct children of the first spread's layer, so bars or text frames left beside the
    // finished path would raise the number.
    int32 ItemsOnLayer() const
    {
        InterfacePtr<IHierarchy> layer(Layer(), UseDefaultIID());
        return layer->GetChildCount();
    }

    // Overwritten by each Create; a successful one leaves it empty.
    PMString m_refusal;
};

struct SymbologyCase
{
    // Becomes the suffix of the test's name, so it must be unique within its list and hold only
    // letters, digits and underscores.
    const char* name;
    std::string settings;
    const char* digits;
    const char* zbarReads; // empty where zbar has no decoder
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SymbologyCase. Without it, failure messages would show the struct as raw bytes.
void PrintTo(const SymbologyCase& c, std::ostream* os)
{
    *os << c.name;
}

class KxBarsEverySymbology : public KxBarsRemoteTest,
                             public ::testing::WithParamInterface<SymbologyCase>
{
};

TEST_P(KxBarsEverySymbology, OneCompoundPathCarryingItsDataAndReadByZbar)
{
    const SymbologyCase& c = GetParam();
    const int32 before = ItemsOnLayer();
    const UIDRef barcode = Create(c.settings, c.digits);
    ASSERT_NE(barcode.GetDataBase(), nullptr) << m_refusal.GetUTF8String();
    EXPECT_EQ(m_refusal, PMString());
    EXPECT_EQ(ItemsOnLayer(), before + 1); // one compound path, no stray bars or frames
    InterfacePtr<IHierarchy> path(barcode, UseDefaultIID());
    EXPECT_EQ(path->GetParentUID(), Layer().GetUID());
    // What is stored is the caller's input, not the encoded number: "400638133393" stays at 12
    // digits although the bars also carry the check digit 1.
    EXPECT_EQ(BarData(barcode), c.settings + c.digits);
    // Symbologies with an empty expected reading are checked only for their path, parent and
    // stored data.
    if (*c.zbarReads != '\0')
    {
        EXPECT_EQ(DecodeAround(barcode), c.zbarReads);
    }
}

// The expected readings include what the engine adds. For 400638133393 the weighted sum is 20 + 3
// * 23 = 89, so the check digit is 1. An ISBN such as 030640615 gains the prefix 978 and the check
// digit 7, and its dashes are dropped. Interleaved needs pairs, so 12345 gains a 7. Add-on digits
// follow the main ones: 17 digits are 12 plus 5, and 14 with addOn2 are 12 plus 2. The reader
// lists the add-on first.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsEverySymbology,
    ::testing::Values(
        SymbologyCase{"EAN13", Settings("EAN-13"), "400638133393", "EAN-13:4006381333931"},
        SymbologyCase{"EAN13Text", Settings("EAN-13", true, true, true), "400638133393",
                      "EAN-13:4006381333931"},
        SymbologyCase{"EAN13AddOn2", Settings("EAN-13", true, true, false, true, true),
                      "40063813339312", "EAN-2:12\nEAN-13:4006381333931"},
        SymbologyCase{"EAN13AddOn5", Settings("EAN-13", true, false, false, true, false),
                      "40063813339352495", "EAN-5:52495\nEAN-13:4006381333931"},
        SymbologyCase{"JAN13", Settings("JAN-13", true), "459012345678", "EAN-13:4590123456786"},
        SymbologyCase{"UPCA", Settings("UPC-A", true, true, true), "03600029145",
                      "UPC-A:036000291452"},
        SymbologyCase{"UPCE", Settings("UPC-E", true, true, true), "123456", "UPC-E:01234565"},
        SymbologyCase{"EAN8", Settings("EAN-8", true, true, true), "9638507", "EAN-8:96385074"},
        SymbologyCase{"JAN8", Settings("JAN-8"), "4901234", "EAN-8:49012347"},
        SymbologyCase{"Bookland", Settings("Bookland", true), "030640615", "EAN-13:9780306406157"},
        SymbologyCase{"ISBNWithDashes", Settings("ISBN", true), "0-306-40615",
                      "EAN-13:9780306406157"},
        SymbologyCase{"ISBN13AddOn", Settings("ISBN-13", true, false, false, true),
                      "978-0-306-40615-52495", "EAN-5:52495\nEAN-13:9780306406157"},
        SymbologyCase{"ISSN", Settings("ISSN", true), "0317-84700", "EAN-13:9770317847001"},
        SymbologyCase{"CodaBar", Settings("CodaBar", true), "A40156B", "Codabar:A40156B"},
        SymbologyCase{"Code39", Settings("Code 39", true), "CODE-39", "CODE-39:CODE-39"},
        SymbologyCase{"Code128", Settings("Code 128", true), "CRATE 12345", "CODE-128:CRATE 12345"},
        SymbologyCase{"Code128A", Settings("Code 128 A"), "HELLO", "CODE-128:HELLO"},
        SymbologyCase{"Code128B", Settings("Code 128 B", true), "Hi there!", "CODE-128:Hi there!"},
        SymbologyCase{"Code128C", Settings("Code 128 C", true), "0123456789",
                      "CODE-128:0123456789"},
        SymbologyCase{"Interleaved", Settings("Code 25 Interleaved", true), "12345", "I2/5:123457"},
        SymbologyCase{"Code11", Settings("Code 11", true), "0123-4", ""},
        SymbologyCase{"Code25", Settings("Code 25", true), "012345", ""},
        SymbologyCase{"MSIPlessey", Settings("MSI/Plessey", true), "1234", ""},
        SymbologyCase{"Pharmacode", Settings("Pharmacode", true), "1234", ""},
        SymbologyCase{"PostNet", Settings("PostNet", true), "12345", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KxBarsRemoteTest, Ean13WithoutTextIsThirtyRectanglesFromTopToBottom)
{
    const UIDRef barcode = Create(Settings("EAN-13"), "400638133393", 60, 1, 95);
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    const auto paths = PasteboardPaths(barcode);
    // Three guards of two bars each make 6, and twelve encoded digits of two bars each make 24.
    // The first digit of the thirteen has no bars of its own.
    ASSERT_EQ(paths.size(), 30u);
    for (const auto& path : paths)
    {
        // Taking both extremes of each path proves that it spans the full height from 100 to 160,
        // not merely that it lies inside.
        auto [top, bottom] = std::minmax_element(path.begin(), path.end(),
                                                 [](PMPoint a, PMPoint b) { return a.Y() < b.Y(); });
        EXPECT_NEAR(top->Y(), 100, 1e-9);
        EXPECT_NEAR(bottom->Y(), 160, 1e-9);
    }
    // The first bar is the start guard's: one module (1 pt here) wide at the area's left.
    auto [left, right] = std::minmax_element(paths[0].begin(), paths[0].end(),
                                             [](PMPoint a, PMPoint b) { return a.X() < b.X(); });
    EXPECT_NEAR(left->X(), 100, 1e-9);
    EXPECT_NEAR(right->X(), 101, 1e-9);
}

TEST_F(KxBarsRemoteTest, ABarcodeFromCreateBarCodeAloneIsBlackWithoutStroke)
{
    const UIDRef barcode = Create(Settings("Code 128", true), "Kestrix 2026");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    InterfacePtr<IDocument> document(Document(), UseDefaultIID());
    PMString fill, stroke, style;
    // Starts at a value no stroke has, so the check for 0 fails unless the call writes the weight.
    PMReal weight = -1;
    GetBasicElementStyle(document, barcode, fill, stroke, weight, style);
    EXPECT_EQ(fill, PMString("Black"));
    EXPECT_EQ(stroke, PMString("None"));
    EXPECT_EQ(weight, 0);
}

TEST_F(KxBarsRemoteTest, GuardBarsReachAQuarterTextSizeAboveTheBottom)
{
    // 95 modules of 1 pt: the text size is 95 / 12 points.
    const UIDRef barcode = Create(Settings("EAN-13", true), "400638133393", 60, 1, 95);
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    const auto paths = PasteboardPaths(barcode);
    // About 7.92 points. Guard bars therefore end at 160 - 1.98 = 158.02 and data bars at 160 -
    // 7.92 = 152.08, far enough apart for the tight tolerance to tell them from each other.
    const PMReal textSize = 95.0 / 12;
    int guards = 0, dataBars = 0;
    for (const auto& path : paths)
    {
        if (path.size() != 4) // the digits' outlines
            continue;
        PMReal bottom = 0;
        for (PMPoint p : path)
            bottom = std::max(bottom, p.Y());
        if (std::abs(bottom - (160 - 0.25 * textSize)) < 1e-9)
            ++guards;
        else if (std::abs(bottom - (160 - textSize)) < 1e-9)
            ++dataBars;
    }
    // Exact counts also catch a bar that ends at neither height, since such a bar is counted in
    // neither group.
    EXPECT_EQ(guards, 6);
    EXPECT_EQ(dataBars, 24);
    EXPECT_GT(paths.size(), 30u); // and the two digit groups
}

TEST_F(KxBarsRemoteTest, IsbnBarsStartOneTextSizeBelowTheTopUnderTheCaption)
{
    const UIDRef barcode = Create(Settings("ISBN"), "0-306-40615", 60, 1, 95);
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    const auto paths = PasteboardPaths(barcode);
    // The same 30 bars as any EAN-13, which an ISBN is encoded as.
    ASSERT_EQ(paths.size(), 30u); // no text without PlaceText, but the caption band is kept
    for (const auto& path : paths)
        for (PMPoint p : path)
            EXPECT_GE(p.Y(), 100 + 95.0 / 12 - 1e-9);
}

// Barcodes of one kind (symbology, options and size) draw their digits from outlines made for
// the barcodes before them: a barcode drawn after others of its kind is the one its digits
// composed into text frames made first, moved to its place (within a hundredth of a point).
struct DigitsCase
{
    const char* name;
    std::string settings;
    // A width that another test had already used for the same settings would let the first barcode
    // take its digits from stored outlines too, and the comparison would no longer be between
    // composed and moved digits.
    PMReal width; // of its own: the case's kinds of digit frames are new to this process
    const char* digits;
    std::vector<const char*> others; // drawn in between, with every digit in every place
};

// Names the case in messages instead of dumping its bytes.
void PrintTo(const DigitsCase& c, std::ostream* os)
{
    *os << c.name;
}

class KxBarsPlacedDigits : public KxBarsRemoteTest, public ::testing::WithParamInterface<DigitsCase>
{
};

TEST_P(KxBarsPlacedDigits, AreTheComposedDigitsMoved)
{
    const DigitsCase& c = GetParam();
    const PMReal width = c.width;
    // Must come first: as the first of its kind it has its digits composed into text frames, and
    // it is the reference for the one drawn last.
    const UIDRef composed = Create(c.settings, c.digits, 60, 1, width, PMPoint(50, 40));
    ASSERT_NE(composed.GetDataBase(), nullptr) << m_refusal.GetUTF8String();
    // The others are 60 points high and start 70 apart, at 120, 190 and so on, so they overlap
    // neither each other nor the reference, which ends at 100. The loop has no braces; the
    // assertion with its message is its whole body.
    for (size_t i = 0; i < c.others.size(); ++i)
        ASSERT_NE(Create(c.settings, c.others[i], 60, 1, width, PMPoint(50, 120 + 70 * PMReal(i)))
                      .GetDataBase(),
                  nullptr)
            << c.others[i];
    // A fractional offset, so that the outlines must be right at places off whole points: the
    // second barcode starts at (300.3, 373.7).
    const PMPoint moved(250.3, 333.7);
    const UIDRef placed = Create(c.settings, c.digits, 60, 1, width, PMPoint(50, 40) + moved);
    ASSERT_NE(placed.GetDataBase(), nullptr) << m_refusal.GetUTF8String();

    std::vector<std::vector<PMPoint>> expected = PasteboardPaths(composed);
    // Moves a copy of the reference's points; the item in the document stays where it is.
    for (auto& path : expected)
        for (PMPoint& point : path)
            point += moved;
    const std::vector<std::vector<PMPoint>> drawn = PasteboardPaths(placed);
    // Bars are four corners; the digits' outlines are more.
    EXPECT_TRUE(
        std::any_of(drawn.begin(), drawn.end(), [](const auto& path) { return path.size() > 4; }));
    // Compares bars and digits together. The check before it makes sure that digits were drawn at
    // all, as otherwise only bars would be compared.
    EXPECT_TRUE(KxBars::SameOutline(drawn, expected));
    EXPECT_FALSE(DecodeAround(placed).empty());
}

// Each case has a width of its own, and its other barcodes have as many digits as its first, since
// a wrong count would be refused and stop the test.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsPlacedDigits,
    ::testing::Values(
        DigitsCase{"EAN13",
                   Settings("EAN-13", true, true, true),
                   131.3,
                   "400638133393",
                   {"012345678905", "987654321098", "555555555555", "111111111111"}},
        DigitsCase{"EAN13AddOn5",
                   Settings("EAN-13", true, true, false, true),
                   187.1,
                   "40063813339352495",
                   {"01234567890512345", "98765432109867890"}},
        DigitsCase{"UPCA",
                   Settings("UPC-A", true, true, true),
                   101.9,
                   "03600029145",
                   {"12345678901", "98765432109", "55555555555"}},
        DigitsCase{
            "UPCE", Settings("UPC-E", true, true, true), 77.7, "123456", {"654321", "907890"}},
        DigitsCase{"EAN8", Settings("EAN-8", true), 83.3, "9638507", {"0123456", "7890123"}},
        DigitsCase{"Code128C",
                   Settings("Code 128 C", true),
                   143.9,
                   "0123456789",
                   {"9876543210", "5555555555"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One input that must be refused. The refusal is compared as a whole, so a change to the engine's
// wording has to be made here too. The height is a field so that a case can give an area of none.
struct RefusalCase
{
    const char* name;
    std::string settings;
    const char* digits;
    PMReal height;
    const char* refusal;
};

class KxBarsRefusals : public KxBarsRemoteTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(KxBarsRefusals, CreateNothingAndSayWhy)
{
    const RefusalCase& c = GetParam();
    // Alerts recorded earlier would otherwise fail the check at the end.
    kx::ClearRecordedAlerts();
    // Comparing the whole saved image catches anything a refused call leaves behind, even an
    // object that is not on the layer.
    const std::vector<uint8> before = SavedBytes();
    const int32 steps = UndoSteps();
    InterfacePtr<IKxBarsRemote> remote = Remote();
    UIDRef result(DataBase(), UID(4242)); // the caller's value stays
    UIDRef where = Layer();
    // Calls the engine directly instead of through Create, which starts from an empty result and
    // so could not show that the caller's value is kept.
    remote->CreateBarCode(PMString(c.settings.c_str()), PMString(c.digits), 100, 100, 300,
                          100 + c.height, result, where, 1, "");
    EXPECT_EQ(result, UIDRef(DataBase(), UID(4242)));
    EXPECT_EQ(remote->GetLastRefusal(), PMString(c.refusal));
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(kx::RecordedAlerts().empty());
}

// Names must match exactly: the trailing space in "EAN-13 " makes it unknown. The missing add-on
// case has its 12 main digits but none of the 5 that addOn asks for. The others lie just outside a
// limit, such as 11 digits of 12, a bar width of 0 percent, or 2 where Pharmacode starts at 3.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsRefusals,
    ::testing::Values(
        RefusalCase{"TooFewDigits", Settings("EAN-13"), "40063813339", 60,
                    "EAN-13: needs 12 digits, but only 11 are given."},
        RefusalCase{"Letters", Settings("Code 39"), "abc", 60,
                    "Code 39: cannot encode \"a\" at position 1; it takes 0-9, upper-case A-Z, "
                    "space and - . $ / + %."},
        RefusalCase{"MissingAddOn", Settings("EAN-13", true, false, false, true), "400638133393",
                    60,
                    "EAN-13: the 5-digit add-on is missing or incomplete: give 12 digits followed "
                    "by 5 add-on digits."},
        RefusalCase{"UnknownName", Settings("EAN-13 "), "400638133393", 60,
                    "\"EAN-13 \" is not a barcode type that can be drawn."},
        RefusalCase{"EmptyName", Settings(""), "400638133393", 60,
                    "\"\" is not a barcode type that can be drawn."},
        RefusalCase{"NoHeight", Settings("EAN-13"), "400638133393", 0,
                    "The barcode area has no height."},
        RefusalCase{"ZeroBarWidth", Settings("EAN-13", false, false, false, false, false, 0),
                    "400638133393", 60, "The bar width must lie between 1 and 100 percent, not 0."},
        RefusalCase{"PharmacodeOutOfRange", Settings("Pharmacode"), "2", 60,
                    "Pharmacode: the value must lie between 3 and 131070."}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawing makes bars, digits and stored data, yet counts as one step. Undo must give back the
// exact bytes from before, and redo the exact bytes from after, so neither may leave traces or
// number objects differently.
TEST_F(KxBarsRemoteTest, UndoAndRedoOfOneBarcodeRestoreTheSavedBytes)
{
    const std::vector<uint8> before = SavedBytes();
    const int32 steps = UndoSteps();
    const UIDRef barcode = Create(Settings("EAN-13", true, true, true), "400638133393");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    const std::vector<uint8> after = SavedBytes();
    EXPECT_EQ(UndoSteps(), steps + 1);
    InterfacePtr<IDocument> document(Document(), UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(SavedBytes(), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(document));
    EXPECT_EQ(SavedBytes(), after);
}

TEST_F(KxBarsRemoteTest, TheItemStreamHoldsTextWidthSizeAndVisibilityAfterSaveAndOpen)
{
    const UIDRef barcode = Create(Settings("Code 128"), "FNC10112345678901231");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    const std::filesystem::path file = m_folder / "barcode.pgdoc";
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    // Closing before opening makes the later checks read what the file holds and not what was
    // still in memory.
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    // Writes the reopened document into m_document, so DataBase() and TearDown work on that one
    // from here on.
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);

    // The old reference points to the database that was closed; only its UID is still of use,
    // paired with the new database.
    const UIDRef reopened(DataBase(), barcode.GetUID());
    const PMString text((Settings("Code 128") + "FNC10112345678901231").c_str());
    EXPECT_EQ(PMString(BarData(reopened).c_str()), text);
    const auto image = kx::DocumentDataBase::Of(DataBase())->Capture(barcode.GetUID());
    ASSERT_TRUE(image.has_value());
    // An object holds one blob per implementation, and this picks the one of the barcode data.
    auto blob = std::find_if(image->blobs.begin(), image->blobs.end(), [](const auto& b)
                             { return b.implementation == kKxBarsLblDataImpl; });
    ASSERT_NE(blob, image->blobs.end());

    // Writes the expected record by hand in the order text, width, size, visibility. The bytes are
    // compared as a whole, so reordering a field or changing its size fails here, as it would
    // change the form in which documents keep their barcodes.
    IPMStreamPtr expected(BufferStream::CreateWrite());
    PMString expectedText = text;
    int32 width = 160, size = 12;
    int16 visibility = 1;
    expected->XferString(expectedText);
    expected->XferInt32(width);
    expected->XferInt32(size);
    expected->XferInt16(visibility);
    EXPECT_EQ(blob->bytes, static_cast<BufferStream*>(expected.get())->GetBuffer());
}

TEST_F(KxBarsRemoteTest, UpdateTurnsTheNewBarcodeLikeTheOldAndGivesItsLook)
{
    UIDRef old = Create(Settings("EAN-13"), "400638133393", 60, 1, 95);
    ASSERT_NE(old.GetDataBase(), nullptr);
    InterfacePtr<IDocument> document(Document(), UseDefaultIID());
    CreateColors(document, "Red", 1, 0, 0);
    SetObjectStyle(document, old, "Barcodes"); // made when missing
    SetBasicElementStyle(document, old, "Red", "Black", 2, "Barcodes");
    const PMPoint centre = Bounds(old).GetCenter();
    // The angle passed here is the one the item then has, 30 for 30, unlike
    // CreateAndProcessRotateItemCmd, where the sign is reversed.
    Utils<ITransformFacade>()->RotateItems(UIDList(old), 30, centre);
    ASSERT_NEAR(InterfacePtr<ITransform>(old, UseDefaultIID())->GetItemRotationAngle(), 30, 1e-9);
    // Taken from the turned item, since the new barcode is compared by the centre of its turned
    // bounds.
    const PMPoint turnedCentre = Bounds(old).GetCenter();

    InterfacePtr<IKxBarsRemote> remote = Remote();
    // Goes in as the old barcode and comes back as the new one. `where` goes in empty and comes
    // back as the layer that holds it.
    UIDRef item = old;
    UIDRef where;
    const int32 steps = UndoSteps();
    remote->UpdateBarCode(PMString(Settings("EAN-13").c_str()), "978030640615", item, where, "");
    EXPECT_EQ(remote->GetLastRefusal(), PMString());
    ASSERT_NE(item, old);
    // Drawing the new barcode, turning it, giving it the old look and removing the old one
    // together make a single step.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(where, Layer());
    EXPECT_EQ(InterfacePtr<IGeometry>(old, UseDefaultIID()), nullptr); // the old item is gone
    EXPECT_NEAR(InterfacePtr<ITransform>(item, UseDefaultIID())->GetItemRotationAngle(), 30, 1e-9);
    EXPECT_NEAR(Bounds(item).GetCenter().X(), turnedCentre.X(), 1e-6);
    EXPECT_NEAR(Bounds(item).GetCenter().Y(), turnedCentre.Y(), 1e-6);
    PMString fill, stroke, style;
    PMReal weight = 0;
    GetBasicElementStyle(document, item, fill, stroke, weight, style);
    // Fill, stroke, weight and style were all set to other values than a new barcode has, so
    // finding them here proves that they were carried over.
    EXPECT_EQ(fill, PMString("Red"));
    EXPECT_EQ(stroke, PMString("Black"));
    EXPECT_EQ(weight, 2);
    EXPECT_EQ(style, PMString("Barcodes"));
    EXPECT_EQ(BarData(item), Settings("EAN-13") + "978030640615");
}

TEST_F(KxBarsRemoteTest, UpdateWithRefusedDigitsLeavesTheOldItemAsItWas)
{
    UIDRef old = Create(Settings("EAN-13"), "400638133393", 60, 1, 95);
    ASSERT_NE(old.GetDataBase(), nullptr);
    Utils<ITransformFacade>()->RotateItems(UIDList(old), 30, Bounds(old).GetCenter());
    // Taken after the turn, so the comparison also covers the item's angle and place.
    const std::vector<uint8> before = SavedBytes();
    const int32 steps = UndoSteps();
    InterfacePtr<IKxBarsRemote> remote = Remote();
    UIDRef item = old;
    UIDRef where;
    remote->UpdateBarCode(PMString(Settings("EAN-13").c_str()), "12345", item, where, "");
    EXPECT_EQ(remote->GetLastRefusal(), PMString("EAN-13: needs 12 digits, but only 5 are given."));
    // On a refusal the reference passed in must still name the old barcode, so the caller can go
    // on using it.
    EXPECT_EQ(item, old);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(UndoSteps(), steps);
}

// The place of a barcode whose digits are refused: an empty rectangle that carries them, drawn
// as nothing, one undo step; an area it cannot cover is refused with nothing made.
TEST_F(KxBarsRemoteTest, AnEmptyBarcodeCarriesTheDigitsAndDrawsNothing)
{
    InterfacePtr<IKxBarsRemote> remote = Remote();
    const int32 steps = UndoSteps();
    UIDRef empty;
    UIDRef where = Layer();
    remote->CreateEmptyBarCode(PMString(Settings("EAN-13").c_str()), "12345", 100, 100, 195, 160,
                               empty, where);
    EXPECT_EQ(remote->GetLastRefusal(), PMString());
    ASSERT_NE(empty.GetDataBase(), nullptr);
    // The five digits are stored as given, though CreateBarCode would refuse them for lack of the
    // other seven.
    EXPECT_EQ(BarData(empty), Settings("EAN-13") + "12345");
    EXPECT_EQ(UndoSteps(), steps + 1);
    const PMRect bounds = Bounds(empty);
    EXPECT_NEAR(bounds.Left(), 100, 1e-9);
    EXPECT_NEAR(bounds.Top(), 100, 1e-9);
    EXPECT_NEAR(bounds.Right(), 195, 1e-9);
    EXPECT_NEAR(bounds.Bottom(), 160, 1e-9);
    InterfacePtr<IGraphicStyleDescriptor> look(empty, UseDefaultIID());
    ASSERT_NE(look, nullptr);
    // No swatch for fill or stroke, rather than one called None or Paper, is what makes the
    // rectangle draw nothing.
    EXPECT_EQ(look->GetFillSwatch(), kInvalidUID);
    EXPECT_EQ(look->GetStrokeSwatch(), kInvalidUID);
    // An empty string means that the area was rendered and held no symbol; a failed rendering
    // would give "(not drawn)" instead.
    EXPECT_EQ(DecodeAround(empty), "");
    // A barcode drawn beside it reads: the area is rendered.
    const UIDRef drawn = Create(Settings("EAN-13"), "400638133393", 60, 1, 95);
    // It covers the same area as the empty rectangle, 100 to 195 by 100 to 160, so it could not be
    // read if the rectangle painted over or under it.
    ASSERT_NE(drawn.GetDataBase(), nullptr);
    EXPECT_EQ(DecodeAround(drawn), "EAN-13:4006381333931");

    struct Refused
    {
        PMReal left, top, right, bottom;
        const char* refusal;
    };
    const PMReal infinite = std::numeric_limits<double>::infinity();
    // The areas are, in turn, without width, with the bottom above the top, and with no finite
    // right edge. The first two share one refusal.
    for (const Refused& c :
         {Refused{100, 100, 100, 160, "The barcode area is empty."},
          Refused{100, 160, 195, 100, "The barcode area is empty."},
          Refused{100, 100, infinite, 160, "The barcode area is not a rectangle of finite size."}})
    {
        // Taken anew for each area, so a failure points to the call that changed the document.
        const std::vector<uint8> before = SavedBytes();
        UIDRef result(DataBase(), UID(4242));
        remote->CreateEmptyBarCode(PMString(Settings("EAN-13").c_str()), "12345", c.left, c.top,
                                   c.right, c.bottom, result, where);
        EXPECT_EQ(remote->GetLastRefusal(), PMString(c.refusal));
        EXPECT_EQ(result, UIDRef(DataBase(), UID(4242)));
        EXPECT_EQ(SavedBytes(), before);
    }
    // A layer reference without a database. The engine must answer with a refusal and leave
    // `result` as empty as it was.
    UIDRef nowhere;
    UIDRef result;
    remote->CreateEmptyBarCode(PMString(Settings("EAN-13").c_str()), "12345", 100, 100, 195, 160,
                               result, nowhere);
    EXPECT_EQ(remote->GetLastRefusal(), PMString("There is no document to draw the barcode in."));
    EXPECT_EQ(result.GetDataBase(), nullptr);
}

TEST_F(KxBarsRemoteTest, GetPersistBarVarDataIsEmptyForItemsThatAreNoBarcode)
{
    // A plain rectangle does carry the barcode data interface, but with empty text, whereas the
    // default reference below names no object. Both must give an empty string.
    const UIDRef rect = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(0, 0, 50, 50));
    EXPECT_EQ(BarData(rect), "");
    EXPECT_EQ(BarData(UIDRef()), "");
}

// A plain TEST, because the fixture would start a host with the plug-ins loaded, and this needs
// one whose plug-in folder is empty.
TEST(KxBarsNotLoaded, CreateObjectGivesNil)
{
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("kxbars-none-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    {
        // The inner block ends the host before its plug-in folder is removed.
        kx::Host host(kx::HostOptions{{empty}, {}});
        EXPECT_EQ(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE), nullptr);
    }
    std::filesystem::remove_all(empty);
}

} // namespace
