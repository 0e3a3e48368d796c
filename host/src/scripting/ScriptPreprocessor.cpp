/*
 * Overwrites a line whose first character after spaces and tabs is '#' with spaces, in a copy that
 * keeps the line ends and the length, so the remaining code keeps its offsets.
 */
#include "scripting/ScriptPreprocessor.h"

#include <algorithm>
#include <cstddef>

namespace kx {

std::string BlankPreprocessorLines(std::string_view source)
{
    std::string result(source);
    std::size_t lineStart = 0;
    while (lineStart < result.size()) {
        std::size_t lineEnd = result.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = result.size();
        std::size_t first = result.find_first_not_of(" \t", lineStart);
        // On a blank line first equals lineEnd or is npos; both fail this test.
        if (first < lineEnd && result[first] == '#')
            std::fill(result.begin() + static_cast<std::ptrdiff_t>(first), result.begin() + static_cast<std::ptrdiff_t>(lineEnd), ' ');
        lineStart = lineEnd + 1;
    }
    return result;
}

} // namespace kx
