// A program outside the suite that saves a file base by rewriting it in place, slowly, as many
// editors and exports do: it opens the file for writing (emptied), writes the first part of its
// new content, says "half" and waits for a line on standard input, then writes the rest, closes
// the file and says "saved".
//
//   KXCOInPlaceSaver PATH CONTENT-FILE [--go-after-opens N] [--first half|nothing|nuls]
//                    [--close-between] [--dated-ahead] [--append-on-looks LINE]
//
// --go-after-opens N  goes on, in place of the line, once other processes have opened the file N
//                     times (a reader's looks at it); --go-when-opened is N = 1
// --first             what the file holds while the save pauses: the first half of the content
//                     (the default), nothing, or NUL bytes over the content's whole size, mapped
//                     into memory and filled from there (a preallocated map)
// --close-between     closes the file after its first part and opens it again (appending) for
//                     the rest, as a writer that writes its pieces one at a time does
// --dated-ahead       dates the file an hour ahead after its first part (and after each append):
//                     a reader that goes by the time of its last change finds it changed just
//                     now whenever it looks, however late a loaded machine lets it look
// --append-on-looks   after the save, appends LINE and a line end (open, write, close) each time
//                     another process has closed the file after reading it or looking at it,
//                     until a line or the end comes on standard input; then says "appended N"
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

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

// The file's times an hour ahead of the clock (of the file open as fd, else of path).
bool DateAhead(int fd, const char* path)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += 3600;
    const timespec times[2] = {now, now};
    return fd >= 0 ? ::futimens(fd, times) == 0 : ::utimensat(AT_FDCWD, path, times, 0) == 0;
}

// A watch of the file for the events in mask; -1 when none can be made.
int Watch(const char* path, uint32_t mask)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch >= 0 && ::inotify_add_watch(watch, path, mask) < 0)
    {
        ::close(watch);
        return -1;
    }
    return watch;
}

// How many events one read of the watch gave (0 at its end or on an error).
int ReadEvents(int watch)
{
    alignas(inotify_event) char events[16 * (sizeof(inotify_event) + 256)];
    const ssize_t got = ::read(watch, events, sizeof events);
    int count = 0;
    for (ssize_t at = 0; at < got;)
    {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        ++count;
    }
    return count;
}

struct Options
{
    int goAfterOpens = 0; // 0: a line on standard input
    std::string first = "half";
    bool closeBetween = false;
    bool datedAhead = false;
    bool append = false;
    std::string appendLine;
};

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 3; i < argc; ++i)
    {
        const std::string_view option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--go-when-opened")
            options.goAfterOpens = 1;
        else if (option == "--go-after-opens" && valued)
            options.goAfterOpens = std::max(1, std::atoi(argv[++i]));
        else if (option == "--first" && valued)
            options.first = argv[++i];
        else if (option == "--close-between")
            options.closeBetween = true;
        else if (option == "--dated-ahead")
            options.datedAhead = true;
        else if (option == "--append-on-looks" && valued)
        {
            options.append = true;
            options.appendLine = std::string(argv[++i]) + "\n";
        }
        else
            return false;
    }
    return options.first == "half" || options.first == "nothing" || options.first == "nuls";
}

// Appends the line each time another process closes the file it read or looked at (the appends'
// own opens are for writing: their closes are others), until standard input has a line or ends.
int AppendOnLooks(const char* path, const Options& options)
{
    const int watch = Watch(path, IN_CLOSE_NOWRITE);
    if (watch < 0)
        return 1;
    int appended = 0;
    for (;;)
    {
        pollfd ready[2] = {{0, POLLIN, 0}, {watch, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0)
            break;
        if (ready[0].revents != 0)
            break;
        if (ReadEvents(watch) == 0)
            break;
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0 || !WriteAll(fd, options.appendLine) ||
            (options.datedAhead && !DateAhead(fd, path)) || ::close(fd) != 0)
            return 1;
        ++appended;
    }
    ::close(watch);
    Say("appended " + std::to_string(appended));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc < 3 || !ReadOptions(argc, argv, options))
    {
        std::fputs("usage: KXCOInPlaceSaver PATH CONTENT-FILE [--go-after-opens N] "
                   "[--first half|nothing|nuls] [--close-between] [--dated-ahead] "
                   "[--append-on-looks LINE]\n",
                   stderr);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
    std::string content(std::size_t(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(content.data(), std::streamsize(content.size()));
    const bool mapped = options.first == "nuls";
    int fd = ::open(argv[1], (mapped ? O_RDWR : O_WRONLY) | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    const std::string_view bytes(content);
    const std::size_t firstPart = options.first == "half" ? bytes.size() / 2 : 0;
    void* map = nullptr;
    if (mapped)
    {
        if (bytes.empty() || ::ftruncate(fd, off_t(bytes.size())) != 0)
            return 1;
        map = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED)
            return 1;
    }
    else if (!WriteAll(fd, bytes.substr(0, firstPart)))
        return 1;
    if (options.closeBetween)
    {
        if (::close(fd) != 0)
            return 1;
        fd = -1;
    }
    if (options.datedAhead && !DateAhead(fd, argv[1]))
        return 1;
    if (options.goAfterOpens > 0)
    {
        // Watched from here on: the save's own open is not counted.
        const int watch = Watch(argv[1], IN_OPEN);
        if (watch < 0)
            return 1;
        Say("half");
        for (int opens = 0; opens < options.goAfterOpens;)
        {
            const int events = ReadEvents(watch);
            if (events == 0)
                return 1;
            opens += events;
        }
        ::close(watch);
    }
    else
    {
        Say("half");
        std::string go;
        std::getline(std::cin, go);
    }
    if (mapped)
    {
        std::memcpy(map, bytes.data(), bytes.size());
        if (::msync(map, bytes.size(), MS_SYNC) != 0 || ::munmap(map, bytes.size()) != 0)
            return 1;
    }
    else
    {
        if (fd < 0)
            fd = ::open(argv[1], O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0 || !WriteAll(fd, bytes.substr(firstPart)))
            return 1;
    }
    if (fd >= 0 && ::close(fd) != 0)
        return 1;
    Say("saved");
    return options.append ? AppendOnLooks(argv[1], options) : 0;
}
