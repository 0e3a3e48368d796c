// The times of a test's files as a reader of file bases sees them (a file base changed within the
// last second may still be being written: KestrixConnect/FileBaseWhole.h): a file dated back, as
// one saved a while ago, or ahead of the clock; and a watch of whether anything read a file's
// bytes.
#pragma once

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kxco::test
{

// Dates the file at path (its modification time) back by a minute, as a file saved a while ago
// is: a file base changed within the last second may still be being written by another program
// (KestrixConnect/FileBaseWhole.h). Two files so dated keep the order and the distance of their
// writes, and the time of change (ctime) stays the system's.
inline bool DateBack(const std::filesystem::path& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, {info.st_mtim.tv_sec - 60, info.st_mtim.tv_nsec}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The file's times an hour ahead of the clock: a save whose last piece a reader finds changed
// just now, however late a loaded machine lets the reader look.
inline bool DateAhead(const std::string& path)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += 3600;
    const timespec times[2] = {now, now};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Whether anything read the bytes of a file (IN_ACCESS) since the watch was made.
class FileReadsWatch
{
public:
    explicit FileReadsWatch(const std::string& path)
        : m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_watch >= 0 && ::inotify_add_watch(m_watch, path.c_str(), IN_ACCESS) < 0)
        {
            ::close(m_watch);
            m_watch = -1;
        }
    }
    ~FileReadsWatch()
    {
        if (m_watch >= 0)
            ::close(m_watch);
    }
    FileReadsWatch(const FileReadsWatch&) = delete;
    FileReadsWatch& operator=(const FileReadsWatch&) = delete;

    // True also when the watch could not be made: nothing is known not to have read it.
    bool Read() const
    {
        alignas(inotify_event) char events[4096];
        return m_watch < 0 || ::read(m_watch, events, sizeof events) > 0;
    }

private:
    int m_watch;
};

} // namespace kxco::test
