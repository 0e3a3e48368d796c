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
//   XML row table becomes result text with its entities, character references and markers
//   decoded (DorvelXMLEntities::DecodeTableText). An XML table that
//   declares entities of its own or has an element with too many attributes is refused
//   (XMLRule.h).
// - Lines (split at CR; a CR-ended last line gives no empty line after it) and fields (split at
//   TAB) are views into that buffer. Blank lines are no records: an empty line after the first
//   has no number (the text keeps it). Beside the text, memory is one index entry per line.
// - An XML row table is read in one pass; one whose result text would take more than twice the
//   units of its own text (elements not closed, records lacking most fields) is refused.
// - Views stay valid until the table is read again, released or destroyed. Release() frees the
//   buffer; a host string is made only by TakeText() or by the caller from one view.
// - Nothing is thrown for bad input; a failed allocation throws std::bad_alloc as new does.
#pragma once

#include "DorvelTableDecoder.h"
#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DorvelTable
{

// Files above this size are refused (the decoded text takes twice as much memory).
inline constexpr uint64_t kMaxTableFileBytes = uint64_t(512) << 20;

enum class ReadStatus
{
    Read,       // the text is there (possibly empty)
    Missing,    // no such file: an empty table, no reason
    TooShort,   // under 3 bytes: "Size of file smaller than 3 bytes!"
    Refused,    // not a regular file, above the size limit, or an XML table too large as
                // result text: Reason() says which
    Unreadable, // the read failed: Reason() says why
};

// What a file base is, as the reader finds out before reading it.
enum class TableFileCheck
{
    Readable,
    Missing, // no such file (or a folder of its path is a file)
    Folder,
    FIFO,
    NotRegular,  // a device or a socket
    NotReadable, // the system refuses to open it (errno says why: EACCES for permission)
    TooLarge,    // above the size limit
    TooShort,    // under 3 bytes: too short to tell its encoding
};
// Opens the file without waiting on it and closes it again; error = errno for NotReadable.
TableFileCheck CheckTableFile(const PMString& path, int& error,
                              uint64_t maxBytes = kMaxTableFileBytes);
// The end of the reader's reason for Folder, FIFO, NotRegular and TooLarge (" is a folder, not
// a file"), after the path; empty for the others.
std::string TableFileRefusal(TableFileCheck check, uint64_t maxBytes = kMaxTableFileBytes);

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

// The key of a record, one rule for every reader of records (the connector, the refresh's
// table, the loader, the build's summary): the value of the key field (the settings' ID field)
// must hold more than spaces, and at most kMaxKeyUnits units (a key is a name, stored in every
// item linked to it; a longer one is a mistake of the file, such as a quote never closed). A
// line without a key (a blank line, a row of empty fields) is no record: it places no card and
// no item links to it.
inline constexpr std::size_t kMaxKeyUnits = 1024;
// KeyColumn: the position (from 1) of keyField among the TAB-separated names of the header
// line, 0 when it has none (an empty name included).
int KeyColumn(std::u16string_view headerLine, std::u16string_view keyField);
// Whether a key value holds nothing but spaces and NUL characters (what a C string of it reads
// as blank), or more than kMaxKeyUnits units.
bool IsNoKey(std::u16string_view key);
// Whether a line holds nothing but spaces and TABs: a blank line, no line of the data at all.
bool IsBlankLine(std::u16string_view line);
// Whether a record line has no key: its value in keyColumn is no key; without a key column (0),
// when the whole line holds nothing but spaces and TABs.
bool HasNoKey(std::u16string_view line, int keyColumn);

class TableText;
// The lines of a table that have no key in keyField, numbered as the table's lines (the header
// line 1; a TAB table's line numbers are its file's), apart by why: a key that holds nothing but
// spaces (blank lines included), or one longer than kMaxKeyUnits. Each: how many, and the
// numbers of the first `listed`.
struct LineNumbers
{
    std::size_t count = 0;
    std::vector<std::size_t> first;
};
struct KeylessLines
{
    LineNumbers noKey;   // nothing but spaces in the key field, blank lines included
    LineNumbers longKey; // a key longer than kMaxKeyUnits
    std::size_t Count() const { return noKey.count + longKey.count; }
};
KeylessLines FindKeylessLines(const TableText& table, std::u16string_view keyField,
                              std::size_t listed);

class TableText
{
public:
    TableText() = default;
    TableText(const TableText&) = delete;
    TableText& operator=(const TableText&) = delete;

    // Reads and decodes the file at path (see the contract above). goOn, when given, is asked
    // before each block of 1 MiB is read: false ends the read (Unreadable, Reason() "P changed
    // while it was read", the table empty), so that a reader who must let the file go (another
    // program began writing it) does so within a block.
    ReadStatus Read(const PMString& path, uint64_t maxBytes = kMaxTableFileBytes,
                    const std::function<bool()>& goOn = {});
    // Decodes file content as Read() does; false (an empty table, Reason() says why) when it
    // is refused.
    bool Decode(std::string_view bytes);
    // Why the last Read() gave Refused or Unreadable ("... is a FIFO, not a file"); after
    // Decode(), why the table was left empty, else empty. An XML table that declares entities
    // or has an element with too many attributes is refused ("declares the entity ...":
    // XMLRule.h).
    const PMString& Reason() const { return _reason; }

    std::u16string_view Text() const { return std::u16string_view(_text.Data(), _text.Size()); }
    std::size_t LineCount() const { return _lineStarts.size(); }
    // Line i (from 0) without its CR; blank lines after the first are not counted.
    std::u16string_view Line(std::size_t i) const;
    // The header line (line 0), empty for an empty table.
    std::u16string_view Header() const { return _lineStarts.empty() ? std::u16string_view() : Line(0); }

    // The whole result text as a host string (the buffer itself, not a copy); the table is
    // released.
    WideString TakeText();
    // The same as UTF-16 units, for a caller that turns the text into its answer in place.
    std::u16string TakeUnits();
    // Frees the buffer and the index.
    void Release();

private:
    friend struct TableBuilder;
    UnitBuffer _text;
    std::vector<uint32_t> _lineStarts;
    PMString _reason;
};

} // namespace DorvelTable
