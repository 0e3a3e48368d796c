#pragma once
// Standard output as scripts write it ($.write, $.writeln). On a terminal a script may leave a
// line open (a progress line rewritten in place with "\r"); anything written to standard error
// then stands on a line of its own: the open line is cleared first and drawn again below the
// message, still open, so that a plug-in's message ("KestrixMain: 1 picture missing ...") is
// never glued to the progress line and the script's own end of that line leaves no empty line.

#include <string_view>

namespace kx
{

// Writes text to standard output; lineEnd: a line end follows it. Text without one is flushed
// (it would wait in a terminal's line buffer until the next line end).
void WriteScriptOutput(std::string_view text, bool lineEnd);

} // namespace kx
