// Internal: an edit of a file base's field made in the record text's form, spliced into the
// field's own units: what the edit keeps stays as the file holds it (a quoted line break, a VT,
// an XML line end or character reference), only the typed part is new.
#pragma once

#include "FileBaseUpdateScanners.h"
#include "FileBaseUpdateUnits.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace FileUpdate
{

// How the reader reads a field's units into record text.
enum class FieldForm
{
    Tab,        // a TAB table's field, as it stands (a VT of 8-bit text as "<br>")
    Unquoted,   // a comma or semicolon table's field without quotes
    Quoted,     // the same between quotes, line ends and TABs as markers, a quote doubled
    XMLContent, // an XML record's field element: entities, "~br~" and the like, line ends
};

// The splices that turn the field at [begin, end) (a quoted field's span with its quotes, an XML
// element's content), which reads as current, into one that reads as value (both in the record
// text's form): only the parts the edit typed are replaced (KXCOEditedValue::EditPartsOf), each
// in the form the field uses (its own line end and TAB where it holds them raw, a VT where it
// holds one, "<br>" where its lines are "<br>", the file's own line end where a quoted or XML
// field holds none; quotes doubled; XML escaped); what it kept stays as the file holds it.
// nullopt when the field's units do not read as current by these rules, or a typed part cannot
// stand in an unquoted field: the caller then writes the whole field.
std::optional<std::vector<Splice>> KeptFieldSplices(const Units& units, FieldForm form,
                                                    char16_t delimiter, std::size_t begin,
                                                    std::size_t end, std::u16string_view current,
                                                    std::u16string_view value);

// The splices that give a delimited record (a TAB, comma or semicolon table's; spans its fields
// as DelimitedScanner found them, its line end at recordEnd, line its result line) the values of
// some of its fields (from 1): a field it has keeps what its edit keeps (KeptFieldSplices, else
// the whole field is written), one past its last value is added, with empty ones up to it.
void RecordSplices(const Units& units, char16_t delimiter, const std::vector<FieldSpan>& spans,
                   std::size_t recordEnd, std::u16string_view line,
                   const std::map<int, std::u16string>& values, std::vector<Splice>& splices);

} // namespace FileUpdate
