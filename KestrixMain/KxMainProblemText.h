// The pieces of text that the lines of a build's data problems are made of.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>
#include <string_view>
#include <vector>

namespace kxmain
{

// A line names at most this many cases of one kind ("..., and 3 more").
inline constexpr std::size_t kNamedCases = 10;

// The text with each NUL character written "\0": a line of the report is not cut at one.
inline std::string WithNulShown(const std::string& text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

inline std::string ProblemText(const WideString& text)
{
    return PMString(text).GetUTF8String();
}

inline std::string ProblemText(std::u16string_view text)
{
    return ProblemText(WideString(std::u16string(text)));
}

// "1 picture missing: a" / "3 pictures missing: a, b, c, and 1 more": at most `named` cases.
inline std::string ProblemLine(const std::string& one, const std::string& many,
                               const std::vector<std::string>& cases,
                               std::size_t named = kNamedCases)
{
    std::string line = std::to_string(cases.size()) + " " + (cases.size() == 1 ? one : many) + ": ";
    for (std::size_t i = 0; i < cases.size() && i < named; ++i)
        line += (i == 0 ? "" : ", ") + cases[i];
    if (cases.size() > named)
        line += ", and " + std::to_string(cases.size() - named) + " more";
    return line;
}

// "1, 2 and 5"; more than `named` as "1, 2, 3, and 7 more" (named 3).
template <typename Number>
std::string JoinedNumbers(const std::vector<Number>& numbers, std::size_t named = std::string::npos)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < named; ++i)
        text += (i == 0                    ? ""
                 : i + 1 == numbers.size() ? " and "
                                           : ", ") +
                std::to_string(numbers[i]);
    if (numbers.size() > named)
        text += ", and " + std::to_string(numbers.size() - named) + " more";
    return text;
}

// 1024 as "1,024".
inline std::string GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace kxmain
