// What a page must show of a barcode for it to be read (IKxBarsRemote::GetReadableBounds): its
// bars with the quiet zones of its symbology, turned and sized as it stands; zbarimg reads that
// area alone. Digits too large for the place under the bars are refused in those words, and an
// update never takes a fill that would not show.
#include "BarsHost.h"

#include "DorvelStyleHandlers.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "ITransformFacade.h"
#include "Utils.h"

namespace
{

using BarsHost::Settings;

constexpr double kModule = 0.933; // the natural module width, in points

class KxBarsReadableTest : public BarsHost::BarsHostTest
{
protected:
    // A barcode drawn into the area from (100, 100), 60 points high (natural width unless
    // `width` is given, which it then fills); an empty reference when refused.
    UIDRef Create(const std::string& settings, const std::string& digits, PMReal width = 0)
    {
        InterfacePtr<IKxBarsRemote> remote = Remote();
        UIDRef result;
        UIDRef where = Layer();
        remote->CreateBarCode(PMString(settings.c_str()), PMString(digits.c_str()), 100, 100,
                              width > 0 ? 100 + width : 300, 160, result, where, width > 0 ? 1 : 0,
                              "");
        m_refusal = remote->GetLastRefusal().GetUTF8String();
        return result;
    }

    PMRect Readable(const UIDRef& item) const { return Remote()->GetReadableBounds(item); }

    std::string m_refusal;
};

struct QuietZoneCase
{
    const char* name;
    std::string settings;
    const char* digits;
    double before, after; // modules beyond the item's bounds, left and right
    const char* zbarReads;
};

void PrintTo(const QuietZoneCase& c, std::ostream* os)
{
    *os << c.name;
}

class KxBarsQuietZones : public KxBarsReadableTest,
                         public ::testing::WithParamInterface<QuietZoneCase>
{
};

// The quiet zones stand before the first bar and after the last: the outer digits of EAN and
// UPC symbols stand inside them (an EAN-13's first digit in the 11 modules before its bars).
TEST_P(KxBarsQuietZones, AreTheSymbologysBesideTheItemAndEnoughForAReader)
{
    const QuietZoneCase& c = GetParam();
    const UIDRef barcode = Create(c.settings, c.digits);
    ASSERT_NE(barcode.GetDataBase(), nullptr) << m_refusal;
    const PMRect bounds = Bounds(barcode);
    const PMRect readable = Readable(barcode);
    EXPECT_NEAR(ToDouble(bounds.Left() - readable.Left()), c.before * kModule, 0.01);
    EXPECT_NEAR(ToDouble(readable.Right() - bounds.Right()), c.after * kModule, 0.01);
    EXPECT_NEAR(ToDouble(readable.Top()), ToDouble(bounds.Top()), 1e-6);
    EXPECT_NEAR(ToDouble(readable.Bottom()), ToDouble(bounds.Bottom()), 1e-6);
    EXPECT_EQ(DecodeArea(readable), c.zbarReads);
}

INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsQuietZones,
    ::testing::Values(
        QuietZoneCase{"EAN13", Settings("EAN-13"), "400638133393", 11, 7, "EAN-13:4006381333931"},
        // The outer digits' corner squares stand 6 modules beside the bars.
        QuietZoneCase{"EAN13OuterDigits", Settings("EAN-13", true, true, true), "400638133393", 5,
                      1, "EAN-13:4006381333931"},
        QuietZoneCase{"EAN13AddOn5", Settings("EAN-13", true, false, false, true, false),
                      "40063813339352495", 11, 5, "EAN-5:52495\nEAN-13:4006381333931"},
        QuietZoneCase{"UPCA", Settings("UPC-A", true), "03600029145", 9, 9, "UPC-A:036000291452"},
        QuietZoneCase{"UPCE", Settings("UPC-E", true), "123456", 9, 7, "UPC-E:01234565"},
        QuietZoneCase{"EAN8", Settings("EAN-8", true), "9638507", 7, 7, "EAN-8:96385074"},
        QuietZoneCase{"Code39", Settings("Code 39", true), "CODE-39", 10, 10, "CODE-39:CODE-39"},
        QuietZoneCase{"Code128", Settings("Code 128", true), "CRATE 12345", 10, 10,
                      "CODE-128:CRATE 12345"},
        QuietZoneCase{"Interleaved", Settings("Code 25 Interleaved", true), "123457", 10, 10,
                      "I2/5:123457"},
        QuietZoneCase{"CodaBar", Settings("CodaBar", true), "A40156B", 10, 10, "Codabar:A40156B"}),
    [](const auto& info) { return std::string(info.param.name); });

// A barcode drawn into a given width has modules of that width's share; turned, its quiet
// zones turn with it.
TEST_F(KxBarsReadableTest, TheQuietZonesTurnAndScaleWithTheBarcode)
{
    const UIDRef barcode = Create(Settings("EAN-13"), "400638133393", 190); // modules of 2 pt
    ASSERT_NE(barcode.GetDataBase(), nullptr) << m_refusal;
    const PMRect bounds = Bounds(barcode);
    PMRect readable = Readable(barcode);
    EXPECT_NEAR(ToDouble(bounds.Left() - readable.Left()), 22, 0.01);
    EXPECT_NEAR(ToDouble(readable.Right() - bounds.Right()), 14, 0.01);

    Utils<ITransformFacade>()->RotateItems(UIDList(barcode), 90, bounds.GetCenter());
    const PMRect turned = Bounds(barcode);
    readable = Readable(barcode);
    EXPECT_NEAR(ToDouble(readable.Width()), ToDouble(turned.Width()), 1e-6);
    EXPECT_NEAR(ToDouble(readable.Height()), ToDouble(turned.Height()) + 36, 0.01);
    EXPECT_EQ(DecodeArea(readable), "EAN-13:4006381333931");
}

// No bounds for an item that is no barcode, nor for an empty one (digits it could not draw).
TEST_F(KxBarsReadableTest, AnItemThatShowsNoSymbolHasNoReadableBounds)
{
    const UIDRef rect = Utils<IPathUtils>()->CreateRectangleSpline(Layer(), PMRect(0, 0, 50, 50));
    EXPECT_EQ(Readable(rect), PMRect());
    UIDRef empty;
    UIDRef where = Layer();
    Remote()->CreateEmptyBarCode(PMString(Settings("EAN-13").c_str()), "12345", 100, 100, 195,
                                 160, empty, where);
    ASSERT_NE(empty.GetDataBase(), nullptr);
    EXPECT_EQ(Readable(empty), PMRect());
    EXPECT_EQ(Readable(UIDRef()), PMRect());
}

// The digits are set in a size that grows with the width, in a frame of that size's height,
// and made at most 10 points smaller: past a width they never fit, which is said with the sizes
// (the engine said that they could not be converted to outlines). Without digits it is drawn.
TEST_F(KxBarsReadableTest, DigitsTooLargeForTheirPlaceAreToldWithTheSizes)
{
    EXPECT_EQ(Create(Settings("EAN-13", true), "400638133393", 800).GetDataBase(), nullptr);
    EXPECT_EQ(m_refusal,
              "The digits of the EAN-13 barcode do not fit under its bars: at its width of 800 pt "
              "they are set in 66.7 pt, and even 10 pt smaller they do not fit there. Make the "
              "barcode narrower, or draw it without its digits.");
    const UIDRef withoutDigits = Create(Settings("EAN-13"), "400638133393", 800);
    ASSERT_NE(withoutDigits.GetDataBase(), nullptr) << m_refusal;
}

// An update takes the old barcode's fill, but not one that would not show: black bars.
TEST_F(KxBarsReadableTest, AnUpdateOfABarcodeWithoutAVisibleFillDrawsBlackBars)
{
    InterfacePtr<IDocument> document(Document(), UseDefaultIID());
    for (const char* fill : {"None", "Paper"})
    {
        SCOPED_TRACE(fill);
        UIDRef item = Create(Settings("EAN-13"), "400638133393", 95);
        ASSERT_NE(item.GetDataBase(), nullptr);
        SetBasicElementStyle(document, item, fill, "None", 0, "");
        UIDRef where;
        Remote()->UpdateBarCode(PMString(Settings("EAN-13").c_str()), "978030640615", item, where,
                                "");
        PMString shown, stroke, style;
        PMReal weight = 0;
        GetBasicElementStyle(document, item, shown, stroke, weight, style);
        EXPECT_EQ(shown, PMString("Black"));
        EXPECT_EQ(DecodeAround(item), "EAN-13:9780306406157");
    }
}

} // namespace
