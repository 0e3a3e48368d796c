// A record entry written back into the form in which the versions that gave a server's CR LF as
// "<br>" and a line feed merged it, from the value its data tag keeps: each pair's LF after the
// "<br>" that stands for its CR, a lone LF beside it kept, and no form where the tag's value is
// not the record's.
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

} // namespace
