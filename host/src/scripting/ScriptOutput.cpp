#include "scripting/ScriptOutput.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include <unistd.h>

namespace kx
{

namespace
{

// A terminal's line that clears the row the cursor stands on, from its start.
constexpr const char* kClearRow = "\r\x1b[K";

// The terminal's open line of standard output and what a line on standard error did to it. The
// main thread writes standard output; a worker thread may write to standard error.
struct OpenLine
{
    std::mutex lock;
    bool open = false;    // the last text written left its line open
    std::string shown;    // that line as it shows: its text after the last "\r"
    bool cleared = false; // cleared for standard error's line, to be drawn again after it
    bool errorLineOpen = false; // standard error's last write did not end its line
};

OpenLine& Line()
{
    static OpenLine line;
    return line;
}

// Draws the cleared open line again below standard error's line (on a line of its own, should
// standard error have left its line open).
void DrawAgain(OpenLine& line)
{
    if (line.errorLineOpen)
        std::fputc('\n', stdout);
    std::fputs(line.shown.c_str(), stdout);
    std::fflush(stdout);
    line.cleared = false;
    line.errorLineOpen = false;
}

// Standard error's writes: an open line of standard output is cleared first and drawn again
// once standard error's line has ended, so that it stays the open line the script goes on
// rewriting (ending it instead left the script's own end of it as an empty line).
ssize_t WriteError(void*, const char* bytes, size_t size)
{
    OpenLine& line = Line();
    std::lock_guard<std::mutex> hold(line.lock);
    if (line.open && !line.cleared)
    {
        std::fputs(kClearRow, stdout);
        std::fflush(stdout);
        line.cleared = true;
    }
    size_t written = 0;
    while (written < size)
    {
        const ssize_t n = ::write(STDERR_FILENO, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    if (written > 0)
        line.errorLineOpen = bytes[written - 1] != '\n';
    if (line.cleared && !line.errorLineOpen)
        DrawAgain(line);
    if (written == 0 && size > 0)
        return -1;
    return ssize_t(written);
}

// Puts a stream that clears the open line before each write in the place of stderr, once, when
// standard output is a terminal (the C library lets a program set stderr; every fprintf(stderr)
// made afterwards goes through it, unbuffered as stderr is).
bool WatchStandardError()
{
    static const bool watching = []
    {
        if (::isatty(STDOUT_FILENO) != 1)
            return false;
        FILE* stream =
            fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteError, nullptr, nullptr});
        if (stream == nullptr)
            return false;
        std::setvbuf(stream, nullptr, _IONBF, 0);
        std::fflush(stderr);
        stderr = stream;
        return true;
    }();
    return watching;
}

} // namespace

void WriteScriptOutput(std::string_view text, bool lineEnd)
{
    if (!WatchStandardError())
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (lineEnd)
            std::fputc('\n', stdout);
        else
            std::fflush(stdout);
        return;
    }
    OpenLine& line = Line();
    std::lock_guard<std::mutex> hold(line.lock);
    // Standard error's line left open: the open line comes back below it before it goes on.
    if (line.cleared)
        DrawAgain(line);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (lineEnd)
        std::fputc('\n', stdout);
    else
        std::fflush(stdout);
    if (lineEnd || (!text.empty() && text.back() == '\n'))
    {
        line.open = false;
        line.shown.clear();
        return;
    }
    if (text.empty())
        return;
    line.open = true;
    line.shown.append(text);
    const std::size_t start = line.shown.find_last_of("\r\n");
    if (start != std::string::npos)
        line.shown.erase(0, start + 1);
}

} // namespace kx
