// An edit made in the record text's form put back onto a MySQL or ODBC value as the row holds it:
// what the edit keeps stays byte for byte (raw line ends and TABs, "<br>" held as text), the
// typed part takes the value's own form of a line break.
#include "KXCOEditedValue.h"

#include <gtest/gtest.h>

namespace
{
const struct
{
    const char* what;
    std::u16string raw;
    std::u16string edited; // in the record text's form
    bool lf;               // ODBC: LF is "<sr>" in the record text
    std::u16string written;
} kEdits[] = {
    {"a raw CR kept", u"Lamp\rshade", u"Lamp<br>shades", false, u"Lamp\rshades"},
    {"CR LF kept", u"a\r\nb c", u"a<br>\nb d", false, u"a\r\nb d"},
    {"a TAB kept", u"x\ty z", u"x<tb>y q", false, u"x\ty q"},
    {"an LF kept through ODBC", u"a\nb c", u"a<sr>b d", true, u"a\nb d"},
    {"CR, LF and TAB kept through ODBC", u"1\r2\n3\t4 x", u"1<br>2<sr>3<tb>4 y", true,
     u"1\r2\n3\t4 y"},
    {"\"<br>\" held as text stays text", u"a<br>b", u"a<br>c", false, u"a<br>c"},
    {"\"<br>\" as text beside a raw CR", u"a<br>b\rc", u"a<br>b<br>d", false, u"a<br>b\rd"},
    {"\"<sr>\" as text on MySQL", u"a<sr>b", u"a<sr>c", false, u"a<sr>c"},
    {"a line break typed where the value holds raw ones", u"a\rb", u"a<br>b<br>c", false,
     u"a\rb\rc"},
    {"a line break typed where the value holds none", u"ab", u"a<br>b", false, u"a\rb"},
    {"a line break typed where the value's line ends are LF", u"a\nb", u"a\nb<br>c", false,
     u"a\nb\nc"},
    {"the same through ODBC", u"a\nb", u"a<sr>b<br>c", true, u"a\nb\nc"},
    {"a line break typed where the value's line ends are CR LF", u"a\r\nb", u"a<br>\nb<br>c",
     false, u"a\r\nb\r\nc"},
    {"the same through ODBC", u"a\r\nb", u"a<br><sr>b<br>c", true, u"a\r\nb\r\nc"},
    {"a line break typed where the value holds \"<br>\" as text", u"a<br>b", u"a<br>b<br>c", false,
     u"a<br>b<br>c"},
    {"a line break deleted", u"a\rb", u"ab", false, u"ab"},
    {"a code typed before a raw CR", u"a\rb", u"a<b>x</b><br>b", false, u"a<b>x</b>\rb"},
    {"the first word retyped", u"one\rtwo", u"1<br>two", false, u"1\rtwo"},
    {"everything retyped", u"a\rb", u"c", false, u"c"},
    {"an empty value", u"", u"x<br>y", false, u"x\ry"},
    {"emptied", u"a\r\tb", u"", true, u""},
};
} // namespace

TEST(EditedValue, KeepsWhatTheEditDidNotTouchAsTheRowHoldsIt)
{
    for (const auto& e : kEdits)
        EXPECT_EQ(KXCOEditedValue::RawValueOfEdit(e.raw, e.edited, e.lf), e.written) << e.what;
}

// The kept ends are whole pieces: a piece of the record text shared only in part is typed.
TEST(EditedValue, KeptEndsAreWholePieces)
{
    // "a" "<br>" "b": the edit "a<bx" shares "a<b", of which only "a" is a whole piece.
    const std::vector<KXCOEditedValue::PieceEnd> pieces = {{1, 1}, {2, 5}, {3, 6}};
    const KXCOEditedValue::KeptEnds kept = KXCOEditedValue::KeptEndsOf(u"a<br>b", pieces, u"a<bx");
    EXPECT_EQ(kept.rawBefore, 1u);
    EXPECT_EQ(kept.rawAfter, 3u);
    EXPECT_EQ(kept.typedFrom, 1u);
    EXPECT_EQ(kept.typedTo, 4u);
}
