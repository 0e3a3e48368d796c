// Which untagged characters of a merged story the merge digest reads (KXSQLMergeDigest.h): those
// a merge of the story's template reads, the rest being fixed text that a merge leaves as it
// stands.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether the record's header names a field so (a field typed whole into fixed text is read).
using KXSQLFieldNamed = std::function<bool(std::u16string_view name)>;

// What the digest reads of a story's fixed text, by the form it was stored in.
enum class KXSQLFixedText
{
    // Every untagged character (stream versions 1 to 4).
    kEveryCharacter,
    // Text in brackets or angle brackets and every bracket, paired or not (stream version 5).
    kEveryBracket,
    // What the merge reads, each by its own marks: a field's "[" and the "]" that closes it, a
    // special-code block from its opening code to its closing one, a character code's pair.
    kAsTheMergeReads,
};

// For each character of a story's template (as the restore before a merge gives it: the untagged
// text as it stands, each tagged run as its Field, a design's anchor as nothing), whether a merge
// of it reads it (KXSQLFixedText::kAsTheMergeReads): the field pass's "[" to the first "]" after
// it in the same stretch of the template (fieldBounds, sorted: where each Field put back begins
// and ends; a "[" of the fixed text between them is text, as the merge reads it, unless fieldNamed
// knows its name, a field typed whole: KXSQLRestoredFields.h; none given: a template never merged);
// then, the fields standing
// for their values, the special-code blocks from their opening code ("<KXIF>", "<KXFM>",
// "<KXIM>", "<KXTB ", "<KXBC>") to the close that matches it; then, the blocks but a design's
// standing for their results, the character codes ("<i>", "<b>", "<bi>", "<sup>", "<sub>",
// "<u>") from each opening to the first close after it; and the characters that stand for an
// anchored item, a table, an empty value or a typed edit's mark. A lone bracket is fixed text.
// Linear in the template's length.
std::vector<bool> TemplateCharactersTheMergeReads(const std::u16string& templ,
                                                  const std::vector<std::size_t>& fieldBounds = {},
                                                  const KXSQLFieldNamed& fieldNamed = {});

// For each character of the story's text, whether the digest of a form stored by stream version 5
// read it (KXSQLFixedText::kEveryBracket): the special-code blocks, text in brackets or angle
// brackets, and every bracket, anchor, table, empty-value and mark character. Empty when the
// text holds no "[" and no "<": then only the characters StandsForMoreThanText are read. Linear
// in the text's length.
std::vector<bool> FixedTextReadByEveryBracket(const std::u16string& text);

// Whether the character stands for something in the story that a merge reads or places: an
// anchored item, a table, an empty value, the typed-edit marks, a bracket of a field or code.
bool StandsForMoreThanText(char16_t unit);
// The same but the brackets: whether it stands for an item the merge placed or a mark it reads.
bool StandsForAnItemOrMark(char16_t unit);
