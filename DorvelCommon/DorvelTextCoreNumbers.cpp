// Number texts shared by the text functions: decimal integers, leading numbers, shortest reals.
#include "DorvelTextCore.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace DorvelCore
{

Text DecimalText(int64_t value)
{
    // A 64-bit integer takes at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return Text(buf, end);
}

Text16 DecimalText16(int64_t value)
{
    Text t = DecimalText(value);
    return Text16(t.begin(), t.end());
}

static bool IsBlank(char32_t c)
{
    return c == U' ' || c == kTAB;
}

// Reads blanks, one sign and digits, and ignores whatever follows: "12abc" gives 12. Without
// digits the result is 0, so callers cannot tell that from a real zero.
int32_t LeadingInteger(TextView text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == U'-' || text[i] == U'+'))
        negative = text[i++] == U'-';
    // Unsigned arithmetic makes overflow wrap instead of being undefined: 4294967297 gives 1.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - U'0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

double LeadingDouble(TextView text, bool* wholeNumber)
{
    // Only the sign, digits and dot are copied, so strtod never sees the exponents, hex forms or
    // names such as "inf" that it would otherwise accept.
    std::string ascii;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == U'-' || text[i] == U'+'))
        ascii.push_back(static_cast<char>(text[i++]));
    // Counts digits on both sides of the dot, so "5." and ".5" are numbers but "." is not.
    size_t digits = 0;
    for (; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i, ++digits)
        ascii.push_back(static_cast<char>(text[i]));
    if (i < text.size() && text[i] == U'.')
    {
        ascii.push_back('.');
        for (++i; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i, ++digits)
            ascii.push_back(static_cast<char>(text[i]));
    }
    // True only if nothing follows the number; even a trailing blank makes it false.
    if (wholeNumber)
        *wholeNumber = digits > 0 && i == text.size() && i > start;
    if (digits == 0)
        return 0.0;
    return std::strtod(ascii.c_str(), nullptr);
}

Text ShortestDecimal(double value)
{
    if (!std::isfinite(value))
        return U"0";
    // Negative zero also compares equal to 0 and so loses its sign.
    if (value == 0)
        return U"0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    (void)ec;
    std::string s(buf, end);
    // Expand an exponent into plain digits: "1e+20" -> "100000000000000000000".
    size_t e = s.find('e');
    if (e != std::string::npos)
    {
        int exponent = std::atoi(s.c_str() + e + 1);
        std::string mantissa = s.substr(0, e);
        bool negative = mantissa[0] == '-';
        if (negative)
            mantissa.erase(0, 1);
        size_t dot = mantissa.find('.');
        std::string digits = mantissa;
        // Number of digits before the decimal point; it can move outside the digits once the
        // exponent is added. For "1.5e-07" it is 1 - 7 = -6, so six zeros go between "0." and 15,
        // giving 0.00000015.
        int pointPos = static_cast<int>(mantissa.size());
        if (dot != std::string::npos)
        {
            digits.erase(dot, 1);
            pointPos = static_cast<int>(dot);
        }
        pointPos += exponent;
        if (pointPos <= 0)
            digits = "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
        else if (pointPos >= static_cast<int>(digits.size()))
            digits += std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
        else
            digits.insert(static_cast<size_t>(pointPos), ".");
        s = (negative ? "-" : "") + digits;
    }
    return Text(s.begin(), s.end());
}

} // namespace DorvelCore
