/*
 * Tests the Code 128 encoder at three points: the symbol values it chooses, the finished module
 * string and the messages for data it refuses. Two tables feed parameterised tests, so a new case
 * is a new row. Values 103, 104 and 105 start sets A, B and C; a change to C, B or A is 99, 100 or
 * 101. The check value is the start value plus each later value times its position, modulo 103.
 * The last test covers the list lookup GetIndexInList.
 */
#include "KxBarsCheckSum.h"
#include "KxBarsCheckSumCore.h"

#include <gtest/gtest.h>

using namespace KxBars;

namespace
{

// `data` is a C string that ends at its first NUL, so a row cannot test a NUL character.
struct ValuesCase
{
    Code128Set set;
    const char* data;
    std::vector<int> values; // start and data values, without the check value
    int check;
};

// GoogleTest finds this overload through the argument's namespace and names a failing row by its
// data instead of dumping the struct's bytes.
void PrintTo(const ValuesCase& c, std::ostream* os)
{
    *os << '"' << c.data << '"';
}

class Code128Values : public ::testing::TestWithParam<ValuesCase>
{
};

TEST_P(Code128Values, ChoosesTheSymbolValuesAndCheck)
{
    const ValuesCase& c = GetParam();
    std::vector<int> values;
    // An empty message means that the data was accepted.
    EXPECT_EQ(BuildCode128Values(c.set, c.data, values), "");
    EXPECT_EQ(values, c.values);
    // For "Hi" in set B: 104 + 1 * 40 + 2 * 73 = 290, and 290 - 2 * 103 = 84.
    EXPECT_EQ(Code128CheckValue(values), c.check);
}

using S = Code128Set;
// Printable characters have their ASCII code less 32 as value ("A" 65 gives 33), control
// characters in set A their code plus 64 (CR 13 gives 77). Automatic "1234567" starts in C with
// 12, 34, 56; the odd 7 needs another set, so 101 changes to A and 23 follows. "12ab" changes with
// 100 instead, as lower case exists only in B. The literal "\x01" "AFNC4" is split because the hex
// escape would otherwise swallow the A and F.
INSTANTIATE_TEST_SUITE_P(
    KxBarsCode128, Code128Values,
    ::testing::Values(
        ValuesCase{S::B, "Hi", {104, 40, 73}, 84}, ValuesCase{S::A, "HI", {103, 40, 41}, 19},
        ValuesCase{S::A, "\x1b", {103, 91}, 91}, // a real control byte in set A
        ValuesCase{S::B, "\x7f", {104, 95}, 96}, ValuesCase{S::B, "aFNC4b", {104, 65, 100, 66}, 52},
        ValuesCase{S::A, "FNC1A", {103, 102, 33}, 65}, ValuesCase{S::A, "FNC4A", {103, 101, 33}, 64},
        ValuesCase{S::B, "FNC2FNC3", {104, 97, 96}, 84},
        ValuesCase{S::C, "FNC10123", {105, 102, 1, 23}, 72},
        // The "0" that pairs an odd count of digits goes before the first digit.
        ValuesCase{S::C, "FNC1123", {105, 102, 1, 23}, 72}, ValuesCase{S::C, "123", {105, 1, 23}, 49},
        ValuesCase{S::C, "", {105}, 2}, ValuesCase{S::B, "", {104}, 1},
        ValuesCase{S::A, "", {103}, 0},
        ValuesCase{S::Automatic, "1234567", {105, 12, 34, 56, 101, 23}, 48},
        ValuesCase{S::Automatic, "A12B", {104, 33, 99, 12, 100, 34}, 14},
        ValuesCase{S::Automatic, "12ab", {105, 12, 100, 65, 66}, 55},
        ValuesCase{S::Automatic, "1a", {104, 17, 65}, 45}, ValuesCase{S::Automatic, "", {104}, 1},
        // Words that hold control-character names are data.
        ValuesCase{S::Automatic, "CRATE", {104, 35, 50, 33, 52, 37}, 10},
        ValuesCase{S::Automatic, "USA", {104, 53, 51, 33}, 49},
        ValuesCase{S::Automatic, "HTML", {104, 40, 52, 45, 44}, 44},
        ValuesCase{S::Automatic, "DELTA", {104, 36, 37, 44, 52, 33}, 101},
        ValuesCase{S::Automatic, "FNC", {104, 38, 46, 35}, 30},
        ValuesCase{S::Automatic, "FNC5", {104, 38, 46, 35, 21}, 11},
        // Control characters come only from control bytes: CR switches to set A.
        ValuesCase{S::Automatic, "A\rB", {104, 33, 101, 77, 34}, 88},
        ValuesCase{S::Automatic, "\t", {103, 73}, 73},
        // DEL and the grave accent belong to set B.
        ValuesCase{S::Automatic, "A\x7f", {104, 33, 95}, 18},
        ValuesCase{S::Automatic, "`", {104, 64}, 65},
        ValuesCase{S::Automatic, "\r`", {103, 77, 100, 64}, 57},
        // Function characters by their four-character names; FNC1 is taken in set A (START A
        // or Code A before it) and set A stays current after it.
        ValuesCase{S::Automatic, "FNC10123", {103, 102, 99, 1, 23}, 86},
        ValuesCase{S::Automatic, "FNC1AB", {103, 102, 33, 34}, 64},
        ValuesCase{S::Automatic, "AB FNC1CD", {104, 33, 34, 0, 101, 102, 35, 36}, 36},
        ValuesCase{S::Automatic, "12FNC134", {105, 12, 101, 102, 99, 34}, 58},
        ValuesCase{S::Automatic, "aFNC4", {104, 65, 100}, 60},
        // FNC2 and FNC3 are taken in set A, FNC4 in set B (its value 100 in B comes before 101
        // in A), each with START or a code change before it.
        ValuesCase{S::Automatic, "FNC2AB", {103, 97, 33, 34}, 59},
        ValuesCase{S::Automatic, "abFNC2", {104, 65, 66, 101, 97}, 65},
        ValuesCase{S::Automatic, "abFNC3", {104, 65, 66, 101, 96}, 61},
        ValuesCase{S::Automatic, "12FNC2", {105, 12, 101, 97}, 95},
        ValuesCase{S::Automatic, "12FNC3", {105, 12, 101, 96}, 92},
        ValuesCase{S::Automatic, "\x01" "AFNC4", {103, 65, 33, 100, 100}, 7},
        // A backslash is a backslash.
        ValuesCase{S::Automatic, "\\", {104, 60}, 61},
        ValuesCase{S::Automatic, "\\F1", {104, 60, 38, 17}, 85},
        ValuesCase{S::B, "a\\b", {104, 65, 60, 66}, 75}));

TEST(KxBarsCode128, ModuleStringIsStartDataCheckAndStop)
{
    std::string checkText;
    std::string modules;
    EXPECT_EQ(EncodeCode128(Code128Set::B, "Hi", checkText, modules), "");
    EXPECT_EQ(checkText, "84");
    // One line per symbol character: START B, "H", "i", the check value 84 and the stop pattern.
    EXPECT_EQ(modules, "11010010000"
                       "11000101000"
                       "10000110100"
                       "10011110100"
                       "1100011101011");
    // Start, two data characters and check take 11 modules each, the stop pattern 13: 57 in all.
    EXPECT_EQ(modules.size(), 4u * 11 + 13);
}

// Capital letters have the same values in A and B, but the start values 103 and 104 differ by one
// and enter the sum, so the checks are 19 and 20.
TEST(KxBarsCode128, FixedSetsAAndBDifferOnlyInStartAndCheck)
{
    std::string checkA, checkB, modulesA, modulesB;
    EncodeCode128(Code128Set::A, "HI", checkA, modulesA);
    EncodeCode128(Code128Set::B, "HI", checkB, modulesB);
    // Skips the 11 modules of the start character and compares the 22 of "H" and "I".
    EXPECT_EQ(modulesA.substr(11, 22), modulesB.substr(11, 22));
    EXPECT_NE(modulesA.substr(0, 11), modulesB.substr(0, 11));
    EXPECT_NE(checkA, checkB);
}

// `message` is the whole text expected, so a change in the encoder's wording has to be made here
// too.
struct RefusalCase
{
    Code128Set set;
    const char* data;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << '"' << c.data << '"';
}

class Code128Refusals : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(Code128Refusals, RefuseWhatTheSetCannotCarry)
{
    const RefusalCase& c = GetParam();
    // Both outputs begin with old text, so the test shows that a refusal empties them rather than
    // leaving them alone.
    std::string checkText = "old";
    std::string modules = "old";
    EXPECT_EQ(EncodeCode128(c.set, c.data, checkText, modules), c.message);
    EXPECT_EQ(modules, "");
    EXPECT_EQ(checkText, "");
}

// Positions count from 1, and a function character is reported where its name begins. In "1FNC12"
// the two digits make an even count, so no "0" is put in front and FNC1 would split a pair:
// refused at position 2. The two bytes of the accented letter in the "caf" row give one message,
// at the first of them.
INSTANTIATE_TEST_SUITE_P(
    KxBarsCode128, Code128Refusals,
    ::testing::Values(
        RefusalCase{S::A, "Hi",
                    "cannot encode \"i\" at position 2; set A takes upper-case text and control "
                    "characters."},
        RefusalCase{S::A, "`",
                    "cannot encode \"`\" at position 1; set A takes upper-case text and control "
                    "characters."},
        RefusalCase{S::B, "A\tB",
                    "cannot encode the control character 0x09 at position 2; set B takes no "
                    "control characters but DEL."},
        RefusalCase{S::C, "1A",
                    "cannot encode \"A\" at position 2; set C takes the digits 0 to 9 only."},
        RefusalCase{S::C, "\\F112",
                    "cannot encode \"\\\" at position 1; set C takes the digits 0 to 9 only."},
        RefusalCase{S::C, "1FNC12",
                    "cannot encode \"FNC1\" at position 2; set C takes digit pairs and FNC1 "
                    "between them only."},
        RefusalCase{S::C, "FNC212",
                    "cannot encode \"FNC2\" at position 1; set C takes digit pairs and FNC1 "
                    "between them only."},
        RefusalCase{S::Automatic, "caf\xc3\xa9",
                    "cannot encode a character outside ASCII at position 4; Code 128 takes ASCII "
                    "characters only."},
        RefusalCase{S::B, "\xff",
                    "cannot encode a character outside ASCII at position 1; Code 128 takes ASCII "
                    "characters only."}));

// Entries are separated by line ends and counted from 0: FNC1 stands at 3 and again at 4, and the
// first is reported.
TEST(KxBarsCode128, GetIndexInListFindsTheFirstEqualEntryOnly)
{
    const PMString table("FNC3\nFNC2\nSHIFT\nFNC1\nFNC1");
    int32 index = 0;
    GetIndexInList(index, "FNC1", table);
    EXPECT_EQ(index, 3);
    // 7 lies outside the five entries, so its survival proves that a failed search does not write
    // to `index`. A caller has to set it beforehand to recognise a miss.
    index = 7;
    GetIndexInList(index, "fnc1", table); // case counts: unchanged
    EXPECT_EQ(index, 7);
    GetIndexInList(index, "FNC", table); // a whole entry only
    EXPECT_EQ(index, 7);
}

} // namespace
