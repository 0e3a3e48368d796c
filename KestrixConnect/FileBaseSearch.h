// Internal: header lookups and the search conditions of file bases (and of script bases,
// whose answers are result text too).
#pragma once

#include "WideString.h"

#include <string>
#include <string_view>

// Position (from 1) of the first header item equal to name, the last item included; -1 when
// the header lacks the name (a missing name never stands for another column).
int RealFieldIndex(std::u16string_view headerLine, char16_t separator, std::u16string_view name);

// A search text prepared once for the lines of one table, compared case-insensitively:
// - empty: every line;
// - holding the whole word "where" ("where field = 'value'", "%" a wildcard at either end):
//   lines whose value of that field matches; a condition without a field matches nothing;
// - anything else: lines that contain the text.
class LineCondition
{
public:
    // headerText: the field names, each followed by CR.
    LineCondition(const WideString& condition, const WideString& headerText);
    // line: values separated by TAB.
    bool Matches(std::u16string_view line) const;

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
