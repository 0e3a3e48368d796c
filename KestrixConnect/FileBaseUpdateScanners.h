// Internal: where an update finds records and fields in a file base's own text, as the reader
// splits it: the records of a delimited table (quotes and all), the records and field elements
// of an XML row table, and a TAB table's lines decoded a block at a time.
#pragma once

#include "DorvelTableDecoder.h"
#include "FileBaseUpdateUnits.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace FileUpdate
{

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
    bool Find(std::size_t index, std::vector<FieldSpan>& fields, std::size_t& recordEnd) const;

private:
    // From the opening quote at pos to what closes the field: the position after its
    // delimiter (more = true) or at its line end or the end of the text.
    std::size_t QuotedFieldEnd(std::size_t pos, FieldSpan& field, bool& more) const;

    const Units& _u;
    char16_t _delimiter;
    mutable std::size_t _record = 0, _pos = 0; // the next record and where it begins
};

// The content of a record's field element (CDATA sections and child elements included), or,
// where the record has no such element, the end of the record's content, where one goes.
struct XMLFieldPlace
{
    std::size_t begin, end;
    bool present;
};

// Where an XML row table's records and fields are, as the reader counts them (by plain text
// search) and as an XML parser sees them (markup inside comments and CDATA is text).
class XMLRowScanner
{
public:
    explicit XMLRowScanner(const Units& units);

    enum class Found
    {
        Field,     // place holds where the record's field is, or where it goes
        Commented, // the reader's record stands in a comment or CDATA: it is no data to update
        Missing,
    };

    // Where field name of record index (from 1, counted as the reader counts them) is.
    Found Find(std::size_t index, std::u16string_view name, XMLFieldPlace& place) const;
    // Whether record index stands in a comment or CDATA section: the reader reads it, but it
    // is no data.
    bool Commented(std::size_t index) const;

private:
    // Where a record opens; its content starts at contentStart (past "<ROW ...>").
    struct Opening
    {
        std::size_t at, contentStart;
        bool empty;
    };
    // The opening of record index (from 1), each found once, in file order; nothing past the last.
    const Opening* OpeningOf(std::size_t index) const;
    // Where the next record opens at or after from ("<ROW>", "<ROW " or "<ROW/>"), with where
    // its content starts and whether it is empty; npos when none does.
    std::size_t NextOpening(std::size_t from, std::size_t& contentStart, bool& empty) const;
    bool Hidden(std::size_t at) const;
    // The first text at or after from (ending by to) that is markup, not in a comment or CDATA.
    std::size_t FindMarkup(std::u16string_view text, std::size_t from, std::size_t to) const;

    const Units& _u;
    std::vector<std::pair<std::size_t, std::size_t>> _hidden;
    mutable std::vector<Opening> _openings;
    mutable bool _allFound = false;
};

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

} // namespace FileUpdate
