/*
 * Checks the text form of the barcode settings: nine fields, each ended by a semicolon, with the
 * digits of the barcode optionally following as a tenth. The tests build such strings from a
 * settings object, read them back, and take the digits out again. Fields are found by their
 * position alone, so writer and reader must agree on the order, and a string that stops early
 * leaves the remaining fields at empty, false or zero.
 */
#include "KxBarsMainSettings.h"
#include "PMStringPrinter.h"

#include <gtest/gtest.h>

namespace
{

TEST(KxBarsMainSettings, WritesNineFieldsEachEndedBySemicolon)
{
    KxBarsSettings options;
    options.symbology = "EAN-13";
    options.fontName = "Arial";
    options.fontStyleName = "Normal";
    options.placeText = true;
    options.barReductionInProcens = 100;
    EXPECT_EQ(BuildBarSettingsString(options),
              PMString("EAN-13;Arial;Normal;kTrue;kFalse;kFalse;kFalse;kFalse;100;"));

    // An empty style name is written as "Normal", so it does not come back empty when read.
    options.symbology = "Code 128 B";
    options.fontStyleName = "";
    options.placeText = false;
    options.placeTextLeft = options.placeTextRight = options.addOn = options.addOn2 = true;
    options.barReductionInProcens = 90;
    EXPECT_EQ(BuildBarSettingsString(options),
              PMString("Code 128 B;Arial;Normal;kFalse;kTrue;kTrue;kTrue;kTrue;90;"));
}

// The flags are set unevenly, false, false, true, true, false in field order, so a reader that is
// off by one field is noticed.
TEST(KxBarsMainSettings, ReadsBackWhatItWrites)
{
    KxBarsSettings options;
    options.symbology = "ISBN-13";
    options.fontName = "DejaVu Sans";
    options.fontStyleName = "Bold Oblique";
    options.placeTextRight = options.addOn = true;
    options.barReductionInProcens = 85;
    const KxBarsSettings read = ReadBarSettingsString(BuildBarSettingsString(options));
    EXPECT_EQ(read.symbology, options.symbology);
    EXPECT_EQ(read.fontName, options.fontName);
    EXPECT_EQ(read.fontStyleName, options.fontStyleName);
    EXPECT_FALSE(read.placeText);
    EXPECT_FALSE(read.placeTextLeft);
    EXPECT_TRUE(read.placeTextRight);
    EXPECT_TRUE(read.addOn);
    EXPECT_FALSE(read.addOn2);
    EXPECT_EQ(read.barReductionInProcens, 85);
}

TEST(KxBarsMainSettings, OnlyTheSymbologyGiven)
{
    const KxBarsSettings read = ReadBarSettingsString("Code 39");
    EXPECT_EQ(read.symbology, PMString("Code 39"));
    EXPECT_EQ(read.fontName, PMString());
    EXPECT_EQ(read.fontStyleName, PMString());
    EXPECT_FALSE(read.placeText || read.placeTextLeft || read.placeTextRight || read.addOn ||
                 read.addOn2);
    EXPECT_EQ(read.barReductionInProcens, 0);
}

// Neither case nor blanks are forgiven, and no other spelling of true counts. The last check
// proves that field four is read at all; a reader that always gave false would pass the loop.
TEST(KxBarsMainSettings, OnlyExactlyKTrueIsTrue)
{
    for (const char* flag : {"ktrue", "kTrue ", "true", "1", "KTRUE", ""})
    {
        const PMString settings = PMString("EAN-13;A;Normal;") + PMString(flag) + PMString(";");
        EXPECT_FALSE(ReadBarSettingsString(settings).placeText) << flag;
    }
    EXPECT_TRUE(ReadBarSettingsString("EAN-13;A;Normal;kTrue;").placeText);
}

// The digits keep their hyphens and add-on, and no semicolon closes them. The settings reader
// takes the same longer string and ignores what follows field nine.
TEST(KxBarsMainSettings, DataStringIsSettingsThenDigitsAsReceived)
{
    const PMString settings = "ISBN-13;Arial;Normal;kTrue;kFalse;kFalse;kTrue;kFalse;100;";
    const PMString data = BuildBarDataString(settings, "978-0-306-40615-52495");
    EXPECT_EQ(data, PMString("ISBN-13;Arial;Normal;kTrue;kFalse;kFalse;kTrue;kFalse;100;"
                             "978-0-306-40615-52495"));
    EXPECT_EQ(GetBarDataDigits(data), PMString("978-0-306-40615-52495"));
    EXPECT_EQ(ReadBarSettingsString(data).symbology, PMString("ISBN-13"));
    EXPECT_TRUE(ReadBarSettingsString(data).addOn);
}

// The digits are not escaped, so of "AB;CD" only "AB" is returned. Data with fewer than ten fields
// gives an empty string.
TEST(KxBarsMainSettings, SemicolonInTheDigitsEndsFieldTen)
{
    const PMString data =
        BuildBarDataString("Code 128;A;Normal;kTrue;kFalse;kFalse;kFalse;kFalse;100;", "AB;CD");
    EXPECT_EQ(GetBarDataDigits(data), PMString("AB"));
    EXPECT_EQ(GetBarDataDigits(""), PMString());
    EXPECT_EQ(GetBarDataDigits("EAN-13;Arial;Normal;kTrue;"), PMString());
}

} // namespace
