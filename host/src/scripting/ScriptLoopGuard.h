#pragma once
// The loop guard: the host's Duktape library is built without an execution-timeout hook, so the
// runner rewrites each loop condition of a script to call a host check first:
//
//   while (x < 3) ...            becomes   while (__pagehostTick() && (x < 3)) ...
//   for (i = 0; i < n; ++i)      becomes   for (i = 0; __pagehostTick() && (i < n); ++i)
//   for (;;)                     becomes   for (;__pagehostTick();)
//
// (a do-while's "while (...)" is the same case). The check throws once the run's time is up, and
// keeps throwing, so a script that catches the error still ends at its next loop test. for-in
// loops end by themselves and are left alone. Everything is inserted on the line where it
// stands, so line numbers in error messages are those of the script.

#include <string>
#include <string_view>

namespace kx {

inline constexpr const char* kLoopGuardFunction = "__pagehostTick";

// The script with every loop condition guarded. Text the guard cannot follow (an unterminated
// string or comment) is copied unchanged from there on; the compiler then reports it.
std::string GuardLoops(std::string_view source);

// The script with ExtendScript preprocessor lines ("#target ...", "#include ...", a "#!" line)
// made empty, so the line count stays the same.
std::string BlankPreprocessorLines(std::string_view source);

} // namespace kx
