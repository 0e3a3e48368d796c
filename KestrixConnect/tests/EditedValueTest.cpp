// An edit made in the record text's form put back onto a MySQL or ODBC value as the row holds it:
// what the edit keeps stays byte for byte (raw line ends and TABs, "<br>" held as text), the
// typed part takes the value's own form of a line break.
#include "KXCOEditedValue.h"

#include <gtest/gtest.h>

#include <tuple>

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
    {"CR LF kept", u"a\r\nb c", u"a<br>b d", false, u"a\r\nb d"},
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
    {"a line break typed where the value's line ends are CR LF", u"a\r\nb", u"a<br>b<br>c",
     false, u"a\r\nb\r\nc"},
    {"the same through ODBC", u"a\r\nb", u"a<br>b<br>c", true, u"a\r\nb\r\nc"},
    {"a line break typed where the value holds \"<br>\" as text", u"a<br>b", u"a<br>b<br>c", false,
     u"a<br>b<br>c"},
    {"a line break deleted", u"a\rb", u"ab", false, u"ab"},
    {"a code typed before a raw CR", u"a\rb", u"a<b>x</b><br>b", false, u"a<b>x</b>\rb"},
    {"the first word retyped", u"one\rtwo", u"1<br>two", false, u"1\rtwo"},
    {"everything retyped", u"a\rb", u"c", false, u"c"},
    {"an empty value", u"", u"x<br>y", false, u"x\ry"},
    {"emptied", u"a\r\tb", u"", true, u""},
    // A line break typed beside another, beside a "<", a code or a marker: the edit is read in
    // whole units (a CR LF pair, a marker, a code), so only the break typed is new.
    {"a break typed beside a line end of CR LF ends", u"Intro\r\nMore", u"Intro<br><br>More",
     false, u"Intro\r\n\r\nMore"},
    {"the same through ODBC", u"Intro\r\nMore", u"Intro<br><br>More", true,
     u"Intro\r\n\r\nMore"},
    // A CR LF pair is one line end (one "<br>" of the record text): typed text never lands
    // between its CR and its LF.
    {"a break and text typed at the end of a line of CR LF ends", u"Intro\r\nMore",
     u"Intro<br>New<br>More", false, u"Intro\r\nNew\r\nMore"},
    {"the same through ODBC", u"Intro\r\nMore", u"Intro<br>New<br>More", true,
     u"Intro\r\nNew\r\nMore"},
    {"the same after the second of three lines", u"Lamp\r\nDesk\r\nMore",
     u"Lamp<br>Desk<br>New<br>More", false, u"Lamp\r\nDesk\r\nNew\r\nMore"},
    {"text typed at the start of a line of CR LF ends", u"Intro\r\nMore", u"Intro<br>NewMore",
     false, u"Intro\r\nNewMore"},
    {"a break typed over a selection across a CR LF", u"Alpha\r\nBeta", u"Alp<br>eta", false,
     u"Alp\r\neta"},
    {"the same through ODBC", u"Alpha\r\nBeta", u"Alp<br>eta", true, u"Alp\r\neta"},
    {"text typed over a CR LF", u"Alpha\r\nBeta", u"Alpha Beta", false, u"Alpha Beta"},
    {"a break typed before a \"<\"", u"Power<5W", u"Power<br><5W", false, u"Power\r<5W"},
    {"a break typed before a code", u"Lamp\nDesk<b>x</b>", u"Lamp\nDesk<br><b>x</b>", false,
     u"Lamp\nDesk\n<b>x</b>"},
    {"a break typed between a CR and a \"<\"", u"a\r<b", u"a<br><br><b", false, u"a\r\r<b"},
    {"a break typed between a \"<\" and a TAB", u"ab<\tc", u"ab<<br><tb>c", false,
     u"ab<\r\tc"},
    {"a \"<\" deleted before a CR", u"Pen<\rcil", u"Pen<br>cil", false, u"Pen\rcil"},
    {"a \"<\" deleted before an LF through ODBC", u"Cup<\nMug", u"Cup<sr>Mug", true,
     u"Cup\nMug"},
    {"a CR and an LF a deletion brings together stay two breaks", u"a\rb\nc", u"a<br>\nc", false,
     u"a\r\rc"},
    {"the same in a value of LF ends through ODBC", u"a\nb\rc\nd", u"a<sr>b<br><sr>d", true,
     u"a\nb\r\r\nd"},
    {"a break typed before a lone LF of a value of CR LF ends", u"a\r\nb\nc", u"a<br>b<br>\nc",
     false, u"a\r\nb\r\n\nc"},
    // A break in the value's own line end that would make one line end with a CR or LF beside
    // it goes as CR LF.
    {"a break typed before an LF where the value's line end is CR", u"a\rb\nc",
     u"a<br>b<br>\nc", false, u"a\rb\r\n\nc"},
    {"a break typed after a CR where the value's line end is LF", u"a\nb\rc",
     u"a\nb<br><br>c", false, u"a\nb\r\r\nc"},
    // Two edits in one value: what lies between them stays as the row holds it.
    {"two words retyped around lines of CR LF ends", u"one\r\ntwo\r\nthree", u"1<br>two<br>3",
     false, u"1\r\ntwo\r\n3"},
    {"two words retyped around a CR of a value of LF ends", u"a\nb\rc\nd", u"x<sr>b<br>c<sr>y",
     true, u"x\nb\rc\ny"},
    {"a surrogate pair is one character", u"a\U0001F600b", u"a\U0001F600<br>b", false,
     u"a\U0001F600\rb"},
};
} // namespace

TEST(EditedValue, KeepsWhatTheEditDidNotTouchAsTheRowHoldsIt)
{
    for (const auto& e : kEdits)
        EXPECT_EQ(KXCOEditedValue::RawValueOfEdit(e.raw, e.edited, e.lf), e.written) << e.what;
}

// The kept parts are whole units of whole pieces: a unit of the record text shared only in part
// is typed, and what follows it is kept again.
TEST(EditedValue, KeptPartsAreWholePieces)
{
    // "a" "<br>" "b": the edit "a<bx" shares "a<b" and "b", of which "a" and "b" are whole.
    const std::vector<KXCOEditedValue::PieceEnd> pieces = {{1, 1}, {2, 5}, {3, 6}};
    const std::vector<KXCOEditedValue::EditPart> parts =
        KXCOEditedValue::EditPartsOf(u"a<br>b", pieces, u"a<bx");
    const std::vector<std::tuple<bool, std::size_t, std::size_t, std::size_t, std::size_t>>
        expected = {{false, 0, 1, 0, 1}, {true, 1, 2, 1, 2}, {false, 2, 3, 2, 3}, {true, 3, 3, 3, 4}};
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(std::tuple(parts[i].typed, parts[i].rawFrom, parts[i].rawTo,
                             parts[i].editedFrom, parts[i].editedTo),
                  expected[i])
            << i;
}

// An edit that differs in more units than the comparison follows keeps the start and the end it
// shares with the value and is typed between them.
TEST(EditedValue, AnEditOfManyDifferencesKeepsItsSharedStartAndEnd)
{
    std::u16string raw = u"a\r\n", edited = u"a<br>";
    for (int i = 0; i < 400; ++i)
        raw += u"x\t", edited += u"y<br>";
    raw += u"\r\nb";
    edited += u"<br>b";
    std::u16string written = u"a\r\n";
    for (int i = 0; i < 400; ++i)
        written += u"y\r\n";
    written += u"\r\nb";
    EXPECT_EQ(KXCOEditedValue::RawValueOfEdit(raw, edited, false), written);
}

// An edit that differs in more units than the comparison follows, with lines it did not touch
// between its parts (a long paragraph deleted at the start, a word retyped near the end): the
// line ends and markers between them keep their bytes, a CR LF pair staying one line end.
TEST(EditedValue, AnEditOfManyDifferencesKeepsTheLineEndsItDidNotTouch)
{
    const std::u16string paragraph = std::u16string(600, u'A') + u"\r\n";
    const struct
    {
        const char* what;
        std::u16string raw, edited;
        bool lf;
        std::u16string written;
    } edits[] = {
        {"MySQL", paragraph + u"First\r\nSecond\nThird\tfour\rLast word",
         u"First<br>Second\nThird<tb>four<br>Last words", false,
         u"First\r\nSecond\nThird\tfour\rLast words"},
        {"ODBC", paragraph + u"First\r\nSecond\nThird\tfour\rLast word",
         u"First<br>Second<sr>Third<tb>four<br>Last words", true,
         u"First\r\nSecond\nThird\tfour\rLast words"},
    };
    for (const auto& e : edits)
        EXPECT_EQ(KXCOEditedValue::RawValueOfEdit(e.raw, e.edited, e.lf), e.written) << e.what;
}
