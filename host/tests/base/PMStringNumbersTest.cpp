// Number text of PMString: "." as decimal sign, no exponent, shortest exact text.
#include "PMString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// With `digits` at -1 the number gets as many digits as it needs; from 0 on it is rounded to that
// many decimals. `trailing` keeps the zeros at the end, and `whole` drops a fraction that rounds
// to zeros.
std::string appended(PMReal value, int32 digits = -1, bool16 trailing = kFalse,
                     bool16 whole = kFalse)
{
    PMString text;
    text.AppendNumber(value, digits, trailing, whole);
    return text.GrabCString();
}

TEST(AppendNumber, RealWritesShortestExactDecimal)
{
    // 0.1 + 0.2 takes 17 digits because a shorter text would read back as another double. Very
    // large and very small values are written out in full, with no exponent, and negative zero
    // loses its sign.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {36, "36"},
        {12.5, "12.5"},
        {-0.25, "-0.25"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1000000000000000000000"},
        {123456789012345680.0, "123456789012345680"},
        {1e-7, "0.0000001"},
        {595.2755905511812, "595.2755905511812"},
        {12345678910.11, "12345678910.11"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appended(c.value), c.text) << c.text;
}

TEST(AppendNumber, RealWithPrecisionRoundsAndDropsTrailingZeros)
{
    // `whole` wins over `trailing`: 12.0001 rounds to 12.00 and is written "12". 12.25 and 2.5 are
    // exact in binary, so they are true ties and go to the even digit. -0.001 rounds to zero and
    // drops its minus sign, and 99.99 carries over into 100.
    const struct
    {
        double value;
        int32 digits;
        bool16 trailing;
        bool16 whole;
        const char* text;
    } cases[] = {
        {12.3456, 2, kFalse, kFalse, "12.35"}, {12.5, 3, kFalse, kFalse, "12.5"},
        {12.5, 3, kTrue, kFalse, "12.500"},    {12.0, 2, kFalse, kFalse, "12"},
        {12.0, 2, kTrue, kFalse, "12.00"},     {12.0001, 2, kTrue, kTrue, "12"},
        {12.25, 1, kTrue, kTrue, "12.2"}, // round half to even on the binary value
        {-0.001, 2, kFalse, kFalse, "0"},      {-0.001, 2, kTrue, kFalse, "0.00"},
        {2.5, 0, kFalse, kFalse, "2"},         {99.99, 1, kFalse, kFalse, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appended(c.value, c.digits, c.trailing, c.whole), c.text) << c.text;
}

TEST(AppendNumber, AppendsToExistingText)
{
    PMString text("x=");
    text.AppendNumber(int32(-12));
    text.Append(";");
    // This value and the negative one below (2^53 + 1 in size) have no exact double, so the
    // whole-number overloads must not pass through a real. The casts choose the overload.
    text.AppendNumber(uint64(18446744073709551615ull));
    text.Append(";");
    text.AppendNumber(int64(-9007199254740993ll));
    text.Append(";");
    text.AppendNumber(2.0);
    EXPECT_EQ(std::string(text.GrabCString()), "x=-12;18446744073709551615;-9007199254740993;2");
}

TEST(AppendNumber, EveryRealReadsBackExactly)
{
    // The seed is fixed, so a failing value comes up again on the next run.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<uint64> bits;
    int checked = 0;
    while (checked < 20000)
    {
        double value;
        // Random bits rather than random values reach all magnitudes evenly, the tiniest and the
        // largest exponents included. Patterns that are NaN or infinite are skipped uncounted, so
        // 20000 finite values are really checked.
        const uint64 b = bits(random);
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value))
            continue;
        PMString text;
        text.AppendNumber(value);
        // The flag starts as an error, so that the call has to clear it itself.
        bool16 error = kTrue;
        const PMReal back = text.GetAsDouble(&error);
        ASSERT_FALSE(error) << text.GrabCString();
        ASSERT_EQ(back, value == 0 ? 0.0 : value) << text.GrabCString();
        ASSERT_EQ(text.IndexOfCharacter('e'), -1);
        ++checked;
    }
}

TEST(GetAsNumber, ReadsTheLeadingInteger)
{
    // Reading stops at the first character that does not fit, so "12.9" is 12 without an error. A
    // number out of range gives the nearest limit and sets the error; a sign must be followed
    // directly by a digit.
    const struct
    {
        const char* text;
        int32 value;
        bool16 error;
    } cases[] = {
        {"42", 42, kFalse},
        {"  -17 apples", -17, kFalse},
        {"+8", 8, kFalse},
        {"\t12\r", 12, kFalse},
        {"12.9", 12, kFalse},
        {"007", 7, kFalse},
        {"2147483647", 2147483647, kFalse},
        {"-2147483648", kMinInt32, kFalse},
        {"2147483648", kMaxInt32, kTrue},
        {"-99999999999999999999", kMinInt32, kTrue},
        {"", 0, kTrue},
        {"abc", 0, kTrue},
        {"-", 0, kTrue},
        {"- 5", 0, kTrue},
        {"\xEF\xBC\x95", 0, kTrue}, // a full-width digit is not a decimal digit here
    };
    for (const auto& c : cases)
    {
        // 2 is neither kTrue nor kFalse, so a call that leaves the flag unset fails the comparison
        // below.
        bool16 error = 2;
        EXPECT_EQ(PMString(c.text).GetAsNumber(&error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(PMString(c.text).GetAsNumber(), c.value) << c.text;
    }
}

TEST(GetAsDouble, ReadsTheLeadingRealNumber)
{
    // An exponent counts only when digits follow it: "7e+" is 7, and "2E-2x" is 0.02. Too large a
    // number gives the largest double with an error, while one too small becomes 0 without one.
    // The "NaN" and "Infinity" that AppendNumber writes are not read back.
    const struct
    {
        const char* text;
        double value;
        bool16 error;
    } cases[] = {
        {"12.5", 12.5, kFalse}, {"-0.25", -0.25, kFalse},
        {" 36\t", 36, kFalse},  {".5", 0.5, kFalse},
        {"5.", 5, kFalse},      {"+3.25mm", 3.25, kFalse},
        {"1e3", 1000, kFalse},  {"2E-2x", 0.02, kFalse},
        {"7e", 7, kFalse},      {"7e+", 7, kFalse},
        {"12,5", 12, kFalse},   {"1e400", std::numeric_limits<double>::max(), kTrue},
        {"1e-400", 0, kFalse},  {"", 0, kTrue},
        {".", 0, kTrue},        {"-.e3", 0, kTrue},
        {"NaN", 0, kTrue},      {"Infinity", 0, kTrue},
        {"x1", 0, kTrue},
    };
    for (const auto& c : cases)
    {
        bool16 error = 2;
        EXPECT_EQ(PMString(c.text).GetAsDouble(&error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
} // namespace
