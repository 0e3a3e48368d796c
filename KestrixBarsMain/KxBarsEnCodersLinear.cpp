// Code 39, Codabar, Code 11, Code 2 of 5, Interleaved 2 of 5, MSI/Plessey, Pharmacode and
// POSTNET.
#include "KxBarsEnCoders.h"
#include "KxBarsEnCodersCore.h"

#include "KxBarsCheckSumCore.h"
#include "KxBarsText.h"

#include <array>
#include <cstdint>

namespace KxBars
{
namespace
{

// A character's elements as wide flags, bar first and then alternating: "1" wide, "0" narrow.
struct WidePattern
{
    char character;
    // The length is odd in each table here, so a character begins and ends with a bar and needs a
    // separate light gap before the next one.
    std::string_view elements;
};

// ISO/IEC 16388 Code 39: nine elements, three of them wide.
constexpr std::array<WidePattern, 44> CODE39{{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};
// Written out for wide = 2, the width EnCodeCode39 passes to AppendElements: "010010100" becomes
// "100101101101", then the gap. Another width there would need new texts here as well.
constexpr std::string_view CODE39_START = "1001011011010"; // "*" and the gap after it
constexpr std::string_view CODE39_STOP = "0100101101101";  // the gap and "*"

// EN 798 Codabar: seven elements; A-D are the start/stop characters.
constexpr std::array<WidePattern, 20> CODABAR{{
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
}};

// Code 11: five elements; the start/stop character is "00110".
constexpr std::array<WidePattern, 11> CODE11{{
    {'0', "00001"},
    {'1', "10001"},
    {'2', "01001"},
    {'3', "11000"},
    {'4', "00101"},
    {'5', "10100"},
    {'6', "01100"},
    {'7', "00011"},
    {'8', "10010"},
    {'9', "10000"},
    {'-', "00100"},
}};
// "00110" with wide = 2 becomes "1011001", and the last "0" is the light module. The same text
// serves as the stop, so a Code 11 string ends with a light module.
constexpr std::string_view CODE11_START_STOP = "10110010"; // start/stop and one light module

// The 2-of-5 table of ISO/IEC 16390 (also Industrial 2 of 5): five elements, two wide.
constexpr std::array<std::string_view, 10> TWO_OF_FIVE{"00110", "10001", "01001", "11000", "00101",
                                                       "10100", "01100", "00011", "10010", "01010"};
// For both 2 of 5 codes the start ends light and the stop begins dark, because the digit patterns
// built below begin with a bar and end with a space.
constexpr std::string_view CODE25_START = "11011010";
constexpr std::string_view CODE25_STOP = "1101011";
constexpr std::string_view INT25_START = "1010";
constexpr std::string_view INT25_STOP = "1101";

constexpr std::string_view MSI_START = "110";
constexpr std::string_view MSI_STOP = "1001";

// USPS POSTNET: five bars per digit, "1" full and "0" half.
constexpr std::array<std::string_view, 10> POSTNET{"11000", "00011", "00101", "00110", "01001",
                                                   "01010", "01100", "10001", "10010", "10100"};

// Builds, at compile time, a table from character code to position in `t`, with -1 for absent
// characters. The largest table has 44 entries, so positions fit int8_t. A table character of 128
// or above would index out of bounds and stop the compilation.
template <size_t N> constexpr std::array<int8_t, 128> MakeIndex(const std::array<WidePattern, N>& t)
{
    std::array<int8_t, 128> index{};
    for (auto& entry : index)
        entry = -1;
    for (size_t i = 0; i < N; ++i)
        index[static_cast<size_t>(t[i].character)] = static_cast<int8_t>(i);
    return index;
}
constexpr auto CODE39_INDEX = MakeIndex(CODE39);
constexpr auto CODABAR_INDEX = MakeIndex(CODABAR);
constexpr auto CODE11_INDEX = MakeIndex(CODE11);

// Returns null for a character outside the table. The cast is needed where char is signed: a UTF-8
// byte such as 0xC3 would be negative, but as 195 it fails the range test before the index is
// read.
template <size_t N>
const WidePattern* Lookup(const std::array<WidePattern, N>& table,
                          const std::array<int8_t, 128>& index, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128 || index[byte] < 0)
        return nullptr;
    return &table[static_cast<size_t>(index[byte])];
}

// Bars and spaces alternate, bar first; a narrow element is 1 module, a wide one `wide`.
void AppendElements(std::string& modules, std::string_view elements, size_t wide)
{
    bool bar = true;
    for (char flag : elements)
    {
        // Code 11 "5" has the elements "10100", which become "11", "0", "11", "0", "1" with wide =
        // 2, together "1101101". The colour changes after every element, whatever its width.
        modules.append(flag == '1' ? wide : 1, bar ? '1' : '0');
        bar = !bar;
    }
}

// Encodes character by character with wide = 2 and one light module between neighbours.
// `gapAfterLast` adds that module before the stop too, for a stop text that begins with a bar. One
// unknown character discards everything built so far; empty data gives start and stop alone.
template <size_t N>
std::string EncodeWithGaps(const std::array<WidePattern, N>& table,
                           const std::array<int8_t, 128>& index, std::string_view data,
                           std::string_view start, std::string_view stop, bool gapAfterLast)
{
    std::string modules(start);
    for (size_t i = 0; i < data.size(); ++i)
    {
        const WidePattern* pattern = Lookup(table, index, data[i]);
        if (pattern == nullptr)
            return {};
        AppendElements(modules, pattern->elements, 2);
        if (gapAfterLast || i + 1 < data.size())
            modules += '0';
    }
    modules += stop;
    return modules;
}

// True for empty text as well. The 2 of 5, MSI/Plessey and POSTNET encoders then return only their
// start and stop or framing bars, while the Pharmacode range test refuses empty text itself.
bool AllDigits(std::string_view data)
{
    for (char c : data)
        if (!IsDigitChar(c))
            return false;
    return true;
}

} // namespace

bool IsCode39Character(char c)
{
    // "*" is the start and stop character only: inside the data it would end the symbol.
    return c != '*' && Lookup(CODE39, CODE39_INDEX, c) != nullptr;
}

// Also true for "A" to "D"; that these may stand only at the two ends is enforced in
// EnCodeCodaBar.
bool IsCodaBarCharacter(char c)
{
    return Lookup(CODABAR, CODABAR_INDEX, c) != nullptr;
}

bool IsCodaBarStartStop(char c)
{
    return c >= 'A' && c <= 'D';
}

bool IsCode11Character(char c)
{
    return Lookup(CODE11, CODE11_INDEX, c) != nullptr;
}

bool PharmacodeValueInRange(std::string_view digits)
{
    if (digits.empty() || !AllDigits(digits))
        return false;
    long value = 0;
    for (char c : digits)
    {
        value = value * 10 + DigitValue(c);
        // Leaving as soon as the limit is passed also keeps a long row of digits from overflowing
        // `value`. The limit is sixteen wide bars, 2 + 4 + ... + 65536 = 131070; the minimum of 3
        // is two narrow bars, 1 + 2. Leading zeros do not change the value.
        if (value > 131070)
            return false;
    }
    return value >= 3;
}

std::string EnCodeCode39(std::string_view data)
{
    // The table contains "*", so a lookup alone would accept it in the data. This pass refuses it
    // and also guarantees that the lookup below, whose result is used without a test, finds an
    // entry.
    for (char c : data)
        if (!IsCode39Character(c))
            return {};
    // Every two neighbouring characters, start and stop included, are one light module apart.
    std::string modules(CODE39_START);
    for (size_t i = 0; i < data.size(); ++i)
    {
        AppendElements(modules, Lookup(CODE39, CODE39_INDEX, data[i])->elements, 2);
        // The start and stop texts already hold the outer gaps, so only gaps between data
        // characters are added. With twelve modules a character, "A" gives 13 + 12 + 13 = 38
        // modules.
        if (i + 1 < data.size())
            modules += '0';
    }
    modules += CODE39_STOP;
    return modules;
}

std::string EnCodeCodaBar(std::string_view data)
{
    // Two characters are the minimum because a single letter would count as both start and stop.
    if (data.size() < 2 || !IsCodaBarStartStop(data.front()) || !IsCodaBarStartStop(data.back()))
        return {};
    for (size_t i = 1; i + 1 < data.size(); ++i)
        if (IsCodaBarStartStop(data[i]))
            return {};
    // The start and stop texts are empty because the letters at both ends are encoded from the
    // data like the rest. Characters with two wide elements take 9 modules, those with three take
    // 10.
    return EncodeWithGaps(CODABAR, CODABAR_INDEX, data, {}, {}, false);
}

std::string EnCodeCode11(std::string_view data)
{
    return EncodeWithGaps(CODE11, CODE11_INDEX, data, CODE11_START_STOP, CODE11_START_STOP, true);
}

std::string EnCodeCode25(std::string_view digits)
{
    if (!AllDigits(digits))
        return {};
    std::string modules(CODE25_START);
    modules.reserve(CODE25_START.size() + 14 * digits.size() + CODE25_STOP.size());
    for (char c : digits)
        for (char flag : TWO_OF_FIVE[static_cast<size_t>(c - '0')])
        {
            // Only the bars carry data here; each is followed by one light module. Digit 0,
            // "00110", becomes "10101110111010": two bars of 3, three of 1 and five spaces, the 14
            // modules reserved above.
            modules += flag == '1' ? "111" : "1";
            modules += '0';
        }
    modules += CODE25_STOP;
    return modules;
}

std::string EnCodeCodeInt25(std::string_view digits)
{
    // Digits are used in pairs, so an odd count would make the loop read past the end of the text.
    if (digits.size() % 2 != 0 || !AllDigits(digits))
        return {};
    std::string modules(INT25_START);
    modules.reserve(INT25_START.size() + 7 * digits.size() + INT25_STOP.size());
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        const std::string_view bars = TWO_OF_FIVE[static_cast<size_t>(digits[i] - '0')];
        const std::string_view spaces = TWO_OF_FIVE[static_cast<size_t>(digits[i + 1] - '0')];
        for (size_t e = 0; e < 5; ++e)
        {
            // The first digit of the pair sets the bars and the second the spaces between them.
            // For "10", bars "10001" and spaces "00110" give "11010100100110", 14 modules for the
            // two digits.
            modules += bars[e] == '1' ? "11" : "1";
            modules += spaces[e] == '1' ? "00" : "0";
        }
    }
    modules += INT25_STOP;
    return modules;
}

std::string EnCodeMSIPlessey(std::string_view digits)
{
    if (!AllDigits(digits))
        return {};
    std::string modules(MSI_START);
    modules.reserve(MSI_START.size() + 12 * digits.size() + MSI_STOP.size());
    for (char c : digits)
    {
        const int value = c - '0';
        // The highest bit comes first: 5 is 0101 and becomes "100110100110".
        for (int bit = 3; bit >= 0; --bit)
            modules += (value >> bit) & 1 ? "110" : "100";
    }
    modules += MSI_STOP;
    return modules;
}

std::string EnCodePharmacode(std::string_view digits)
{
    if (!PharmacodeValueInRange(digits))
        return {};
    long value = 0;
    for (char c : digits)
        value = value * 10 + DigitValue(c);
    // Laetus Pharmacode: an even value gives a wide bar and (value - 2) / 2, an odd one a
    // narrow bar and (value - 1) / 2, until nothing is left; the bars are read right to left.
    std::string bars;
    // For 10 the steps are W leaving 4, W leaving 1, N leaving 0. The value shrinks each time and
    // ends exactly at 0, since 1 and 2 both lead there.
    while (value > 0)
    {
        const bool wide = value % 2 == 0;
        bars += wide ? 'W' : 'N';
        value = (value - (wide ? 2 : 1)) / 2;
    }
    std::string modules;
    // The bar found first stands furthest right, so the list is walked backwards: "WWN" from 10
    // becomes "10011100111". Spaces go only between bars, not at the ends.
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
    {
        if (!modules.empty())
            modules += "00";
        modules += *it == 'W' ? "111" : "1";
    }
    return modules;
}

std::string EnCodePostNet(std::string_view digits)
{
    if (!AllDigits(digits))
        return {};
    std::string bars = "1";
    bars.reserve(2 + 5 * digits.size());
    // Each digit adds five bars, two of them full; with the two framing bars, six digits give 32.
    for (char c : digits)
        bars += POSTNET[static_cast<size_t>(c - '0')];
    bars += '1';
    return bars;
}

} // namespace KxBars

// ---- Entry points for host strings ----

using KxBars::EncodeHostString;

PMString EnCodeCode39(PMString data)
{
    // The namespace is required for the encoder, as this function has the same name; only
    // EncodeHostString is brought in by the using declaration.
    return EncodeHostString(KxBars::EnCodeCode39, data);
}

PMString EnCodeCodaBar(PMString data)
{
    return EncodeHostString(KxBars::EnCodeCodaBar, data);
}

PMString EnCodeCode11(PMString data)
{
    return EncodeHostString(KxBars::EnCodeCode11, data);
}

PMString EnCodeCode25(PMString digits)
{
    return EncodeHostString(KxBars::EnCodeCode25, digits);
}

PMString EnCodeCodeInt25(PMString digits)
{
    return EncodeHostString(KxBars::EnCodeCodeInt25, digits);
}

PMString EnCodeMSIPlessey(PMString digits)
{
    return EncodeHostString(KxBars::EnCodeMSIPlessey, digits);
}

PMString EnCodePharmacode(PMString digits)
{
    return EncodeHostString(KxBars::EnCodePharmacode, digits);
}

PMString EnCodePostNet(PMString digits)
{
    return EncodeHostString(KxBars::EnCodePostNet, digits);
}
