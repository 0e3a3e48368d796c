// A record entry written back into the form in which the versions that gave a server's CR LF as
// "<br>" and a line feed merged it, from the value its data tag keeps: each pair's LF after the
// "<br>" that stands for its CR, a lone LF beside it kept, and no form where the tag's value is
// not the record's. The text a user typed into such a value shows each of those line ends once,
// a forced line break typed among them kept.
#include "KXSQLEarlierLineEnds.h"

#include <gtest/gtest.h>

namespace
{

TEST(KXSQLEarlierLineEnds, TheEntryIsWrittenInTheFormTheTagKeeps)
{
    const WideString header(u"Code\rName");
    const struct
    {
        const char* what;
        std::u16string entry, merged;
        std::optional<std::u16string> earlier;
    } cases[] = {
        {"one pair", u"Intro<br>More", u"Intro\r\nMore", u"Intro<br>\nMore"},
        {"a pair and a lone CR", u"a<br>b<br>c", u"a\r\nb\rc", u"a<br>\nb<br>c"},
        {"a pair before a lone LF (MySQL)", u"a<br>\nb", u"a\r\n\nb", u"a<br>\n\nb"},
        {"a pair before a lone LF (ODBC)", u"a<br><sr>b", u"a\r\n\nb", u"a<br>\n<sr>b"},
        {"a pair in a bold run", u"<b>a<br>b</b>", u"<b>a\r\nb</b>", u"<b>a<br>\nb</b>"},
        {"a value the record no longer holds", u"a<br>c", u"a\r\nb", std::nullopt},
        {"a line end more", u"a<br>b<br>c", u"a\r\nbc", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WideString record(u"K\r" + c.entry);
        EXPECT_EQ(EntryOfEarlierLineEnds(header, record, WideString(u"Name"), WideString(c.merged)),
                  c.earlier);
        EXPECT_EQ(OfEarlierLineEnds(WideString(c.merged), WideString(WithPairedLineEnds(c.merged))),
                  true);
    }
    EXPECT_EQ(WithPairedLineEnds(u"a<br>\nb<br><sr>c<br>d\r\ne"), u"a<br>b<br>c<br>d\re");
    EXPECT_FALSE(OfEarlierLineEnds(WideString(u"a\rb"), WideString(u"a\rb")));
}

// What the user left of "Co<CR LF>Street<CR LF>Town" (merged as two line ends each): the LF of
// each CR LF that still follows a CR, or typed with its CR, left out; a lone LF (a forced line
// break typed, or one whose CR the user deleted or typed text after) stays.
TEST(KXSQLEarlierLineEnds, TypedTextShowsEachPairedLineEndOnce)
{
    const std::u16string merged = u"Co\r\nStreet\r\nTown";
    const struct
    {
        const char* what;
        std::u16string edited, shown;
    } cases[] = {
        {"as merged", merged, u"Co\rStreet\rTown"},
        {"typed at the end", merged + u" more", u"Co\rStreet\rTown more"},
        {"a letter inside the last line", u"Co\r\nStreet\r\nToXwn", u"Co\rStreet\rToXwn"},
        {"typed at two places", u"CoX\r\nStreet\r\nTownY", u"CoX\rStreet\rTownY"},
        {"a forced line break before a pair", u"C\no\r\nStreet\r\nTown", u"C\no\rStreet\rTown"},
        {"a forced line break right before a pair", u"Co\n\r\nStreet\r\nTown",
         u"Co\n\rStreet\rTown"},
        {"a forced line break right after a pair", u"Co\r\n\nStreet\r\nTown",
         u"Co\r\nStreet\rTown"},
        {"Return and a forced line break typed", u"Co\r\nSt\r\nreet\r\nTown",
         u"Co\rSt\rreet\rTown"},
        {"Return and text typed before a pair", u"Co\rX\r\nStreet\r\nTown", u"Co\rX\rStreet\rTown"},
        {"typed between a pair's CR and LF", u"Co\rX\nStreet\r\nTown", u"Co\rX\nStreet\rTown"},
        {"a pair's CR deleted", u"Co\nStreet\r\nTown", u"Co\nStreet\rTown"},
        {"all deleted", u"", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithoutPairedLineFeeds(merged, c.edited), c.shown);
    }
}

} // namespace
