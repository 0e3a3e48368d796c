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

// One part of an edit, in order; the parts cover the raw value and the edited value from start
// to end. Kept: the raw value's [rawFrom, rawTo) stays as the source holds it (it reads as the
// edited value's [editedFrom, editedTo)). Typed: the edited value's [editedFrom, editedTo) goes
// where the raw value's [rawFrom, rawTo) stood (either may be empty); two typed parts never
// follow each other.
struct EditPart
{
    bool typed = false;
    std::size_t rawFrom = 0, rawTo = 0;
    std::size_t editedFrom = 0, editedTo = 0;
};

// What the edited value (in the record text's form) keeps of the value and what is typed. text
// is the value's record text, the texts of pieces in order (the last ends at the end of text and
// of the raw value). The two are compared unit by unit, as the merge reads them: a value marker,
// an inline or style code and an entity are each one unit, so that a typed "<br>" never lines up
// with a "<" or an "r>" beside it; the units both share in order (the fewest typed and deleted)
// are kept, each as whole pieces (past 512 units typed and deleted, only the markers, codes,
// entities, line ends and TABs are compared, each with the units beside it, and the text between
// those both share is typed). A CR LF pair is one line end: line breaks typed between its CR
// and its LF are typed before it (text typed there, or one of the two deleted, keeps the other).
std::vector<EditPart> EditPartsOf(std::u16string_view text, const std::vector<PieceEnd>& pieces,
                                  std::u16string_view edited);

// A typed part in a source's own form: each typed line break ("<br>") as lineEnd (left "<br>"
// where lineEnd is empty), or as CR LF where lineEnd would make one line end of it and a CR
// before it (before, the source's character there; 0 for none) or an LF after it; each "<tb>" and
// "<sr>" whose character ("\t", "\n") rawCharacters holds as that character; the rest as typed.
std::u16string TypedInSourceForm(std::u16string_view typed, std::u16string_view lineEnd,
                                 std::u16string_view rawCharacters, char16_t before,
                                 char16_t after);

// A value of a MySQL or ODBC source for an edit made in its record text's form (the value
// markers KXCOText::EscapeValue writes, a CR LF pair one "<br>", the LF's only where lf): the
// units the edit keeps as the source holds them (EditPartsOf; a CR LF pair whole), and in the
// typed parts a line break ("<br>") in the value's own line end (the first it holds: CR LF, LF,
// CR, or "<br>" as text; a CR, what the record text's "<br>" stands for, where it holds none),
// each other marker as the character it stands for where the value holds that character raw
// (else as the marker, the form the record text gives it). A value that holds "<br>" as text
// keeps it as text. An LF that the edit brings after a CR goes as a line break of the value's
// own, so that the two do not read as one line end.
std::u16string RawValueOfEdit(std::u16string_view raw, std::u16string_view edited, bool lf);

} // namespace KXCOEditedValue
