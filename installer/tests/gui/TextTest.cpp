// Text replacement and the encodings of text files.
#include "gui/Text.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextTest, ReplaceAllIgnoresCaseAndDoesNotOverlap)
{
    EXPECT_EQ(gui::ReplaceAll("aAa", "aa", "b"), "ba");
    EXPECT_EQ(gui::ReplaceAll("x ADOBE_software y", "Adobe_Software", "Host"), "x Host y");
    EXPECT_EQ(gui::ReplaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(gui::ReplaceAllB("PATH_DELIMITER path_delimiter", "PATH_DELIMITER", "/"),
              "/ path_delimiter");
}

TEST(TextTest, Windows1252WritesWhatItCannotHoldAsCharacterReference)
{
    EXPECT_EQ(gui::EncodeFromUtf8("\xE2\x86\x92", gui::TextEncoding::Windows1252), "&#8594;");
}

TEST(TextTest, MalformedUtf8IsReadAsWindows1252)
{
    EXPECT_EQ(gui::DetectEncoding("\xC3"), gui::TextEncoding::Windows1252);
    EXPECT_EQ(gui::DetectEncoding("\xED\xA0\x80"), gui::TextEncoding::Windows1252); // surrogate
    EXPECT_EQ(gui::DetectEncoding("\xC0\xAF"), gui::TextEncoding::Windows1252);     // overlong
}

} // namespace
