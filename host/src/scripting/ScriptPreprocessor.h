#pragma once
// ExtendScript's preprocessor lines, which the engine does not know.

#include <string>
#include <string_view>

namespace kx {

// The script with ExtendScript preprocessor lines ("#target ...", "#include ...", a "#!" line)
// made blank, so the line count stays the same.
std::string BlankPreprocessorLines(std::string_view source);

} // namespace kx
