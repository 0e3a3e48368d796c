/*
 * Pins down which data the input check accepts for a symbology and the exact sentence it returns
 * when it refuses. Each row holds a symbology, its data, the two add-on switches and the expected
 * message, and one parameterised test passes the row to the check and compares the whole text. An
 * empty message stands for acceptance. Rows share no state, so they can be added or reordered
 * freely, but a change to the wording of a refusal has to be made here as well.
 */
#include "KxBarsCheckSumCore.h"

#include <gtest/gtest.h>

using namespace KxBars;

namespace
{

// The pointers refer to string literals, which live as long as the program, so rows can be copied
// freely. The data is read as a C string and therefore ends at the first NUL.
struct InputCase
{
    const char* symbology;
    const char* data;
    // Asks for add-on digits behind the main ones. A symbology without add-ons ignores the switch.
    bool addOn;
    // Chooses two add-on digits instead of five; the rows set it only together with the switch
    // above.
    bool addOn2;
    const char* message; // "" when the data is accepted
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a row in its output.
// Without it the row would appear as raw bytes.
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.symbology << " \"" << c.data << '"';
}

class InputChecks : public ::testing::TestWithParam<InputCase>
{
};

// Runs once for each row of both lists below; which list a row stands in has no effect on the
// comparison.
TEST_P(InputChecks, AcceptOrExplain)
{
    const InputCase& c = GetParam();
    EXPECT_EQ(CheckBarCodeInput(c.symbology, c.data, c.addOn, c.addOn2), c.message)
        << c.symbology << " \"" << c.data << "\"";
}

// The add-on rows show where the main digits end: 40063813339312 is 12 + 2 digits and
// 45012345678952495 is 12 + 5, with no check digit typed between them. One row expects a refusal:
// without its dashes 0-306-40615 has nine digits, which leaves none for the add-on. Pharmacode is
// tried at its upper limit, 131070. The Code 128 row mixes a tab, which only set A has, with lower
// case, which only set B has, so the automatic choice must change sets. Set C takes an odd number
// of digits.
INSTANTIATE_TEST_SUITE_P(
    Accepted, InputChecks,
    ::testing::Values(
        InputCase{"EAN-13", "400638133393", false, false, ""},
        InputCase{"EAN-13", "4006381333931", false, false, ""}, // typed check digit, recomputed
        InputCase{"EAN-13", "40063813339312", true, true, ""},
        InputCase{"JAN-13", "45012345678952495", true, false, ""},
        InputCase{"UPC-A", "03600029145", false, false, ""},
        InputCase{"UPC-E", "123456", false, false, ""},
        InputCase{"EAN-8", "9638507", true, false, ""}, // EAN-8 takes no add-on: ignored
        InputCase{"Bookland", "030640615", false, false, ""},
        InputCase{"ISBN", "0-306-40615-2", false, false, ""},
        InputCase{"ISBN", "0-306-40615", true, true,
                  "ISBN: the 2-digit add-on is missing or "
                  "incomplete: give 9 digits followed by 2 "
                  "add-on digits."},
        InputCase{"ISBN-13", "978-0-306-40615-7", false, false, ""},
        InputCase{"ISSN", "0317-8471/00", false, false, ""},
        InputCase{"Code 39", "CODE-39 $/+%.", false, false, ""},
        InputCase{"CodaBar", "A40156B", false, false, ""},
        InputCase{"Code 11", "123-45", false, false, ""},
        InputCase{"Code 25", "12345", false, false, ""},
        InputCase{"Code 25 Interleaved", "12345", false, false, ""},
        InputCase{"MSI/Plessey", "1234", false, false, ""},
        InputCase{"Pharmacode", "131070", false, false, ""},
        InputCase{"PostNet", "12345", false, false, ""},
        InputCase{"PostNet", "12345678901", false, false, ""},
        InputCase{"Code 128", "CRATE\tusa\x7f", false, false, ""},
        InputCase{"Code 128 C", "12345", false, false, ""}));

// Positions count from 1 in the text as typed, separators included: the X of 0317-84X is at 8
// although it follows six digits. A wrong character is reported before a wrong count, as that same
// row shows, and before a missing CodaBar start letter. With a two-digit add-on, 1234567890121 is
// refused because only one digit follows the first twelve. The two bytes of a non-ASCII character
// count as one position. The 23-digit Pharmacode must get the range message although it fits no
// 64-bit integer. Names must match exactly, in case and trailing space.
INSTANTIATE_TEST_SUITE_P(
    Refused, InputChecks,
    ::testing::Values(
        InputCase{"EAN-13", "", false, false, "EAN-13: there is no data to encode."},
        InputCase{"EAN-13", "12345678901", false, false,
                  "EAN-13: needs 12 digits, but only 11 are given."},
        InputCase{"EAN-13", "1234567890A2", false, false,
                  "EAN-13: only the digits 0 to 9 can be encoded, not \"A\" at position 11."},
        InputCase{"EAN-13", "123456789012", true, false,
                  "EAN-13: the 5-digit add-on is missing or incomplete: give 12 digits followed "
                  "by 5 add-on digits."},
        InputCase{"EAN-13", "1234567890121", true, true,
                  "EAN-13: the 2-digit add-on is missing or incomplete: give 12 digits followed "
                  "by 2 add-on digits."},
        InputCase{"UPC-A", "0360002914x52", true, true,
                  "UPC-A: only the digits 0 to 9 can be encoded, not \"x\" at position 11."},
        InputCase{"UPC-A", "03600029145 12", true, true,
                  "UPC-A: only the digits 0 to 9 can be encoded, not \" \" at position 12."},
        InputCase{"UPC-E", "12345", false, false, "UPC-E: needs 6 digits, but only 5 are given."},
        InputCase{"EAN-8", "96385O7", false, false,
                  "EAN-8: only the digits 0 to 9 can be encoded, not \"O\" at position 6."},
        // Dashes count for nothing: nine characters but seven digits.
        InputCase{"ISBN", "0-306-406", false, false, "ISBN: needs 9 digits, but only 7 are given."},
        InputCase{"ISBN-13", "978-0-306-4061", false, false,
                  "ISBN-13: needs 12 digits, but only 11 are given."},
        InputCase{"ISSN", "0317-84X", false, false,
                  "ISSN: only the digits 0 to 9 can be encoded, not \"X\" at position 8."},
        InputCase{"Code 39", "Code", false, false,
                  "Code 39: cannot encode \"o\" at position 2; it takes 0-9, upper-case A-Z, "
                  "space and - . $ / + %."},
        InputCase{"Code 39", "*ABC*", false, false,
                  "Code 39: cannot encode \"*\" at position 1; it takes 0-9, upper-case A-Z, "
                  "space and - . $ / + %."},
        InputCase{"CodaBar", "40156", false, false,
                  "CodaBar: the data must begin and end with a start/stop letter A, B, C or D."},
        InputCase{"CodaBar", "a40156b", false, false,
                  "CodaBar: cannot encode \"a\" at position 1; it takes 0-9, - $ : / . + and "
                  "the start/stop letters A-D."},
        InputCase{"CodaBar", "A40B56B", false, false,
                  "CodaBar: the start/stop letters A-D may stand only at the ends, not \"B\" at "
                  "position 4."},
        InputCase{"Code 11", "12.5", false, false,
                  "Code 11: cannot encode \".\" at position 3; it takes the digits 0 to 9 and "
                  "\"-\"."},
        InputCase{"Code 25", "12 34", false, false,
                  "Code 25: cannot encode \" \" at position 3; it takes the digits 0 to 9."},
        InputCase{"Code 25 Interleaved", "A1", false, false,
                  "Code 25 Interleaved: cannot encode \"A\" at position 1; it takes the digits 0 "
                  "to 9."},
        InputCase{"MSI/Plessey", "12\xc3\xa9", false, false,
                  "MSI/Plessey: cannot encode a character outside ASCII at position 3; it takes "
                  "the digits 0 to 9."},
        InputCase{"Pharmacode", "2", false, false,
                  "Pharmacode: the value must lie between 3 and 131070."},
        InputCase{"Pharmacode", "99999999999999999999999", false, false,
                  "Pharmacode: the value must lie between 3 and 131070."},
        InputCase{"PostNet", "1234", false, false,
                  "PostNet: takes 5, 9 or 11 digits (ZIP, ZIP+4 or delivery point), not 4."},
        InputCase{"PostNet", "1234-5678", false, false,
                  "PostNet: cannot encode \"-\" at position 5; it takes the digits 0 to 9."},
        InputCase{"Code 128 A", "Hi", false, false,
                  "Code 128 A: cannot encode \"i\" at position 2; set A takes upper-case text and "
                  "control "
                  "characters."},
        InputCase{
            "Code 128 C", "12-34", false, false,
            "Code 128 C: cannot encode \"-\" at position 3; set C takes the digits 0 to 9 only."},
        InputCase{"Code 128", "", false, false, "Code 128: there is no data to encode."},
        InputCase{"JAN-8", "490123", false, false, "JAN-8: needs 7 digits, but only 6 are given."},
        InputCase{"JAN-13", "45-0123456789", false, false,
                  "JAN-13: only the digits 0 to 9 can be encoded, not \"-\" at position 3."},
        InputCase{"Bookland", "0-306-40615", false, false,
                  "Bookland: only the digits 0 to 9 can be encoded, not \"-\" at position 2."},
        InputCase{"Code 128 B", "AB\x1b", false, false,
                  "Code 128 B: cannot encode the control character 0x1B at position 3; set B takes "
                  "no control characters but DEL."},
        InputCase{"code 39", "ABC", false, false,
                  "\"code 39\" is not a barcode type that can be drawn."},
        InputCase{"EAN-13 ", "123456789012", false, false,
                  "\"EAN-13 \" is not a barcode type that can be drawn."}));

} // namespace
