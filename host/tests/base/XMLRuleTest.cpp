// The rule that every XML reader applies: a file that declares an entity or has an element with
// too many attributes or namespaces is refused, a document type that only names an external DTD
// is not.
#include "XMLRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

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

struct Case
{
    const char* name;
    std::string text;    // ASCII, or UTF-8 in names (then `wide` is its UTF-16)
    std::string problem; // empty: read
    std::u16string wide = {};
};

// The case's text as UTF-8, as UTF-16 text and as UTF-16 bytes of either order (with a mark, and
// without one where it starts with "<?").
void ExpectProblemInEveryEncoding(const Case& c)
{
    EXPECT_EQ(kx::xml::RuleProblem(c.text), c.problem) << c.name;
    EXPECT_EQ(kx::xml::RuleProblemInBytes(c.text), c.problem) << c.name;
    const std::u16string wide =
        c.wide.empty() ? std::u16string(c.text.begin(), c.text.end()) : c.wide;
    EXPECT_EQ(kx::xml::RuleProblem(wide), c.problem) << c.name;
    for (bool bigEndian : {false, true})
        for (bool mark : {false, true})
        {
            if (!mark && !wide.starts_with(u"<?"))
                continue;
            EXPECT_EQ(kx::xml::RuleProblemInBytes(Utf16(wide, bigEndian, mark)), c.problem)
                << c.name << (bigEndian ? " UTF-16BE" : " UTF-16LE") << (mark ? " with mark" : "");
        }
}

TEST(XMLRule, TextsThatDeclareEntitiesAreRefusedWithTheEntityAndItsLine)
{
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
        {"name cut", "<!DOCTYPE d [<!ENTITY " + std::string(100, 'n') + " \"x\">]>",
         "declares the entity \"" + std::string(40, 'n') + "...\" (line 1" + tail},
        {"UTF-8 name", "<!DOCTYPE d [<!ENTITY \xC3\xA9t\xC3\xA9 \"x\">]>",
         "declares the entity \"\xC3\xA9t\xC3\xA9\" (line 1" + tail,
         u"<!DOCTYPE d [<!ENTITY \u00E9t\u00E9 \"x\">]>"},
        {"lower case is no declaration", "<d>&lt;!entity x&gt;</d>", ""},
        // Comments, CDATA sections and processing instructions hold text, not declarations.
        {"inside a comment", "<d><!-- <!ENTITY c \"x\"> --></d>", ""},
        {"inside a comment before the root",
         "<?xml?>\n<!-- <!DOCTYPE d [<!ENTITY c 'x'>]> -->\n<d/>", ""},
        {"inside a comment of the internal subset",
         "<!DOCTYPE d [<!-- <!ENTITY c 'x'> --><!ELEMENT d ANY>]><d/>", ""},
        {"inside CDATA", "<d><![CDATA[ <!ENTITY c \"x\"> ]]></d>", ""},
        {"inside a processing instruction", "<?p <!ENTITY c 'x'> ?><d/>", ""},
        {"after a comment", "<!-- x -->\n<!DOCTYPE d [<!ENTITY e \"x\">]><d/>",
         "declares the entity \"e\" (line 2" + tail},
        {"after CDATA that holds a comment's start",
         "<d><![CDATA[<!--]]></d><!DOCTYPE d [<!ENTITY e 'x'>]><!-- -->",
         "declares the entity \"e\" (line 1" + tail},
        // What looks like a comment's start inside a literal or a value starts none.
        {"comment start in a system literal",
         "<!DOCTYPE d SYSTEM \"<!--\" [<!ENTITY e \"x\"><!-- -->]><d/>",
         "declares the entity \"e\" (line 1" + tail},
        {"comment start in a notation's literal",
         "<!DOCTYPE d [<!NOTATION n SYSTEM '<!--'><!ENTITY e 'x'><!-- -->]><d/>",
         "declares the entity \"e\" (line 1" + tail},
        {"quote outside a declaration of the subset", "<!DOCTYPE d [ ' <!ENTITY e 'x'> ' ]><d/>",
         "declares the entity \"e\" (line 1" + tail},
        {"unclosed comment", "<d><!-- <!ENTITY c 'x'>", ""},
    };
    for (const Case& c : cases)
        ExpectProblemInEveryEncoding(c);
}

// `count` attributes, from name0 on, each with the value "v".
std::string Attributes(int count, const std::string& name, const std::string& equals = "=")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + name + std::to_string(i) + equals + "\"v\"";
    return text;
}

TEST(XMLRule, ElementsWithTooManyAttributesOrNamespacesAreRefused)
{
    const std::string attributes = " more than 1,024 attributes, and no element may have more";
    const std::string namespaces = ", and no element may have more in scope";
    const std::vector<Case> cases = {
        {"1,024 attributes", "<?xml?>\n<d" + Attributes(1024, "a") + "/>", ""},
        {"1,025 attributes", "<?xml?>\n<d" + Attributes(1025, "a") + "/>",
         "gives the element \"d\" (line 2)" + attributes},
        {"1,025 attributes spaced, in a nested element",
         "<r>\n<d:e" + Attributes(1025, "a", " = ") + " >x</d:e></r>",
         "gives the element \"d:e\" (line 2)" + attributes},
        {"namespace declarations are attributes",
         "<d xmlns=\"u\"" + Attributes(1024, "xmlns:p") + "/>",
         "gives the element \"d\" (line 1)" + attributes},
        {"what only looks like attributes",
         "<d a=\"" + std::string(2000, '=') + "\" b='" + Attributes(600, "c") + "'>" +
             Attributes(2000, "t") + "<!--" + Attributes(2000, "<e") + "--></d>",
         ""},
        {"1,024 namespaces in scope",
         "<r" + Attributes(512, "xmlns:p") + "><d" + Attributes(512, "xmlns:q") + "/></r>", ""},
        {"1,025 namespaces in scope",
         "<r" + Attributes(512, "xmlns:p") + ">\n<d" + Attributes(512, "xmlns:q") + ">\n<e" +
             " xmlns = \"u\"/></d></r>",
         "declares more than 1,024 namespaces for the element \"e\" (line 3)" + namespaces},
        {"namespaces of closed elements are out of scope",
         "<r" + Attributes(600, "xmlns:p") + "><d" + Attributes(400, "xmlns:q") + "></d><d" +
             Attributes(400, "xmlns:q") + "/><e xmlns:s='u'/></r>",
         ""},
        {"an element name of 1,025 characters is cut",
         "<" + std::string(1025, 'n') + Attributes(1025, "a") + "/>",
         "gives the element \"" + std::string(40, 'n') + "...\" (line 1)" + attributes},
    };
    for (const Case& c : cases)
        ExpectProblemInEveryEncoding(c);
}

// Text read through the scan with each read of a unit counted.
struct CountedUnits
{
    static constexpr bool kBytes = true;
    kx::xml::detail::UnitsOfText<char> units;
    std::size_t* reads;
    std::size_t size() const { return units.size(); }
    char32_t operator[](std::size_t i) const
    {
        ++*reads;
        return units[i];
    }
    std::size_t Find(char ascii, std::size_t from, std::size_t to = kx::xml::detail::kNone) const
    {
        return units.Find(ascii, from, to);
    }
};

// White space between an attribute's name and its "=" is read once, not once for each of its
// characters: a tag that spaces them by a megabyte does not make the check quadratic.
TEST(XMLRule, SpacesBeforeAnEqualsSignAreReadOnce)
{
    const std::string spaces(5000, ' ');
    for (const std::string& text : {"<d a" + spaces + "=\"v\"/>", "<d xmlns" + spaces + "='u'/>",
                                    "<d a" + spaces + "b='v'/>"})
    {
        std::size_t reads = 0;
        const CountedUnits units{{text}, &reads};
        EXPECT_EQ(kx::xml::detail::MarkupScan<CountedUnits>(units).Run().kind,
                  kx::xml::detail::Finding::Kind::None);
        EXPECT_LE(reads, 4 * text.size()) << text.substr(0, 8);
    }
}

TEST(XMLRule, UTF16UnitsAcrossTwoCharactersAreNoDeclaration)
{
    // "<!ENTITY" in the low bytes of one unit and the high bytes of the next.
    std::string bytes = "\xFF\xFE";
    bytes += "x";
    for (char c : std::string("<!ENTITY a \"x\">"))
        bytes += std::string(1, c) + '\0';
    bytes += "x";
    EXPECT_EQ(kx::xml::RuleProblemInBytes(bytes), "");
}

TEST(XMLRule, EncodingsThatNoFileUsesAreRefused)
{
    EXPECT_EQ(kx::xml::RuleProblemInBytes(std::string("\0\0\0<\0\0\0?", 8)),
              "is in UCS-4, which is not read");
    EXPECT_EQ(kx::xml::RuleProblemInBytes(std::string("<\0\0\0?\0\0\0", 8)),
              "is in UCS-4, which is not read");
    EXPECT_EQ(kx::xml::RuleProblemInBytes("\x4C\x6F\xA7\x94"), "is in EBCDIC, which is not read");
}

// Every node of the tree counts against a reader's cap, comments, CDATA sections and processing
// instructions as elements do; markup inside them is no node.
TEST(XMLRule, CommentsCDATAAndProcessingInstructionsAreCountedAsNodes)
{
    const kx::xml::RuleLimits limits{4, "such a test"};
    const struct
    {
        const char* text;
        kx::xml::MarkupCounts counts;
        std::string problem;
    } cases[] = {
        {"<r><!--<a/>--><?p <a/>?><![CDATA[<a/>]]></r>", {1, 0, 3}, ""},
        {"<r>\n<!---->\n<!---->\n<?p?>\n<!---->\n</r>",
         {1, 0, 4},
         "has more than 4 elements, comments, CDATA sections and processing instructions (the "
         "next at line 5), more than such a test may hold"},
        {"<r><a/><b/><c/>\n<d/></r>",
         {5, 0, 0},
         "has more than 4 elements (the next at line 2), more than such a test may hold"},
    };
    for (const auto& c : cases)
    {
        kx::xml::MarkupCounts counts;
        EXPECT_EQ(kx::xml::RuleProblemInBytes(c.text, limits, &counts), c.problem) << c.text;
        EXPECT_EQ(counts.elements, c.counts.elements) << c.text;
        EXPECT_EQ(counts.otherNodes, c.counts.otherNodes) << c.text;
    }
}

// The XML declaration is no node of the tree: a file of exactly the cap's nodes after it is read,
// whatever its encoding; a processing instruction, also one named like it, counts.
TEST(XMLRule, TheXMLDeclarationIsNoNode)
{
    const kx::xml::RuleLimits limits{3, "such a test"};
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string tooMany =
        "has more than 3 elements (the next at line 2), more than such a test may hold";
    const std::string tooManyNodes = "has more than 3 elements, comments, CDATA sections and "
                                     "processing instructions (the next at line 2), more than "
                                     "such a test may hold";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"declaration and three elements", declaration + "<r><a/><b/></r>", ""},
        {"declaration and four elements", declaration + "<r><a/><b/><c/></r>", tooMany},
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + declaration + "<r><a/><b/></r>", ""},
        {"UTF-16LE with its mark",
         Utf16(std::u16string(u"<?xml version=\"1.0\"?>\n<r><a/><b/></r>"), false, true), ""},
        {"UTF-16BE without a mark",
         Utf16(std::u16string(u"<?xml version=\"1.0\"?>\n<r><a/><b/></r>"), true, false), ""},
        {"a processing instruction after it", declaration + "<r><a/><b/><?p?></r>", tooManyNodes},
        {"a processing instruction named like it", "<?xml-stylesheet href=\"s\"?>\n<r><a/><b/></r>",
         tooMany},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::xml::RuleProblemInBytes(c.bytes, limits), c.problem) << c.name;
}

} // namespace
