// The entry points for host strings: what the construction calls.
#include "KxBarsCheckSum.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

namespace
{

TEST(KxBarsCheckSumHost, FixedSetsReplaceTheModulesAutomaticAppends)
{
    // Both strings start filled so that the test can tell replacing from appending. The check is
    // 84 because 104 + 1 x 40 + 2 x 73 = 290, and 290 - 2 x 103 = 84.
    PMString check = "old";
    PMString modules = "xx";
    HandleCode128_B("Hi", check, modules);
    EXPECT_EQ(check, PMString("84"));
    EXPECT_EQ(modules, PMString("11010010000"
                                "11000101000"
                                "10000110100"
                                "10011110100"
                                "1100011101011"));

    // The automatic set appends instead, so a caller that wants only the symbol must pass an empty
    // string.
    PMString appended = "xx";
    HandleCode128("Hi", check, appended);
    EXPECT_EQ(appended, PMString("xx") + modules);
}

TEST(KxBarsCheckSumHost, EveryFixedSetGivesItsStartAndCheck)
{
    PMString check;
    PMString modules;
    // An odd count in set C is filled up with a leading zero: 105 + 1 x 01 + 2 x 23 = 152, which
    // leaves 49.
    HandleCode128_C("123", check, modules);
    EXPECT_EQ(check, PMString("49"));
    HandleCode128_A("HI", check, modules);
    EXPECT_EQ(check, PMString("19"));
    PMString automatic;
    // Start C, 12, 34, 56, the switch to set A (101), then "7" (23): 105 + 12 + 68 + 168 + 404 +
    // 115 = 872, which leaves 48. With the check that makes seven symbols of 11 modules, then the
    // 13-module stop.
    HandleCode128("1234567", check, automatic);
    EXPECT_EQ(check, PMString("48"));
    EXPECT_EQ(automatic.CharCount(), 11 * 7 + 13);
}

TEST(KxBarsCheckSumHost, RefusedDataLeavesNoCheckAndNoModules)
{
    PMString check = "old";
    PMString modules = "old";
    HandleCode128_A("Hi", check, modules);
    EXPECT_EQ(check, PMString());
    EXPECT_EQ(modules, PMString());

    PMString automatic = "kept";
    // The automatic set refuses by leaving the module string as it was, whereas the fixed set
    // above empties it.
    HandleCode128(PMString(std::u16string(u"caf\u00e9")), check, automatic);
    EXPECT_EQ(automatic, PMString("kept"));
    EXPECT_EQ(check, PMString());
}

TEST(KxBarsCheckSumHost, NulIsAControlCharacterOfSetA)
{
    PMString check;
    PMString modules;
    // The explicit length is needed, because a plain literal would end at the NUL.
    HandleCode128_A(PMString(std::u16string(u"A\0B", 3)), check, modules);
    // 103, 33, 64 (NUL), 34: 103 + 33 + 128 + 102 = 366 = 3 x 103 + 57
    EXPECT_EQ(check, PMString("57"));
}

TEST(KxBarsCheckSumHost, ValueListsGiveCheckAndBars)
{
    int32 check = -1;
    // The trailing comma adds no entry, and the letter after the dash does not affect the sum.
    CreateCode128CheckDigits(check, "104-B,40-B,73-B,");
    EXPECT_EQ(check, 84);
    CreateCode128CheckDigits(check, "104-A,40-B,73-B");
    EXPECT_EQ(check, 84);

    PMString modules = "1";
    CreateCode128Bars(modules, "104-B,40-B,73-B,84");
    EXPECT_EQ(modules, PMString("1"
                                "11010010000"
                                "11000101000"
                                "10000110100"
                                "10011110100"
                                "1100011101011"));
    // Entries that are no symbol value are left out instead of read past the table.
    PMString stopOnly;
    CreateCode128Bars(stopOnly, "106-B,999,x-B,-5");
    EXPECT_EQ(stopOnly, PMString("1100011101011"));
}

TEST(KxBarsCheckSumHost, InputCheckCountsCharactersNotBytes)
{
    EXPECT_EQ(CheckBarCodeInput("Code 39", PMString(std::u16string(u"A\u00c4B")), false, false),
              PMString("Code 39: cannot encode a character outside ASCII at position 2; it takes "
                       "0-9, upper-case A-Z, space and - . $ / + %."));
    EXPECT_EQ(CheckBarCodeInput("EAN-13", "4006381333931", false, false), PMString());
}

} // namespace
