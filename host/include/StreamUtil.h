// File and memory streams, and whole-file reading and writing.
#pragma once

#include "IDFile.h"
#include "IPMStream.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Releases a stream when it goes out of scope (host-internal code; plug-ins use InterfacePtr).
struct IPMStreamReleaser
{
    void operator()(IPMStream* stream) const
    {
        if (stream)
            stream->Release();
    }
};
using IPMStreamPtr = std::unique_ptr<IPMStream, IPMStreamReleaser>;

// A stream over bytes in memory: a read stream over given bytes or a growing write stream.
class BufferStream final : public IPMStream
{
public:
    // New streams with one reference.
    static BufferStream* CreateRead(std::vector<uint8> bytes);
    static BufferStream* CreateWrite();

    bool16 IsReading() const override { return _reading; }
    bool16 IsWriting() const override { return !_reading; }
    int64 Seek(int64 offset, SeekFromWhere from) override;
    int64 GetPosition() const override { return _closed ? -1 : int64(_position); }
    void Flush() override {}
    void Close() override { _closed = true; }

    // The bytes of the stream (what was written, for a write stream).
    const std::vector<uint8>& GetBuffer() const { return _bytes; }

protected:
    int64 transferBytes(uchar* buffer, int64 count) override;

private:
    BufferStream(std::vector<uint8> bytes, bool reading)
        : _bytes(std::move(bytes)), _reading(reading)
    {
    }
    std::vector<uint8> _bytes;
    std::size_t _position = 0;
    bool _reading;
    bool _closed = false;
};

namespace StreamUtil
{
// Opens the file for reading. Returns a new stream with one reference, or nullptr when the file
// is missing, no regular file (a folder, a FIFO, a device) or cannot be opened; a FIFO is refused
// without waiting for a writer. File type and creator are accepted and ignored.
IPMStream* CreateFileStreamRead(const IDFile& file, int32 mode = kOpenIn,
                                OSType fileType = kAnyFileType, OSType creator = kAnyFileType);
// Opens the file for writing (kOpenTrunc replaces its content, kOpenApp writes at its end;
// the default replaces it). nullptr when it cannot be created or opened.
IPMStream* CreateFileStreamWrite(const IDFile& file, int32 mode = kOpenOut | kOpenTrunc,
                                 OSType fileType = kAnyFileType, OSType creator = kAnyFileType);
// Like CreateFileStreamWrite, but the file is opened at the first write, flush or close; when
// that fails the stream's state becomes kStreamStateFailure. nullptr only for an empty IDFile.
IPMStream* CreateFileStreamWriteLazy(const IDFile& file, int32 mode = kOpenOut | kOpenTrunc,
                                     OSType fileType = kAnyFileType, OSType creator = kAnyFileType);

// Reads the whole file into bytes. kFailure (bytes empty, *reason set when given) for a missing
// or unreadable file or a folder.
ErrorCode ReadWholeFile(const IDFile& file, std::vector<uint8>& bytes, PMString* reason = nullptr);
// Replaces the file by bytes atomically: a temporary file in the same folder, then a rename.
// On failure the old file is left as it was and kFailure is returned.
ErrorCode WriteWholeFile(const IDFile& file, std::string_view bytes, PMString* reason = nullptr);
// The same, the new content given as pieces written one after the other (a large file changed in
// a few places is written without a copy of it whole).
ErrorCode WriteWholeFileInPieces(const IDFile& file, const std::vector<std::string_view>& pieces,
                                 PMString* reason = nullptr);
// What tells one version of a file from another without reading it: the file (device, inode),
// its size and the time it was last written. A file renamed over the path or written in place
// differs in one of them.
struct FileVersion
{
    uint64 device = 0, inode = 0;
    int64 size = -1, modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
};
// The version of the file (its links followed); an empty FileVersion when there is none.
FileVersion VersionOfFile(const IDFile& file);

enum class ReplaceIfResult
{
    kReplaced,
    kNotTheVersionRead, // another program saved the file meanwhile: it is left as it saved it
    kFailed,
};
// Replaces the file by pieces as WriteWholeFileInPieces does, but only while it is still the
// version read: the new content is written beside it, written() is called (tests make another
// program save the file there), then the new file and the one at the path are exchanged in one
// step and the one taken out is compared with read. When it is another version, it is put back
// and the new file removed (kNotTheVersionRead, also for a file removed meanwhile). A file
// system that cannot exchange two files has the file at the path compared at the last moment
// before the rename.
ReplaceIfResult ReplaceWholeFileIfUnchanged(const IDFile& file,
                                            const std::vector<std::string_view>& pieces,
                                            const FileVersion& read, PMString* reason = nullptr,
                                            const std::function<void()>& written = {});
// The same, the file found at the path judged by isTheVersionRead, given its version, rather than
// compared with one version: a caller may ask more there (whether a lease it holds on the file
// it read is still whole).
ReplaceIfResult ReplaceWholeFileIf(const IDFile& file, const std::vector<std::string_view>& pieces,
                                   const std::function<bool(const FileVersion&)>& isTheVersionRead,
                                   PMString* reason = nullptr,
                                   const std::function<void()>& written = {});
// Replaces several files as one (a job's files in a shared folder): each new content is written
// to a temporary file beside its file, and only when all are written are they renamed into
// place. When a write fails (a full disk) every file is left as it was and kFailure is returned.
ErrorCode WriteWholeFiles(const std::vector<std::pair<IDFile, std::string_view>>& files,
                          PMString* reason = nullptr);

// For runs that write many small files: while one lives, WriteWholeFile on this thread still
// writes each file beside its target and renames it over it, but leaves out the flush to disk
// of each file and folder; the outermost batch flushes once, at its end, every file system it
// wrote to. A crash before that end may leave files of the run empty or short.
class WholeFileWriteBatch
{
public:
    WholeFileWriteBatch();
    ~WholeFileWriteBatch();
    WholeFileWriteBatch(const WholeFileWriteBatch&) = delete;
    WholeFileWriteBatch& operator=(const WholeFileWriteBatch&) = delete;
};
} // namespace StreamUtil
