#include "scripting/ScriptOutput.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace kx
{

namespace
{

// Whether the last text written to a terminal left its line open (main thread writes it; a
// worker thread's message to standard error may read it).
std::atomic<bool> gLineOpen{false};

// Standard error's writes: an open line of standard output is ended first.
ssize_t WriteError(void*, const char* bytes, size_t size)
{
    if (gLineOpen.exchange(false))
    {
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    size_t written = 0;
    while (written < size)
    {
        const ssize_t n = ::write(STDERR_FILENO, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return written > 0 ? ssize_t(written) : -1;
        written += size_t(n);
    }
    return ssize_t(size);
}

// Puts a stream that ends the open line before each write in the place of stderr, once, when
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
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (lineEnd)
        std::fputc('\n', stdout);
    else
        std::fflush(stdout);
    if (!WatchStandardError())
        return;
    if (lineEnd)
        gLineOpen = false;
    else if (!text.empty())
        gLineOpen = text.back() != '\n';
}

} // namespace kx
