// Our module strings against the peers: zint's rows for the same data, and zbarimg reading a
// PNG drawn from our modules back to the data.
#include "BarPeers.h"
#include "KxBarsCheckSumCore.h"
#include "KxBarsEnCodersCore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KxBars;

namespace
{

// The ten light modules and the add-on after a main EAN/UPC symbol, as the construction joins them.
std::string WithAddOn(std::string main, std::string_view addOn)
{
    // The ten zeros match the --addongap=10 given to zint; another width would fail the
    // comparison. Two digits select the short add-on, any other length the five-digit one.
    return main + "0000000000" + EnCodeCodeAddOn(addOn, addOn.size() == 2);
}

// The encoder also returns its check value, which is dropped here: a wrong one would show in the
// modules.
std::string Code128(Code128Set set, std::string_view data)
{
    std::string check, modules;
    EncodeCode128(set, data, check, modules);
    return modules;
}

// zint draws wide elements of Industrial and Interleaved 2 of 5 three modules wide, we two:
// those compare by narrow/wide classes. POSTNET compares bar heights.
enum class Compare
{
    Modules,
    // For example, a wide bar of two modules and one of three both count as wide, so the differing
    // ratios compare equal.
    WidthClasses,
    PostNetBars,
    // Marks symbols that are only read back by zbarimg. The same text can be encoded in Code 128
    // with different code changes, so differing modules need not be an error.
    None
};

struct PeerCase
{
    const char* name;
    // A function rather than a string, so that encoding happens inside the running test and a
    // failure belongs to its own case.
    std::function<std::string()> modules;
    Compare compare;
    int zintType;
    // What zint is given, which can differ from our own input: it often lacks a check digit that
    // our side has appended.
    const char* zintData;
    const char* zintOptions;
    const char* zbarReads; // "" when zbar has no decoder for the symbology
};

void PrintTo(const PeerCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeerFixture : public ::testing::TestWithParam<PeerCase>
{
protected:
    // Looks for the tools once per instantiated suite instead of once per case. It runs without a
    // fixture object, so the results have to be static.
    static void SetUpTestSuite()
    {
        zintHere = BarPeers::ToolAvailable("zint");
        zbarHere = BarPeers::ToolAvailable("zbarimg");
    }
    static bool zintHere;
    static bool zbarHere;
    BarPeers::TempFolder folder;
};
bool PeerFixture::zintHere = false;
bool PeerFixture::zbarHere = false;

// Two fixtures without members of their own, so that each peer gets its own tests and its own list
// of cases; Code 11 goes to zint only, Code 128 set A to zbarimg only.
class ZintPeer : public PeerFixture
{
};
class ZbarPeer : public PeerFixture
{
};

// zint's two POSTNET rows: the tall part (full bars only) and the whole height (every bar).
std::string PostNetRows(std::string_view bars)
{
    // Each bar becomes two modules, the bar and the space after it. The bars "10" give "1000" in
    // the tall row, where the short bar is missing, and "1010" in the whole one.
    std::string tall, whole;
    for (char bar : bars)
    {
        tall += bar == '1' ? "10" : "00";
        whole += "10";
    }
    // The tall row comes first, because the joined text is compared with zint's complete dump in
    // one go.
    return BarPeers::DumpRow(BarPeers::TrimLight(tall)) +
           BarPeers::DumpRow(BarPeers::TrimLight(whole));
}

TEST_P(ZintPeer, EncodesTheSameSymbol)
{
    const PeerCase& c = GetParam();
    // A missing tool fails the test instead of skipping it, so a run without the peers cannot pass
    // unnoticed.
    ASSERT_TRUE(zintHere) << "zint is not installed (scripts/install-deps.sh)";
    const std::string ours = c.modules();
    // Stops at data that our encoder refused, so the failure is not mistaken for a difference
    // between two symbols.
    ASSERT_FALSE(ours.empty());
    const std::string zint = BarPeers::ZintDump(folder, c.zintType, c.zintData, c.zintOptions);
    ASSERT_FALSE(zint.empty()) << "zint refused " << c.zintData;
    switch (c.compare)
    {
    case Compare::Modules:
        EXPECT_EQ(BarPeers::DumpRow(BarPeers::TrimLight(ours)), zint);
        break;
    case Compare::WidthClasses:
    {
        // Rebuild zint's row as modules from its hex digits, then compare run classes.
        std::string zintModules;
        for (char h : zint)
        {
            if (h == ' ' || h == '\n')
                continue;
            // The dump uses capital hex digits: 'B' becomes 11 and then the modules 1011, highest
            // bit first.
            const int v = h <= '9' ? h - '0' : h - 'A' + 10;
            for (int bit = 3; bit >= 0; --bit)
                zintModules += (v >> bit) & 1 ? '1' : '0';
        }
        // Both rows pass through the same trimming and classing, so only the sequence of narrow
        // and wide runs is left to differ.
        EXPECT_EQ(BarPeers::WidthClasses(BarPeers::TrimLight(ours)),
                  BarPeers::WidthClasses(BarPeers::TrimLight(zintModules)));
        break;
    }
    case Compare::PostNetBars:
        EXPECT_EQ(PostNetRows(ours), zint);
        break;
    // ForZint leaves these cases out; the label completes the switch over the enumeration.
    case Compare::None:
        break;
    }
}

TEST_P(ZbarPeer, ReadsTheDataBack)
{
    const PeerCase& c = GetParam();
    ASSERT_TRUE(zbarHere) << "zbarimg is not installed (scripts/install-deps.sh)";
    // The folder belongs to the fixture object, which GoogleTest makes anew for each case, so the
    // fixed file name does not clash.
    const std::filesystem::path png = folder.path() / "bars.png";
    ASSERT_TRUE(BarPeers::WriteBarsPng(png, c.modules()));
    // The expected text includes the name of the symbology, so a symbol read as another kind fails
    // even when its digits are right.
    EXPECT_EQ(BarPeers::ZbarDecode(png), c.zbarReads);
}

using S = Code128Set;
// Takes twelve digits and appends the thirteenth: 400638133393 has the weighted sum 20 + 3 * 23 =
// 89, so the check digit is 1. Callers may pass the c_str() of a temporary string, since it is
// used up before the call returns.
const auto EAN13 = [](const char* twelve) { return EnCodeEAN13(AppendCheckSumEAN13(twelve)); };

// Numbers shorter than an EAN-13 are brought to twelve digits first: UPC-A gets a leading 0, ISBN
// the prefix 978 and ISSN 977. For ISBN zint receives the ten-digit form, whose last digit 2 is
// the ISBN's own check digit and does not appear in the bars. With an add-on, zbarimg reports two
// lines, the add-on first.
const std::vector<PeerCase> EAN_UPC{
    PeerCase{"EAN13", [] { return EAN13("400638133393"); }, Compare::Modules, 13, "400638133393",
             "", "EAN-13:4006381333931"},
    PeerCase{"EAN13Addon5", [] { return WithAddOn(EAN13("978030640615"), "52495"); },
             Compare::Modules, 13, "978030640615+52495", "--addongap=10",
             "EAN-5:52495\nEAN-13:9780306406157"},
    PeerCase{"EAN13Addon2", [] { return WithAddOn(EAN13("400638133393"), "12"); }, Compare::Modules,
             13, "400638133393+12", "--addongap=10", "EAN-2:12\nEAN-13:4006381333931"},
    PeerCase{"EAN8", [] { return EnCodeEAN8(AppendCheckSumEAN8("9638507")); }, Compare::Modules, 13,
             "9638507", "", "EAN-8:96385074"},
    PeerCase{"UPCA", [] { return EAN13(("0" + std::string("03600029145")).c_str()); },
             Compare::Modules, 34, "03600029145", "", "UPC-A:036000291452"},
    PeerCase{"UPCE",
             []
             {
                 // A UPC-E check digit is that of the UPC-A number it shortens. 123456 expands to
                 // 1234500006; with "00" in front these are twelve digits, and the appended check
                 // digit is 5. back() takes just that character.
                 const std::string check(
                     1, AppendCheckSumEAN13("00" + ConvertUpcEToUpcA("123456")).back());
                 return EnCodeUPCE("0123456" + check);
             },
             Compare::Modules, 37, "0123456", "", "UPC-E:01234565"},
    PeerCase{"UPCE_D6_3",
             []
             {
                 // A last digit of 3 expands differently: 654323 becomes 6540000032, whose check
                 // digit is 6.
                 const std::string check(
                     1, AppendCheckSumEAN13("00" + ConvertUpcEToUpcA("654323")).back());
                 return EnCodeUPCE("0654323" + check);
             },
             Compare::Modules, 37, "0654323", "", "UPC-E:06543236"},
    // ISBN 0-306-40615-2 and Bookland: "978" and the nine digits.
    PeerCase{"ISBN", [] { return EAN13(("978" + std::string("030640615")).c_str()); },
             Compare::Modules, 69, "0306406152", "", "EAN-13:9780306406157"},
    // ISSN 0317-8471 with issue 00: "977" and the nine digits.
    PeerCase{"ISSN", [] { return EAN13(("977" + std::string("031784700")).c_str()); },
             Compare::Modules, 13, "977031784700", "", "EAN-13:9770317847001"}};

// An empty last field keeps a case away from zbarimg. Int25Check starts from five digits, and the
// appended 7 makes the even count that interleaving needs; zint gets all six digits. For PostNet
// zint is given the digits alone while ours carry the check digit: 12345 sums to 15, so 5 is
// appended.
const std::vector<PeerCase> LINEAR{
    PeerCase{"Code39", [] { return EnCodeCode39("CODE-39 $/+%."); }, Compare::Modules, 8,
             "CODE-39 $/+%.", "", "CODE-39:CODE-39 $/+%."},
    PeerCase{"Code39Digits", [] { return EnCodeCode39("0123456789"); }, Compare::Modules, 8,
             "0123456789", "", "CODE-39:0123456789"},
    PeerCase{"CodaBar", [] { return EnCodeCodaBar("A40156B"); }, Compare::Modules, 18, "A40156B",
             "", "Codabar:A40156B"},
    PeerCase{"CodaBarSymbols", [] { return EnCodeCodaBar("C-$:/.+D"); }, Compare::Modules, 18,
             "C-$:/.+D", "", "Codabar:C-$:/.+D"},
    PeerCase{"Code11", [] { return EnCodeCode11("0123456789-"); }, Compare::Modules, 1,
             "0123456789-", "--vers=2", ""},
    PeerCase{"Code25", [] { return EnCodeCode25("0123456789"); }, Compare::WidthClasses, 7,
             "0123456789", "", ""},
    PeerCase{"Int25", [] { return EnCodeCodeInt25("0123456789"); }, Compare::WidthClasses, 3,
             "0123456789", "", "I2/5:0123456789"},
    PeerCase{"Int25Check", [] { return EnCodeCodeInt25(AppendCheckSumIntCode25("12345")); },
             Compare::WidthClasses, 3, "123457", "", "I2/5:123457"},
    PeerCase{"MSIPlessey", [] { return EnCodeMSIPlessey("0123456789"); }, Compare::Modules, 47,
             "0123456789", "", ""},
    PeerCase{"Pharmacode", [] { return EnCodePharmacode("1234"); }, Compare::Modules, 51, "1234",
             "", ""},
    PeerCase{"PharmacodeMax", [] { return EnCodePharmacode("131070"); }, Compare::Modules, 51,
             "131070", "", ""},
    PeerCase{"PostNet", [] { return EnCodePostNet(AppendCheckSumPostNet("12345")); },
             Compare::PostNetBars, 40, "12345", "", ""},
    PeerCase{"PostNetZip4", [] { return EnCodePostNet(AppendCheckSumPostNet("555551237")); },
             Compare::PostNetBars, 40, "555551237", "", ""}};

// SetCOdd shows that an odd count of digits in set C gets a leading zero: 12345 reads back as
// 012345. FNC1 to FNC4 written in the data become function characters, so they are absent from the
// text read back. The literal "\x01" "AFNC4B" is split in two because a hex escape would otherwise
// swallow the A and the F.
const std::vector<PeerCase> CODE128{
    PeerCase{"SetB", [] { return Code128(S::B, "Hi there!"); }, Compare::Modules, 60, "Hi there!",
             "", "CODE-128:Hi there!"},
    PeerCase{"SetBAllPrintable",
             [] { return Code128(S::B, " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~abcXYZ"); },
             Compare::Modules, 60, " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~abcXYZ", "",
             "CODE-128: !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~abcXYZ"},
    PeerCase{"SetA", [] { return Code128(S::A, "HELLO\tWORLD"); }, Compare::None, 0, "", "",
             "CODE-128:HELLO\tWORLD"},
    PeerCase{"SetC", [] { return Code128(S::C, "0123456789"); }, Compare::Modules, 20, "0123456789",
             "", "CODE-128:0123456789"},
    PeerCase{"SetCOdd", [] { return Code128(S::C, "12345"); }, Compare::None, 0, "", "",
             "CODE-128:012345"},
    PeerCase{"AutoText", [] { return Code128(S::Automatic, "CRATE"); }, Compare::Modules, 20,
             "CRATE", "", "CODE-128:CRATE"},
    PeerCase{"AutoDigits", [] { return Code128(S::Automatic, "1234567890"); }, Compare::Modules, 20,
             "1234567890", "", "CODE-128:1234567890"},
    PeerCase{"AutoMixed", [] { return Code128(S::Automatic, "ABC1234567890xyz"); }, Compare::None,
             0, "", "", "CODE-128:ABC1234567890xyz"},
    PeerCase{"AutoControl", [] { return Code128(S::Automatic, "USA\rHTML`\x7f"); }, Compare::None,
             0, "", "", "CODE-128:USA\rHTML`\x7f"},
    PeerCase{"AutoOddDigits", [] { return Code128(S::Automatic, "1234567"); }, Compare::None, 0, "",
             "", "CODE-128:1234567"},
    // FNC1 first makes a GS1-128 symbol: start A, FNC1, Code C, then the element string
    // (zint starts in set C, so only the reading is compared).
    PeerCase{"AutoFnc1", [] { return Code128(S::Automatic, "FNC10112345678901231"); },
             Compare::None, 0, "", "", "CODE-128:0112345678901231"},
    // Words that hold control-character names, and a backslash, are their letters.
    PeerCase{"AutoWords", [] { return Code128(S::Automatic, "CRATE HTML DELTA"); },
             Compare::Modules, 20, "CRATE HTML DELTA", "", "CODE-128:CRATE HTML DELTA"},
    PeerCase{"AutoBackslash", [] { return Code128(S::Automatic, "C:\\F1\\x"); },
             Compare::None, 0, "", "", "CODE-128:C:\\F1\\x"},
    // FNC2 and FNC3 taken in set A, FNC4 in set B, each after a code change: zbar reads the
    // text around them (it passes the function characters over).
    PeerCase{"AutoFnc2InSetA", [] { return Code128(S::Automatic, "abFNC2cd"); }, Compare::None, 0,
             "", "", "CODE-128:abcd"},
    PeerCase{"AutoFnc3InSetA", [] { return Code128(S::Automatic, "12FNC3AB"); }, Compare::None, 0,
             "", "", "CODE-128:12AB"},
    PeerCase{"AutoFnc4InSetB", [] { return Code128(S::Automatic, "\x01" "AFNC4B"); }, Compare::None,
             0, "", "", "CODE-128:\x01" "AB"}};

// zint's rows for the symbologies it shares with us; zbar's reading where it has a decoder
// (not for Code 11, Code 2 of 5, MSI/Plessey, Pharmacode and PostNet).
std::vector<PeerCase> ForZint(const std::vector<PeerCase>& cases)
{
    std::vector<PeerCase> chosen;
    for (const PeerCase& c : cases)
        if (c.compare != Compare::None)
            chosen.push_back(c);
    return chosen;
}

// Keeps the cases with an expected reading. The string_view compares the text itself, where
// comparing the bare pointers would not.
std::vector<PeerCase> ForZbar(const std::vector<PeerCase>& cases)
{
    std::vector<PeerCase> chosen;
    for (const PeerCase& c : cases)
        if (!std::string_view(c.zbarReads).empty())
            chosen.push_back(c);
    return chosen;
}

// GoogleTest puts this name at the end of the test's name, so it must be unique within its list
// and use only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<PeerCase>& info)
{
    return info.param.name;
}

// Each list is filtered separately for both peers. Of the sixteen Code 128 cases six go to zint
// and all go to zbarimg; of the thirteen linear ones all go to zint and six to zbarimg.
INSTANTIATE_TEST_SUITE_P(EanUpc, ZintPeer, ::testing::ValuesIn(ForZint(EAN_UPC)), CaseName);
INSTANTIATE_TEST_SUITE_P(Linear, ZintPeer, ::testing::ValuesIn(ForZint(LINEAR)), CaseName);
INSTANTIATE_TEST_SUITE_P(Code128, ZintPeer, ::testing::ValuesIn(ForZint(CODE128)), CaseName);
INSTANTIATE_TEST_SUITE_P(EanUpc, ZbarPeer, ::testing::ValuesIn(ForZbar(EAN_UPC)), CaseName);
INSTANTIATE_TEST_SUITE_P(Linear, ZbarPeer, ::testing::ValuesIn(ForZbar(LINEAR)), CaseName);
INSTANTIATE_TEST_SUITE_P(Code128, ZbarPeer, ::testing::ValuesIn(ForZbar(CODE128)), CaseName);

} // namespace
