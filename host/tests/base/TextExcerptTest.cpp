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

} // namespace
