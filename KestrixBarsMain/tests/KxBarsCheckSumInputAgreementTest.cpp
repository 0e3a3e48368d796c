// The input check and the encoders must agree: whatever the check accepts encodes into a
// well-formed module string. Random data over each symbology's alphabet plus a few
// strangers, from a fixed seed.
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCodersCore.h"

#include <gtest/gtest.h>

#include <random>

using namespace KxBars;

namespace
{

// What the construction does with accepted data, reduced to the module string.
std::string EncodeAccepted(std::string_view symbology, std::string data, bool addOn, bool addOn2)
{
    // Changes the data in place, so the digit counts used afterwards, also for the add-on, refer
    // to the text without separators.
    auto strip = [&]
    {
        std::string cleaned;
        for (char c : data)
            if (c != '-' && c != '/')
                cleaned += c;
        data = cleaned;
    };
    // The add-on starts right after the main digits, with ten light modules between the two
    // patterns. The two-digit choice has an effect only when an add-on is asked for.
    auto withAddOn = [&](std::string modules, size_t digits)
    {
        if (!addOn)
            return modules;
        const std::string_view addOnDigits = std::string_view(data).substr(digits, addOn2 ? 2 : 5);
        return modules + "0000000000" + EnCodeCodeAddOn(addOnDigits, addOn2);
    };
    std::string check, modules;
    // Cutting to 12 digits drops a typed check digit, which is then computed anew. Without the cut
    // the sum would run over 13 digits.
    if (symbology == "EAN-13")
        return withAddOn(EnCodeEAN13(AppendCheckSumEAN13(data.substr(0, 12))), 12);
    // UPC-A is drawn as an EAN-13 with a leading zero. The add-on still starts at 11, because that
    // offset counts in the typed data, not in the padded number.
    if (symbology == "UPC-A")
        return withAddOn(EnCodeEAN13(AppendCheckSumEAN13("0" + data.substr(0, 11))), 11);
    if (symbology == "ISBN")
    {
        // Must come before the cut to nine digits, or dashes would be counted as digits.
        strip();
        return withAddOn(EnCodeEAN13(AppendCheckSumEAN13("978" + data.substr(0, 9))), 9);
    }
    if (symbology == "EAN-8")
        return EnCodeEAN8(AppendCheckSumEAN8(data.substr(0, 7)));
    if (symbology == "UPC-E")
    {
        // The check digit belongs to the expanded number: 123450 becomes 1200000345, "00" in front
        // makes twelve digits, and their check 5 gives 01234505.
        const std::string six = data.substr(0, 6);
        return EnCodeUPCE("0" + six + AppendCheckSumEAN13("00" + ConvertUpcEToUpcA(six)).back());
    }
    if (symbology == "Code 39")
        return EnCodeCode39(data);
    if (symbology == "CodaBar")
        return EnCodeCodaBar(data);
    if (symbology == "Code 11")
        return EnCodeCode11(data);
    if (symbology == "Code 25")
        return EnCodeCode25(data);
    // Interleaved digits are coded in pairs, so an odd count gets a check digit to make it even:
    // 123 becomes 1236.
    if (symbology == "Code 25 Interleaved")
        return EnCodeCodeInt25(data.size() % 2 ? AppendCheckSumIntCode25(data) : data);
    if (symbology == "MSI/Plessey")
        return EnCodeMSIPlessey(data);
    if (symbology == "Pharmacode")
        return EnCodePharmacode(data);
    if (symbology == "PostNet")
        return EnCodePostNet(AppendCheckSumPostNet(data));
    if (symbology == "Code 128")
        EncodeCode128(Code128Set::Automatic, data, check, modules);
    if (symbology == "Code 128 A")
        EncodeCode128(Code128Set::A, data, check, modules);
    if (symbology == "Code 128 B")
        EncodeCode128(Code128Set::B, data, check, modules);
    if (symbology == "Code 128 C")
        EncodeCode128(Code128Set::C, data, check, modules);
    // Still empty for a name that matches no branch, which the test reports as a failure.
    return modules;
}

struct Alphabet
{
    const char* symbology;
    // A std::string rather than a C string, because the ASCII alphabets begin with NUL.
    std::string characters;
};

TEST(KxBarsCheckSumInput, AcceptedDataAlwaysEncodes)
{
    std::string ascii;
    for (int c = 0; c < 128; ++c)
        ascii += static_cast<char>(c);
    const Alphabet alphabets[] = {
        {"EAN-13", "0123456789-x"},
        {"UPC-A", "0123456789 "},
        {"ISBN", "0123456789-/X"},
        {"EAN-8", "0123456789a"},
        {"UPC-E", "0123456789."},
        {"Code 39", "0189AZ-. $/+%*az"},
        {"CodaBar", "0123456789-$:/.+ABCDa"},
        {"Code 11", "0123456789-+"},
        {"Code 25", "0123456789A"},
        {"Code 25 Interleaved", "0123456789 "},
        {"MSI/Plessey", "0123456789-"},
        {"Pharmacode", "0123456789"},
        {"PostNet", "0123456789-"},
        {"Code 128", ascii + "\\F1\xc3"},
        {"Code 128 A", ascii + "\\F"},
        {"Code 128 B", ascii + "\\F"},
        {"Code 128 C", "0123456789\\F1"},
    };
    // The generator's sequence is fixed by the C++ standard, and plain remainders are used instead
    // of the library's distributions, whose results may differ between platforms. A failure can
    // therefore be repeated anywhere.
    std::mt19937 random(20261214);
    int accepted = 0;
    for (const Alphabet& alphabet : alphabets)
        for (int round = 0; round < 400; ++round)
        {
            std::string data;
            // Lengths run from 0 to 19, so empty, short and overlong data all come up.
            const size_t length = random() % 20;
            for (size_t i = 0; i < length; ++i)
                data += alphabet.characters[random() % alphabet.characters.size()];
            const bool addOn = random() % 3 == 0;
            const bool addOn2 = random() % 2 == 0;
            const std::string refusal = CheckBarCodeInput(alphabet.symbology, data, addOn, addOn2);
            if (!refusal.empty())
                continue;
            ++accepted;
            const std::string modules = EncodeAccepted(alphabet.symbology, data, addOn, addOn2);
            // This must stay ahead of the look at the first module, since front() on an empty
            // string is undefined.
            ASSERT_FALSE(modules.empty()) << alphabet.symbology << " accepted \"" << data << "\"";
            ASSERT_EQ(modules.find_first_not_of("01"), std::string::npos);
            ASSERT_EQ(modules.front(), '1');
        }
    // Guards against a check that refuses nearly everything: the loop would then skip its
    // assertions and pass. There are 17 x 400 = 6800 rounds in all.
    EXPECT_GT(accepted, 1000);
}

} // namespace
