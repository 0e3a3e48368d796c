// Database values into answer text: the fast path for ASCII gives what the host's UTF-8
// decoder gives, value by value.
#include "KXCOValueText.h"

#include <gtest/gtest.h>

namespace
{
// withoutCR is the expected result of WriteWithoutCR and escaped that of AppendEscaped; what
// AppendDecoded must give is derived from escaped in the test.
const struct
{
    const char* what;
    // A std::string rather than a literal pointer, so that the row with the NUL can carry all five
    // of its bytes.
    std::string bytes;
    std::u16string withoutCR;
    std::u16string escaped;
} kValues[] = {
    {"ASCII", "Item 42", u"Item 42", u"Item 42"},
    {"empty", "", u"", u""},
    {"CR, LF and TAB", "a\rb\nc\td", u"ab\nc\td", u"a<br>b\nc<tb>d"},
    {"four-byte character", "Pen \xF0\x9F\x98\x80!", u"Pen \U0001F600!", u"Pen \U0001F600!"},
    {"two-byte character after ASCII", "caf\xC3\xA9\r", u"caf\u00E9", u"caf\u00E9<br>"},
    {"a NUL byte ends the value", std::string("ab\0cd", 5), u"ab", u"ab"},
    {"broken sequence", "x\xC3", u"x\uFFFD", u"x\uFFFD"},
    {"a CR inside a broken sequence keeps its halves apart", "\xC3\r\xA9", u"\uFFFD\uFFFD",
     u"\uFFFD<br>\uFFFD"},
};
} // namespace

TEST(ValueText, AsciiAndEverythingElse)
{
    for (const auto& v : kValues)
    {
        // UTF-16 never needs more units than UTF-8 has bytes: the four-byte character becomes two
        // units. The buffer is therefore large enough, and the check on end holds the writer to
        // that bound.
        std::u16string written(v.bytes.size() + 1, u'#');
        char16_t* end = KXCOValueText::WriteWithoutCR(written.data(), v.bytes);
        EXPECT_LE(std::size_t(end - written.data()), v.bytes.size()) << v.what;
        EXPECT_EQ(std::u16string(written.data(), end), v.withoutCR) << v.what;

        // The leading ">" shows that the text is appended and what stood there is kept.
        std::u16string escaped = u">";
        KXCOValueText::AppendEscaped(escaped, v.bytes);
        EXPECT_EQ(escaped, u">" + v.escaped) << v.what;
        std::u16string decoded;
        KXCOValueText::AppendDecoded(decoded, v.bytes);
        std::u16string expected = v.escaped;
        // Turns the markers back into their characters: "a<br>b\nc<tb>d" becomes "a\rb\nc\td".
        for (auto [marker, c] : {std::pair{std::u16string(u"<br>"), u'\r'}, {u"<tb>", u'\t'}})
            for (std::size_t at; (at = expected.find(marker)) != std::u16string::npos;)
                expected.replace(at, marker.size(), 1, c);
        EXPECT_EQ(decoded, expected) << v.what;
    }
}
