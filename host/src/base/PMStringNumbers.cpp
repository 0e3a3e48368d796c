// Number formatting and parsing of PMString. Locale-independent: "." is always the decimal sign.
#include "PMString.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
template <class Integer> void appendInteger(PMString& text, Integer n)
{
    // The longest 64-bit values take 20 characters, including the minus sign of the lowest int64.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    text.Append(std::string(buffer.data(), result.ptr).c_str());
}

// "-0", "-0.00": a minus sign before a zero value is dropped.
void dropNegativeZero(std::string& digits)
{
    // Looks past the minus sign for anything but zeros and the point: "-0.00" loses its sign,
    // "-0.5" keeps it.
    if (digits.size() > 1 && digits[0] == '-' &&
        digits.find_first_not_of("0.", 1) == std::string::npos)
        digits.erase(0, 1);
}

// With two decimals, 2.5 gives "2.50" with trailing zeros and "2.5" without. roundToWholeNumbers
// does no rounding of its own: it drops a fraction whose digits are all zero, so 3 gives "3" even
// when trailing zeros are wanted, while 2.5 keeps its fraction.
std::string formatReal(double value, int32 digitsAfterDecimal, bool addTrailingZeros,
                       bool roundToWholeNumbers)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Large enough for DBL_MAX in fixed notation with the largest precision allowed below.
    std::array<char, 1024> buffer{};
    std::to_chars_result result;
    if (digitsAfterDecimal < 0)
        // Without a precision, to_chars writes the shortest text that reads back exactly.
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed);
    else
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed, std::min(digitsAfterDecimal, 300));
    if (result.ec != std::errc())
        return "0";
    std::string digits(buffer.data(), result.ptr);
    const std::size_t point = digits.find('.');
    if (point != std::string::npos)
    {
        const bool wholeNumber = digits.find_first_not_of('0', point + 1) == std::string::npos;
        if (roundToWholeNumbers && wholeNumber)
            digits.erase(point);
        else if (!addTrailingZeros)
        {
            // In "2.50" the last character other than 0 is the 5, and the text is cut after it. In
            // "3.00" it is the point itself, which has to go too.
            const std::size_t lastDigit = digits.find_last_not_of('0');
            digits.erase(lastDigit == point ? point : lastDigit + 1);
        }
    }
    dropNegativeZero(digits);
    return digits;
}

// The leading run of the text that can hold a number, as ASCII; stops at the first character
// outside ASCII.
std::string leadingAscii(const PMString& text, std::size_t limit)
{
    std::string ascii;
    for (UTF32TextChar c : text)
    {
        // Parsing below works on plain bytes, so a zero character or a digit from another script
        // ends the number. The limit bounds the work on very long text.
        if (c.GetValue() >= 0x80 || c.GetValue() == 0 || ascii.size() >= limit)
            break;
        ascii.push_back(char(c.GetValue()));
    }
    return ascii;
}

std::size_t skipSpace(const std::string& s)
{
    std::size_t i = 0;
    // Counts space and the control characters from tab to carriage return, whatever the C locale
    // says.
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 0x09 && s[i] <= 0x0D)))
        ++i;
    return i;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void setError(bool16* error, bool failed)
{
    // Callers may pass null when they do not care about errors.
    if (error)
        *error = failed ? kTrue : kFalse;
}
} // namespace

void PMString::AppendNumber(int32 n)
{
    appendInteger(*this, n);
}
void PMString::AppendNumber(uint32 n)
{
    appendInteger(*this, n);
}
void PMString::AppendNumber(int64 n)
{
    appendInteger(*this, n);
}
void PMString::AppendNumber(uint64 n)
{
    appendInteger(*this, n);
}

void PMString::AppendNumber(PMReal n, int32 digitsAfterDecimal, bool16 addTrailingZeros,
                            bool16 roundToWholeNumbers)
{
    Append(formatReal(n, digitsAfterDecimal, addTrailingZeros, roundToWholeNumbers).c_str());
}

// Reads the number at the start and ignores what follows: "  -42abc" gives -42 without an error.
// Text without a digit gives 0 with an error, and a value out of range gives the nearest limit
// with an error.
int32 PMString::GetAsNumber(bool16* error) const
{
    // Leading space, a sign and up to a few hundred digits are all a number can use.
    const std::string s = leadingAscii(*this, 4096);
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i >= s.size() || !isDigit(s[i]))
    {
        setError(error, true);
        return 0;
    }
    int64 value = 0;
    bool overflow = false;
    for (; i < s.size() && isDigit(s[i]); ++i)
    {
        value = value * 10 + (s[i] - '0');
        // Holding the value at one above kMaxInt32 keeps int64 from overflowing on long digit
        // runs. That extra one is the size of the lowest int32, so "-2147483648" passes without an
        // error.
        if (value > int64(kMaxInt32) + 1)
        {
            overflow = true;
            value = int64(kMaxInt32) + 1;
        }
    }
    if (negative)
        value = -value;
    // Catches positive 2147483648, which the loop let through for the negative case.
    if (value > kMaxInt32)
    {
        overflow = true;
        value = kMaxInt32;
    }
    setError(error, overflow);
    return int32(value);
}

// Finds the extent of the number by hand and gives just that part to from_chars, which does not
// accept a plus sign but would accept words such as "inf". The sign is put back at the end.
PMReal PMString::GetAsDouble(bool16* error) const
{
    const std::string s = leadingAscii(*this, 1u << 16);
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" are numbers, but "." alone
    // is an error.
    if (digits == 0)
    {
        setError(error, true);
        return 0;
    }
    const std::size_t mantissaEnd = i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            negativeExponent = s[j++] == '-';
        // An exponent counts only if it has a digit. For "2em" or "1e-" i stays at the end of the
        // mantissa, and the number is 2 or 1.
        if (j < s.size() && isDigit(s[j]))
        {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    const char* first = s.data() + mantissaStart;
    double value = 0;
    const auto result = std::from_chars(first, s.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the largest finite value, or 0.
        const bool tiny = negativeExponent && mantissaEnd != i;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
        setError(error, !tiny);
    }
    else
        setError(error, result.ec != std::errc());
    return negative ? -value : value;
}
