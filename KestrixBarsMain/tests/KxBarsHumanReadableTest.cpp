// The digits of EAN and UPC symbols split into the texts drawn left of, under and right of the
// bars.
#include "KxBarsHumanReadable.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

namespace
{

// One call of the splitting function: its input, the two switches and the four texts it must give.
struct SplitCase
{
    const char* symbology;
    const char* digits;
    // When set, the first digit moves out of the group under the bars to the left of them; `right`
    // does the same with the last digit.
    bool left;
    bool right;
    const char* outerLeft;
    // Compared with the group named left in the test; for UPC-E it holds all digits under the
    // bars, and underRight stays empty.
    const char* under;
    const char* underRight;
    const char* outerRight;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.symbology << ' ' << c.digits << (c.left ? " L" : "") << (c.right ? " R" : "");
}

class KxBarsTextUnderBars : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(KxBarsTextUnderBars, SplitsTheDigitsIntoFourGroups)
{
    const SplitCase& c = GetParam();
    // The four groups start empty because the function appends to them.
    PMString digits(c.digits), outerLeft, left, right, outerRight;
    TextUnderBarSeparation(c.symbology, digits, outerLeft, left, right, outerRight, c.left, c.right);
    EXPECT_EQ(outerLeft, PMString(c.outerLeft));
    EXPECT_EQ(left, PMString(c.under));
    EXPECT_EQ(right, PMString(c.underRight));
    EXPECT_EQ(outerRight, PMString(c.outerRight));
}

// With both switches on, 96385074 becomes 9, 638, 507 and 4; with both off, it is halved into 9638
// and 5074. A symbology outside EAN and UPC, or empty digits, leaves all four groups empty.
INSTANTIATE_TEST_SUITE_P(
    KxBars, KxBarsTextUnderBars,
    ::testing::Values(
        SplitCase{"EAN-13", "4006381333931", false, false, "", "4006381", "333931", ""},
        SplitCase{"EAN-13", "4006381333931", true, false, "4", "006381", "333931", ""},
        SplitCase{"ISBN", "4006381333931", true, true, "4", "006381", "33393", "1"},
        SplitCase{"EAN-13", "4006381333931", false, true, "", "4006381", "33393", "1"},
        // UPC-A in its 13-digit form: the first character is never shown.
        SplitCase{"UPC-A", "0036000291452", true, true, "0", "36000", "29145", "2"},
        SplitCase{"UPC-A", "0036000291452", false, false, "", "036000", "291452", ""},
        SplitCase{"UPC-E", "01234565", false, false, "", "01234565", "", ""},
        SplitCase{"UPC-E", "01234565", true, true, "0", "123456", "", "5"},
        SplitCase{"UPC-E", "01234565", false, true, "", "0123456", "", "5"},
        SplitCase{"EAN-8", "96385074", false, false, "", "9638", "5074", ""},
        SplitCase{"JAN-8", "96385074", true, true, "9", "638", "507", "4"},
        SplitCase{"Code 39", "96385074", true, true, "", "", "", ""},
        SplitCase{"EAN-13", "", true, true, "", "", "", ""}));

// A caller that reuses its strings must clear them first, or the digits of two symbols run
// together.
TEST(KxBarsTextUnderBars, AppendsToWhatTheGroupsHold)
{
    PMString digits("96385074"), outerLeft("a"), left("b"), right("c"), outerRight("d");
    TextUnderBarSeparation("EAN-8", digits, outerLeft, left, right, outerRight, true, true);
    EXPECT_EQ(outerLeft, PMString("a9"));
    EXPECT_EQ(left, PMString("b638"));
    EXPECT_EQ(right, PMString("c507"));
    EXPECT_EQ(outerRight, PMString("d4"));
}

} // namespace
