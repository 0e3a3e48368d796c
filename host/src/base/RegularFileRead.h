#pragma once
// Reading files that name something else than a regular file (a folder, a FIFO, a device such
// as /dev/zero) or that are larger than the reader can take: refused with a sentence, without
// blocking and without reading more than the limit.

#include "BaseTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kx {

// A descriptor closed when it goes (-1: none).
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The whole regular file at `path` in `bytes`; false, `bytes` empty and `reason` a sentence
// ("\"/x\" is a folder, not a file") when it is missing, no regular file, larger than
// `maxBytes` or unreadable. A FIFO is refused without waiting for a writer.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<uint8>& bytes, std::string& reason);

// The first `count` bytes (fewer for a shorter file) of the regular file at `path`; the same
// refusals as ReadRegularFile, without a size limit.
bool ReadRegularFileHead(const std::string& path, std::size_t count, std::vector<uint8>& bytes, std::string& reason);

// A descriptor open for reading (blocking mode) on the regular file at `path`, which the caller
// closes; -1 and `reason` with the same refusals as ReadRegularFile. Anything but a regular file
// is refused before it is opened.
int OpenRegularFileForRead(const std::string& path, std::string& reason);

// True when `path` names a regular file that opens for reading; false and `reason` otherwise.
bool IsReadableRegularFile(const std::string& path, std::string& reason);

} // namespace kx
