// An XML document read with libxml2 by the rule of XMLRule.h: refused before it is parsed
// when it declares entities or has an element with too many attributes, else parsed without
// network, without loading a DTD, without substituting entities, within libxml2's own limits (no
// XML_PARSE_HUGE) and in the encoding that its first bytes show (the XML declaration cannot switch
// to an encoding the check did not read). Header-only; its users link libxml2.
#pragma once

#include "TextExcerpt.h"
#include "XMLRule.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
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

// The document in `bytes`; nothing when it is refused or not well-formed, and in `error` the
// rest of a sentence that begins with the file ("the snippet "): "declares the entity ...", "is
// not well-formed XML (line 3: ...)". libxml2 may stop at one of its limits and still give a
// document: any error it reports refuses the file.
inline Document ReadDocument(std::string_view bytes, std::string& error)
{
    if (const std::string problem = RuleProblemInBytes(bytes); !problem.empty())
    {
        error = problem;
        return nullptr;
    }
    if (bytes.size() > std::size_t(INT_MAX))
    {
        error = "is too large for the XML parser";
        return nullptr;
    }
    xmlResetLastError();
    Document doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                   XML_PARSE_IGNORE_ENC));
    // Namespace prefixes that are not declared leave a sound document (as before namespaces).
    const xmlError* last = xmlGetLastError();
    if (doc != nullptr &&
        (last == nullptr || last->level < XML_ERR_ERROR || last->domain == XML_FROM_NAMESPACE))
        return doc;
    error = "is not well-formed XML";
    if (last != nullptr && last->message != nullptr)
    {
        std::string message = last->message;
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        error += " (line " + std::to_string(last->line) + ": " + Excerpt(message) + ")";
    }
    return nullptr;
}

} // namespace kx::xml
