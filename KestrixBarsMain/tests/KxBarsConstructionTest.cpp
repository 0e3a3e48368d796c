// The data side of the construction: digits, pattern, add-on and sizes of one entry for every
// symbology, and the refusals that keep anything from being drawn.
#include "KxBarsCheckSumCore.h"
#include "KxBarsConstruction.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

namespace
{

// Builds the semicolon-separated settings in the order they are read: symbology, two font names,
// five flags, bar width in percent. The second and third flags ask for the left and right text
// margins, the fourth for an add-on and the fifth for its two-digit form.
PMString Settings(const char* symbology, const char* flags = "kFalse;kFalse;kFalse;kFalse;kFalse",
                  int percent = 100)
{
    return PMString((std::string(symbology) + ";DejaVu Sans;Book;" + flags + ";" +
                     std::to_string(percent) + ";")
                        .c_str());
}

struct DataCase
{
    const char* symbology;
    const char* flags;
    const char* digits;
    // The digits that are encoded, with prefix and check digit added where the symbology has them.
    const char* normalised;
    const char* caption;
    const char* addOn;
    // Covers the bars, the add-on and the gap before it, but not the text margins.
    size_t patternModules;
    // The width in modules that the area is divided by, margins included. For UPC-E it is one more
    // than the pattern even with all flags off.
    int totalModules;
};

void PrintTo(const DataCase& c, std::ostream* os)
{
    *os << c.symbology << " \"" << c.digits << '"';
}

class KxBarsConstructionData : public ::testing::TestWithParam<DataCase>
{
};

TEST_P(KxBarsConstructionData, NormalisesEncodesAndCountsModules)
{
    const DataCase& c = GetParam();
    KxBarCodeData data;
    // The area is as wide as the modules, so a module is one point wide.
    const PMString refusal = BuildBarCodeData(c.digits, c.symbology, Settings(c.symbology, c.flags),
                                              true, 100, 50, 100 + c.totalModules, 150, data);
    // Has to stop the test on a refusal, because the fields compared below are only meaningful
    // after a successful build.
    ASSERT_EQ(refusal, PMString());
    // The text as typed is kept beside the normalised digits, so a dropped or recomputed check
    // digit does not change it.
    EXPECT_EQ(data.storedDigits, PMString(c.digits));
    EXPECT_EQ(data.digits, PMString(c.normalised));
    EXPECT_EQ(data.caption, PMString(c.caption));
    EXPECT_EQ(data.addOnText, PMString(c.addOn));
    EXPECT_EQ(data.pattern.size(), c.patternModules);
    EXPECT_EQ(data.totalModules, c.totalModules);
    EXPECT_DOUBLE_EQ(data.moduleWidth, 1.0);
}

constexpr const char* OFF = "kFalse;kFalse;kFalse;kFalse;kFalse";
constexpr const char* TEXT_BOTH_SIDES = "kTrue;kTrue;kTrue;kFalse;kFalse";
constexpr const char* ADDON_FIVE = "kTrue;kFalse;kFalse;kTrue;kFalse";
constexpr const char* ADDON_TWO = "kTrue;kTrue;kFalse;kTrue;kTrue";

// The module counts add up from parts: 95 for EAN-13, 10 for the gap, then 47 for five add-on
// digits or 20 for two, giving 152 and 125. A left margin adds 6, hence 131. Code 128 B needs
// start, H, i and check at 11 modules plus a stop of 13, which is 57. ISBN has two check digits: 7
// for the encoded 978 number and 2 in the caption. For ISSN the prefix is 977, and the two digits
// after the seventh are encoded but left out of the caption.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsConstructionData,
    ::testing::Values(
        DataCase{"EAN-13", OFF, "400638133393", "4006381333931", "", "", 95, 95},
        // A thirteenth digit is dropped and the check digit computed anew.
        DataCase{"EAN-13", OFF, "4006381333930", "4006381333931", "", "", 95, 95},
        // Text on both sides: six margin modules each.
        DataCase{"EAN-13", TEXT_BOTH_SIDES, "400638133393", "4006381333931", "", "", 95, 107},
        // The add-on follows the ten-module gap; the right margin goes with it.
        DataCase{"EAN-13", ADDON_FIVE, "40063813339312345", "4006381333931", "", "12345", 152, 152},
        DataCase{"JAN-13", ADDON_TWO, "45901234567812", "4590123456786", "", "12", 125, 131},
        DataCase{"UPC-A", OFF, "03600029145", "0036000291452", "", "", 95, 95},
        DataCase{"UPC-E", OFF, "123456", "01234565", "", "", 51, 52},
        DataCase{"EAN-8", OFF, "9638507", "96385074", "", "", 67, 67},
        DataCase{"Bookland", OFF, "030640615", "9780306406157", "", "", 95, 95},
        DataCase{"ISBN", OFF, "0-306-40615", "9780306406157", "ISBN: 0-306-40615-2", "", 95, 95},
        DataCase{"ISSN", OFF, "0317-84700", "9770317847001", "ISSN: 0317-847-1", "", 95, 95},
        DataCase{"ISBN-13", ADDON_FIVE, "978-0-306-4061512345", "9780306406157",
                 "978-0-306-40615-7", "12345", 152, 152},
        DataCase{"Code 25 Interleaved", OFF, "1234", "1234", "", "", 36, 36},
        DataCase{"Code 25 Interleaved", OFF, "12345", "123457", "", "", 50, 50},
        DataCase{"Code 128 B", OFF, "Hi", "Hi", "", "", 57, 57},
        DataCase{"Code 128", OFF, "FNC10112345678901231", "FNC10112345678901231", "", "", 145, 145},
        DataCase{"Code 39", OFF, "AB-1", "AB-1", "", "", 77, 77}));

TEST(KxBarsConstruction, NaturalWidthAndTextSizes)
{
    // One object serves all the builds below, so each of them must overwrite what the one before
    // left, such as the left margin going from 6 back to 0.
    KxBarCodeData data;
    // With the fit switched off the area's width has no influence: the bars keep the natural
    // module width although the area is only 10 wide.
    ASSERT_EQ(BuildBarCodeData("400638133393", "EAN-13", Settings("EAN-13"), false, 0, 0, 10, 80, data),
              PMString());
    EXPECT_DOUBLE_EQ(data.moduleWidth, kNaturalModuleWidth);
    EXPECT_DOUBLE_EQ(data.barsWidth, 95 * kNaturalModuleWidth);
    // For this symbology the text size is a twelfth of the width of the 95 modules.
    EXPECT_DOUBLE_EQ(data.textSize, kNaturalModuleWidth * 95 / 12);
    EXPECT_DOUBLE_EQ(data.captionHeight, 0);
    // At 100 percent the bars lose nothing; the 50 percent used next takes away half a module.
    EXPECT_DOUBLE_EQ(data.barReduction, 0);

    // PostNet keeps its natural width even when asked to fill the area.
    ASSERT_EQ(BuildBarCodeData("12345", "PostNet", Settings("PostNet", OFF, 50), true, 0, 0, 500, 20, data),
              PMString());
    // The digits of 12345 add up to 15, so 5 is appended to reach 20.
    EXPECT_EQ(data.digits, PMString("123455"));
    EXPECT_DOUBLE_EQ(data.moduleWidth, kNaturalModuleWidth);
    EXPECT_DOUBLE_EQ(data.barReduction, kNaturalModuleWidth / 2);

    // ISBN: the caption band is one text size; a left digit keeps six modules of margin.
    ASSERT_EQ(BuildBarCodeData("0-306-40615", "ISBN", Settings("ISBN", "kTrue;kTrue;kFalse;kFalse;kFalse"),
                               true, 0, 0, 101, 80, data),
              PMString());
    // The area is 101 wide: 95 modules of bars and 6 of margin, so each module is one point.
    EXPECT_DOUBLE_EQ(data.moduleWidth, 1.0);
    EXPECT_DOUBLE_EQ(data.captionHeight, 95.0 / 12);
    EXPECT_DOUBLE_EQ(data.leftMargin, 6.0);

    // A one-line text scales its base size with the width.
    ASSERT_EQ(BuildBarCodeData("Hi", "Code 128 B", Settings("Code 128 B", "kTrue;kFalse;kFalse;kFalse;kFalse"),
                               true, 0, 0, 57 * 2, 80, data),
              PMString());
    // The base size is 12, multiplied by the actual width over the natural one: 114 points against
    // 57 natural modules.
    EXPECT_DOUBLE_EQ(data.textSize, 12 * (57 * 2.0) / (57 * kNaturalModuleWidth));
    // Showing text does not bring a margin by itself; that takes the second flag.
    EXPECT_DOUBLE_EQ(data.leftMargin, 0);
}

// Code 128 data is checked by encoding it once: the refusals are the input check's own, and
// still come before those of the area.
TEST(KxBarsConstruction, Code128RefusalsAreTheInputChecks)
{
    const struct
    {
        const char* symbology;
        const char* digits;
    } cases[] = {{"Code 128 C", "12A"}, {"Code 128 C", "12 34"}, {"Code 128", "Caf\xC3\xA9"},
                 {"Code 128 A", "abc"}, {"Code 128 B", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.symbology) + " \"" + c.digits + "\"");
        // The expected text comes from the input check itself, so this test holds the two paths
        // together without repeating the wording.
        const std::string expected = KxBars::CheckBarCodeInput(c.symbology, c.digits, false, false);
        // Makes sure that the case really is a refusal; otherwise the comparison below would be
        // asking for a successful build.
        ASSERT_FALSE(expected.empty());
        KxBarCodeData data;
        // Top and bottom are both 50, so the area would be refused too. Getting the data's message
        // shows that the data is looked at first.
        EXPECT_EQ(BuildBarCodeData(PMString(std::string(c.digits)), c.symbology,
                                   Settings(c.symbology), true, 0, 50, 95, 50, data),
                  PMString(expected));
    }
}

struct RefusalCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits;
    // symbology names contain spaces and dashes.
    const char* name;
    const char* symbology;
    // Written out in full instead of built by the helper, since some rows need an odd percentage
    // or leave fields out.
    const char* settings;
    const char* digits;
    // An area with equal top and bottom, or equal left and right, is refused for having no height
    // or no width.
    double left, top, right, bottom;
    const char* refusal;
};

class KxBarsConstructionRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(KxBarsConstructionRefusal, SaysWhyNothingIsDrawn)
{
    const RefusalCase& c = GetParam();
    KxBarCodeData data;
    EXPECT_EQ(BuildBarCodeData(c.digits, c.symbology, c.settings, true, c.left, c.top, c.right,
                               c.bottom, data),
              PMString(c.refusal));
}

// The percentages 0 and 101 lie just outside the permitted range of 1 to 100. Settings that hold
// only the name have no percentage field; it then counts as 0 and gives the same refusal as a
// typed 0. In the add-on row 13 digits are typed: the first twelve are the number, so a single
// digit is left where two are needed. Each of the rows about area or bar width has valid data,
// because a fault in the data would be reported first.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsConstructionRefusal,
    ::testing::Values(
        RefusalCase{"TooFewDigits", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                    "40063813339", 0, 0, 95, 50,
                    "EAN-13: needs 12 digits, but only 11 are given."},
        RefusalCase{"MissingAddOn", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kTrue;kTrue;100;",
                    "4006381333931", 0, 0, 95, 50,
                    "EAN-13: the 2-digit add-on is missing or incomplete: give 12 digits followed "
                    "by 2 add-on digits."},
        RefusalCase{"Letters", "Code 25", "Code 25;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                    "12A", 0, 0, 95, 50,
                    "Code 25: cannot encode \"A\" at position 3; it takes the digits 0 to 9."},
        RefusalCase{"UnknownName", "ean-13", "ean-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                    "400638133393", 0, 0, 95, 50,
                    "\"ean-13\" is not a barcode type that can be drawn."},
        RefusalCase{"NoHeight", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                    "400638133393", 0, 50, 95, 50, "The barcode area has no height."},
        RefusalCase{"NoWidth", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                    "400638133393", 95, 0, 95, 50, "The barcode area has no width."},
        RefusalCase{"NoBarWidth", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;0;",
                    "400638133393", 0, 0, 95, 50,
                    "The bar width must lie between 1 and 100 percent, not 0."},
        RefusalCase{"OverlappingBars", "EAN-13", "EAN-13;A;B;kFalse;kFalse;kFalse;kFalse;kFalse;101;",
                    "400638133393", 0, 0, 95, 50,
                    "The bar width must lie between 1 and 100 percent, not 101."},
        RefusalCase{"OnlyTheName", "Code 39", "Code 39", "ABC", 0, 0, 95, 50,
                    "The bar width must lie between 1 and 100 percent, not 0."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
