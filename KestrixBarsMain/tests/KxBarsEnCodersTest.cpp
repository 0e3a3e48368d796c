/*
 * Checks the barcode encoders by comparing what they return with module strings written out by
 * hand, where 1 is a dark and 0 a light module. Each encoder is wrapped into one common callable
 * type, so a single parameterized test can run rows of every symbology, and two tables supply
 * those rows. A row whose expected string is empty asserts that the data is refused. Two plain
 * tests then call the same wrappers directly, one for mixed-up symbologies and one for total
 * lengths.
 */
#include "KxBarsEnCoders.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Module strings are written in groups for reading; the blanks are not modules.
std::string M(std::string_view grouped)
{
    // Only the blank is dropped; a wrong character in a table stays in and makes the comparison
    // fail.
    std::string modules;
    for (char c : grouped)
        if (c != ' ')
            modules += c;
    return modules;
}

struct EncoderCase
{
    const char* name;
    // One signature for all encoders; the add-on encoder's second argument has to be bound
    // beforehand.
    std::function<std::string(std::string_view)> encode;
    const char* data;
    const char* expected; // grouped module string; "" when the data is refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncoderCase; otherwise a failing row is shown as raw bytes.
void PrintTo(const EncoderCase& c, std::ostream* os)
{
    *os << c.name << " \"" << c.data << '"';
}

class EncoderTable : public ::testing::TestWithParam<EncoderCase>
{
};

TEST_P(EncoderTable, GivesTheModuleString)
{
    const EncoderCase& c = GetParam();
    // A refused row expects "", which M leaves empty, so accepted and refused data take the same
    // comparison.
    EXPECT_EQ(c.encode(c.data), M(c.expected)) << c.name << " of \"" << c.data << "\"";
}

// Turns an encoder on PMString into one on plain strings. The lambda captures the function pointer
// by value and may outlive this call.
std::function<std::string(std::string_view)> Host(PMString (*encoder)(PMString))
{
    return [encoder](std::string_view s)
    { return encoder(PMString(std::string(s))).GetUTF8String(); };
}

// Binds the length flag, so the two-digit and the five-digit add-on each become an encoder of one
// argument.
std::function<std::string(std::string_view)> HostAddOn(bool twoDigits)
{
    return [twoDigits](std::string_view s)
    { return EnCodeCodeAddOn(PMString(std::string(s)), twoDigits).GetUTF8String(); };
}

const auto EAN13 = Host(EnCodeEAN13);
const auto EAN8 = Host(EnCodeEAN8);
const auto UPCE = Host(EnCodeUPCE);
const auto ADDON2 = HostAddOn(true);
const auto ADDON5 = HostAddOn(false);
const auto CODE39 = Host(EnCodeCode39);
const auto CODABAR = Host(EnCodeCodaBar);
const auto CODE11 = Host(EnCodeCode11);
const auto CODE25 = Host(EnCodeCode25);
const auto INT25 = Host(EnCodeCodeInt25);
const auto MSI = Host(EnCodeMSIPlessey);
const auto PHARMA = Host(EnCodePharmacode);
const auto POSTNET = Host(EnCodePostNet);

// The parity of the digits carries extra data, so each parity rule has a row. For the add-on "12",
// 12 % 4 = 0 gives Odd,Odd; for 52495 the sum is 3 * (5 + 4 + 5) + 9 * (2 + 9) = 141. The refused
// rows show that EAN-13, EAN-8 and UPC-E want their check digit already appended: twelve digits
// are not completed to thirteen.
INSTANTIATE_TEST_SUITE_P(
    EanUpc, EncoderTable,
    ::testing::Values(
        // Leading 1: Odd,Odd,Even,Odd,Even,Even.
        EncoderCase{"EAN-13", EAN13, "1234567890128",
                    "101 0010011 0111101 0011101 0110001 0000101 0010001 01010 "
                    "1001000 1110100 1110010 1100110 1101100 1001000 101"},
        // Leading 0 (a UPC-A number): set A throughout the left half.
        EncoderCase{"EAN-13", EAN13, "0036000291452",
                    "101 0001101 0111101 0101111 0001101 0001101 0001101 01010 "
                    "1101100 1110100 1100110 1011100 1001110 1101100 101"},
        EncoderCase{
            "EAN-8", EAN8, "12345670",
            "101 0011001 0010011 0111101 0100011 01010 1001110 1010000 1000100 1110010 101"},
        // Number system 0, check 5: Even,Odd,Odd,Even,Even,Odd.
        EncoderCase{"UPC-E", UPCE, "01234565",
                    "101 0110011 0010011 0111101 0011101 0111001 0101111 010101"},
        // Number system 1 exchanges the parities: Odd,Even,Even,Odd,Odd,Even.
        EncoderCase{"UPC-E", UPCE, "11234565",
                    "101 0011001 0011011 0100001 0100011 0110001 0000101 010101"},
        EncoderCase{"add-on 2", ADDON2, "12", "1011 0011001 01 0010011"},
        EncoderCase{"add-on 2", ADDON2, "05", "1011 0001101 01 0111001"}, // 5 % 4: Odd,Even
        // 52495: sum 141, checksum 1: Even,Odd,Even,Odd,Odd.
        EncoderCase{"add-on 5", ADDON5, "52495",
                    "1011 0111001 01 0010011 01 0011101 01 0001011 01 0110001"},
        // Refused instead of a symbol with characters left out.
        EncoderCase{"EAN-13", EAN13, "123456789012", ""},
        EncoderCase{"EAN-13", EAN13, "12345678901A8", ""},
        EncoderCase{"EAN-8", EAN8, "1234567", ""}, EncoderCase{"UPC-E", UPCE, "21234565", ""},
        EncoderCase{"UPC-E", UPCE, "0123456", ""}, EncoderCase{"add-on 2", ADDON2, "1", ""},
        EncoderCase{"add-on 5", ADDON5, "5249", ""},
        EncoderCase{"add-on 5", ADDON5, "524951", ""}));

// No check digit is added here: PostNet "1" is one digit between two frame bars, and the last 5 of
// "123455" is already part of the data. CodaBar needs its start and stop letters in the data, and
// Interleaved 2 of 5 refuses an odd count of digits. Pharmacode is tested at both ends of its
// range, 3 to 131070. Its bars come from halving: 1234 is even, so the last bar is wide and (1234
// - 2) / 2 = 616 remains; an odd rest gives a narrow bar and (n - 1) / 2.
INSTANTIATE_TEST_SUITE_P(
    Linear, EncoderTable,
    ::testing::Values(
        EncoderCase{"Code 39", CODE39, "A", "1001011011010 110101001011 0100101101101"},
        EncoderCase{"Code 39", CODE39, "", "1001011011010 0100101101101"},
        EncoderCase{"Code 39", CODE39, "A-1",
                    "1001011011010 110101001011 0 100101011011 0 110100101011 0100101101101"},
        EncoderCase{"Code 39", CODE39, "ab", ""}, EncoderCase{"Code 39", CODE39, "A*B", ""},
        EncoderCase{"Code 39", CODE39, "\xc3\x84", ""}, // a character outside ASCII
        EncoderCase{"CodaBar", CODABAR, "A1B", "1011001001 0 101011001 0 1001001011"},
        EncoderCase{"CodaBar", CODABAR, "C+D", "1010010011 0 1011011011 0 1010011001"},
        EncoderCase{"CodaBar", CODABAR, "123", ""}, EncoderCase{"CodaBar", CODABAR, "A1BC", ""},
        EncoderCase{"Code 11", CODE11, "1", "10110010 1101011 0 10110010"},
        EncoderCase{"Code 11", CODE11, "0-9", "10110010 101011 0 101101 0 110101 0 10110010"},
        EncoderCase{"Code 11", CODE11, "1A", ""},
        EncoderCase{"Code 25", CODE25, "1", "11011010 11101010101110 1101011"},
        EncoderCase{"Code 25", CODE25, "1x", ""},
        EncoderCase{"Code 25 Interleaved", INT25, "12", "1010 11 0 1 00 1 0 1 0 11 00 1101"},
        EncoderCase{"Code 25 Interleaved", INT25, "123", ""},
        EncoderCase{"MSI/Plessey", MSI, "1", "110 100100100110 1001"},
        EncoderCase{"MSI/Plessey", MSI, "90", "110 110100100110 100100100100 1001"},
        // Pharmacode one-track: 1234 reads N N W W N W N N W W.
        EncoderCase{"Pharmacode", PHARMA, "1234",
                    "1 00 1 00 111 00 111 00 1 00 111 00 1 00 1 00 111 00 111"},
        EncoderCase{"Pharmacode", PHARMA, "3", "1 00 1"},
        EncoderCase{"Pharmacode", PHARMA, "131070",
                    "111 00 111 00 111 00 111 00 111 00 111 00 111 00 111 00 "
                    "111 00 111 00 111 00 111 00 111 00 111 00 111 00 111"},
        EncoderCase{"Pharmacode", PHARMA, "2", ""}, EncoderCase{"Pharmacode", PHARMA, "131071", ""},
        EncoderCase{"PostNet", POSTNET, "1", "1 00011 1"},
        EncoderCase{"PostNet", POSTNET, "123455", "1 00011 00101 00110 01001 01010 01010 1"}));

// Both accept plain digits, so only the modules can tell which encoder ran: 1234 takes 38 modules
// as Pharmacode and 55 as MSI/Plessey.
TEST(KxBarsEnCoders, PharmacodeIsNotMsiPlessey)
{
    EXPECT_NE(PHARMA("1234"), MSI("1234"));
}

// Modules per character times the count, plus start and stop. Code 39 takes 12 and a gap per
// character and 25 for the rest, so "ABC" gives 64. Interleaved 2 of 5 packs a pair of digits into
// 14 modules, hence 7 each. PostNet counts bars: six digits of five and two frame bars make 32.
TEST(KxBarsEnCoders, SymbolLengthsFollowTheCharacterCounts)
{
    EXPECT_EQ(CODE39("ABC").size(), 13u * 3 + 25);
    EXPECT_EQ(CODE25("12345").size(), 14u * 5 + 15);
    EXPECT_EQ(INT25("123456").size(), 7u * 6 + 8);
    EXPECT_EQ(MSI("12345").size(), 12u * 5 + 7);
    EXPECT_EQ(POSTNET("123455").size(), 32u);
}

} // namespace
