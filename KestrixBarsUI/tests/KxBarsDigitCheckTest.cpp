// How many characters each symbology of the dialog takes before a barcode is made.
#include "KxBarsDigitCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct CountCase
{
    const char* symbology;
    const char* digits;
    bool addOn;
    bool addOn2;
    bool countMatches;
    bool fixedLength;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c)
{
    return out << c.symbology << " [" << c.digits << "] addOn " << c.addOn << " addOn2 "
               << c.addOn2;
}

class KxBarsDigitCount : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(KxBarsDigitCount, MatchesTheSymbologysRequiredCount)
{
    const CountCase& c = GetParam();
    const DigitCheck check = TestDigits(c.symbology, c.digits, c.addOn, c.addOn2);
    EXPECT_EQ(check.countMatches, c.countMatches);
    EXPECT_EQ(check.fixedLength, c.fixedLength);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KxBarsDigitCount,
    ::testing::Values(
        // EAN-13: 12, 14 with a 2-digit add-on, 17 with a 5-digit one.
        CountCase{"EAN-13", "400638133393", false, false, true, true},
        CountCase{"EAN-13", "40063813339", false, false, false, true},
        CountCase{"EAN-13", "4006381333932", false, false, false, true},
        CountCase{"EAN-13", "40063813339312", true, true, true, true},
        CountCase{"EAN-13", "400638133393", true, true, false, true},
        CountCase{"EAN-13", "40063813339312345", true, false, true, true},
        CountCase{"JAN-13", "490123456789", false, false, true, true},
        // UPC-A with a 5-digit add-on: 16.
        CountCase{"UPC-A", "0360002914512345", true, false, true, true},
        CountCase{"UPC-A", "03600029145", false, false, true, true},
        // EAN-8, JAN-8 and UPC-E ignore the add-on options.
        CountCase{"EAN-8", "9638507", true, false, true, true},
        CountCase{"JAN-8", "4901234", true, true, true, true},
        CountCase{"UPC-E", "042100", true, false, true, true},
        CountCase{"UPC-E", "0421000", false, false, false, true},
        // ISBN counts without "-" and "/"; Bookland counts every character.
        CountCase{"ISBN", "3-86680-19", false, false, false, true},
        CountCase{"ISBN", "3-86680-192", false, false, true, true},
        CountCase{"ISBN", "3/8668019-2", false, false, true, true},
        CountCase{"Bookland", "3-86680-192", false, false, false, true},
        CountCase{"Bookland", "386680192", false, false, true, true},
        CountCase{"ISBN-13", "978-3-86680-192", false, false, true, true},
        CountCase{"ISSN", "031784711-12", true, true, true, true},
        CountCase{"ISSN", "0317-847112", false, false, false, true},
        // Variable length: at least one character.
        CountCase{"Code 39", "ABC", false, false, true, false},
        CountCase{"Code 39", "", false, false, false, false},
        CountCase{"PostNet", "1", false, false, true, false},
        CountCase{"Code 128 C", "1234", false, false, true, false},
        // No symbology: the heading, a separator entry, other case, a name the list lacks.
        CountCase{"Select a BarCode", "400638133393", false, false, false, false},
        CountCase{"", "400638133393", false, false, false, false},
        CountCase{"ean-13", "400638133393", false, false, false, false},
        CountCase{"Pharmacode", "123", false, false, false, false}));

struct CheckDigitCase
{
    const char* symbology;
    const char* digits;
    bool addOn;
    bool addOn2;
    bool countMatches;
    const char* drawn; // what the engine is given
    bool refused;      // a typed check digit that is not the digits' own is told
};

std::ostream& operator<<(std::ostream& out, const CheckDigitCase& c)
{
    return out << c.symbology << " [" << c.digits << "] addOn " << c.addOn << " addOn2 "
               << c.addOn2;
}

class KxBarsTypedCheckDigit : public ::testing::TestWithParam<CheckDigitCase>
{
};

TEST_P(KxBarsTypedCheckDigit, IsTakenOnlyWhenRight)
{
    const CheckDigitCase& c = GetParam();
    const DigitCheck check = TestDigits(c.symbology, c.digits, c.addOn, c.addOn2);
    EXPECT_EQ(check.countMatches, c.countMatches);
    EXPECT_EQ(std::string(check.drawn.GrabCString()), c.drawn);
    EXPECT_EQ(!check.checkDigitRefusal.IsEmpty(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KxBarsTypedCheckDigit,
    ::testing::Values(
        CheckDigitCase{"EAN-13", "4006381333931", false, false, true, "400638133393", false},
        CheckDigitCase{"EAN-13", "4006381333932", false, false, false, "4006381333932", true},
        CheckDigitCase{"JAN-13", "4901234567894", false, false, true, "490123456789", false},
        // The check digit stands before the add-on.
        CheckDigitCase{"EAN-13", "400638133393112", true, true, true, "40063813339312", false},
        CheckDigitCase{"EAN-13", "400638133393212", true, true, false, "400638133393212", true},
        CheckDigitCase{"UPC-A", "036000291452", false, false, true, "03600029145", false},
        CheckDigitCase{"EAN-8", "96385074", false, false, true, "9638507", false},
        CheckDigitCase{"JAN-8", "96385075", false, false, false, "96385075", true},
        // ISBN-13 drops the check digit with the separator before it.
        CheckDigitCase{"ISBN-13", "978-3-86680-192-9", false, false, true, "978-3-86680-192",
                       false},
        // ISBN takes its ISBN-10 check digit (modulo 11, "X" for 10), as printed on a book.
        CheckDigitCase{"ISBN", "0-306-40615-2", false, false, true, "0-306-40615", false},
        CheckDigitCase{"ISBN", "3-86680-192-0", false, false, true, "3-86680-192", false},
        CheckDigitCase{"ISBN", "0-8044-2957-X", false, false, true, "0-8044-2957", false},
        CheckDigitCase{"ISBN", "0-8044-2957-x", false, false, true, "0-8044-2957", false},
        CheckDigitCase{"ISBN", "3-86680-192-X", false, false, false, "3-86680-192-X", true},
        CheckDigitCase{"ISBN", "0-306-40615-3", false, false, false, "0-306-40615-3", true},
        // No typed check digit: UPC-E, Bookland, an "X" where no ISBN-10 check digit stands, a
        // letter, one digit too many more.
        CheckDigitCase{"UPC-E", "0421000", false, false, false, "0421000", false},
        CheckDigitCase{"Bookland", "0306406152", false, false, false, "0306406152", false},
        CheckDigitCase{"EAN-13", "40063813339X", false, false, true, "40063813339X", false},
        CheckDigitCase{"EAN-13", "400638133393X", false, false, false, "400638133393X", false},
        CheckDigitCase{"EAN-13", "400638133393A", false, false, false, "400638133393A", false},
        CheckDigitCase{"EAN-13", "40063813339319", false, false, false, "40063813339319", false},
        CheckDigitCase{"EAN-13", "400638133393", false, false, true, "400638133393", false}));

} // namespace
