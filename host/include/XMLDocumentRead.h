// An XML document read with libxml2 by the rule of XMLRule.h: refused before it is parsed
// when it declares entities or has an element with too many attributes, else parsed without
// network, without loading a DTD, without substituting entities, within libxml2's own limits (no
// XML_PARSE_HUGE) and in the encoding that its first bytes show (the XML declaration cannot switch
// to an encoding the check did not read); within a caller's limits of elements, memory and time
// where it gives them. Header-only; its users link libxml2.
#pragma once

#include "TextExcerpt.h"
#include "XMLRule.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kx::xml
{

struct DocumentDeleter
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

namespace detail
{

// What libxml2 reported during one parse, beyond its last error.
struct ParseReport
{
    // The line of a text longer than libxml2 takes (XML_MAX_TEXT_LENGTH bytes); 0 when none.
    int hugeTextLine = 0;
};

// The report of the parse running on this thread, if any.
inline thread_local ParseReport* tRunningReport = nullptr;

// libxml2's errors, taken instead of printed: the one that names a limit is noted. libxml2
// reports a text past its limit as "huge text node" and then goes on to report only that the
// document did not end where it stopped.
inline void NoteError(void*, xmlErrorPtr reported)
{
    if (tRunningReport != nullptr && reported != nullptr && reported->message != nullptr &&
        tRunningReport->hugeTextLine == 0 &&
        std::string_view(reported->message).find("huge text node") != std::string_view::npos)
        tRunningReport->hugeTextLine = std::max(reported->line, 1);
}

// While one lives, the parses of this thread report to `report`.
class RunningReport
{
public:
    explicit RunningReport(ParseReport& report) : m_before(tRunningReport)
    {
        tRunningReport = &report;
    }
    ~RunningReport() { tRunningReport = m_before; }
    RunningReport(const RunningReport&) = delete;
    RunningReport& operator=(const RunningReport&) = delete;

private:
    ParseReport* m_before;
};

// Whether libxml2 read a sound document, or false and the reason when it reported an error
// (namespace prefixes that are not declared leave a sound document, as before namespaces).
inline bool ParsedWell(bool wellFormed, const ParseReport& report, std::string& error)
{
    if (report.hugeTextLine > 0)
    {
        error = "has a text of more than " + Grouped(XML_MAX_TEXT_LENGTH) + " bytes (line " +
                std::to_string(report.hugeTextLine) + "), more than the XML reader takes";
        return false;
    }
    const xmlError* last = xmlGetLastError();
    if (wellFormed &&
        (last == nullptr || last->level < XML_ERR_ERROR || last->domain == XML_FROM_NAMESPACE))
        return true;
    error = "is not well-formed XML";
    if (last != nullptr && last->message != nullptr)
    {
        std::string message = last->message;
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        error += " (line " + std::to_string(last->line) + ": " + Excerpt(message) + ")";
    }
    return false;
}

// The document libxml2 gave, or nothing and the reason (ParsedWell).
inline Document Checked(Document doc, bool wellFormed, const ParseReport& report,
                        std::string& error)
{
    return ParsedWell(doc != nullptr && wellFormed, report, error) ? std::move(doc) : nullptr;
}

inline constexpr int kReadOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

struct ParserDeleter
{
    void operator()(xmlParserCtxt* parser) const
    {
        if (parser != nullptr)
            xmlFreeDoc(parser->myDoc);
        xmlFreeParserCtxt(parser);
    }
};

// What a parse within a caller's time asks, kept in the parser's _private.
struct ParseWatch
{
    const std::function<bool()>* mustStop = nullptr;
    std::size_t callbacks = 0;
    bool stopped = false;
};

// Nodes the parser builds (callbacks of any kind) between two looks at the caller's time.
inline constexpr std::size_t kCallbacksBetweenStopChecks = 4096;

// Now and then, after one of libxml2's own callbacks, the caller's time.
inline void WatchTime(void* context)
{
    auto* parser = static_cast<xmlParserCtxt*>(context);
    auto* watch = static_cast<ParseWatch*>(parser->_private);
    if (++watch->callbacks % kCallbacksBetweenStopChecks == 0 && (*watch->mustStop)())
    {
        watch->stopped = true;
        xmlStopParser(parser);
    }
}

// libxml2's callbacks that build the tree, each followed by WatchTime: whatever a file holds
// (elements, text, comments, CDATA sections, processing instructions), its parse looks at the
// time every few thousand nodes.
inline void WatchEveryCallback(xmlSAXHandler& sax)
{
    sax.startElementNs = [](void* context, const xmlChar* name, const xmlChar* prefix,
                            const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                            int attributeCount, int defaultedCount, const xmlChar** attributes)
    {
        xmlSAX2StartElementNs(context, name, prefix, uri, namespaceCount, namespaces,
                              attributeCount, defaultedCount, attributes);
        WatchTime(context);
    };
    sax.endElementNs =
        [](void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri)
    {
        xmlSAX2EndElementNs(context, name, prefix, uri);
        WatchTime(context);
    };
    sax.characters = [](void* context, const xmlChar* text, int length)
    {
        xmlSAX2Characters(context, text, length);
        WatchTime(context);
    };
    if (sax.ignorableWhitespace == xmlSAX2Characters) // blanks kept as text
        sax.ignorableWhitespace = sax.characters;
    sax.cdataBlock = [](void* context, const xmlChar* text, int length)
    {
        xmlSAX2CDataBlock(context, text, length);
        WatchTime(context);
    };
    sax.comment = [](void* context, const xmlChar* text)
    {
        xmlSAX2Comment(context, text);
        WatchTime(context);
    };
    sax.processingInstruction = [](void* context, const xmlChar* target, const xmlChar* data)
    {
        xmlSAX2ProcessingInstruction(context, target, data);
        WatchTime(context);
    };
}

using Parser = std::unique_ptr<xmlParserCtxt, ParserDeleter>;

// The suite's options on a parser that has its SAX handler, every error to the running report.
inline void UseReadOptions(xmlParserCtxt& parser)
{
    xmlCtxtUseOptions(&parser, kReadOptions);
    // Every error to the running report, none printed (XML_PARSE_NOERROR leaves libxml2's channel
    // for validity errors, which it also reports a text past its limit on).
    parser.sax->serror = NoteError;
    parser.vctxt.error = nullptr;
    parser.vctxt.warning = nullptr;
}

// A parser of bytes with the suite's options, as xmlReadMemory makes one; nil with `error` when
// bytes are too many for libxml2 or the parser cannot be made. The last error is forgotten.
inline Parser MemoryParser(std::string_view bytes, std::string& error)
{
    if (bytes.size() > std::size_t(INT_MAX))
    {
        error = "is too large for the XML parser";
        return nullptr;
    }
    xmlResetLastError();
    Parser parser(xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (parser == nullptr || parser->sax == nullptr)
    {
        error = "cannot be read: the XML parser could not be made";
        return nullptr;
    }
    UseReadOptions(*parser);
    return parser;
}

} // namespace detail

// What a reader that runs for a caller with limits of its own gives the parse.
struct DocumentLimits
{
    RuleLimits rule;
    // Asked, before the parse, whether the tree may take about this many bytes
    // (EstimatedTreeBytes); false refuses the file.
    std::function<bool(std::size_t bytes)> mayHold;
    // Asked every few thousand nodes parsed; true ends the parse and refuses the file.
    std::function<bool()> mustStop;
};

// The bytes the tree of a document with these counts takes, about (libxml2 2.9 measured: 128
// bytes an element, 240 an attribute with its value, 128 a text node, mostly one an element;
// 130 to 165 a comment, CDATA section or processing instruction, and as much again for the text
// beside it), and twice the file: its bytes and the text the tree copies.
inline std::size_t EstimatedTreeBytes(const MarkupCounts& counts, std::size_t fileBytes)
{
    return counts.elements * 256 + counts.attributes * 240 + counts.otherNodes * 320 +
           2 * fileBytes;
}

// The document in `bytes` (as ReadDocument below) within a caller's limits: the nodes capped,
// the tree's memory asked for before the parse ("needs about 700 MB to be read, more than it may
// take now"), the parse ended when the caller must stop, looked at every few thousand nodes of
// any kind ("was not read to its end: its reading was stopped").
inline Document ReadDocument(std::string_view bytes, std::string& error,
                             const DocumentLimits& limits)
{
    MarkupCounts counts;
    if (const std::string problem = RuleProblemInBytes(bytes, limits.rule, &counts);
        !problem.empty())
    {
        error = problem;
        return nullptr;
    }
    const std::size_t tree = EstimatedTreeBytes(counts, bytes.size());
    if (bytes.size() <= std::size_t(INT_MAX) && limits.mayHold && !limits.mayHold(tree))
    {
        error = "needs about " + std::to_string(tree >> 20) +
                " MB to be read, more than it may take now";
        return nullptr;
    }
    // As xmlReadMemory, with every node watched.
    detail::Parser parser = detail::MemoryParser(bytes, error);
    if (parser == nullptr)
        return nullptr;
    detail::ParseWatch watch;
    if (limits.mustStop)
    {
        watch.mustStop = &limits.mustStop;
        parser->_private = &watch;
        detail::WatchEveryCallback(*parser->sax);
    }
    detail::ParseReport report;
    {
        const detail::RunningReport running(report);
        xmlParseDocument(parser.get());
    }
    if (watch.stopped)
    {
        error = "was not read to its end: its reading was stopped";
        return nullptr;
    }
    const bool wellFormed = parser->wellFormed != 0;
    Document doc(parser->myDoc);
    parser->myDoc = nullptr;
    return detail::Checked(std::move(doc), wellFormed, report, error);
}

// Whether `bytes` hold a well-formed document by the rule, read as ReadDocument reads it but
// without building a tree and without a copy of the bytes: libxml2's push parser takes them a
// block at a time, so that memory stays bounded by the depth of the elements and the names they
// use, whatever the size. false with `error` in ReadDocument's words; the error named is the
// first one libxml2 met (the check reads no further), where ReadDocument names the last.
inline bool IsWellFormed(std::string_view bytes, std::string& error)
{
    if (const std::string problem = RuleProblemInBytes(bytes, RuleLimits{}); !problem.empty())
    {
        error = problem;
        return false;
    }
    // The first bytes tell libxml2 the encoding; the rest follows in blocks.
    constexpr std::size_t kFirstBytes = 4, kBlockBytes = std::size_t(1) << 16;
    const std::size_t first = std::min(bytes.size(), kFirstBytes);
    xmlResetLastError();
    detail::Parser parser(
        xmlCreatePushParserCtxt(nullptr, nullptr, bytes.data(), int(first), nullptr));
    if (parser == nullptr || parser->sax == nullptr)
    {
        error = "cannot be read: the XML parser could not be made";
        return false;
    }
    detail::UseReadOptions(*parser);
    // The parser checks what it reads; none of its callbacks keeps anything.
    xmlSAXHandler& sax = *parser->sax;
    sax.internalSubset = nullptr;
    sax.externalSubset = nullptr;
    sax.entityDecl = nullptr;
    sax.notationDecl = nullptr;
    sax.attributeDecl = nullptr;
    sax.elementDecl = nullptr;
    sax.unparsedEntityDecl = nullptr;
    sax.startDocument = nullptr;
    sax.endDocument = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.startElementNs = nullptr;
    sax.endElementNs = nullptr;
    sax.reference = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.processingInstruction = nullptr;
    sax.comment = nullptr;
    detail::ParseReport report;
    {
        const detail::RunningReport running(report);
        std::size_t at = first;
        do
        {
            const std::size_t n = std::min(kBlockBytes, bytes.size() - at);
            xmlParseChunk(parser.get(), bytes.data() + at, int(n), at + n == bytes.size());
            at += n;
        } while (at < bytes.size() && parser->instate != XML_PARSER_EOF);
    }
    return detail::ParsedWell(parser->wellFormed != 0, report, error);
}

// The document in `bytes`; nothing when it is refused or not well-formed, and in `error` the
// rest of a sentence that begins with the file ("the snippet "): "declares the entity ...", "is
// not well-formed XML (line 3: ...)". libxml2 may stop at one of its limits and still give a
// document: any error it reports refuses the file.
inline Document ReadDocument(std::string_view bytes, std::string& error)
{
    return ReadDocument(bytes, error, DocumentLimits{});
}

} // namespace kx::xml
