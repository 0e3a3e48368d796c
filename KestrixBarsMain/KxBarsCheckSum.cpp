// Check digits of the EAN/UPC family, Interleaved 2 of 5, POSTNET, ISBN and ISSN, and the UPC-E
// expansion.
#include "KxBarsCheckSum.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsText.h"

namespace KxBars
{
namespace
{

// Value of the character at a 1-based position; 0 past the end or for a non-digit.
int DigitAt(std::string_view text, size_t position)
{
    return position >= 1 && position <= text.size() ? DigitValue(text[position - 1]) : 0;
}

char Modulo10CheckDigit(int sum)
{
    // The outer remainder turns a 10 into 0: a sum of 92 gives 8, a sum of 60 gives 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// EAN/UPC: positions 1 to count weigh alternately oddWeight and evenWeight, so that the
// position next to the check digit always weighs 3.
std::string AppendWeightedCheckDigit(std::string_view digits, size_t count, int oddWeight,
                                     int evenWeight)
{
    int sum = 0;
    for (size_t position = 1; position <= count; ++position)
        sum += DigitAt(digits, position) * (position % 2 == 1 ? oddWeight : evenWeight);
    // The digit goes behind the whole text, so characters after the first "count" are kept though
    // they weigh nothing.
    std::string result(digits);
    result += Modulo10CheckDigit(sum);
    return result;
}

std::string WithoutDashesAndSlashes(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != '-' && c != '/')
            cleaned += c;
    return cleaned;
}

// Weights count down to 2 over the first (topWeight - 1) positions, modulo 11; "X" is ten.
std::string Modulo11CheckCharacter(std::string_view typed, int topWeight)
{
    // Separators go first, because the weight of a digit depends on its position among the
    // remaining characters.
    const std::string cleaned = WithoutDashesAndSlashes(typed);
    int sum = 0;
    // Only the first topWeight - 1 characters are read, so a check character typed along with the
    // number has no influence.
    for (int position = 1; position < topWeight; ++position)
        sum += DigitAt(cleaned, static_cast<size_t>(position)) * (topWeight + 1 - position);
    // Lies between 1 and 11, and 11 stands for 0. For "123456789" with top weight 10 the sum is
    // 210, the remainder 1 and the check value 10, written "X".
    const int check = 11 - sum % 11;
    if (check == 11)
        return "0";
    if (check == 10)
        return "X";
    return std::string(1, static_cast<char>('0' + check));
}

} // namespace

// The index is a byte offset and must lie inside the text, while the position told to the user
// counts characters from 1. In "é5" the "5" is byte 2 but character 2 as well, because the second
// byte of "é" is not counted.
std::string DescribeCharacter(std::string_view text, size_t index)
{
    size_t position = 0;
    for (size_t i = 0; i <= index && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) // not a UTF-8 continuation
            ++position;
    const std::string where = " at position " + std::to_string(position);
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte >= 0x80)
        return "a character outside ASCII" + where;
    if (byte < 0x20 || byte == 0x7F)
    {
        static constexpr char HEX[] = "0123456789ABCDEF";
        return std::string("the control character 0x") + HEX[byte >> 4] + HEX[byte & 0xF] + where;
    }
    return "\"" + std::string(1, static_cast<char>(byte)) + "\"" + where;
}

bool IsNumber(std::string_view text)
{
    return !text.empty() && IsDigitChar(text.front());
}

bool IsLowCapital(std::string_view text)
{
    return !text.empty() && text.front() >= 'a' && text.front() <= '~';
}

std::string AppendCheckSumEAN13(std::string_view digits)
{
    // "123456789012": the odd positions add up to 26 and the even ones to 22, so 26 + 3 * 22 = 92
    // and the check digit is 8.
    return AppendWeightedCheckDigit(digits, 12, 1, 3);
}

std::string AppendCheckSumEAN8(std::string_view digits)
{
    // With seven digits the one next to the check digit is at an odd position, so the weights are
    // swapped against EAN-13. "1234567" gives 3 * 16 + 12 = 60 and the check digit 0.
    return AppendWeightedCheckDigit(digits, 7, 3, 1);
}

std::string AppendCheckSumIntCode25(std::string_view digits)
{
    // ISO/IEC 16390 annex: weight 3 on the last digit, then 1, 3, ... towards the first.
    int sum = 0;
    // The length varies, so the weights are laid from the last digit; 4 - weight switches between
    // 3 and 1. "123" gives 9 + 2 + 3 = 14 and the check digit 6.
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight)
        sum += DigitValue(*it) * weight;
    std::string result(digits);
    result += Modulo10CheckDigit(sum);
    return result;
}

std::string AppendCheckSumPostNet(std::string_view digits)
{
    int sum = 0;
    for (char c : digits)
        sum += DigitValue(c);
    std::string result(digits);
    result += Modulo10CheckDigit(sum);
    return result;
}

std::string AppendCheckSumISBN(std::string_view isbn)
{
    // Gives the check character alone, unlike the EAN functions, which return the text with it.
    // Top weight 10 reads nine digits.
    return Modulo11CheckCharacter(isbn, 10);
}

std::string AppendCheckSumISSN(std::string_view issn)
{
    // Top weight 8 reads seven digits: "1234567" sums to 112, remainder 2, check character "9".
    return Modulo11CheckCharacter(issn, 8);
}

// Dashes and other characters are copied but not counted: "1234-5678 12" with count 8 gives
// "1234-5678". Copying stops only after an ASCII digit, so a UTF-8 character is never cut in two.
std::string AnalyzeISSN_ISBN(std::string_view text, int count)
{
    std::string result;
    int digits = 0;
    for (char c : text)
    {
        result += c;
        if (IsDigitChar(c) && ++digits == count)
            break;
    }
    return result;
}

std::string ConvertUpcEToUpcA(std::string_view upcE)
{
    // Zero suppression of ISO/IEC 15420: the sixth digit tells where the zeros were taken out.
    auto d = [&](size_t position) { return position <= upcE.size() ? upcE[position - 1] : '0'; };
    // "123450" becomes "1200000345", "123453" becomes "1230000045", "123454" becomes "1234000005"
    // and "123456" becomes "1234500006". Text shorter than six characters reads as if filled up
    // with zeros.
    switch (d(6))
    {
    case '0':
    case '1':
    case '2':
        return {d(1), d(2), d(6), '0', '0', '0', '0', d(3), d(4), d(5)};
    case '3':
        return {d(1), d(2), d(3), '0', '0', '0', '0', '0', d(4), d(5)};
    case '4':
        return {d(1), d(2), d(3), d(4), '0', '0', '0', '0', '0', d(5)};
    default:
        return {d(1), d(2), d(3), d(4), d(5), '0', '0', '0', '0', d(6)};
    }
}

} // namespace KxBars

// ---- Entry points for host strings ----

using KxBars::FromAscii;
using KxBars::FromUtf8;
using KxBars::Utf8;

bool IsNumber(PMString text)
{
    return text.GetChar(0).IsNumber();
}

bool IsLowCapital(PMString text)
{
    const uint32 c = text.GetChar(0).GetValue();
    return c >= 'a' && c <= '~';
}

PMString AppendCheckSumEAN13(PMString digits)
{
    // The KxBars:: in front selects the function on UTF-8 text; the same name without it is this
    // host string form.
    return FromUtf8(KxBars::AppendCheckSumEAN13(Utf8(digits)));
}

PMString AppendCheckSumEAN8(PMString digits)
{
    return FromUtf8(KxBars::AppendCheckSumEAN8(Utf8(digits)));
}

PMString AppendCheckSumIntCode25(PMString digits)
{
    return FromUtf8(KxBars::AppendCheckSumIntCode25(Utf8(digits)));
}

PMString AppendCheckSumPostNet(PMString digits)
{
    return FromUtf8(KxBars::AppendCheckSumPostNet(Utf8(digits)));
}

PMString AppendCheckSumISBN(PMString isbn)
{
    // The result is a single "0" to "9" or "X", so plain ASCII is enough on the way back.
    return FromAscii(KxBars::AppendCheckSumISBN(Utf8(isbn)));
}

PMString AppendCheckSumISSN(PMString issn)
{
    return FromAscii(KxBars::AppendCheckSumISSN(Utf8(issn)));
}

PMString AnalyzeISSN_ISBN(PMString text, int count)
{
    // The typed text itself comes back, possibly with characters outside ASCII, so it is converted
    // as UTF-8.
    return FromUtf8(KxBars::AnalyzeISSN_ISBN(Utf8(text), count));
}

PMString ConvertUpcEToUpcA(PMString upcE)
{
    return FromUtf8(KxBars::ConvertUpcEToUpcA(Utf8(upcE)));
}

PMString CheckBarCodeInput(PMString symbology, PMString digits, bool addOn, bool addOn2)
{
    return FromUtf8(KxBars::CheckBarCodeInput(Utf8(symbology), Utf8(digits), addOn, addOn2));
}
