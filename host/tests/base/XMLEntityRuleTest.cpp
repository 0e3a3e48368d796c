// The rule that every XML reader applies: a file that declares an entity is refused, a document
// type that only names an external DTD is not.
#include "XMLEntityRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks that a text declaring an entity is refused with the entity's name and line, and that the
// verdict does not depend on the encoding. The table's texts run as 8-bit text, as raw bytes, as a
// UTF-16 string and as UTF-16 bytes in both orders, which Utf16 makes by splitting each unit in
// two after an optional byte-order mark. An empty problem means that the text may be read. The
// other tests feed handmade bytes: a declaration that shows only when units are read out of step,
// and encodings that are refused outright.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark)
{
    std::string bytes;
    if (mark)
        bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text)
    {
        const char high = char(c >> 8), low = char(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(XMLEntityRule, TextsAreRefusedWithTheEntityAndItsLine)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string problem; // empty: read
    };
    const std::string tail = "), and entities declared in a file are not expanded";
    const std::vector<Case> cases = {
        {"plain document", "<?xml version=\"1.0\"?>\n<Document a=\"&amp;&#65;\">&lt;</Document>",
         ""},
        {"external DTD only",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE FMPXMLRESULT PUBLIC \"-//FMI//DTD//EN\" "
         "\"http://127.0.0.1:9/fmpxmlresult.dtd\">\n<ROW/>",
         ""},
        {"internal subset without entities", "<!DOCTYPE d [<!ELEMENT d ANY>]><d/>", ""},
        {"general entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE d [\n<!ENTITY a \"aa\">]><d>&a;</d>",
         "declares the entity \"a\" (line 3" + tail},
        {"parameter entity", "<!DOCTYPE d [<!ENTITY  %  p SYSTEM \"p.dtd\"> %p;]><d/>",
         "declares the entity \"% p\" (line 1" + tail},
        {"lines by CR LF and CR", "<?xml?>\r\n\r<!DOCTYPE d [\r\n<!ENTITY b 'x'>]><d/>",
         "declares the entity \"b\" (line 4" + tail},
        {"inside a comment", "<d><!-- <!ENTITY c \"x\"> --></d>",
         "declares the entity \"c\" (line 1" + tail},
        {"name cut", "<!DOCTYPE d [<!ENTITY " + std::string(100, 'n') + " \"x\">]>",
         "declares the entity \"" + std::string(40, 'n') + "...\" (line 1" + tail},
        {"UTF-8 name", "<!DOCTYPE d [<!ENTITY \xC3\xA9t\xC3\xA9 \"x\">]>",
         "declares the entity \"\xC3\xA9t\xC3\xA9\" (line 1" + tail},
        {"lower case is no declaration", "<d>&lt;!entity x&gt;</d>", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(kx::xml::EntityDeclarationProblem(c.text), c.problem) << c.name;
        EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes(c.text), c.problem) << c.name;
        // Copies each byte into one unit, which is right only for ASCII. The two bytes of an
        // accented letter would become two wrong units, so that case gets its UTF-16 text by hand.
        std::u16string wide(c.text.begin(), c.text.end());
        if (c.name == std::string("UTF-8 name"))
            wide = u"<!DOCTYPE d [<!ENTITY \u00E9t\u00E9 \"x\">]>";
        EXPECT_EQ(kx::xml::EntityDeclarationProblem(wide), c.problem) << c.name;
        for (bool bigEndian : {false, true})
            for (bool mark : {false, true})
            {
                // Without a mark UTF-16 shows itself only by a leading "<?".
                if (!mark && !wide.starts_with(u"<?"))
                    continue;
                EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes(Utf16(wide, bigEndian, mark)),
                          c.problem)
                    << c.name << (bigEndian ? " UTF-16BE" : " UTF-16LE")
                    << (mark ? " with mark" : "");
            }
    }
}

TEST(XMLEntityRule, UTF16UnitsAcrossTwoCharactersAreNoDeclaration)
{
    // "<!ENTITY" in the low bytes of one unit and the high bytes of the next.
    std::string bytes = "\xFF\xFE";
    // This single byte moves the text out of step: the units read as 3C78, 2100 and so on, though
    // the bytes of a little-endian "<!ENTITY" are all there from an odd offset. A search by bytes
    // has to check that a match starts on a unit.
    bytes += "x";
    for (char c : std::string("<!ENTITY a \"x\">"))
        bytes += std::string(1, c) + '\0';
    // Makes the number of bytes even again, so the last unit is whole.
    bytes += "x";
    EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes(bytes), "");
}

TEST(XMLEntityRule, EncodingsThatNoFileUsesAreRefused)
{
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one, which here is the very first byte. The two cases are the same two characters
    // in four-byte units, high byte first and then low byte first.
    EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes(std::string("\0\0\0<\0\0\0?", 8)),
              "is in UCS-4, which is not read");
    EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes(std::string("<\0\0\0?\0\0\0", 8)),
              "is in UCS-4, which is not read");
    EXPECT_EQ(kx::xml::EntityDeclarationProblemInBytes("\x4C\x6F\xA7\x94"),
              "is in EBCDIC, which is not read");
}

} // namespace
