// A document read within a caller's limits: every kind of node the tree holds counts in the
// memory asked for before the parse and in the looks at the caller's time during it.
#include "XMLDocumentRead.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    repeated.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const struct
{
    const char* markup;
    std::size_t nodes; // of the tree, each
} kNodes[] = {
    {"<a/>", 1}, {"<!---->", 1}, {"<?a?>", 1}, {"<![CDATA[x]]>", 1}, {"x<!---->", 2},
};

// 20,000 nodes of one kind: the memory asked for is that of the nodes, and a caller who must stop
// at once is asked within a few thousand of them, whatever their kind.
TEST(XMLDocumentRead, EveryKindOfNodeCountsInTheMemoryAndTheTime)
{
    constexpr std::size_t kCount = 20000;
    for (const auto& node : kNodes)
    {
        SCOPED_TRACE(node.markup);
        const std::string text = "<r>" + Repeated(node.markup, kCount) + "</r>";
        std::size_t asked = 0, looks = 0;
        kx::xml::DocumentLimits limits;
        limits.mayHold = [&](std::size_t bytes)
        {
            asked = bytes;
            return true;
        };
        limits.mustStop = [&]
        {
            ++looks;
            return true;
        };
        std::string error;
        EXPECT_EQ(kx::xml::ReadDocument(text, error, limits), nullptr);
        EXPECT_EQ(error, "was not read to its end: its reading was stopped");
        EXPECT_EQ(looks, 1u);
        // libxml2 takes some 130 bytes a node; the estimate is no less.
        EXPECT_GE(asked, kCount * node.nodes * 130) << asked;

        limits.mustStop = [] { return false; };
        EXPECT_NE(kx::xml::ReadDocument(text, error, limits), nullptr);
    }
}

// libxml2 takes a text of at most 10,000,000 bytes; one longer (as character references and
// the characters before them add up to) is refused with that limit, and libxml2 prints nothing.
TEST(XMLDocumentRead, ATextLongerThanTheReaderTakesIsRefusedWithTheLimit)
{
    const struct
    {
        std::size_t bytes;
        std::string error; // empty: read
    } cases[] = {
        {10000000, ""},
        {10000001, "has a text of more than 10,000,000 bytes (line 2), more than the XML reader "
                   "takes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        const std::string text =
            "<?xml version=\"1.0\"?>\n<r>" + std::string(c.bytes - 1, 'a') + "&#66;</r>\n";
        std::string error;
        testing::internal::CaptureStderr();
        const kx::xml::Document doc = kx::xml::ReadDocument(text, error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(doc != nullptr, c.error.empty());
    }
}

// The check without a tree reads a document of many blocks as ReadDocument reads it whole: the
// same verdict, an error far after the first block included (named by the first error, where
// the check stops); a declared encoding is ignored there too, and the XML rule holds.
TEST(XMLDocumentRead, TheCheckWithoutATreeAgreesWithTheReader)
{
    const std::string rows = Repeated("<row><id>1</id><name>Caf\xC3\xA9</name></row>\n", 8000);
    const std::string head = "<?xml version=\"1.0\"?>\n<rows>\n";
    const struct
    {
        const char* name;
        std::string text;
        std::string error; // empty: well-formed
    } cases[] = {
        {"many blocks", head + rows + "</rows>\n", ""},
        {"an element not closed far on", head + rows + "<row><id>2</row>\n" + rows + "</rows>\n",
         "is not well-formed XML (line 8003: Opening and ending tag mismatch: id line 8003 and "
         "row)"},
        {"cut short", head + rows, "is not well-formed XML (line 8002: "},
        {"a character XML does not allow", head + rows + "<row>a\x01z</row></rows>\n",
         "is not well-formed XML (line 8003: "},
        {"an entity declared",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE rows [<!ENTITY a \"x\">]>\n<rows/>",
         "declares the entity \"a\" (line 2)"},
        {"UTF-7 declared", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<rows>a+ADw-b</rows>\n",
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string checked, read;
        EXPECT_EQ(kx::xml::IsWellFormed(c.text, checked), c.error.empty()) << checked;
        EXPECT_EQ(kx::xml::ReadDocument(c.text, read) != nullptr, c.error.empty()) << read;
        EXPECT_TRUE(checked.starts_with(c.error)) << checked;
    }
}

} // namespace
