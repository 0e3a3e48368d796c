// The file base's field update: the new value replaces the bytes of that one field of the
// matching records in the file's own bytes; every other byte stays as it was. The result is
// read back before it is written: unless it reads as the old table with only those values
// changed, the file is left untouched and the update refused with its reason.
#include "FileBase.h"

#include "DorvelAlert.h"
#include "DorvelFileBytes.h"
#include "DorvelTableText.h"
#include "FileBaseSearch.h"
#include "FileBaseLock.h"
#include "FileUtils.h"
#include "IKXCORemote.h"
#include "KXCOLockWait.h"
#include "KXCOText.h"
#include "StreamUtil.h"
#include "StringUtils.h"
#include "XMLDocumentRead.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Coding = DorvelTable::TableDecoder::Coding;

// The file's code units after its byte-order mark: bytes, or UTF-16 units.
struct Units
{
    std::string_view bytes;
    std::size_t mark = 0;
    Coding coding = Coding::EightBit;

    bool Wide() const { return coding == Coding::UTF16LE || coding == Coding::UTF16BE; }
    std::size_t Size() const { return Wide() ? (bytes.size() - mark) / 2 : bytes.size() - mark; }
    char16_t operator[](std::size_t i) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + ByteOffset(i);
        if (!Wide())
            return p[0];
        return coding == Coding::UTF16BE ? char16_t((p[0] << 8) | p[1]) : char16_t((p[1] << 8) | p[0]);
    }
    std::size_t ByteOffset(std::size_t i) const { return mark + (Wide() ? 2 * i : i); }
    // Length of the line end at i (CR LF, CR or LF); 0 when there is none.
    std::size_t LineEnd(std::size_t i) const
    {
        const char16_t c = (*this)[i];
        if (c == u'\n')
            return 1;
        if (c != u'\r')
            return 0;
        return i + 1 < Size() && (*this)[i + 1] == u'\n' ? 2 : 1;
    }
    bool Holds(std::size_t at, std::u16string_view text) const
    {
        if (at + text.size() > Size())
            return false;
        for (std::size_t k = 0; k < text.size(); ++k)
            if ((*this)[at + k] != text[k])
                return false;
        return true;
    }
    std::size_t Find(std::u16string_view text, std::size_t from, std::size_t to) const
    {
        for (std::size_t at = from; at + text.size() <= to; ++at)
            if (Holds(at, text))
                return at;
        return std::u16string_view::npos;
    }
};

// A piece of the file replaced by new text, in units.
struct Splice
{
    std::size_t begin, end;
    std::u16string text;
};

// The units of one delimited field; a quoted field's span holds its quotes.
struct FieldSpan
{
    std::size_t begin, end;
    bool quoted;
};

// The records of a delimited table as the reader splits them (quotes count in comma and
// semicolon tables only), with the fields of one of them.
class DelimitedScanner
{
public:
    DelimitedScanner(const Units& units, char16_t delimiter) : _u(units), _delimiter(delimiter) {}

    // fields = the spans of record index (0 the header); recordEnd = where its line end (or
    // the text) begins. False when the text has fewer records. Records asked for in file order
    // are found in one pass over the text.
    bool Find(std::size_t index, std::vector<FieldSpan>& fields, std::size_t& recordEnd) const
    {
        const std::size_t n = _u.Size();
        if (index < _record)
            _record = 0, _pos = 0;
        std::size_t pos = _pos;
        for (std::size_t record = _record; pos < n; ++record)
        {
            fields.clear();
            for (bool more = true; more;)
            {
                FieldSpan field{pos, pos, false};
                more = false;
                if (_delimiter != u'\t' && pos < n && _u[pos] == u'"')
                    pos = QuotedFieldEnd(pos, field, more);
                else
                {
                    while (pos < n && _u[pos] != _delimiter && _u.LineEnd(pos) == 0)
                        ++pos;
                    field.end = pos;
                    if (pos < n && _u[pos] == _delimiter)
                    {
                        ++pos;
                        more = true;
                    }
                }
                fields.push_back(field);
            }
            recordEnd = pos;
            pos += pos < n ? _u.LineEnd(pos) : 0;
            if (record == index)
            {
                _record = record + 1, _pos = pos;
                return true;
            }
        }
        _record = 0, _pos = 0;
        return false;
    }

private:
    // From the opening quote at pos to what closes the field: the position after its
    // delimiter (more = true) or at its line end or the end of the text.
    std::size_t QuotedFieldEnd(std::size_t pos, FieldSpan& field, bool& more) const
    {
        const std::size_t n = _u.Size();
        field.quoted = true;
        field.end = n;
        if (pos + 1 == n)
            return n; // a quote that ends the text opens nothing
        for (++pos; pos < n;)
        {
            if (_u[pos] != u'"')
            {
                ++pos;
                continue;
            }
            if (pos + 1 == n)
                return n;
            if (_u[pos + 1] == _delimiter)
            {
                field.end = pos + 1;
                more = true;
                return pos + 2;
            }
            if (_u.LineEnd(pos + 1) != 0)
            {
                field.end = pos + 1;
                return pos + 1;
            }
            pos += _u[pos + 1] == u'"' ? 2 : 1; // a doubled quote stands for one
        }
        return n;
    }

    const Units& _u;
    char16_t _delimiter;
    mutable std::size_t _record = 0, _pos = 0; // the next record and where it begins
};

PMString Refusal(const PMString& path, const char* why)
{
    PMString text("The file base ");
    text.Append(path);
    text.Append(" was not updated: ");
    text.Append(why);
    return text;
}

// The value as it stands in a delimited field: quoted (quotes doubled) where the field was
// quoted or the value would otherwise read differently.
std::u16string DelimitedValue(std::u16string_view value, char16_t delimiter, bool quoted)
{
    if (delimiter == u'\t')
        return std::u16string(value);
    quoted = quoted || value.find_first_of(std::u16string{delimiter, u'"'}) != std::u16string_view::npos;
    if (!quoted)
        return std::u16string(value);
    std::u16string text(1, u'"');
    for (char16_t c : value)
    {
        text += c;
        if (c == u'"')
            text += c;
    }
    text += u'"';
    return text;
}

std::u16string XMLValue(std::u16string_view value)
{
    std::u16string text;
    for (char16_t c : value)
        text += c == u'&' ? u"&amp;" : c == u'<' ? u"&lt;" : c == u'>' ? u"&gt;" : std::u16string(1, c);
    return text;
}

// The spans of an XML text that hold no markup: comments and CDATA sections (to their end, or
// the text's end when they are not closed), in file order.
std::vector<std::pair<std::size_t, std::size_t>> XMLHiddenSpans(const Units& u)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::size_t n = u.Size();
    for (std::size_t at = 0; at < n; ++at)
    {
        if (u[at] != u'<')
            continue;
        std::u16string_view close;
        if (u.Holds(at, u"<!--"))
            close = u"-->";
        else if (u.Holds(at, u"<![CDATA["))
            close = u"]]>";
        else
            continue;
        const std::size_t found = u.Find(close, at + 4, n);
        const std::size_t end = found == std::u16string_view::npos ? n : found + close.size();
        spans.emplace_back(at, end);
        at = end - 1;
    }
    return spans;
}

// Where an XML row table's records and fields are, as the reader counts them (by plain text
// search) and as an XML parser sees them (markup inside comments and CDATA is text).
class XMLRowScanner
{
public:
    explicit XMLRowScanner(const Units& units) : _u(units), _hidden(XMLHiddenSpans(units)) {}

    enum class Found
    {
        Splice,    // splice holds the update of the record's field
        Commented, // the reader's record stands in a comment or CDATA: it is no data to update
        Missing,
    };

    // The update of record index (from 1, counted as the reader counts them) to field name.
    Found Find(std::size_t index, std::u16string_view name, std::u16string_view value,
               Splice& splice) const
    {
        const std::size_t n = _u.Size();
        std::size_t from = 0, at = 0, contentStart = 0;
        bool empty = false;
        for (std::size_t record = 0; record < index; ++record)
        {
            at = NextOpening(from, contentStart, empty);
            if (at == std::u16string_view::npos)
                return Found::Missing;
            from = at + 1;
        }
        if (Hidden(at))
            return Found::Commented;
        if (empty)
            return Found::Missing;
        // The record ends at its closing tag, or where the next opens when that comes first.
        std::size_t nextContent = 0;
        bool nextEmpty = false;
        const std::size_t nextOpening = NextOpening(at + 1, nextContent, nextEmpty);
        const std::size_t recordEnd = nextOpening == std::u16string_view::npos ? n : nextOpening;
        std::size_t contentEnd = contentStart;
        for (;; ++contentEnd)
        {
            contentEnd = FindMarkup(u"</ROW", contentEnd, n);
            if (contentEnd == std::u16string_view::npos || contentEnd > recordEnd)
            {
                contentEnd = recordEnd;
                break;
            }
            if (contentEnd + 5 < n && (_u[contentEnd + 5] == u'>' || _u[contentEnd + 5] == u' '))
                break;
        }
        if (contentEnd < contentStart)
            return Found::Missing;
        const std::u16string open = u"<" + std::u16string(name) + u">";
        const std::u16string close = u"</" + std::u16string(name) + u">";
        const std::size_t element = FindMarkup(open, contentStart, contentEnd);
        if (element == std::u16string_view::npos)
        {
            splice = {contentEnd, contentEnd, open + XMLValue(value) + close};
            return Found::Splice;
        }
        // The element's whole content, CDATA sections and child elements included.
        const std::size_t begin = element + open.size();
        const std::size_t end = FindMarkup(close, begin, contentEnd);
        if (end == std::u16string_view::npos)
            return Found::Missing;
        splice = {begin, end, XMLValue(value)};
        return Found::Splice;
    }

private:
    // Where the next record opens at or after from ("<ROW>", "<ROW " or "<ROW/>"), with where
    // its content starts and whether it is empty; npos when none does.
    std::size_t NextOpening(std::size_t from, std::size_t& contentStart, bool& empty) const
    {
        const std::size_t n = _u.Size();
        for (std::size_t at = _u.Find(u"<ROW", from, n); at != std::u16string_view::npos;
             at = _u.Find(u"<ROW", at + 1, n))
        {
            if (at + 4 < n && _u[at + 4] == u'>')
            {
                contentStart = at + 5, empty = false;
                return at;
            }
            if (_u.Holds(at + 4, u"/>"))
            {
                contentStart = at + 6, empty = true;
                return at;
            }
            if (at + 4 < n && _u[at + 4] == u' ')
            {
                const std::size_t close = _u.Find(u">", at + 4, n);
                contentStart = close == std::u16string_view::npos ? n : close + 1;
                empty = close == std::u16string_view::npos || _u[close - 1] == u'/';
                return at;
            }
        }
        return std::u16string_view::npos;
    }

    bool Hidden(std::size_t at) const
    {
        const auto after = std::upper_bound(
            _hidden.begin(), _hidden.end(), at,
            [](std::size_t pos, const std::pair<std::size_t, std::size_t>& span) { return pos < span.first; });
        return after != _hidden.begin() && at < std::prev(after)->second;
    }
    // The first text at or after from (ending by to) that is markup, not in a comment or CDATA.
    std::size_t FindMarkup(std::u16string_view text, std::size_t from, std::size_t to) const
    {
        for (std::size_t at = _u.Find(text, from, to); at != std::u16string_view::npos;
             at = _u.Find(text, at + 1, to))
            if (!Hidden(at))
                return at;
        return std::u16string_view::npos;
    }

    const Units& _u;
    std::vector<std::pair<std::size_t, std::size_t>> _hidden;
};

// True when libxml2 reads bytes as a well-formed document, by the rule and with the options every
// XML reader of the suite uses (XMLDocumentRead.h), without building its tree.
bool ParsesAsXML(const std::string& bytes)
{
    std::string error;
    return kx::xml::IsWellFormed(bytes, error);
}

// The bytes of text in the file's coding; for 8-bit files Windows-1252 or UTF-8 as asked.
bool EncodeUnits(std::u16string_view text, Coding coding, bool utf8, std::string& bytes)
{
    bytes.clear();
    const WideString wide{std::u16string(text)};
    switch (coding)
    {
    case Coding::UTF16LE:
    case Coding::UTF16BE:
        for (char16_t unit : text)
        {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            bytes += coding == Coding::UTF16LE ? std::string{low, high} : std::string{high, low};
        }
        return true;
    case Coding::MarkedUTF8:
        bytes = StringUtils::ConvertWideStringToUTF8(wide);
        return true;
    case Coding::EightBit:
        if (utf8)
        {
            bytes = StringUtils::ConvertWideStringToUTF8(wide);
            return true;
        }
        for (UTF32TextChar c : wide)
        {
            const int32 byte = StringUtils::UnicodeToWindows1252(uint32(c.GetValue()));
            if (byte < 0)
                return false;
            bytes += char(byte);
        }
        return true;
    }
    return false;
}

// The table's lines (from 1) that an update changes, each with the number of its record as
// the file's scanners count records (blank lines, which the table does not number, included).
using RecordsOfLines = std::map<std::size_t, std::size_t>;

// A result line (values separated by TAB) with the values of some fields (from 1) replaced, as
// the update means it; a line with fewer values gets empty ones up to the fields.
std::u16string ExpectedLine(std::u16string_view line, const std::map<int, std::u16string>& values)
{
    std::vector<std::u16string_view> fields;
    DorvelTable::SplitTableFields(line, fields);
    if (!values.empty() && fields.size() < std::size_t(values.rbegin()->first))
        fields.resize(std::size_t(values.rbegin()->first));
    for (const auto& [field, value] : values)
        fields[std::size_t(field) - 1] = value;
    std::u16string expected;
    for (std::size_t k = 0; k < fields.size(); ++k)
    {
        if (k > 0)
            expected += u'\t';
        expected += fields[k];
    }
    return expected;
}

// Whether text is the table's text with each changed line as the update means it, compared
// piece by piece (no copy of the expected text).
bool ReadsBackAs(std::u16string_view text, const DorvelTable::TableText& table,
                 const std::map<std::size_t, std::map<int, std::u16string>>& lines)
{
    const std::u16string_view old = table.Text();
    std::size_t copied = 0, at = 0;
    const auto follows = [&](std::u16string_view piece)
    {
        if (text.substr(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    };
    for (const auto& [number, values] : lines)
    {
        const std::u16string_view line = table.Line(number);
        const std::size_t begin = std::size_t(line.data() - old.data());
        if (!follows(old.substr(copied, begin - copied)) || !follows(ExpectedLine(line, values)))
            return false;
        copied = begin + line.size();
    }
    return follows(old.substr(copied)) && at == text.size();
}

// Calls onLine(number, line) for each line of a TAB table's text (number from 0, blank lines
// counted, as the scanners count records; line without its CR), decoded a block at a time as
// the reader decodes the whole: memory is a block and the line in hand. Stops when onLine
// gives false.
template <class OnLine> void ForEachDecodedLine(std::string_view bytes, OnLine onLine)
{
    constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    DorvelTable::TableDecoder decoder(bytes.substr(0, 4096), bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t at = std::min(decoder.MarkLength(), bytes.size()), number = 0;
    DorvelTable::UnitBuffer buffer;
    std::vector<uint32_t> starts;
    for (;;)
    {
        const bool last = bytes.size() - at <= kBlockBytes;
        at += decoder.Feed(data + at, last ? bytes.size() - at : kBlockBytes, last, buffer, starts);
        starts.clear();
        const std::u16string_view text(buffer.Data(), buffer.Size());
        std::size_t start = 0;
        for (std::size_t cr = text.find(u'\r'); cr != std::u16string_view::npos;
             cr = text.find(u'\r', start))
        {
            if (!onLine(number++, text.substr(start, cr - start)))
                return;
            start = cr + 1;
        }
        if (last)
        {
            // A CR that ends the text starts no line.
            if (start < text.size())
                onLine(number, text.substr(start));
            return;
        }
        std::copy(text.begin() + std::ptrdiff_t(start), text.end(), buffer.Data());
        buffer.SetSize(text.size() - start);
    }
}

bool IsReadOnly(const PMString& path)
{
    struct stat info
    {
    };
    const std::string file = path.GetUTF8String();
    // A file that nobody may write counts as read-only also for a user who could override it.
    return ::stat(file.c_str(), &info) != 0 || (info.st_mode & 0222) == 0 ||
           ::access(file.c_str(), W_OK) != 0;
}

bool HoldsNul(const Units& u)
{
    for (std::size_t i = 0; i < u.Size(); ++i)
        if (u[i] == 0)
            return true;
    return false;
}

// A file's bytes with splices made: pieces of the old bytes and the splices' encoded texts, in
// file order, written one after the other.
struct SplicedBytes
{
    std::vector<std::string> encoded;
    std::vector<std::string_view> pieces;
    std::size_t size = 0;

    // The splices (in file order, not overlapping) encoded in the file's coding; false when a
    // text cannot be written in it.
    bool Make(const Units& u, const std::vector<Splice>& splices, bool utf8)
    {
        encoded.assign(splices.size(), std::string());
        pieces.clear();
        size = 0;
        std::size_t copied = 0;
        for (std::size_t i = 0; i < splices.size(); ++i)
        {
            if (!EncodeUnits(splices[i].text, u.coding, utf8, encoded[i]))
                return false;
            const std::size_t begin = u.ByteOffset(splices[i].begin);
            Add(u.bytes.substr(copied, begin - copied));
            Add(encoded[i]);
            copied = u.ByteOffset(splices[i].end);
        }
        Add(u.bytes.substr(copied));
        return true;
    }
    // The first n bytes (or all).
    std::string First(std::size_t n) const
    {
        std::string first;
        for (std::size_t i = 0; i < pieces.size() && first.size() < n; ++i)
            first.append(pieces[i].substr(0, n - first.size()));
        return first;
    }
    std::string Whole() const
    {
        std::string whole;
        whole.reserve(size);
        for (std::string_view piece : pieces)
            whole.append(piece);
        return whole;
    }

private:
    void Add(std::string_view piece)
    {
        if (!piece.empty())
            pieces.push_back(piece);
        size += piece.size();
    }
};

// 8-bit text stays Windows-1252 text, or UTF-8 text; text of only ASCII may become either
// (whether UTF-8 for each choice, in the order tried).
std::vector<bool> EightBitChoices(const Units& units)
{
    if (units.coding != Coding::EightBit ||
        DorvelFileBytes::DetectEncoding(units.bytes) == PMString("UTF-8"))
        return {true};
    const bool ascii =
        std::none_of(units.bytes.begin(), units.bytes.end(), [](char c) { return c & 0x80; });
    return ascii ? std::vector<bool>{false, true} : std::vector<bool>{false};
}

// A changed line of a TAB table: its record's number, its units in the file (from its start to
// after its line end), the line the update means and its splices (in file order).
struct ChangedLine
{
    std::size_t record;
    std::size_t begin = 0, end = 0, next = 0; // its start, its line end's, the next line's
    std::u16string expected;
    std::size_t firstSplice = 0, lastSplice = 0;
};

// Whether the spliced TAB table reads as the old one with only the changed lines as meant. The
// reader decodes TAB text unit by unit and splits its lines at their ends, which no splice
// holds: when the new bytes are decoded with the same coding, the lines not touched read as
// before, and each changed line, decoded alone, is its whole reading.
bool ChangedLinesReadBack(const Units& u, const std::vector<ChangedLine>& changed,
                          const std::vector<Splice>& splices, const SplicedBytes& spliced,
                          const DorvelTable::TableDecoder& oldDecoder)
{
    const std::string first = spliced.First(4096);
    const DorvelTable::TableDecoder decoder(first, spliced.size);
    if (decoder.GetCoding() != oldDecoder.GetCoding() ||
        decoder.MarkLength() != oldDecoder.MarkLength())
        return false;
    for (const ChangedLine& line : changed)
    {
        std::string window;
        std::size_t from = u.ByteOffset(line.begin);
        for (std::size_t s = line.firstSplice; s < line.lastSplice; ++s)
        {
            window.append(u.bytes.substr(from, u.ByteOffset(splices[s].begin) - from));
            window += spliced.encoded[s];
            from = u.ByteOffset(splices[s].end);
        }
        window.append(u.bytes.substr(from, u.ByteOffset(line.next) - from));
        DorvelTable::TableDecoder lineDecoder(first, spliced.size);
        DorvelTable::UnitBuffer read;
        std::vector<uint32_t> starts;
        lineDecoder.Feed(reinterpret_cast<const uint8_t*>(window.data()), window.size(), true, read,
                         starts);
        if (std::u16string_view(read.Data(), read.Size()) !=
            (line.next > line.end ? line.expected + u'\r' : line.expected))
            return false;
    }
    return true;
}

KXCOWriteResult Saved(const PMString& path, const std::vector<std::string_view>& pieces)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    PMString reason;
    if (StreamUtil::WriteWholeFileInPieces(file, pieces, &reason) != kSuccess)
        return {kKXCOWriteRefused,
                Refusal(path, ("it could not be saved: " + reason.GetUTF8String()).c_str()),
                PMString("Cant Save") + path};
    return {};
}

KXCOWriteResult NoRecord(const PMString& keyValue)
{
    return {kKXCONoSuchRecord, PMString("The file base has no record ") + keyValue};
}

KXCOWriteResult NoField(int keyIndex, const PMString& keyField, const PMString& field)
{
    return {keyIndex < 0 ? kKXCOWriteRefused : kKXCONoSuchField,
            PMString("The file base has no field ") + (keyIndex < 0 ? keyField : field)};
}

const char* const kWouldNotReadBack =
    "the new value or the file's text would not read back as it is";

// One edit of a file base's update: its value as the file holds it (markers for CR, TAB, LF)
// and, once judged against the file as read, whether it is to be written.
struct FileEdit
{
    KXCOFieldEdit& edit;
    bool compare; // written only while the field holds edit.held
    std::u16string value;
    bool pending = false;

    FileEdit(KXCOFieldEdit& edit_, bool compare_)
        : edit(edit_), compare(compare_),
          value(KXCOText::EscapeValue(edit_.value.GetUTF16String(), true, true))
    {
    }
    void Tell(const KXCOWriteResult& result)
    {
        edit.outcome = result.outcome;
        edit.reason = result.reason;
        pending = false;
    }
    // Judged against the field's value in the file (after the batch's earlier edits): true when
    // it is to be written.
    bool Judge(std::u16string_view current)
    {
        if (current == value)
        {
            Tell({kKXCOAlreadyHeld});
            return false;
        }
        if (compare && current != edit.held.GetUTF16String())
        {
            edit.now = WideString(std::u16string(current));
            Tell({kKXCORecordChanged, PMString("The record was changed by someone else.")});
            return false;
        }
        pending = true;
        return true;
    }
};

// The edits of a TAB table, whose text the reader takes line by line without converting it:
// the file is decoded a block at a time to find the keys' lines, and only the changed lines are
// decoded again to check the result. Each edit is judged (FileEdit::Judge); spliced receives
// the new file when an edit is pending. A result other than written refuses every pending edit.
KXCOWriteResult UpdateTabFields(const Units& units, const DorvelTable::TableDecoder& decoder,
                                std::vector<FileEdit>& edits, const PMString& keyField,
                                const PMString& path, std::vector<Splice>& splices,
                                SplicedBytes& spliced)
{
    std::map<std::u16string, std::vector<std::size_t>> linesOfKey;
    for (const FileEdit& edit : edits)
        if (!DorvelTable::IsNoKey(edit.edit.key.GetUTF16String()))
            linesOfKey.emplace(edit.edit.key.GetUTF16String(), std::vector<std::size_t>());
    int k = -1;
    std::vector<int> fields(edits.size(), -1);
    struct KeyLine
    {
        std::size_t record;
        std::u16string text;
        std::map<int, std::u16string> values; // the fields the edits set
    };
    std::vector<KeyLine> lines;
    ForEachDecodedLine(
        units.bytes,
        [&](std::size_t number, std::u16string_view line)
        {
            if (number == 0)
            {
                k = RealFieldIndex(line, u'\t', keyField.GetUTF16String());
                for (std::size_t i = 0; i < edits.size(); ++i)
                    fields[i] = RealFieldIndex(line, u'\t', edits[i].edit.field.GetUTF16String());
                return k >= 0 && !linesOfKey.empty();
            }
            const auto found = linesOfKey.find(std::u16string(DorvelTable::TableField(line, k)));
            if (found != linesOfKey.end())
            {
                found->second.push_back(lines.size());
                lines.push_back({number, std::u16string(line), {}});
            }
            return true;
        });
    if (k < 0)
        return NoField(k, keyField, PMString());
    bool anyPending = false;
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        FileEdit& edit = edits[i];
        const int f = fields[i];
        const auto found = linesOfKey.find(edit.edit.key.GetUTF16String());
        if (f < 0)
            edit.Tell(NoField(k, keyField, edit.edit.field));
        else if (found == linesOfKey.end() || found->second.empty())
            edit.Tell(NoRecord(edit.edit.key));
        else
        {
            // The first record of the key is the one the reader answers.
            const KeyLine& first = lines[found->second.front()];
            const auto set = first.values.find(f);
            if (!edit.Judge(set != first.values.end() ? std::u16string_view(set->second)
                                                      : DorvelTable::TableField(first.text, f)))
                continue;
            anyPending = true;
            for (const std::size_t line : found->second)
                lines[line].values[f] = edit.value;
        }
    }
    if (!anyPending)
        return {};
    if (IsReadOnly(path))
        return {kKXCOWriteRefused, Refusal(path, "the file is read-only")};

    const DelimitedScanner scanner(units, u'\t');
    std::vector<FieldSpan> spans;
    std::vector<ChangedLine> changed;
    for (const KeyLine& line : lines)
    {
        if (line.values.empty())
            continue;
        std::size_t recordEnd = 0;
        if (!scanner.Find(line.record, spans, recordEnd))
            return {kKXCOWriteRefused, Refusal(path, "a record could not be found in its text")};
        ChangedLine& cl = changed.emplace_back();
        cl.record = line.record;
        cl.begin = spans.front().begin;
        cl.end = recordEnd;
        cl.next = recordEnd + (recordEnd < units.Size() ? units.LineEnd(recordEnd) : 0);
        cl.expected = ExpectedLine(line.text, line.values);
        cl.firstSplice = splices.size();
        std::u16string tail; // the fields past the record's last, empty ones up to them
        for (const auto& [f, value] : line.values)
            if (std::size_t(f) <= spans.size())
                splices.push_back(
                    {spans[std::size_t(f) - 1].begin, spans[std::size_t(f) - 1].end, value});
        const int last = line.values.rbegin()->first;
        for (int f = int(spans.size()) + 1; f <= last; ++f)
        {
            const auto value = line.values.find(f);
            tail += u'\t';
            tail += value != line.values.end() ? value->second : std::u16string();
        }
        if (!tail.empty())
            splices.push_back({recordEnd, recordEnd, std::move(tail)});
        cl.lastSplice = splices.size();
    }
    for (const bool utf8 : EightBitChoices(units))
        if (spliced.Make(units, splices, utf8) &&
            ChangedLinesReadBack(units, changed, splices, spliced, decoder))
            return {};
    return {kKXCOValueRefused, Refusal(path, kWouldNotReadBack)};
}

// The edits of a comma, semicolon or XML table, which the reader converts as a whole: the table
// is decoded once, each edit judged (FileEdit::Judge) against it and the batch's earlier edits,
// all made in the file's bytes, and the result decoded again to check it. updated receives the
// new file when an edit is pending. A result other than written refuses every pending edit.
KXCOWriteResult UpdateConvertedFields(std::string& bytes, const Units& units, bool xml,
                                      char16_t delimiter, std::vector<FileEdit>& edits,
                                      const PMString& keyField, const PMString& path,
                                      std::string& updated)
{
    DorvelTable::TableText table;
    if (!table.Decode(bytes))
    {
        return {kKXCOWriteRefused, Refusal(path, ("it " + table.Reason().GetUTF8String()).c_str())};
    }
    const std::u16string_view headerLine = table.Header();
    const int k = RealFieldIndex(headerLine, u'\t', keyField.GetUTF16String());
    if (k < 0)
        return NoField(k, keyField, PMString());
    // The records of each key, by the table's line and their number as the scanners count them
    // (blank lines, which the table does not number, included); a key of spaces names no record.
    std::map<std::u16string, RecordsOfLines> linesOfKey;
    for (const FileEdit& edit : edits)
        if (!DorvelTable::IsNoKey(edit.edit.key.GetUTF16String()))
            linesOfKey.emplace(edit.edit.key.GetUTF16String(), RecordsOfLines());
    std::map<std::size_t, std::size_t> recordOfLine;
    {
        const std::u16string_view text = table.Text();
        std::size_t counted = 0, record = 0;
        for (std::size_t i = 1; i < table.LineCount() && !linesOfKey.empty(); ++i)
        {
            const std::u16string_view line = table.Line(i);
            const auto found = linesOfKey.find(std::u16string(DorvelTable::TableField(line, k)));
            if (found == linesOfKey.end())
                continue;
            const std::size_t start = std::size_t(line.data() - text.data());
            record += std::size_t(std::count(text.begin() + std::ptrdiff_t(counted),
                                             text.begin() + std::ptrdiff_t(start), u'\r'));
            counted = start;
            found->second.emplace(i, record);
            recordOfLine.emplace(i, record);
        }
    }
    std::optional<XMLRowScanner> xmlScanner;
    if (xml)
    {
        xmlScanner.emplace(units);
        // A record in a comment or CDATA section reads as one, but is no data: it stays as it is.
        for (auto& [key, lines] : linesOfKey)
            std::erase_if(lines,
                          [&](const auto& entry)
                          {
                              Splice probe{0, 0, {}};
                              return xmlScanner->Find(entry.second, headerLine.substr(0, 0), u"",
                                                      probe) == XMLRowScanner::Found::Commented;
                          });
    }
    // The fields each changed line gets, by the table's line.
    std::map<std::size_t, std::map<int, std::u16string>> values;
    bool anyPending = false;
    for (FileEdit& edit : edits)
    {
        const int f = RealFieldIndex(headerLine, u'\t', edit.edit.field.GetUTF16String());
        const auto found = linesOfKey.find(edit.edit.key.GetUTF16String());
        if (f < 0)
        {
            edit.Tell(NoField(k, keyField, edit.edit.field));
            continue;
        }
        if (found == linesOfKey.end() || found->second.empty())
        {
            edit.Tell(NoRecord(edit.edit.key));
            continue;
        }
        // The first real record of the key is the one the reader answers.
        const std::size_t first = found->second.begin()->first;
        const auto set = values[first].find(f);
        const bool pending = edit.Judge(set != values[first].end()
                                            ? std::u16string_view(set->second)
                                            : DorvelTable::TableField(table.Line(first), f));
        if (values[first].empty())
            values.erase(first);
        if (!pending)
            continue;
        anyPending = true;
        for (const auto& [line, record] : found->second)
            values[line][f] = edit.value;
    }
    if (!anyPending)
        return {};
    if (IsReadOnly(path))
        return {kKXCOWriteRefused, Refusal(path, "the file is read-only")};

    std::vector<Splice> splices;
    const DelimitedScanner scanner(units, delimiter);
    std::vector<FieldSpan> spans;
    const std::vector<std::u16string_view> names = [&]
    {
        std::vector<std::u16string_view> fields;
        DorvelTable::SplitTableFields(headerLine, fields);
        return fields;
    }();
    for (const auto& [line, fields] : values)
    {
        const std::size_t record = recordOfLine.at(line);
        if (xml)
        {
            for (const auto& [f, value] : fields)
            {
                Splice splice{0, 0, {}};
                if (std::size_t(f) > names.size() ||
                    xmlScanner->Find(record, names[std::size_t(f) - 1], value, splice) !=
                        XMLRowScanner::Found::Splice)
                    return {kKXCOWriteRefused,
                            Refusal(path, "a record could not be found in its XML")};
                splices.push_back(std::move(splice));
            }
            continue;
        }
        std::size_t recordEnd = 0;
        if (!scanner.Find(record, spans, recordEnd))
            return {kKXCOWriteRefused, Refusal(path, "a record could not be found in its text")};
        std::u16string tail; // a record with fewer values gets empty ones up to the fields
        for (const auto& [f, value] : fields)
            if (std::size_t(f) <= spans.size())
            {
                const FieldSpan& span = spans[std::size_t(f) - 1];
                splices.push_back(
                    {span.begin, span.end, DelimitedValue(value, delimiter, span.quoted)});
            }
        for (int f = int(spans.size()) + 1; f <= fields.rbegin()->first; ++f)
        {
            const auto value = fields.find(f);
            tail += delimiter;
            if (value != fields.end())
                tail += DelimitedValue(value->second, delimiter, false);
        }
        if (!tail.empty())
            splices.push_back({recordEnd, recordEnd, std::move(tail)});
    }
    xmlScanner.reset();
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.begin < b.begin; });

    // The update must read back as the old table with only the new values, and well-formed XML
    // must stay well-formed (the old text is parsed only when the new one is not). The old bytes
    // are let go before the last check reads the new ones.
    SplicedBytes spliced;
    bool exact = false, breaksXML = false;
    const std::vector<bool> choices = EightBitChoices(units);
    for (std::size_t c = 0; c < choices.size() && !exact; ++c)
    {
        if (!spliced.Make(units, splices, choices[c]))
            continue;
        updated = spliced.Whole();
        breaksXML = xml && !ParsesAsXML(updated) && ParsesAsXML(bytes);
        if (c + 1 == choices.size())
            std::string().swap(bytes);
        DorvelTable::TableText check;
        check.Decode(updated);
        exact = ReadsBackAs(check.Text(), table, values);
    }
    table.Release();
    if (!exact)
        return {kKXCOValueRefused, Refusal(path, kWouldNotReadBack)};
    if (breaksXML)
        return {kKXCOValueRefused, Refusal(path, "its XML would no longer be well-formed")};
    return {};
}

// What identifies the file at a path: a file renamed over it (another program's save) or
// written in place differs in one of these.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec modified{};

    static FileIdentity Of(const PMString& path)
    {
        FileIdentity identity;
        struct stat info{};
        if (::stat(path.GetUTF8String().c_str(), &info) == 0)
            identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
        return identity;
    }
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::function<void(const PMString&)>& ReadHook()
{
    static std::function<void(const PMString&)> hook;
    return hook;
}

// Tells every edit still to be answered (or pending) result.
void TellAll(std::vector<FileEdit>& edits, const KXCOWriteResult& result, bool pendingOnly)
{
    for (FileEdit& edit : edits)
        if (edit.pending || (!pendingOnly && edit.edit.outcome == kKXCONotTried))
            edit.Tell(result);
}

enum class Pass
{
    kDone,
    kReplaced, // the file at the path is no longer the one read: read again
};

// One read of the file, the edits judged against it and made in its bytes, and the new file put
// in place unless the file was replaced meanwhile.
Pass EditOnce(std::vector<FileEdit>& edits, const PMString& keyField, const PMString& path,
              PMString* alert)
{
    for (FileEdit& edit : edits)
    {
        edit.pending = false;
        edit.edit.outcome = kKXCONotTried;
        edit.edit.reason = PMString();
        edit.edit.now = WideString();
    }
    const FileIdentity before = FileIdentity::Of(path);
    std::string bytes;
    PMString reason;
    switch (DorvelTable::ReadTableBytes(path, bytes, reason))
    {
    case DorvelTable::ReadStatus::Read:
        break;
    case DorvelTable::ReadStatus::Missing:
    case DorvelTable::ReadStatus::TooShort:
        for (FileEdit& edit : edits)
            edit.Tell(NoRecord(edit.edit.key));
        return Pass::kDone;
    case DorvelTable::ReadStatus::Refused:
    case DorvelTable::ReadStatus::Unreadable:
        TellAll(edits, {kKXCONotReached, reason}, false);
        return Pass::kDone;
    }
    const FileIdentity read = FileIdentity::Of(path);
    if (!(read == before))
        return Pass::kReplaced;
    if (ReadHook())
        ReadHook()(path);
    const DorvelTable::TableDecoder decoder(std::string_view(bytes).substr(0, 4096), bytes.size());
    const Units units{bytes, std::min(decoder.MarkLength(), bytes.size()), decoder.GetCoding()};
    if (units.coding != Coding::EightBit && HoldsNul(units))
    {
        TellAll(edits,
                {kKXCOWriteRefused,
                 Refusal(path, "it holds a NUL character, where its text ends for the reader")},
                false);
        return Pass::kDone;
    }
    // The first line tells the form, as the reader sees it.
    std::size_t firstLineEnd = 0;
    while (firstLineEnd < units.Size() && units.LineEnd(firstLineEnd) == 0)
        ++firstLineEnd;
    const bool xml = units.Find(u"<?xml", 0, firstLineEnd) != std::u16string_view::npos;
    std::u16string firstLine;
    for (std::size_t i = 0; i < firstLineEnd; ++i)
        firstLine += units[i];
    const char16_t delimiter = DorvelTable::TableDelimiter(firstLine);

    std::vector<Splice> splices;
    SplicedBytes spliced;
    std::string updated;
    std::vector<std::string_view> pieces;
    if (!xml && delimiter == u'\t')
    {
        const KXCOWriteResult result =
            UpdateTabFields(units, decoder, edits, keyField, path, splices, spliced);
        if (result.outcome != kKXCOWritten)
        {
            TellAll(edits, result, false);
            return Pass::kDone;
        }
        pieces = spliced.pieces;
    }
    else
    {
        const KXCOWriteResult result = UpdateConvertedFields(bytes, units, xml, delimiter, edits,
                                                             keyField, path, updated);
        if (result.outcome != kKXCOWritten)
        {
            TellAll(edits, result, false);
            return Pass::kDone;
        }
        pieces = {updated};
    }
    if (std::none_of(edits.begin(), edits.end(), [](const FileEdit& e) { return e.pending; }))
        return Pass::kDone;
    // Another program may have put a new file in place since it was read: its content is kept.
    if (!(FileIdentity::Of(path) == read))
        return Pass::kReplaced;
    const KXCOWriteResult saved = Saved(path, pieces);
    if (saved.outcome != kKXCOWritten)
    {
        if (alert != nullptr)
            *alert = saved.alert;
        TellAll(edits, saved, true);
        return Pass::kDone;
    }
    for (FileEdit& edit : edits)
        if (edit.pending)
            edit.Tell({});
    return Pass::kDone;
}

// Reads again as often as the file is found replaced, a few times at most.
constexpr int kReads = 3;

// The edits under the suite's lock on the file; alert receives the older operation's alert.
void EditFile(std::vector<FileEdit>& edits, const PMString& keyField, const PMString& path,
              PMString* alert)
{
    KXCOLockWait wait(PMString("Waiting for the file base ") + path);
    const FileBaseLock lock(path, wait);
    if (!lock.Held())
    {
        const PMString why = Refusal(
            path, ("another update held it locked; " + wait.Words()).c_str());
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i].Tell({i == 0 ? kKXCORecordLocked : kKXCONotTried, why});
        return;
    }
    for (int read = 0; read < kReads; ++read)
        if (EditOnce(edits, keyField, path, alert) == Pass::kDone)
            return;
    TellAll(edits,
            {kKXCOValueRefused,
             Refusal(path, "another program replaced it again and again while it was updated")},
            false);
}

} // namespace

void SetFileBaseReadHookForTests(std::function<void(const PMString&)> hook)
{
    ReadHook() = std::move(hook);
}

void UpdateFieldsFile(const PMString& keyField, const PMString& path,
                      std::vector<KXCOFieldEdit>& edits)
{
    std::vector<FileEdit> fileEdits;
    fileEdits.reserve(edits.size());
    for (KXCOFieldEdit& edit : edits)
        fileEdits.emplace_back(edit, true);
    try
    {
        EditFile(fileEdits, keyField, path, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        TellAll(fileEdits, {kKXCOWriteRefused, Refusal(path, "there is not enough memory for it")},
                false);
    }
}

KXCOWriteResult WriteFieldFile(const WideString& value, const PMString& field,
                               const PMString& keyField, const PMString& keyValue,
                               const PMString& path)
{
    KXCOFieldEdit edit{keyValue, field, WideString(), value};
    std::vector<FileEdit> edits{FileEdit(edit, false)};
    PMString alert;
    try
    {
        EditFile(edits, keyField, path, &alert);
    }
    catch (const std::bad_alloc&)
    {
        return {kKXCOWriteRefused, Refusal(path, "there is not enough memory for it")};
    }
    // A record that holds the value already is written as well.
    if (edit.outcome == kKXCOAlreadyHeld)
        return {};
    return {edit.outcome, edit.reason, alert};
}

int32 updateBaseFieldWithInfoFile(const WideString& value, const PMString& field,
                                  const PMString& keyField, const PMString& keyValue,
                                  const PMString& path)
{
    const KXCOWriteResult written = WriteFieldFile(value, field, keyField, keyValue, path);
    if (written.outcome == kKXCOWritten)
        return 0;
    DorvelInformationAlert(written.alert.empty() ? written.reason : written.alert);
    return 1;
}
