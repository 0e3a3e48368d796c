// Hostile snippet files: entities a file declares are never expanded and an element with more
// attributes or namespaces than the XML rule allows, or more elements than a snippet may hold,
// is not read (the file is refused before it is parsed), a DTD is never fetched or read, and a
// file above the size limit is refused by its size before a byte of it is read.

#include "SnippetTestSupport.h"

#include "EntityBomb.h"

#include "XMLDocumentRead.h"
#include "scripting/Snippet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace kx::test
{
namespace
{

// A read stream of `length` zero bytes that counts what is read from it.
class CountingStream : public IPMStream
{
public:
    explicit CountingStream(int64 length) : m_length(length) {}
    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    int64 Seek(int64 offset, SeekFromWhere from) override
    {
        const int64 base = from == kSeekFromStart     ? 0
                           : from == kSeekFromCurrent ? m_position
                                                      : m_length;
        // Seeking to exactly m_length is allowed, as a caller that measures the stream by its end
        // needs. A target outside the range sets the failure state and leaves the position as it
        // was.
        if (base + offset < 0 || base + offset > m_length)
        {
            _state = kStreamStateFailure;
            return -1;
        }
        // A seek from the start or the end clears the end-of-file state. One from the current
        // position keeps it, so asking for the position with an offset of 0 changes nothing.
        if (_state == kStreamStateEOF && from != kSeekFromCurrent)
            _state = kStreamStateGood;
        return m_position = base + offset;
    }
    int64 GetPosition() const override { return m_position; }
    void Flush() override {}
    void Close() override {}
    int64 Transferred() const { return m_transferred; }

protected:
    // The count is cut to what is left, so at the end this gives 0 bytes. m_transferred grows here
    // and nowhere else, so seeking leaves it at 0.
    int64 transferBytes(uchar* buffer, int64 count) override
    {
        const int64 n = std::min(count, m_length - m_position);
        std::fill(buffer, buffer + n, uchar(0));
        m_position += n;
        m_transferred += n;
        return n;
    }

private:
    int64 m_length;
    int64 m_position = 0;
    int64 m_transferred = 0;
};

// A TCP listener on 127.0.0.1 that a DTD's address can name: it only counts who called.
class Listener
{
public:
    // The port in the address stays 0, so the system picks a free one and getsockname reads it
    // back for Url(). The backlog takes connections without an accept, so a call made while a
    // snippet is imported can still be found later.
    Listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(m_socket, 8), 0);
        EXPECT_EQ(::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size), 0);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_socket); }
    // A copy would close the same socket twice.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::string Url(const char* file) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file;
    }
    // The socket is non-blocking, so accept returns -1 at once when nobody has connected. A call
    // that is found is taken off the queue and closed, so asking again reports the next one.
    bool WasCalled() const
    {
        const int call = ::accept(m_socket, nullptr, nullptr);
        if (call >= 0)
            ::close(call);
        return call >= 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Reserves the full size first, as the cases ask for millions of copies: 4,194,304 times a text of
// 4 bytes is 16 MB.
std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    repeated.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Puts the byte order mark FF FE in front and a zero byte after each character, so "<" becomes 3C
// 00. This holds for ASCII input alone. A search of the raw bytes for a declaration's ASCII
// spelling finds nothing in the result.
std::string Utf16LE(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string(1, c) + '\0';
    return bytes;
}

// Adds the preview interface and a sound snippet to the fixture. The tests make their input by
// editing the text of that snippet, so apart from the edit it is what the export writes.
class SnippetHostileTest : public SnippetFixture
{
protected:
    static InterfacePtr<IImportPreview> Preview()
    {
        return InterfacePtr<IImportPreview>(SnippetProvider(), UseDefaultIID());
    }

    // The snippet of one rectangle of `source` (`frame`), as the export writes it.
    std::string SoundSnippet(SnippetDocument& source, UIDRef& frame)
    {
        // Handed back so that a test can compare the placed item with it. It refers into `source`,
        // which therefore has to live as long as the comparison.
        frame =
            Utils<IPathUtils>()->CreateRectangleSpline(source.Layer(0), PMRect(50, 50, 250, 150));
        const std::filesystem::path sound = Folder() / "sound.idms";
        EXPECT_EQ(Export(UIDList(frame), sound), kSuccess);
        return ReadFile(sound);
    }
};

// Runs each case through both readers of a snippet, the import and the preview. A case with a
// reason must fail with that text and leave the target unchanged; one without must place a single
// item equal to the exported frame.
TEST_F(SnippetHostileTest, HostileSnippetsAreRefusedWithTheirReasonOrRead)
{
    SnippetDocument source;
    UIDRef frame;
    const std::string xml = SoundSnippet(source, frame);
    auto replaced = [&](std::string text, const std::string& from, const std::string& to)
    {
        // Only the first match is replaced. A missing pattern fails the test here, since the case
        // would otherwise run on unedited text and prove nothing.
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    auto withDoctype =
        [&](const std::string& doctype, const std::string& from = "", const std::string& to = "")
    {
        const std::string text = replaced(xml, "<Document ", doctype + "\n<Document ");
        return from.empty() ? text : replaced(text, from, to);
    };
    // Created before the cases because their texts contain its port, and asked once after all of
    // them.
    const Listener listener;
    const std::filesystem::path dtd = Folder() / "entities.dtd";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a snippet names it. If it were read, the reference to "a" would resolve instead of being
    // reported as not defined.
    std::ofstream(dtd)
        << "<!ENTITY a \"from the DTD\">\n<!ATTLIST Document Creator CDATA \"the DTD\">\n";

    // The reason is searched for inside the error message, so a case may give just the part that
    // matters to it.
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason; // nullptr: the snippet is read
    };
    // The cases refer to the entity "a9" but the expected message names "a0": the declaration is
    // what gets refused, so the bomb that is never used fails as well.
    const std::string bomb = EntityBombDoctype("Document");
    // `count` attributes ("a0" ...) or namespace declarations ("xmlns:p0" ...).
    auto attributes = [](int count, const char* name)
    {
        // Each entry ends in a space, so the element's own attributes can follow directly: a count
        // of 2 and the name "a" give a0="u" a1="u" and a space.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(name) + std::to_string(i) + "=\"u\" ";
        return text;
    };
    // Several cases sit close to a limit. Two nested elements with 600 namespaces each stay below
    // 1,024 attributes, but 1,200 are in scope at the inner one. The 1,022 generated attributes
    // join those Document already has to reach 1,024, which is still read. The repeated elements
    // alone fill the node limit, so the root element takes the count over it. The long text
    // decodes to 9,999,999 + 2 = 10,000,001 bytes, one more than the reader takes.
    const std::vector<Case> cases = {
        {"entity bomb used in an attribute",
         withDoctype(bomb, "Creator=\"pagehost\"", "Creator=\"&a9;\""),
         "the snippet declares the entity \"a0\" (line 2), and entities declared in a file are not "
         "expanded"},
        {"entity bomb used in the data", withDoctype(bomb, "\">0000", "\">&a9;0000"),
         "declares the entity \"a0\" (line 2)"},
        {"entity bomb declared but not used", withDoctype(bomb), "declares the entity \"a0\""},
        {"parameter entity naming a DTD to fetch",
         withDoctype("<!DOCTYPE Document [<!ENTITY % p SYSTEM \"" + listener.Url("p.dtd") +
                     "\"> %p;]>"),
         "declares the entity \"% p\" (line 2)"},
        {"entity in UTF-16", Utf16LE(withDoctype("<!DOCTYPE Document [<!ENTITY a \"x\">]>")),
         "declares the entity \"a\""},
        {"declaration hidden by the encoding the file names",
         replaced(withDoctype("<!DOCTYPE Document [+ADw-!ENTITY a +ACI-x+ACI-+AD4-]>",
                              "Creator=\"pagehost\"", "Creator=\"&a;\""),
                  "encoding=\"UTF-8\"", "encoding=\"UTF-7\""),
         "not well-formed XML"},
        {"declarations of its own without entities",
         withDoctype("<!DOCTYPE Document [<!ATTLIST Document Creator CDATA \"x\">]>"),
         "its document type declaration declares markup of its own"},
        {"entity only the external DTD declares",
         withDoctype("<!DOCTYPE Document SYSTEM \"" + dtd.string() + "\">", "Creator=\"pagehost\"",
                     "Creator=\"&a;\""),
         "Entity 'a' not defined"},
        {"external DTD by address",
         withDoctype("<!DOCTYPE Document SYSTEM \"" + listener.Url("snippet.dtd") + "\">"),
         nullptr},
        {"external DTD as a file",
         withDoctype("<!DOCTYPE Document SYSTEM \"" + dtd.string() + "\">"), nullptr},
        {"public DTD",
         withDoctype("<!DOCTYPE Document PUBLIC \"-//Example//DTD Snippet//EN\" \"" +
                     listener.Url("public.dtd") + "\">"),
         nullptr},
        {"entity declaration in a comment", withDoctype("<!-- <!ENTITY a \"x\"> -->"), nullptr},
        // libxml2 compares each attribute with every other of its element: quadratic time.
        {"an element with 2,000 attributes",
         replaced(xml, "<Document ", "<Document " + attributes(2000, "a")),
         "the snippet gives the element \"Document\" (line 2) more than 1,024 attributes, and no "
         "element may have more"},
        {"an element with 2,000 namespace declarations",
         replaced(xml, "<Document ", "<Document " + attributes(2000, "xmlns:p")),
         "gives the element \"Document\" (line 2) more than 1,024 attributes"},
        {"1,200 namespace declarations in scope",
         replaced(replaced(xml, "<Document ", "<Document " + attributes(600, "xmlns:p")), "<Item ",
                  "<Item " + attributes(600, "xmlns:q")),
         "the snippet declares more than 1,024 namespaces for the element \"Item\" (line 3), and "
         "no element may have more in scope"},
        {"1,024 attributes", replaced(xml, "<Document ", "<Document " + attributes(1022, "a")),
         nullptr},
        // libxml2 builds some 128 bytes of tree for each: the scan counts them first.
        {"more elements than a snippet may hold",
         replaced(xml, "<Item ", Repeated("<a/>", kMaxSnippetElements) + "<Item "),
         "the snippet has more than 4,194,304 elements (the next at line 3), more than a snippet "
         "may hold"},
        {"more comments than a snippet may hold",
         replaced(xml, "<Item ", Repeated("<!---->", kMaxSnippetElements) + "<Item "),
         "the snippet has more than 4,194,304 elements, comments, CDATA sections and processing "
         "instructions (the next at line 3), more than a snippet may hold"},
        // libxml2 takes 10,000,000 bytes of text at most; it reports a longer one as the end
        // of the document not found.
        {"a text longer than the XML reader takes",
         replaced(xml, "<Item ", "<a>" + std::string(9999999, 'a') + "&#66;&#67;</a><Item "),
         "the snippet has a text of more than 10,000,000 bytes (line 3), more than the XML reader "
         "takes"},
    };
    InterfacePtr<IImportPreview> preview(Preview());
    ASSERT_NE(preview, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = Folder() / "hostile.idms";
        // Binary mode keeps the bytes as built, which the UTF-16 case relies on. The temporary
        // stream is flushed and closed here, before the import opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // A new target for each case keeps items placed by an accepted snippet out of the next
        // comparison.
        SnippetDocument target;
        const std::set<UID> before = target.AllUIDs();
        PMString error;
        const UIDList placed = Import(file, target.Spread(0), &error);
        // Room for 16 by 8 pixels of three bytes each, 384 bytes in all.
        std::vector<uint8> buffer(16 * 8 * 3, 7);
        IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(IDFile(file)));
        const ErrorCode previewed =
            preview->Create24bitRGBPreview(buffer.data(), 16, 8, stream.get(), kTrue);
        if (c.reason == nullptr)
        {
            EXPECT_EQ(placed.Length(), 1) << error.GetUTF8String();
            // EXPECT_EQ does not stop the test, so the length is checked again before the first
            // item is taken.
            if (placed.Length() == 1)
            {
                EXPECT_EQ(Describe(placed.GetRef(0)), Describe(frame));
            }
            EXPECT_EQ(previewed, kSuccess);
            continue;
        }
        EXPECT_EQ(placed.Length(), 0);
        EXPECT_NE(error.GetUTF8String().find(c.reason), std::string::npos) << error.GetUTF8String();
        EXPECT_EQ(target.AllUIDs(), before);
        // The preview must fail too when the message comes from the entity, attribute, namespace
        // or node rule. For the other refusals its result is left unchecked.
        if (error.GetUTF8String().find("declares the entity") != std::string::npos ||
            error.GetUTF8String().find("more than 1,024") != std::string::npos ||
            error.GetUTF8String().find("more than a snippet may hold") != std::string::npos)
        {
            EXPECT_EQ(previewed, kFailure);
        }
    }
    // Covers all cases at once: neither the parameter entity nor the external and public DTDs may
    // have led to a connection, even where the snippet was read.
    EXPECT_FALSE(listener.WasCalled());
}

// Every snippet the host writes opens with the XML declaration, which is no node of the tree: a
// snippet of exactly as many nodes as a snippet may hold keeps the rule, one more does not.
TEST_F(SnippetHostileTest, TheDeclarationIsNotCountedAgainstTheSnippetsNodes)
{
    SnippetDocument source;
    UIDRef frame;
    std::string xml = SoundSnippet(source, frame);
    // Without the declaration at the front, the test could not show that it is left out of the
    // count.
    ASSERT_TRUE(xml.starts_with("<?xml version=")) << xml.substr(0, 40);
    // The nodes of its tree as libxml2 builds it.
    std::string error;
    const xml::Document tree = xml::ReadDocument(xml, error);
    ASSERT_NE(tree, nullptr) << error;
    std::size_t nodes = 0;
    // A std::function, because the lambda has to call itself by name. Siblings are walked in the
    // loop and children by recursion, so the depth of calls follows the nesting of the elements.
    const std::function<void(const xmlNode*)> count = [&](const xmlNode* node)
    {
        for (; node != nullptr; node = node->next)
        {
            // Adds 1 for the four kinds the limit counts and 0 for others, such as the text
            // between elements.
            nodes += node->type == XML_ELEMENT_NODE || node->type == XML_COMMENT_NODE ||
                     node->type == XML_PI_NODE || node->type == XML_CDATA_SECTION_NODE;
            count(node->children);
        }
    };
    count(tree->children);
    const std::size_t item = xml.find("<Item ");
    ASSERT_NE(item, std::string::npos);
    // Fills the snippet up to exactly the limit: if the tree had 10 nodes, 4,194,294 empty
    // elements would be added.
    xml.insert(item, Repeated("<a/>", kMaxSnippetElements - nodes));
    // An empty result means that no rule is broken.
    EXPECT_EQ(xml::RuleProblemInBytes(xml, kSnippetRuleLimits), "");
    // The offset is still valid, as the text before it has not changed. This element is the one
    // above the limit.
    xml.insert(item, "<a/>");
    const std::string problem = xml::RuleProblemInBytes(xml, kSnippetRuleLimits);
    EXPECT_TRUE(problem.starts_with("has more than 4,194,304 elements")) << problem;
}

TEST_F(SnippetHostileTest, ASnippetAboveTheLimitIsRefusedBeforeItIsRead)
{
    SnippetDocument target;
    InterfacePtr<IDOMElement> element(target.Spread(0), UseDefaultIID());
    // One byte above the limit is the smallest size that must be refused. The stream makes up its
    // zeros on request, so no large file is needed. The raw pointer is kept for Transferred(),
    // which CountingStream adds itself.
    CountingStream* stream = new CountingStream(int64(kMaxSnippetBytes) + 1);
    IPMStreamPtr holder(stream);
    Utils<ISnippetImport> import;
    EXPECT_EQ(import->ImportToElement(stream, element, kInvalidClass, 0, 0), kFailure);
    EXPECT_EQ(import->GetLastErrorMessage().GetUTF8String(),
              "the snippet file is larger than 256 MB");
    // No byte was transferred and the position is back at 0, so the size has to be found without
    // reading, and any seek to the end undone.
    EXPECT_EQ(stream->Transferred(), 0);
    EXPECT_EQ(stream->GetPosition(), 0);

    std::vector<uint8> buffer(16 * 8 * 3, 7);
    // The preview gets the same stream, whose counter is never reset, so the last check covers
    // both calls.
    EXPECT_EQ(Preview()->Create24bitRGBPreview(buffer.data(), 16, 8, stream, kTrue), kFailure);
    EXPECT_EQ(stream->Transferred(), 0);
}

} // namespace
} // namespace kx::test
