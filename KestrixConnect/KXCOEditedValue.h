// Internal: an edit made in the record text's form, put back onto the value as its source holds
// it. The record text gives some of a source's characters as value markers ("<br>" for a CR,
// "<tb>" for a TAB, ...) or, in a file base, reads them from the file's own spelling (a quoted
// line break, an XML character reference); an edit that keeps part of a value keeps that part as
// the source holds it, so that only what the user typed changes there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace KXCOEditedValue
{

// The end of one piece of a source's value, in the value as the source holds it (raw, in the
// source's own units) and in its record text: a piece is the smallest part of the value whose
// record text stands for it alone (a character, or the bytes a marker or entity is read from).
struct PieceEnd
{
    std::size_t raw = 0;
    std::size_t text = 0;
};

// What an edit keeps of a value: the raw value's [0, rawBefore) and [rawAfter, end) stand as
// they are, and the edited value's [typedFrom, typedTo) goes between them.
struct KeptEnds
{
    std::size_t rawBefore = 0, rawAfter = 0;
    std::size_t typedFrom = 0, typedTo = 0;
};

// The longest start and end that the edited value (in the record text's form) shares with the
// value's record text, each of whole pieces. text is the value's record text, the texts of
// pieces in order (each reads as one unit or more; the last ends at the end of text and of the
// raw value).
KeptEnds KeptEndsOf(std::u16string_view text, const std::vector<PieceEnd>& pieces,
                    std::u16string_view edited);

// A value of a MySQL or ODBC source for an edit made in its record text's form (the value
// markers KXCOText::EscapeValue writes, the LF's only where lf): the characters the edit keeps
// as the source holds them, and in the typed part a line break ("<br>") in the value's own line
// end (the first it holds: CR LF, LF, CR, or "<br>" as text; a CR, what the record text's "<br>"
// stands for, where it holds none), each other marker as the character it stands for where the
// value holds that character raw (else as the marker, the form the record text gives it). A
// value that holds "<br>" as text keeps it as text.
std::u16string RawValueOfEdit(std::u16string_view raw, std::u16string_view edited, bool lf);

} // namespace KXCOEditedValue
