/*
 * Checks the check-digit functions in their host-string form, mainly through a table that pairs a
 * function with an input and the expected text. A small adapter gives the functions one
 * plain-string signature, so a single test body can run all the rows. The tests after the table
 * cover what does not fit it: chaining two functions for UPC-E, cutting a typed ISBN or ISSN, and
 * classifying characters.
 */
#include "KxBarsCheckSum.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct CheckCase
{
    const char* function;
    // Holds the adapted function, so a row carries the call itself; the name beside it serves only
    // the failure message.
    std::function<std::string(std::string_view)> apply;
    const char* input;
    const char* expected;
};

class CheckDigitTable : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckDigitTable, GivesTheCheckCharacter)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(c.apply(c.input), c.expected) << c.function << "(" << c.input << ")";
}

// The lambda keeps its own copy of the function pointer, so the result stays valid after this call
// returns.
std::function<std::string(std::string_view)> Host(PMString (*function)(PMString))
{
    return [function](std::string_view s)
    { return function(PMString(std::string(s))).GetUTF8String(); };
}

const auto EAN13 = Host(AppendCheckSumEAN13);
const auto EAN8 = Host(AppendCheckSumEAN8);
const auto INT25 = Host(AppendCheckSumIntCode25);
const auto POSTNET = Host(AppendCheckSumPostNet);
const auto ISBN = Host(AppendCheckSumISBN);
const auto ISSN = Host(AppendCheckSumISSN);
const auto UPCE = Host(ConvertUpcEToUpcA);

// EAN-13 weights run 1, 3, 1, 3: for 123456789012 that is 26 + 3 x 22 = 92, so 8 is missing to
// 100. The ISBN 123456789, weighted 10 down to 2, sums to 210, one more than 19 x 11, so the check
// is ten, written X. In the UPC-E rows the last digit decides where the zeros go: 0 to 2 moves
// behind the second digit, 3 and 4 disappear, and 5 to 9 stays at the end.
INSTANTIATE_TEST_SUITE_P(
    KxBarsCheckSum, CheckDigitTable,
    ::testing::Values(
        CheckCase{"EAN13", EAN13, "123456789012", "1234567890128"},
        CheckCase{"EAN13", EAN13, "400638133393", "4006381333931"},
        CheckCase{"EAN13", EAN13, "978030640615", "9780306406157"},
        // A typed 13th digit is neither checked nor removed; the caller passes 12.
        CheckCase{"EAN13", EAN13, "4006381333939", "40063813339391"},
        CheckCase{"EAN8", EAN8, "1234567", "12345670"}, // sum 60: 0, never 10
        CheckCase{"EAN8", EAN8, "9638507", "96385074"},
        CheckCase{"IntCode25", INT25, "123", "1236"}, CheckCase{"IntCode25", INT25, "12", "123"},
        CheckCase{"IntCode25", INT25, "", "0"}, CheckCase{"PostNet", POSTNET, "12345", "123455"},
        CheckCase{"ISBN", ISBN, "0-306-40615", "2"}, CheckCase{"ISBN", ISBN, "0-306-40615-2", "2"},
        CheckCase{"ISBN", ISBN, "123456789", "X"}, CheckCase{"ISBN", ISBN, "000000000", "0"},
        CheckCase{"ISBN", ISBN, "0/306/40615", "2"},
        CheckCase{"ISBN", ISBN, "0-306", "8"}, // short text: missing positions count 0, no overrun
        CheckCase{"ISSN", ISSN, "0317-847", "1"}, CheckCase{"ISSN", ISSN, "0317-8471", "1"},
        CheckCase{"ISSN", ISSN, "0378-595", "5"},
        CheckCase{"UpcEToUpcA", UPCE, "123450", "1200000345"},
        CheckCase{"UpcEToUpcA", UPCE, "123451", "1210000345"},
        CheckCase{"UpcEToUpcA", UPCE, "123453", "1230000045"},
        CheckCase{"UpcEToUpcA", UPCE, "123454", "1234000005"},
        CheckCase{"UpcEToUpcA", UPCE, "123455", "1234500005"},
        CheckCase{"UpcEToUpcA", UPCE, "654329", "6543200009"}));

TEST(KxBarsCheckSum, UpcECheckDigitComesFromTheExpandedUpcA)
{
    // "00" fills the ten expanded digits up to twelve: 001200000345 gives 5 + 3 x 10 = 35, so the
    // check is 5.
    EXPECT_EQ(EAN13("00" + UPCE("123450")).back(), '5');
    EXPECT_EQ(EAN13("00" + UPCE("123456")).back(), '5');
}

TEST(KxBarsCheckSum, AnalyzeIssnIsbnKeepsTypedSeparatorsUpToTheCountedDigit)
{
    // The number counts digits only. With fewer digits than asked for, as in 12-34, the whole text
    // comes back.
    EXPECT_EQ(AnalyzeISSN_ISBN("0-306-40615-2", 9), PMString("0-306-40615"));
    EXPECT_EQ(AnalyzeISSN_ISBN("0317-8471", 7), PMString("0317-847"));
    EXPECT_EQ(AnalyzeISSN_ISBN("12-34", 9), PMString("12-34"));
    EXPECT_EQ(AnalyzeISSN_ISBN("978-0-306-40615-7", 12), PMString("978-0-306-40615"));
    EXPECT_EQ(AnalyzeISSN_ISBN("ISBN 0-306-40615-2", 9), PMString("ISBN 0-306-40615"));
}

TEST(KxBarsCheckSum, CharacterClassesLookAtTheFirstCharacterOnly)
{
    EXPECT_TRUE(IsNumber("7x"));
    EXPECT_FALSE(IsNumber("x7"));
    EXPECT_FALSE(IsNumber(""));
    // The range is wider than the letters: "~" still belongs to it, while "`" and DEL, the
    // neighbours of "a" and "~", do not.
    EXPECT_TRUE(IsLowCapital("~"));
    EXPECT_TRUE(IsLowCapital("q"));
    EXPECT_FALSE(IsLowCapital("Q"));
    EXPECT_FALSE(IsLowCapital("5"));
    EXPECT_FALSE(IsLowCapital("`"));
    EXPECT_FALSE(IsLowCapital("\x7f"));
    EXPECT_FALSE(IsLowCapital(""));
    EXPECT_FALSE(IsLowCapital(PMString(std::u16string(u"\u00e9"))));
}

} // namespace
