// Internal: the check of a file base's update before it is written: the new bytes, decoded as
// the reader decodes them, must read as the old table with only the new values, and XML that
// was well-formed must stay so.
#pragma once

#include "DorvelTableText.h"
#include "FileBaseUpdateSplices.h"
#include "FileBaseUpdateUnits.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace FileUpdate
{

// A result line (values separated by TAB) with the values of some fields (from 1) replaced, as
// the update means it; a line with fewer values gets empty ones up to the fields.
std::u16string ExpectedLine(std::u16string_view line, const std::map<int, std::u16string>& values);

// Whether text is the table's text with each changed line as the update means it, compared
// piece by piece (no copy of the expected text).
bool ReadsBackAs(std::u16string_view text, const DorvelTable::TableText& table,
                 const std::map<std::size_t, std::map<int, std::u16string>>& lines);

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
                          const DorvelTable::TableDecoder& oldDecoder);

// True when libxml2 reads bytes as a well-formed document, by the rule and with the options every
// XML reader of the suite uses (XMLDocumentRead.h), without building its tree.
bool ParsesAsXML(const std::string& bytes);

} // namespace FileUpdate
