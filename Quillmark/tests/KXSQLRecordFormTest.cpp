// An edited value written in its record's own form: the entry's codes and markers of the parts
// left as they were keep their bytes, the typed part is written with the codes of the styles the
// page shows, and a page that no form of the entry shows gives none.
#include "KXSQLRecordForm.h"

#include <gtest/gtest.h>

namespace
{

// A page's text with its styles spelled per character: "*" bold, "/" italic, "^" superscript,
// "_" underlined, "." none; each letter of styles stands for one character of text.
std::vector<KXSQLShownStyle> Styles(std::u16string_view styles)
{
    std::vector<KXSQLShownStyle> out;
    for (const char16_t s : styles)
    {
        KXSQLShownStyle style;
        if (s == u'*')
            style.fontStyle = u"Bold";
        else if (s == u'/')
            style.fontStyle = u"Italic";
        else if (s == u'^')
            style.position = 1;
        else if (s == u'_')
            style.underline = 1;
        else if (s == u'E')
            style.characterStyle = u"Em";
        else if (s == u'L')
            style.fontStyle = u"Light";
        out.push_back(style);
    }
    return out;
}

struct Case
{
    const char* what;
    std::u16string_view entry, shownBefore, edited, styles;
    std::optional<std::u16string_view> written; // nullopt: no form says it
};

TEST(KXSQLRecordForm, AnEditIsWrittenWithTheEntrysOwnCodesAndMarkers)
{
    const Case cases[] = {
        {"a number retyped between bold and italic words",
         u"Cahier <b>ligné</b>, 96 pages, papier <i>recyclé</i>",
         u"Cahier ligné, 96 pages, papier recyclé", u"Cahier ligné, 100 pages, papier recyclé",
         u".......*****....................///////",
         u"Cahier <b>ligné</b>, 100 pages, papier <i>recyclé</i>"},
        {"a word before a superscript", u"Fountain Pen<sup>TM</sup>", u"Fountain PenTM",
         u"Ink PenTM", u".......^^", u"Ink Pen<sup>TM</sup>"},
        {"a bold word retyped, bold as typing makes it", u"Cahier <b>ligné</b>, 96",
         u"Cahier ligné, 96", u"Cahier uni, 96", u".......***....", u"Cahier <b>uni</b>, 96"},
        {"typed on at a superscript's end", u"Pen<sup>TM</sup>", u"PenTM", u"PenTMx", u"...^^^",
         u"Pen<sup>TMx</sup>"},
        {"a word made bold on the page", u"Red pen", u"Red pen", u"Big pen", u"***....",
         u"<b>Big</b> pen"},
        {"line breaks stay markers", u"Line one<br>Line two<br>Line 3",
         u"Line one\rLine two\rLine 3", u"Line one\rLine 2\rLine 3", u"......................",
         u"Line one<br>Line 2<br>Line 3"},
        {"a typed line break is a marker", u"One two", u"One two", u"One\rtwo", u".......",
         u"One<br>two"},
        // A forced line break (LF) is a line end of the value's own: "<br>" where the entry
        // holds no LF of its own, else the LF as the entry spells it.
        {"a forced line break where the lines end with CR", u"One<br>two three", u"One\rtwo three",
         u"One\rtwo\nthree", u".............", u"One<br>two<br>three"},
        {"a forced line break where the value has no line end", u"One two", u"One two", u"One\ntwo",
         u".......", u"One<br>two"},
        {"a forced line break where the lines end with \"<sr>\"", u"One<sr>two three",
         u"One\ntwo three", u"One\ntwo\nthree", u".............", u"One<sr>two<sr>three"},
        {"a forced line break where the lines end with a raw LF", u"One\ntwo three",
         u"One\ntwo three", u"One\ntwo\nthree", u".............", u"One\ntwo\nthree"},
        {"tabs and entities as the entry spells them", u"A&amp;B<tb>C &lt; D", u"A&B\tC < D",
         u"A&B\tC < E", u".........", u"A&amp;B<tb>C &lt; E"},
        {"an ampersand that would start an entity", u"Salt", u"Salt", u"Salt &amp; pepper",
         u".................", u"Salt &amp;amp; pepper"},
        {"paragraph and character style codes kept", u"<pstyle:Head>Title <cstyle:Em>one<end> two",
         u"Title one two", u"Title one three", u"......EEE......",
         u"<pstyle:Head>Title <cstyle:Em>one<end> three"},
        {"a kept word made plain by the user is part of the edit", u"Cahier <b>ligné</b>, 96",
         u"Cahier ligné, 96", u"Cahier ligné, 100", u".................", u"Cahier ligné, 100"},
        {"a character restyled alone: the codes after it stay", u"x<b>z</b><y<b>z</b><b>z</b>",
         u"xz<yzz", u"xz<yzz", u".**.**", u"x<b>z<</b>y<b>z</b><b>z</b>"},
        {"an empty value typed into", u"", u"", u"New", u"...", u"New"},
        {"a whole value deleted", u"<b>Gone</b> now", u"Gone now", u"", u"", u""},
        {"the whole value retyped in a coded run", u"<b>Old</b>", u"Old", u"New", u"***",
         u"<b>New</b>"},
        {"a font style no code gives", u"Plain", u"Plain", u"Plains", u".....L", std::nullopt},
        {"a typed code would be read as one", u"Plain", u"Plain", u"<b>x</b>", u"........",
         std::nullopt},
        {"an anchored item typed in", u"Plain", u"Plain", u"Pl\uFFFCain", u"......", std::nullopt},
        {"codes that pair outside the value", u"<b>Open", u"Open", u"Opens", u".....",
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::optional<std::u16string> written =
            ValueInRecordForm(c.entry, c.shownBefore, c.edited, Styles(c.styles));
        EXPECT_EQ(written.has_value(), c.written.has_value());
        if (written && c.written)
        {
            EXPECT_TRUE(*written == *c.written) << std::string(written->begin(), written->end());
        }
    }
}

} // namespace
