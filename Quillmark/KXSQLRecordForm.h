// An edited text value in its record's own form: what the write-back sends for a value the user
// typed into, so that the record keeps the codes and markers the merge turned into styles and
// characters.
//
// The record's entry (as the record text holds it: entities, "<br>", "<sr>", "<tb>", paragraph
// and character style codes, inline character codes) is read as the merge reads it, each shown
// character with the bytes it came from and the styles its codes give it. The parts of the value
// the user left as they were (same characters, same styles on the page) keep their bytes; the
// part typed or restyled is written with the markers the entry uses and with the inline codes
// that give it the styles the page shows. The result, merged again, must show exactly the page's
// text with the page's styles; where no form of the entry does (a style no code gives, a
// character that would be read as a code, an anchored item), there is none.
#pragma once

#include "BaseTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The styles of one character of a story that the record's codes can give: its local overrides
// of font style ("Bold"; empty: none), position (1 superscript, 2 subscript; -1: none) and
// underline (1 on, 0 off; -1: none), and its character style's name (empty: none).
struct KXSQLShownStyle
{
    std::u16string fontStyle;
    int16 position = -1;
    int16 underline = -1;
    std::u16string characterStyle;

    bool operator==(const KXSQLShownStyle&) const = default;
};

// How many units the value before an edit and the text after it share at their start, and then
// at their end (in what each holds past that start): the rest of the text is what was typed.
struct KXSQLSharedEnds
{
    std::size_t start = 0, end = 0;
};
KXSQLSharedEnds SharedEnds(std::u16string_view before, std::u16string_view after);

// The value to write for the entry that the page was merged from (showing shownBefore, without
// its empty-value marks), now that the page shows edited with styles (one per UTF-16 unit of
// edited); nullopt when no form of the entry says it, or when the entry alone does not show
// shownBefore (codes that pair with text outside the value).
std::optional<std::u16string> ValueInRecordForm(std::u16string_view entry,
                                                std::u16string_view shownBefore,
                                                std::u16string_view edited,
                                                const std::vector<KXSQLShownStyle>& styles);

// What a merge of the entry (of fewer than 2^32 - 1 units) shows: its text and each character's
// styles (one per UTF-16 unit of text) where the story gives none of its own.
struct KXSQLShownEntry
{
    std::u16string text;
    std::vector<KXSQLShownStyle> styles;
};
KXSQLShownEntry ShownOfEntry(std::u16string_view entry);
