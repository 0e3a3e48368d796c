// EAN-13, EAN-8 and UPC-E with their 2- and 5-digit add-ons (ISO/IEC 15420).
#include "KxBarsEnCoders.h"
#include "KxBarsEnCodersCore.h"

#include "KxBarsCheckSumCore.h"
#include "KxBarsText.h"

#include <array>

namespace KxBars
{
namespace
{

using Pattern7 = std::string_view;

// ISO/IEC 15420 number sets A (odd parity), B (even parity) and C, digit 0 to 9.
constexpr std::array<Pattern7, 10> SET_A{"0001101", "0011001", "0010011", "0111101", "0100011",
                                         "0110001", "0101111", "0111011", "0110111", "0001011"};
// The sets depend on one another: set C is set A with dark and light exchanged, and set B is set C
// read backwards. Digit 0 is "0001101" in A, "1110010" in C and "0100111" in B, so a change to one
// entry has to be carried into the other two.
constexpr std::array<Pattern7, 10> SET_B{"0100111", "0110011", "0011011", "0100001", "0011101",
                                         "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr std::array<Pattern7, 10> SET_C{"1110010", "1100110", "1101100", "1000010", "1011100",
                                         "1001110", "1010000", "1000100", "1001000", "1110100"};

// Parity patterns, "O" odd (set A) and "E" even (set B), one letter per symbol character.
// EAN-13, by the leading digit (0: all odd, a UPC-A symbol).
constexpr std::array<std::string_view, 10> EAN13_PARITY{"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO",
                                                        "OEOOEE", "OEEOOE", "OEEEOO", "OEOEOE",
                                                        "OEOEEO", "OEEOEO"};
// UPC-E number system 0, by the check digit; number system 1 exchanges odd and even.
constexpr std::array<std::string_view, 10> UPCE_PARITY{"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE",
                                                       "EOEEOO", "EOOEEO", "EOOOEE", "EOEOEO",
                                                       "EOEOOE", "EOOEOE"};
// Two-digit add-on, by the value modulo 4.
constexpr std::array<std::string_view, 4> ADDON2_PARITY{"OO", "OE", "EO", "EE"};
// Five-digit add-on, by the add-on checksum.
constexpr std::array<std::string_view, 10> ADDON5_PARITY{
    "EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO", "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

// Patterns of sets A and B begin light and end dark, those of set C the reverse. The guards fit in
// between: the centre guard and the UPC-E right guard begin light because a dark module precedes
// them.
constexpr std::string_view NORMAL_GUARD = "101";
constexpr std::string_view CENTRE_GUARD = "01010";
constexpr std::string_view UPCE_RIGHT_GUARD = "010101";
constexpr std::string_view ADDON_START = "1011";
constexpr std::string_view ADDON_DELINEATOR = "01";

// Symbol widths, used to reserve the output strings. The assertions below tie them to the guards
// and to seven modules a character; EAN-13 counts twelve characters because its leading digit has
// no pattern of its own.
constexpr size_t EAN13_MODULES = 95;
constexpr size_t EAN8_MODULES = 67;
constexpr size_t UPCE_MODULES = 51;
static_assert(EAN13_MODULES == 2 * NORMAL_GUARD.size() + CENTRE_GUARD.size() + 12 * 7);
static_assert(EAN8_MODULES == 2 * NORMAL_GUARD.size() + CENTRE_GUARD.size() + 8 * 7);
static_assert(UPCE_MODULES == NORMAL_GUARD.size() + UPCE_RIGHT_GUARD.size() + 6 * 7);

// Looks at the first `count` characters only, so a longer text passes. The encoders rely on it
// before indexing: those positions then exist, and subtracting '0' gives a table index from 0 to
// 9.
bool FirstAreDigits(std::string_view text, size_t count)
{
    if (text.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!IsDigitChar(text[i]))
            return false;
    return true;
}

// Expects a digit that has already been checked. A parity letter other than "O" selects set B.
void AppendWithParity(std::string& modules, char digit, char parity)
{
    const size_t d = static_cast<size_t>(digit - '0');
    modules += parity == 'O' ? SET_A[d] : SET_B[d];
}

} // namespace

std::string EnCodeEAN13(std::string_view digits)
{
    if (!FirstAreDigits(digits, 13))
        return {};
    // A leading 4 gives "OEOOEE": the second, fifth and sixth of the next digits come from set B,
    // the others from set A.
    const std::string_view parity = EAN13_PARITY[static_cast<size_t>(digits[0] - '0')];
    std::string modules;
    modules.reserve(EAN13_MODULES);
    modules += NORMAL_GUARD;
    for (size_t i = 1; i <= 6; ++i)
        AppendWithParity(modules, digits[i], parity[i - 1]);
    modules += CENTRE_GUARD;
    // The right half always uses set C. The last digit is drawn as given; whether it is the
    // correct check digit is not tested here.
    for (size_t i = 7; i <= 12; ++i)
        modules += SET_C[static_cast<size_t>(digits[i] - '0')];
    modules += NORMAL_GUARD;
    return modules;
}

std::string EnCodeEAN8(std::string_view digits)
{
    if (!FirstAreDigits(digits, 8))
        return {};
    std::string modules;
    modules.reserve(EAN8_MODULES);
    modules += NORMAL_GUARD;
    for (size_t i = 0; i < 4; ++i)
        modules += SET_A[static_cast<size_t>(digits[i] - '0')];
    modules += CENTRE_GUARD;
    for (size_t i = 4; i < 8; ++i)
        modules += SET_C[static_cast<size_t>(digits[i] - '0')];
    modules += NORMAL_GUARD;
    return modules;
}

std::string EnCodeUPCE(std::string_view digits)
{
    // Neither the number system nor the check digit is a symbol character: both are carried
    // by the parities of the six digits.
    if (!FirstAreDigits(digits, 8) || (digits[0] != '0' && digits[0] != '1'))
        return {};
    const bool exchange = digits[0] == '1';
    // With check digit 5 the pattern is "EOOEEO"; for number system 1 the loop turns it letter by
    // letter into "OEEOOE".
    const std::string_view parity = UPCE_PARITY[static_cast<size_t>(digits[7] - '0')];
    std::string modules;
    modules.reserve(UPCE_MODULES);
    modules += NORMAL_GUARD;
    for (size_t i = 1; i <= 6; ++i)
    {
        const char p = parity[i - 1];
        AppendWithParity(modules, digits[i], exchange ? (p == 'O' ? 'E' : 'O') : p);
    }
    modules += UPCE_RIGHT_GUARD;
    return modules;
}

std::string EnCodeCodeAddOn(std::string_view digits, bool twoDigits)
{
    const size_t count = twoDigits ? 2 : 5;
    // The length must match exactly, whereas the encoders above ignore surplus characters.
    if (digits.size() != count || !FirstAreDigits(digits, count))
        return {};
    std::string_view parity;
    if (twoDigits)
    {
        // For "53" the remainder of 53 by 4 is 1, giving "OE": the 5 comes from set A and the 3
        // from set B.
        const int value = DigitValue(digits[0]) * 10 + DigitValue(digits[1]);
        parity = ADDON2_PARITY[static_cast<size_t>(value % 4)];
    }
    else
    {
        auto d = [&](size_t i) { return DigitValue(digits[i]); };
        // For "52495" the sum is 3 * 14 + 9 * 11 = 141, and its last digit 1 selects "EOEOO". The
        // checksum appears only in the parities.
        const int sum = 3 * (d(0) + d(2) + d(4)) + 9 * (d(1) + d(3));
        parity = ADDON5_PARITY[static_cast<size_t>(sum % 10)];
    }
    std::string modules;
    modules.reserve(ADDON_START.size() + count * 9);
    modules += ADDON_START;
    for (size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            modules += ADDON_DELINEATOR;
        AppendWithParity(modules, digits[i], parity[i]);
    }
    return modules;
}

} // namespace KxBars

// ---- Entry points for host strings ----

PMString EnCodeEAN13(PMString digits)
{
    // The qualifier matters: inside this function the plain name would mean the host-string
    // function itself.
    return KxBars::EncodeHostString(KxBars::EnCodeEAN13, digits);
}

PMString EnCodeEAN8(PMString digits)
{
    return KxBars::EncodeHostString(KxBars::EnCodeEAN8, digits);
}

PMString EnCodeUPCE(PMString digits)
{
    return KxBars::EncodeHostString(KxBars::EnCodeUPCE, digits);
}

PMString EnCodeCodeAddOn(PMString digits, bool twoDigits)
{
    // The second argument keeps this encoder from having the one-argument form of the others, so
    // the text is converted here directly.
    return KxBars::FromAscii(KxBars::EnCodeCodeAddOn(KxBars::Utf8(digits), twoDigits));
}
