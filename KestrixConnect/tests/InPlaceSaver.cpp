// A program outside the suite that saves a file base by rewriting it in place, slowly, as many
// editors and exports do: it opens the file for writing (emptied), writes the first half of its
// new content, says "half" and waits for a line on standard input, then writes the rest, closes
// the file and says "saved". With --go-when-opened it goes on, in place of the line, once
// another process opens the file (a reader that looks at it).
//
//   KXCOInPlaceSaver PATH CONTENT-FILE [--go-when-opened]
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace
{
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const bool goWhenOpened = argc == 4 && std::string_view(argv[3]) == "--go-when-opened";
    if (argc != 3 && !goWhenOpened)
    {
        std::fputs("usage: KXCOInPlaceSaver PATH CONTENT-FILE [--go-when-opened]\n", stderr);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
    std::string content(std::size_t(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(content.data(), std::streamsize(content.size()));
    const int fd = ::open(argv[1], O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    const std::string_view bytes(content);
    if (!WriteAll(fd, bytes.substr(0, bytes.size() / 2)))
        return 1;
    if (goWhenOpened)
    {
        // Watched from here on: the save's own open is not counted.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, argv[1], IN_OPEN) < 0)
            return 1;
        Say("half");
        alignas(inotify_event) char event[sizeof(inotify_event) + 256];
        if (::read(watch, event, sizeof event) <= 0)
            return 1;
        ::close(watch);
    }
    else
    {
        Say("half");
        std::string go;
        std::getline(std::cin, go);
    }
    if (!WriteAll(fd, bytes.substr(bytes.size() / 2)) || ::close(fd) != 0)
        return 1;
    Say("saved");
    return 0;
}
