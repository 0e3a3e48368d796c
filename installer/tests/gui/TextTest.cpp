// Text replacement and the encodings of text files.
#include "gui/Text.h"

#include <gtest/gtest.h>

namespace
{

// Pins down text replacement and the conversion of file bytes to UTF-8 and back. Replacement is
// checked with literal inputs; each encoding case runs through detection, decoding and encoding in
// turn, and the last two tests cover characters and bytes that do not fit the encoding.
TEST(TextTest, ReplaceAllIgnoresCaseAndDoesNotOverlap)
{
    // The match at 0 uses up "aA"; the search goes on at 2, where a lone "a" is left.
    EXPECT_EQ(gui::ReplaceAll("aAa", "aa", "b"), "ba");
    EXPECT_EQ(gui::ReplaceAll("x ADOBE_software y", "Adobe_Software", "Host"), "x Host y");
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(gui::ReplaceAll("abc", "", "z"), "abc");
    // ReplaceAllB, unlike ReplaceAll, is case-sensitive.
    EXPECT_EQ(gui::ReplaceAllB("PATH_DELIMITER path_delimiter", "PATH_DELIMITER", "/"),
              "/ path_delimiter");
}

struct EncodingCase
{
    const char* name;
    // The whole file content, including a byte order mark if there is one; utf8 leaves the mark
    // out.
    std::string bytes;
    gui::TextEncoding encoding;
    std::string utf8;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(EncodingTest, DetectsDecodesAndEncodesBack)
{
    const EncodingCase& c = GetParam();
    EXPECT_EQ(gui::DetectEncoding(c.bytes), c.encoding);
    EXPECT_EQ(gui::DecodeToUtf8(c.bytes, c.encoding), c.utf8);
    // Encoding must put the byte order mark back, or the bytes would differ.
    EXPECT_EQ(gui::EncodeFromUtf8(c.utf8, c.encoding), c.bytes);
}

// The UTF-16 strings need explicit lengths because they contain zero bytes. The literal after the
// UTF-8 mark is split, since "caf" would otherwise be read as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Files, EncodingTest,
    ::testing::Values(EncodingCase{"Utf8Bom",
                                   "\xEF\xBB\xBF"
                                   "caf\xC3\xA9",
                                   gui::TextEncoding::Utf8Bom, "caf\xC3\xA9"},
                      EncodingCase{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", gui::TextEncoding::Utf8,
                                   "caf\xC3\xA9 \xE2\x82\xAC"},
                      EncodingCase{"Windows1252", "caf\xE9 \x80", gui::TextEncoding::Windows1252,
                                   "caf\xC3\xA9 \xE2\x82\xAC"},
                      EncodingCase{"Utf16LE",
                                   std::string("\xFF\xFE"
                                               "a\0\xAC\x20=\xD8\x00\xDE",
                                               10),
                                   gui::TextEncoding::Utf16LE, "a\xE2\x82\xAC\xF0\x9F\x98\x80"},
                      EncodingCase{"Utf16BE", std::string("\xFE\xFF\0a\x20\xAC", 6),
                                   gui::TextEncoding::Utf16BE, "a\xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, Windows1252WritesWhatItCannotHoldAsCharacterReference)
{
    // The arrow is U+2192, which is 8594 in decimal.
    EXPECT_EQ(gui::EncodeFromUtf8("\xE2\x86\x92", gui::TextEncoding::Windows1252), "&#8594;");
}

TEST(TextTest, MalformedUtf8IsReadAsWindows1252)
{
    // A lead byte without its continuation byte.
    EXPECT_EQ(gui::DetectEncoding("\xC3"), gui::TextEncoding::Windows1252);
    EXPECT_EQ(gui::DetectEncoding("\xED\xA0\x80"), gui::TextEncoding::Windows1252); // surrogate
    EXPECT_EQ(gui::DetectEncoding("\xC0\xAF"), gui::TextEncoding::Windows1252);     // overlong
}

} // namespace
