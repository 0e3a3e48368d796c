// What a refusal quotes of a value: short values whole, long ones cut with their length.
#include "TextExcerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TextExcerpt, LongValuesAreCutOnACharacterWithTheirLength)
{
    EXPECT_EQ(kx::Excerpt(""), "");
    EXPECT_EQ(kx::Excerpt(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(kx::Excerpt(std::string(10'000'000, 'x')),
              std::string(200, 'x') + "... (10000000 characters)");
    // Two-byte characters count once and are never split.
    std::string accents;
    for (int i = 0; i < 201; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(kx::Excerpt(accents), accents.substr(0, 400) + "... (201 characters)");
    EXPECT_EQ(kx::Excerpt("abc\xF0\x9F\x98\x80"
                          "def",
                          4),
              "abc\xF0\x9F\x98\x80... (7 characters)");
}

// A value written over lines is quoted on one line, each line end one return mark, counted as one
// character where the value is cut.
TEST(TextExcerpt, EachLineEndIsOneReturnMarkOnOneLine)
{
    const struct
    {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"-- note\rWHERE a", "-- note\u21b5WHERE a"},
        {"-- note\nWHERE a", "-- note\u21b5WHERE a"},
        {"-- note\r\nWHERE a", "-- note\u21b5WHERE a"},
        {"a\n\rb", "a\u21b5\u21b5b"},
        {"a\u2028b\u2029c", "a\u21b5b\u21b5c"},
        {"a\tb", "a\tb"},
        {"\r\n", "\u21b5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::OneLineExcerpt(c.value), c.quoted) << c.value;
    EXPECT_EQ(kx::OneLineExcerpt("ab\r\ncd", 3), "ab\u21b5... (5 characters)");
}

} // namespace
