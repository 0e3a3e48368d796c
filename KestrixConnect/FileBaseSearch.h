// Internal: header lookups and the search conditions of file bases (and of script bases,
// whose answers are result text too).
#pragma once

#include "WideString.h"

#include <string>
#include <string_view>

// Position (from 1) of the first header item equal to name, the last item included; -1 when
// the header lacks the name (a missing name never stands for another column).
int RealFieldIndex(std::u16string_view headerLine, char16_t separator, std::u16string_view name);

// A search text as file and script bases read it:
// - empty: every line;
// - without the whole word "where": a text that lines contain;
// - "where", a field, "=" or "like" and a value between single quotes (a quote inside it written
//   twice), spaces around "=" or not: one comparison;
// - anything else that holds the word "where" is refused: text before it, another operator,
//   more than one comparison, text after the value, a value not between quotes; and so is an
//   SQL statement (the words SELECT first and FROM after it).
struct FileCondition
{
    enum class Kind
    {
        Every,
        Contains,
        Comparison,
        Refused
    };
    Kind kind = Kind::Every;
    std::u16string text;  // Contains: the search text; Comparison: the value, without its quotes
    std::u16string field; // Comparison: the field as written
    std::u16string op;    // Comparison: "=" or "like" as written
    std::string refusal;  // Refused: why, as a sentence goes on ("its operator \"<>\" is ...")
};
FileCondition ReadFileCondition(std::u16string_view condition);

// Why a file base or a script base (base: "file base", "script base") whose field names are
// headerText (CR or TAB between them) cannot read condition: the rest of a sentence that begins
// "The DataQuery "Q" of ...", with its final stop: "names the field "Grp", which its data does
// not have: did you mean "Group"? Its fields are ..." or "is not a condition a file base can
// read: its operator "<>" ... A file base takes ...". Empty when condition can be read.
std::string FileConditionProblem(std::u16string_view condition, std::u16string_view headerText,
                                 const char* base);

// A search text prepared once for the lines of one table, compared case-insensitively (the
// field name included): a comparison holds where the field's value equals the value, "%" a
// wildcard at either end of it ("%%" first: every value). A refused condition, or a comparison
// of a field the header lacks, matches no line.
class LineCondition
{
public:
    // headerText: the field names, each followed by CR.
    LineCondition(const WideString& condition, const WideString& headerText);
    // line: values separated by TAB.
    bool Matches(std::u16string_view line) const;
    // Whether the condition is refused, or compares a field the header lacks.
    bool Refused() const { return _kind == Kind::Nothing; }

private:
    enum class Kind
    {
        Every,
        Contains,
        Field,
        Nothing
    };
    Kind _kind = Kind::Every;
    std::u16string _text; // the lower-case search text, or the value of a field condition
    int _field = -1;
    mutable std::u16string _lower;
};
