// The snippet file: writing it with libxml2's text writer and reading it back with libxml2's
// parser, checking everything before the import trusts it.

#include "scripting/Snippet.h"

#include "HostIDs.h"
#include "TextExcerpt.h"
#include "XMLDocumentRead.h"
#include "document/DocumentFile.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/HexID.h"
#include "scripting/ScriptEngine.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <charconv>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace kx {

namespace {

// Version of the snippet format that this host writes and reads.
constexpr std::string_view kSnippetVersion = "1";
// Nodes the reader walks between two looks at the calling script's limits.
constexpr std::size_t kNodesBetweenLimitChecks = 4096;

// XMP: the packet's namespaces and the thumbnail's elements (XMP Specification Part 2, the
// xmpGImg thumbnail structure).
constexpr const char* kXMetaNamespace = "adobe:ns:meta/";
constexpr const char* kRDFNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kXMPNamespace = "http://ns.adobe.com/xap/1.0/";
constexpr const char* kXMPGImgNamespace = "http://ns.adobe.com/xap/1.0/g/img/";

// Upper-case hexadecimal with a 0x prefix, which is the form Number reads back as base 16: 419
// becomes "0x1A3". Leading zeros are not written.
std::string Hex(uint32 value)
{
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    std::string digits(text, end);
    for (char& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "0x" + digits;
}

// Two digits per byte, high half first and without separators, so the bytes 0x0F and 0xA0 become
// "0FA0". Bytes is the inverse and depends on this digit order.
std::string HexBytes(const std::vector<uint8>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8 byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

// XML 1.0 cannot carry control characters other than tab, line feed and carriage return.
std::string XMLText(const PMString& text)
{
    std::string utf8 = text.GetUTF8String();
    std::erase_if(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
    return utf8;
}

struct WriterDeleter {
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};
struct BufferDeleter {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// Thin layer over a libxml2 text writer that it borrows and does not own. Failures are collected
// in m_ok, so callers can make a whole run of calls and look at Ok() once at the end. Each Start
// needs its End, and an element's attributes must be written before its text or children, because
// libxml2 refuses an attribute once the start tag is closed.
class Writer {
public:
    explicit Writer(xmlTextWriter* writer) : m_writer(writer) {}
    void Start(const char* name) { Check(xmlTextWriterStartElement(m_writer, BAD_CAST name)); }
    void End() { Check(xmlTextWriterEndElement(m_writer)); }
    void Attribute(const char* name, const std::string& value)
    {
        Check(xmlTextWriterWriteAttribute(m_writer, BAD_CAST name, BAD_CAST value.c_str()));
    }
    void Text(const std::string& text) { Check(xmlTextWriterWriteString(m_writer, BAD_CAST text.c_str())); }
    void Element(const char* name, const std::string& text)
    {
        Check(xmlTextWriterWriteElement(m_writer, BAD_CAST name, BAD_CAST text.c_str()));
    }
    bool Ok() const { return m_ok; }
    // Once a negative result has been seen m_ok stays false, so a later call that succeeds cannot
    // hide an earlier failure.
    void Check(int result) { m_ok = m_ok && result >= 0; }

private:
    xmlTextWriter* m_writer;
    bool m_ok = true;
};

// Nests six elements around the thumbnail's properties and closes them together at the end. The
// reader passes over the whole packet, since its root carries a namespace and Named accepts only
// elements without one.
void WriteThumbnail(Writer& out, const SnippetThumbnail& thumbnail)
{
    out.Start("x:xmpmeta");
    // To the text writer a namespace declaration is an ordinary attribute, so each prefix has to
    // be declared by hand on the element that first uses it or on one around it.
    out.Attribute("xmlns:x", kXMetaNamespace);
    out.Start("rdf:RDF");
    out.Attribute("xmlns:rdf", kRDFNamespace);
    out.Start("rdf:Description");
    out.Attribute("rdf:about", "");
    out.Attribute("xmlns:xmp", kXMPNamespace);
    out.Attribute("xmlns:xmpGImg", kXMPGImgNamespace);
    out.Element("xmp:CreatorTool", "pagehost");
    out.Start("xmp:Thumbnails");
    out.Start("rdf:Alt");
    out.Start("rdf:li");
    out.Attribute("rdf:parseType", "Resource");
    out.Element("xmpGImg:format", "JPEG");
    out.Element("xmpGImg:width", std::to_string(thumbnail.width));
    out.Element("xmpGImg:height", std::to_string(thumbnail.height));
    out.Element("xmpGImg:image", EncodeBase64(thumbnail.jpeg));
    // One End for each Start above: xmpmeta, RDF, Description, Thumbnails, Alt and li. Nesting
    // another element here means changing this count, or the caller's next End would close the
    // wrong element.
    for (int i = 0; i < 6; ++i)
        out.End();
}

// ---- Reading ---------------------------------------------------------------------------------

// Thrown inside the reader only; ReadSnippetXML turns it into its error text.
struct SnippetError {
    std::string reason;
};
// Thrown when the calling script must stop while its snippet is read.
struct SnippetStopped {};

// Leaves the reader by exception, so the checks below need no error returns and code after a
// Refuse may rely on the condition it tested. A null node is allowed and only drops the line
// number from the message.
[[noreturn]] void Refuse(const xmlNode* node, const std::string& reason)
{
    throw SnippetError{node != nullptr ? reason + " (line " + std::to_string(xmlGetLineNo(node)) + ")" : reason};
}

// Matches elements in no namespace only. A prefixed element, or one under a default xmlns
// declaration, does not match even when its local name is the same.
bool Named(const xmlNode* node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && node->ns == nullptr && name == reinterpret_cast<const char*>(node->name);
}

// Keeps a missing attribute (nullopt) apart from an empty one (an empty string). libxml2 returns
// an allocated copy, which has to be given back with xmlFree.
std::optional<std::string> Attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST name);
    if (value == nullptr)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string RequiredAttribute(const xmlNode* node, const char* name)
{
    std::optional<std::string> value = Attribute(node, name);
    if (!value)
        Refuse(node, "<" + Excerpt(reinterpret_cast<const char*>(node->name)) + "> lacks " + name);
    return *value;
}

// Reads the entire text as an unsigned 32-bit number, in base 16 after "0x" and in base 10
// otherwise: "26" and "0x1A" both give 26. Empty text, a bare "0x", a minus sign, trailing
// characters as in "12x" and values above 4294967295 are refused. `what` only names the value in
// the message.
uint32 Number(const xmlNode* node, const std::string& text, const char* what)
{
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint32 value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // compared as well; without that "12x" would pass as 12.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        Refuse(node, std::string(what) + " \"" + Excerpt(text) + "\" is not a number");
    return value;
}

// Zero is kept out of the identifiers because a zero in a blob's reference field means that it
// refers to nothing; see the target check in ReadDocument.
uint32 Self(const xmlNode* node)
{
    const uint32 self = Number(node, RequiredAttribute(node, "Self"), "Self");
    if (self == 0)
        Refuse(node, "Self 0 is not an object");
    return self;
}

// Used for the objects the snippet carries. The class of a <Shared> element is parsed as a number
// only and does not pass through this check.
ClassID InstalledClass(const xmlNode* node)
{
    const ClassID classID(Number(node, RequiredAttribute(node, "Class"), "Class"));
    if (!TheClassRegistry().IsInstalled(classID))
        Refuse(node, "class " + Hex(classID.Get()) + " is not installed");
    return classID;
}

// Decodes the text of a <Data> element. Whitespace is dropped first, so digits may be broken over
// lines, and the digit count is tested after that. An element without text gives an empty vector.
std::vector<uint8> Bytes(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (text.size() % 2 != 0)
        Refuse(node, "the data has an odd number of hexadecimal digits");
    std::vector<uint8> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]), low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            Refuse(node, "the data holds a character that is not a hexadecimal digit");
        bytes[i] = static_cast<uint8>(high << 4 | low);
    }
    return bytes;
}

// Parses the space-separated positions of the 32-bit references inside `bytes`. A missing
// attribute means none, and repeated spaces are skipped. With 12 bytes of data "0 8" is accepted,
// "0 9" is refused because 9 + 4 exceeds 12, and "0 3" is refused because it overlaps the first
// field, which ends at 4.
std::vector<uint32> Offsets(const xmlNode* node, const std::vector<uint8>& bytes)
{
    std::vector<uint32> offsets;
    const std::string text = Attribute(node, "References").value_or("");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const uint32 offset = Number(node, text.substr(start, end - start), "reference offset");
            // Widened before adding, so that an offset near the top of the 32-bit range cannot
            // wrap round and pass. ReadDocument later reads four bytes at each offset and relies
            // on this test.
            if (std::size_t(offset) + 4 > bytes.size())
                Refuse(node, "reference offset " + std::to_string(offset) + " lies outside the data");
            if (!offsets.empty() && offset < offsets.back() + 4)
                Refuse(node, "reference offsets overlap or are out of order");
            offsets.push_back(offset);
        }
        start = end + 1;
    }
    return offsets;
}

// Reads one <Object> with its <Data> children, keeping their order. Indentation and comments are
// skipped, but an unknown child element is refused here, whereas ReadDocument passes over unknown
// elements below the root.
SnippetObject ReadObject(const xmlNode* node)
{
    SnippetObject object{Self(node), InstalledClass(node), {}};
    std::set<ImplementationID> implementations;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (!Named(child, "Data"))
            Refuse(child, "unexpected <" + Excerpt(reinterpret_cast<const char*>(child->name)) +
                              "> in <Object>");
        SnippetBlob blob;
        blob.implementation = ImplementationID(Number(child, RequiredAttribute(child, "Implementation"), "Implementation"));
        // An implementation may have one blob per object; insert reports through `second` whether
        // the ID was new.
        if (!implementations.insert(blob.implementation).second)
            Refuse(child, "implementation " + Hex(blob.implementation.Get()) + " appears twice");
        blob.bytes = Bytes(child);
        // The bytes must be decoded first, since each offset is checked against their length.
        blob.references = Offsets(child, blob.bytes);
        object.blobs.push_back(std::move(blob));
    }
    return object;
}

// Works in two stages: one walk over the root's children gathers items, shared entries and
// objects, then the links between them are checked. Links have to wait because elements may name
// ones that come later; the writer itself puts every <Item> before the objects. The first
// violation throws, so a snippet is returned only when all checks have passed.
Snippet ReadDocument(const xmlNode* root)
{
    if (root == nullptr || !Named(root, "Document"))
        Refuse(root, "the root element is not <Document>");
    if (Attribute(root, "SnippetVersion") != std::string(kSnippetVersion))
        Refuse(root, "the snippet version is missing or not " + std::string(kSnippetVersion));
    Snippet snippet;
    // Every Self declared by a <Shared> or an <Object>, with its node for messages. The two kinds
    // share one numbering, so a reference in a blob can name either.
    std::map<uint32, const xmlNode*> selves;
    auto claim = [&](const xmlNode* node, uint32 self) {
        if (!selves.emplace(self, node).second)
            Refuse(node, "Self " + std::to_string(self) + " appears twice");
    };
    // Runs parallel to snippet.items, so that a refusal after the walk can still give the line of
    // the <Item>.
    std::vector<const xmlNode*> itemNodes;
    std::size_t walked = 0;
    for (const xmlNode* node = root->children; node != nullptr; node = node->next) {
        // A script that imports a large snippet stops at its limit here too, whatever its nodes.
        if (++walked % kNodesBetweenLimitChecks == 0 && ScriptRunMustStop())
            throw SnippetStopped{};
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (Named(node, "Item")) {
            // An item's Self is not claimed, because it repeats the Self of the <Object> it points
            // to and would count as a duplicate.
            snippet.items.push_back(Self(node));
            itemNodes.push_back(node);
        } else if (Named(node, "Shared")) {
            // A missing Role compares unequal to "parent" and gives false, and a missing Name
            // becomes empty, which mirrors the writer leaving both attributes out.
            SnippetShared shared{Self(node), ClassID(Number(node, RequiredAttribute(node, "Class"), "Class")),
                Attribute(node, "Role") == std::string("parent"), PMString(Attribute(node, "Name").value_or(""))};
            claim(node, shared.self);
            snippet.shared.push_back(std::move(shared));
        } else if (Named(node, "Object")) {
            // Tested before the object is read, so that nothing is decoded for an object beyond
            // the limit.
            if (snippet.objects.size() >= kMaxSnippetObjects)
                Refuse(node, "the snippet holds too many objects");
            snippet.objects.push_back(ReadObject(node));
            claim(node, snippet.objects.back().self);
        }
        // Anything else (the XMP packet, blocks that other tools add) is not the importer's.
    }
    if (snippet.items.empty())
        Refuse(root, "the snippet holds no page items");
    std::map<uint32, ClassID> objectClasses;
    for (const SnippetObject& object : snippet.objects)
        objectClasses[object.self] = object.classID;
    for (std::size_t i = 0; i < snippet.items.size(); ++i) {
        auto found = objectClasses.find(snippet.items[i]);
        // Only carried objects are searched, so an item that names a <Shared> entry is refused, as
        // is one whose class does not derive from the page item class.
        if (found == objectClasses.end() || !TheClassRegistry().IsA(found->second, kPageItemBoss))
            Refuse(itemNodes[i], "item " + std::to_string(snippet.items[i]) + " is not a page item of the snippet");
    }
    for (const SnippetObject& object : snippet.objects) {
        for (const SnippetBlob& blob : object.blobs) {
            for (uint32 offset : blob.references) {
                // The reference is stored inside the blob in little-endian order: the bytes 2A 00
                // 00 00 name Self 42, which must then be a key of `selves`. Zero refers to nothing
                // and passes.
                const uint32 target = ReadUInt32LE(blob.bytes, offset);
                if (target != 0 && !selves.contains(target))
                    Refuse(selves.at(object.self), "object " + std::to_string(object.self) + " refers to " +
                                                       std::to_string(target) + ", which the snippet does not name");
            }
        }
    }
    return snippet;
}

} // namespace

// Standard Base64 without line breaks. Each three bytes form a 24-bit group that is written as
// four 6-bit digits, and a short last group is filled with '='. The bytes 4D 61 form the group
// 0x4D6100, whose digits 19, 22 and 4 give "TWE=".
std::string EncodeBase64(const std::vector<uint8>& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const uint32 group = uint32(bytes[i]) << 16 | (left > 1 ? uint32(bytes[i + 1]) << 8 : 0) |
                             (left > 2 ? uint32(bytes[i + 2]) : 0);
        text.push_back(kAlphabet[group >> 18 & 0x3F]);
        text.push_back(kAlphabet[group >> 12 & 0x3F]);
        text.push_back(left > 1 ? kAlphabet[group >> 6 & 0x3F] : '=');
        text.push_back(left > 2 ? kAlphabet[group & 0x3F] : '=');
    }
    return text;
}

// Accepts whitespace anywhere but otherwise wants complete groups of four characters, with '='
// only as the third or fourth of the last group. Other input gives nullopt, while empty text gives
// an empty vector. "TWE=" yields 4D 61; "TWE" and "TWE=TWE=" are refused.
std::optional<std::vector<uint8>> DecodeBase64(std::string_view text)
{
    std::vector<uint8> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32 group = 0;
    int count = 0, padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=' && count >= 2)
            value = 0, ++padding;
        // Nothing but padding may follow padding.
        if (value < 0 || (padding > 0 && c != '='))
            return std::nullopt;
        // Padding enters the group as six zero bits, so the bytes stay at the same shifts whatever
        // the padding. One '=' drops the last byte and two drop the last two.
        group = group << 6 | uint32(value);
        if (++count == 4) {
            bytes.push_back(uint8(group >> 16));
            if (padding < 2)
                bytes.push_back(uint8(group >> 8));
            if (padding < 1)
                bytes.push_back(uint8(group));
            count = 0, group = 0;
            if (padding > 0)
                padding = 3; // the text must end here
        }
    }
    if (count != 0)
        return std::nullopt;
    return bytes;
}

// Builds the document in memory in the order items, shared entries, objects, thumbnail. Any
// failure, including a result above maxBytes, gives an empty string; the size is tested only after
// everything has been written.
std::string WriteSnippetXML(const Snippet& snippet, std::size_t maxBytes)
{
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (buffer == nullptr)
        return {};
    // The default grows the buffer by what each write needs: a story of millions of
    // characters was copied again for every few hundred kilobytes written.
    xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
    // Declared after the buffer it writes to, so that on an early return the writer is freed
    // first.
    std::unique_ptr<xmlTextWriter, WriterDeleter> writer(xmlNewTextWriterMemory(buffer.get(), 0));
    if (writer == nullptr)
        return {};
    Writer out(writer.get());
    out.Check(xmlTextWriterSetIndent(writer.get(), 1));
    out.Check(xmlTextWriterSetIndentString(writer.get(), BAD_CAST "  "));
    out.Check(xmlTextWriterStartDocument(writer.get(), "1.0", "UTF-8", "yes"));
    out.Start("Document");
    out.Attribute("SnippetVersion", std::string(kSnippetVersion));
    out.Attribute("Creator", "pagehost");
    for (uint32 item : snippet.items) {
        out.Start("Item");
        out.Attribute("Self", std::to_string(item));
        out.End();
    }
    for (const SnippetShared& shared : snippet.shared) {
        out.Start("Shared");
        out.Attribute("Self", std::to_string(shared.self));
        out.Attribute("Class", Hex(shared.classID.Get()));
        if (shared.parent)
            out.Attribute("Role", "parent");
        if (!shared.name.empty())
            out.Attribute("Name", XMLText(shared.name));
        out.End();
    }
    for (const SnippetObject& object : snippet.objects) {
        out.Start("Object");
        out.Attribute("Self", std::to_string(object.self));
        out.Attribute("Class", Hex(object.classID.Get()));
        for (const SnippetBlob& blob : object.blobs) {
            out.Start("Data");
            out.Attribute("Implementation", Hex(blob.implementation.Get()));
            // Left out when there are no references, which Offsets reads back as an empty list.
            // Offsets 0 and 8 are written as "0 8".
            if (!blob.references.empty()) {
                std::string offsets;
                for (uint32 offset : blob.references)
                    offsets += (offsets.empty() ? "" : " ") + std::to_string(offset);
                out.Attribute("References", offsets);
            }
            out.Text(HexBytes(blob.bytes));
            out.End();
        }
        out.End();
    }
    // The thumbnail comes last, so that it is the last "xmpGImg:image" in the file whatever
    // the items' texts hold: tools that replace the preview look for it from the end.
    WriteThumbnail(out, snippet.thumbnail);
    out.End();
    out.Check(xmlTextWriterEndDocument(writer.get()));
    // `out` still holds the freed pointer after this, so only Ok(), which does not touch it, may
    // be called. The buffer's length and content must not be taken before this point.
    writer.reset(); // flushes into the buffer
    if (!out.Ok() || std::size_t(xmlBufferLength(buffer.get())) > maxBytes)
        return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

// The shift by 20 turns bytes into units of 1048576, rounding down.
std::string SnippetTooLarge()
{
    return "the snippet file is larger than " + std::to_string(kMaxSnippetBytes >> 20) + " MB";
}

// Goes from cheap checks on the raw bytes to the parse and then to ReadDocument. On failure it
// returns nullopt with `error` set to a complete message, and the exceptions used by ReadDocument
// are turned into text here.
std::optional<Snippet> ReadSnippetXML(const std::vector<uint8>& bytes, std::string& error)
{
    if (bytes.empty()) {
        error = "the snippet file is empty";
        return std::nullopt;
    }
    if (bytes.size() > kMaxSnippetBytes) {
        error = SnippetTooLarge();
        return std::nullopt;
    }
    // Tested before parsing, so that a saved document gets a message of its own instead of a
    // complaint from the parser.
    if (BeginsLikeDocument(bytes)) {
        error = "the file is a saved document, not a snippet";
        return std::nullopt;
    }
    // The tree and the file count against the memory of a script that imports it, and its
    // parse ends with the script's time.
    std::optional<ScriptMemoryHold> held;
    xml::DocumentLimits limits;
    limits.rule = kSnippetRuleLimits;
    // The hold is stored outside the callback so that it outlasts the parse. `held` is declared
    // before `doc`, so on return the tree is freed before its memory stops being counted.
    limits.mayHold = [&held](std::size_t tree) {
        held.emplace(tree);
        return held->Held();
    };
    limits.mustStop = [] { return ScriptRunMustStop(); };
    std::string problem;
    const xml::Document doc = xml::ReadDocument(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem,
        limits);
    if (doc == nullptr) {
        error = "the snippet " + problem;
        return std::nullopt;
    }
    // A document type that only names an external DTD is ignored (the DTD is never read);
    // declarations of its own could give attributes defaults that the file does not hold.
    if (doc->intSubset != nullptr && doc->intSubset->children != nullptr)
    {
        error = "the snippet is damaged: its document type declaration declares markup of its own";
        return std::nullopt;
    }
    try {
        // A document without a root element passes a null pointer here, which ReadDocument refuses
        // without a line number.
        return ReadDocument(xmlDocGetRootElement(doc.get()));
    } catch (const SnippetError& refused) {
        error = "the snippet is damaged: " + refused.reason;
    } catch (const SnippetStopped&) {
        error = "the snippet was not read to its end: its reading was stopped";
    } catch (const std::exception& failure) {
        error = std::string("the snippet cannot be read: ") + failure.what();
    }
    return std::nullopt;
}

} // namespace kx
