#include "base/RegularFileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string MegaBytes(std::size_t bytes)
{
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}

// The refusal of what stat found at `path`, or "" for a regular file.
std::string NotRegularReason(const std::string& path, const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode) ? Quoted(path) + " is a folder, not a file" : Quoted(path) + " is not a regular file";
}

// Opens `path` for reading when it is a regular file; -1 and `reason` otherwise. Anything else is
// refused on its stat, before it is opened; O_NONBLOCK keeps the open of a FIFO put in its place
// meanwhile from waiting for a writer, and fstat refuses it then.
int OpenRegularFile(const std::string& path, struct stat& info, std::string& reason)
{
    if (path.empty()) {
        reason = "No file name given";
        return -1;
    }
    if (::stat(path.c_str(), &info) != 0) {
        reason = "Cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    if (reason = NotRegularReason(path, info); !reason.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = "Cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        reason = "Cannot open " + Quoted(path) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (reason = NotRegularReason(path, info); !reason.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `limit` bytes; false on a read error. The `expected` bytes (the size stat gave) are
// read into room of that size, and whether more follow (a file that grew meanwhile) with a small
// read of its own: a picture of a kilobyte costs a kilobyte, not a chunk of zeroed room.
bool ReadUpTo(int fd, std::size_t limit, std::size_t expected, std::vector<uint8>& bytes)
{
    constexpr std::size_t kChunk = 64 * 1024;
    uint8 probe[4096];
    while (bytes.size() < limit) {
        const std::size_t had = bytes.size();
        const bool beyond = had >= expected;
        const std::size_t wanted = std::min(
            {limit - had, beyond ? sizeof probe : kChunk, beyond ? kChunk : expected - had});
        if (!beyond)
            bytes.resize(had + wanted);
        const ssize_t got = ::read(fd, beyond ? probe : bytes.data() + had, wanted);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got <= 0) {
            bytes.resize(had);
            return got == 0;
        }
        if (beyond)
            bytes.insert(bytes.end(), probe, probe + got);
        else
            bytes.resize(had + std::size_t(got));
    }
    return true;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int OpenRegularFileForRead(const std::string& path, std::string& reason)
{
    struct stat info {};
    const int fd = OpenRegularFile(path, info, reason);
    // Reads of a regular file never wait; blocking mode keeps stdio's reads whole.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsReadableRegularFile(const std::string& path, std::string& reason)
{
    FileDescriptor fd(OpenRegularFileForRead(path, reason));
    return fd.get() >= 0;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<uint8>& bytes, std::string& reason)
{
    bytes.clear();
    struct stat info {};
    FileDescriptor fd(OpenRegularFile(path, info, reason));
    if (fd.get() < 0)
        return false;
    if (std::size_t(info.st_size) > maxBytes) {
        reason = Quoted(path) + " is larger than " + MegaBytes(maxBytes);
        return false;
    }
    bytes.reserve(std::size_t(info.st_size));
    // One byte more than allowed tells a file that grew while it was read.
    if (!ReadUpTo(fd.get(), maxBytes + 1, std::size_t(info.st_size), bytes))
    {
        reason = "Cannot read " + Quoted(path) + ": " + std::strerror(errno);
        bytes.clear();
        return false;
    }
    if (bytes.size() > maxBytes) {
        reason = Quoted(path) + " is larger than " + MegaBytes(maxBytes);
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadRegularFileHead(const std::string& path, std::size_t count, std::vector<uint8>& bytes, std::string& reason)
{
    bytes.clear();
    struct stat info {};
    FileDescriptor fd(OpenRegularFile(path, info, reason));
    if (fd.get() < 0)
        return false;
    if (!ReadUpTo(fd.get(), count, std::size_t(info.st_size), bytes))
    {
        reason = "Cannot read " + Quoted(path) + ": " + std::strerror(errno);
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace kx
