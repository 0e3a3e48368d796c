#pragma once
// Snippets: page items written to a stream as an XML file and read back into a document.
//
//   InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(file, kOpenOut | kOpenTrunc));
//   ErrorCode exported = Utils<ISnippetExport>()->ExportPageItems(out, items);   // 0: written
//
//   InterfacePtr<IDOMElement> target(UIDRef(dataBase, spread), UseDefaultIID());
//   InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(file));
//   ErrorCode imported = Utils<ISnippetImport>()->ImportToElement(in, target, kInvalidClass, 0, 0);
//
// The file is UTF-8 XML without a byte-order mark. Its root element is "Document" and the file
// ends with "</Document>" and a line end; the last element inside the root is the XMP packet
// with the thumbnail ("xmpGImg:image", a Base64 JPEG of the items' outlines). The items keep
// their data (geometry, frames and image links, text, attributes, the data plug-ins add);
// references among them are carried along, references to swatches and styles go by name.

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IPMStream;

// An object that page items can be imported under (0x1B402): a spread layer or a group (the
// items become its children), a spread (they go on its spread layer of the first document
// layer) or a document (on its first spread). Page items themselves carry it when they are
// groups.
class IDOMElement : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOMELEMENT;
    // The object this element stands for.
    virtual UIDRef GetObjectRef() const = 0;
    // The hierarchy object the imported items become children of; a nil reference when there
    // is none (a spread without layers).
    virtual UIDRef GetImportParent() const = 0;
};

// Snippet export (utilities interface 0x19502).
class ISnippetExport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISNIPPETEXPORT;
    // Writes the items (page items of one document, with their descendants) as a snippet to
    // the stream, which the caller opened for writing and closes. kSuccess (0), or kFailure
    // when the list is empty, holds something that is not a page item, or the stream fails.
    virtual ErrorCode ExportPageItems(IPMStream* stream, const UIDList& items) = 0;
};

// Snippet import (utilities interface 0x19503).
class ISnippetImport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISNIPPETIMPORT;
    // Reads a snippet from the stream and puts its page items, with new UIDs and their
    // references remapped, under the target element (see IDOMElement), after its existing
    // children, in one undoable command. `itemClass` kInvalidClass takes any page item; another
    // class refuses a snippet whose top-level items are not of that class (or derived from it).
    // `placement` and `options` are reserved: pass 0.
    // kSuccess, or kFailure (1) when the stream cannot be read or is not a sound snippet, or
    // the target cannot take page items; then the document is unchanged and
    // GetLastErrorMessage tells why.
    virtual ErrorCode ImportToElement(IPMStream* stream, IDOMElement* target, ClassID itemClass = kInvalidClass,
        int32 placement = 0, int32 options = 0) = 0;
    // The UIDs of the top-level items the last successful import made, in snippet order.
    virtual UIDList GetLastImportedItems() const = 0;
    // Why the last import failed; empty after a success.
    virtual PMString GetLastErrorMessage() const = 0;
};
