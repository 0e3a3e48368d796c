// Internal: fast splitting of result text for the back ends (large tables are split once, not
// searched item by item).
#pragma once

#include "WideString.h"

#include <string>
#include <string_view>
#include <vector>

namespace KXCOText
{

// The lines of text split at CR; a CR-ended last line gives no empty line after it, text after
// the last CR is a line of its own (CountUnicodeLines lines).
std::vector<std::u16string_view> SplitLines(std::u16string_view text);
// The items of line split at TAB (always at least one).
std::vector<std::u16string_view> SplitFields(std::u16string_view line);
// Item n (from 1) of line split at TAB; empty past the last or for n < 1.
std::u16string_view Field(std::u16string_view line, int n);
// Every occurrence of from replaced by to.
std::u16string ReplaceChar(std::u16string_view text, char16_t from, char16_t to);
// CR, TAB and LF inside a value written as "<br>", "<tb>" and "<sr>" (the last two only when
// asked); a CR LF pair is one line end, one "<br>".
std::u16string EscapeValue(std::u16string_view value, bool tab, bool lf);

inline WideString Wide(std::u16string_view text)
{
    return WideString(std::u16string(text));
}

} // namespace KXCOText
