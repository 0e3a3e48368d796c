#pragma once
// The snippet model: page items taken out of one document with everything they own, written
// as XML and put into another document.
//
// Every object of a snippet keeps the persistent data of its implementations as the document
// stores it, with the offsets at which that data holds UIDs. A UID names either another object
// of the snippet, or a shared object that stays behind: the parent the items were under, or a
// swatch or style that the target document has under the same name.
//
// Invariants of a Snippet that ReadSnippetXML gives back (WriteSnippetXML relies on them too):
//  1. Every `self` is unique among objects and shared entries, and not 0.
//  2. Every item is the `self` of an object whose class is a page item.
//  3. Every reference offset lies inside its blob with four bytes to spare, and the value there
//     is 0 or the `self` of an object or shared entry.

#include "IPMStream.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "XMLRule.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct SnippetBlob {
    ImplementationID implementation;
    std::vector<uint8> bytes;
    std::vector<uint32> references; // offsets of UIDs in `bytes`
};

struct SnippetObject {
    uint32 self = 0; // the UID it had in the source document
    ClassID classID;
    std::vector<SnippetBlob> blobs;
};

struct SnippetShared {
    uint32 self = 0;
    ClassID classID;
    bool parent = false; // the parent of items: becomes the import's parent
    PMString name;       // found by name in the target document; empty: no counterpart
};

struct SnippetThumbnail {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> jpeg;
};

struct Snippet {
    std::vector<uint32> items; // the top-level items, in order
    std::vector<SnippetObject> objects;
    std::vector<SnippetShared> shared;
    SnippetThumbnail thumbnail;
};

// A UID as the document's streams hold it: four bytes, little-endian. `offset` + 4 must lie
// within `bytes`.
inline uint32 ReadUInt32LE(const std::vector<uint8>& bytes, std::size_t offset)
{
    return uint32(bytes[offset]) | uint32(bytes[offset + 1]) << 8 | uint32(bytes[offset + 2]) << 16 |
           uint32(bytes[offset + 3]) << 24;
}
inline void WriteUInt32LE(std::vector<uint8>& bytes, std::size_t offset, uint32 value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8>(value >> (8 * i));
}

// Largest snippet file that is read, and that the export writes: a larger snippet is refused
// by both, so that every snippet the host writes can be read back. Readers refuse a larger file
// by its size, before they read it.
inline constexpr std::size_t kMaxSnippetBytes = std::size_t(256) << 20;
// Most objects a snippet may hold.
inline constexpr std::size_t kMaxSnippetObjects = std::size_t(1) << 20;
// Most elements a snippet file may have: an object is an element with a data block for each of
// its implementations that has data (3 to 14 for the page items the host writes), and items,
// shared objects and the preview add a few. Readers refuse a file with more by the XML rule's
// scan, before a parser builds the tree of its elements (some 30 times a file of small ones).
inline constexpr std::size_t kMaxSnippetElements = 4 * kMaxSnippetObjects;
inline constexpr xml::RuleLimits kSnippetRuleLimits{kMaxSnippetElements, "a snippet"};

// Takes the items of `items` (page items of one document; items under another listed item are
// taken with it) with their descendants and the objects they own. Nothing, and the reason in
// `error`, when the list is empty or holds something that is not a page item.
std::optional<Snippet> CaptureSnippet(const UIDList& items, std::string& error);

// The snippet as UTF-8 XML: the root element "Document", the XMP packet with the thumbnail as
// its last child, a line end after "</Document>". Empty when it cannot be written or would be
// larger than `maxBytes`.
std::string WriteSnippetXML(const Snippet& snippet, std::size_t maxBytes = kMaxSnippetBytes);

// Parses and checks a snippet file's bytes. Nothing, and the reason in `error`, for anything
// that is not a sound snippet (see the invariants above).
// A file that declares entities, has an element with too many attributes or more elements than
// kMaxSnippetElements is refused before it is parsed (XMLRule.h); a document type that only
// names an external DTD is ignored. Read for a script (a native call), the parsed tree counts
// against the script's memory limit (refused before the parse when it would not fit) and the
// parse ends with the script's time (ScriptRunMustStop).
std::optional<Snippet> ReadSnippetXML(const std::vector<uint8>& bytes, std::string& error);

// The refusal of a snippet file larger than kMaxSnippetBytes.
std::string SnippetTooLarge();

// The bytes of a snippet stream from its position to its end, as every reader of one takes
// them: false, the reason in `error`, when the stream fails or holds more than kMaxSnippetBytes
// (refused by the length the stream tells, before anything is read, else once one byte more
// has been read), or when the calling script must stop (looked at every 64 KB).
bool ReadSnippetStream(IPMStream* stream, std::vector<uint8>& bytes, std::string& error);

// Creates the snippet's objects in the parent's database with new UIDs, remaps their
// references and appends the items to the parent's children. Must run inside a command, which
// undoes a partial import when this fails (false, the reason in `error`). `placed` gets the new
// top-level items.
bool PlaceSnippet(const Snippet& snippet, const UIDRef& parent, ClassID itemClass, UIDList& placed, std::string& error);

// A small JPEG of the items' outlines, the longer side at most `maxSide` pixels; empty when
// the items have no area.
SnippetThumbnail MakeSnippetThumbnail(const UIDList& items, int32 maxSide = 128);

// Base64 (RFC 4648, one line).
std::string EncodeBase64(const std::vector<uint8>& bytes);
// Base64 back to bytes; white space is skipped. Nothing for any other character or a text that
// does not end on a whole group.
std::optional<std::vector<uint8>> DecodeBase64(std::string_view text);

} // namespace kx
