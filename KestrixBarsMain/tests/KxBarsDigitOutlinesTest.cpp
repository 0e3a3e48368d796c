// The places of a kind of digit frame: outlines of "dd...d" taken apart place by place and put
// together for any digits, and what is refused (so that such frames are composed every time).
#include "KxBarsDigitOutlines.h"

#include <gtest/gtest.h>

namespace
{

using KxBars::DigitPlaces;
using KxBars::Outline;

// A glyph of the digit: a square whose size tells the digit, and, for even digits, a hole.
Outline DigitGlyph(char digit, PMPoint at)
{
    const PMReal size = 1 + (digit - '0') * 0.1;
    Outline glyph = {{at, at + PMPoint(size, 0), at + PMPoint(size, size), at + PMPoint(0, size)}};
    if ((digit - '0') % 2 == 0)
        glyph.push_back({at + PMPoint(0.2, 0.2), at + PMPoint(0.2, 0.4), at + PMPoint(0.4, 0.3)});
    return glyph;
}

// A frame of `text` set with `advance` points per digit from x = 2.
Outline DigitFrame(const std::string& text, PMReal advance)
{
    Outline outline;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Outline glyph = DigitGlyph(text[i], PMPoint(2 + PMReal(i) * advance, 7));
        outline.insert(outline.end(), glyph.begin(), glyph.end());
    }
    return outline;
}

TEST(KxBarsDigitOutlinesTest, PlacesOfRepeatedDigitsPutTogetherAnyDigits)
{
    DigitPlaces places(6);
    for (char digit = '0'; digit <= '9'; ++digit)
        ASSERT_TRUE(places.Take(digit, DigitFrame(std::string(6, digit), 5.5))) << digit;
    for (const std::string digits : {"006381", "333931", "999999", "123450"})
    {
        SCOPED_TRACE(digits);
        EXPECT_TRUE(KxBars::SameOutline(places.Assemble(digits), DigitFrame(digits, 5.5)));
    }
    // A digit not taken gives nothing.
    DigitPlaces few(2);
    ASSERT_TRUE(few.Take('1', DigitFrame("11", 3)));
    EXPECT_TRUE(few.Has('1'));
    EXPECT_FALSE(few.Has('2'));
    EXPECT_TRUE(few.Assemble("12").empty());
}

TEST(KxBarsDigitOutlinesTest, OutlinesThatAreNoRepeatedDigitAreRefused)
{
    Outline moved = DigitFrame("000", 4);
    moved[2][1] += PMPoint(0.5, 0); // the second place's outline differs from the first's
    Outline shortOne = DigitFrame("000", 4);
    shortOne.pop_back(); // the third place's hole is missing (overset, say)
    const struct
    {
        const char* what;
        char digit;
        Outline outline;
    } cases[] = {
        {"places differ", '0', moved},
        {"polygons not a multiple of the places", '0', shortOne},
        {"no outline", '0', {}},
        {"no digit", 'x', DigitFrame("000", 4)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DigitPlaces places(3);
        EXPECT_FALSE(places.Take(c.digit, c.outline));
        EXPECT_FALSE(places.Has('0'));
    }
}

TEST(KxBarsDigitOutlinesTest, DigitsOfAnotherWidthAreRefused)
{
    // A font whose digits differ in width: "1" sets narrower, so no place of "1" lies where the
    // same place of "0" does, and mixed digits could not be put together.
    DigitPlaces places(4);
    ASSERT_TRUE(places.Take('0', DigitFrame("0000", 6)));
    EXPECT_FALSE(places.Take('1', DigitFrame("1111", 4)));
    EXPECT_FALSE(places.Has('1'));
    // One digit alone has no steps: each digit's own frame is exact.
    DigitPlaces single(1);
    EXPECT_TRUE(single.Take('0', DigitFrame("0", 6)));
    EXPECT_TRUE(single.Take('1', DigitFrame("1", 4)));
}

TEST(KxBarsDigitOutlinesTest, OutlinesAreTheSameWithinAHundredthOfAPoint)
{
    const Outline a = DigitFrame("42", 5);
    Outline near = a, far = a, fewer = a;
    near[0][0] += PMPoint(0.009, -0.009);
    far[0][0] += PMPoint(0, 0.02);
    fewer[1].pop_back();
    EXPECT_TRUE(KxBars::SameOutline(a, near));
    EXPECT_FALSE(KxBars::SameOutline(a, far));
    EXPECT_FALSE(KxBars::SameOutline(a, fewer));
    EXPECT_FALSE(KxBars::SameOutline(a, DigitFrame("4", 5)));
}

} // namespace
