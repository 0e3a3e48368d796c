// A file base (a table kept in one text file) read for the loops over its records.
//
// Contract:
// - Read() takes regular files only, up to a size limit, and reads them once, in blocks, without
//   ever blocking on a FIFO or a device. The bytes are decoded in one pass into one buffer of
//   the host's wide text (UTF-16), exactly as ReadMixedFile decodes them (byte-order mark or
//   guess, CR LF and lone LF as CR, VT as "<br>" in 8-bit text, a NUL ends marked UTF-8 and
//   UTF-16 text).
// - The buffer then holds the file's result text, as the file base has always answered it: a
//   table delimited by comma or semicolon (the delimiter that wins on the first line) is
//   converted in place (quotes removed, line ends and TABs inside values as value markers); an
//   XML row table becomes result text with its entities and markers decoded. An XML table that
//   declares entities of its own is refused (XMLEntityRule.h).
// - Lines (split at CR; a CR-ended last line gives no empty line after it) and fields (split at
//   TAB) are views into that buffer. Beside the text, memory is one index entry per line.
// - Views stay valid until the table is read again, released or destroyed. Release() frees the
//   buffer; a host string is made only by TakeText() or by the caller from one view.
// - Nothing is thrown for bad input; a failed allocation throws std::bad_alloc as new does.
#pragma once

#include "DorvelTableDecoder.h"
#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DorvelTable
{

// Files above this size are refused (the decoded text takes twice as much memory).
inline constexpr uint64_t kMaxTableFileBytes = uint64_t(512) << 20;

enum class ReadStatus
{
    Read,        // the text is there (possibly empty)
    Missing,     // no such file: an empty table, no reason
    TooShort,    // under 3 bytes: "Size of file smaller than 3 bytes!"
    Refused,     // not a regular file, or above the size limit: Reason() says which
    Unreadable,  // the read failed: Reason() says why
};

// bytes = the whole file at path, with the checks and the reasons of TableText::Read.
ReadStatus ReadTableBytes(const PMString& path, std::string& bytes, PMString& reason,
                          uint64_t maxBytes = kMaxTableFileBytes);

// The delimiter of a table by its first line: TAB, ',' or ';' when its count exceeds both
// others; whenNoneWins when none does.
char16_t TableDelimiter(std::u16string_view firstLine, char16_t whenNoneWins = u'\t');

// Field n (from 1) of line split at TAB; empty past the last or for n < 1.
std::u16string_view TableField(std::u16string_view line, int n);
// fields = the items of line split at TAB (always at least one); the vector is reused.
void SplitTableFields(std::u16string_view line, std::vector<std::u16string_view>& fields);

class TableText
{
public:
    TableText() = default;
    TableText(const TableText&) = delete;
    TableText& operator=(const TableText&) = delete;

    // Reads and decodes the file at path (see the contract above).
    ReadStatus Read(const PMString& path, uint64_t maxBytes = kMaxTableFileBytes);
    // Decodes file content as Read() does.
    void Decode(std::string_view bytes);
    // Why the last Read() gave Refused or Unreadable ("... is a FIFO, not a file"); after
    // Decode(), why the table was left empty, else empty. An XML table that declares entities
    // is refused ("declares the entity ...": XMLEntityRule.h).
    const PMString& Reason() const { return _reason; }

    std::u16string_view Text() const { return std::u16string_view(_text.Data(), _text.Size()); }
    std::size_t LineCount() const { return _lineStarts.size(); }
    // Line i (from 0) without its CR.
    std::u16string_view Line(std::size_t i) const;
    // The header line (line 0), empty for an empty table.
    std::u16string_view Header() const { return _lineStarts.empty() ? std::u16string_view() : Line(0); }

    // The whole result text as a host string (the buffer itself, not a copy); the table is
    // released.
    WideString TakeText();
    // Frees the buffer and the index.
    void Release();

private:
    friend struct TableBuilder;
    UnitBuffer _text;
    std::vector<uint32_t> _lineStarts;
    PMString _reason;
};

} // namespace DorvelTable
