/*
 * Puts streams and whole-file operations on top of C files and the atomic replacement functions.
 * The streams work on the file in place through one FileStream class, whose file is open from the
 * start or, for a lazy write stream, opened by the first call that needs it. The whole-file
 * writers instead go through a temporary file and a rename, and turn the outcome into an error
 * code with an optional reason. Versions taken from stat data let a caller replace a file only
 * while it is still the one it read.
 */
#include "StreamUtil.h"

#include "PMString.h"
#include "base/AtomicFileWrite.h"
#include "base/FileIdentity.h"
#include "base/RegularFileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A stream on an open C file. A lazy write stream opens its file at the first access.
class FileStream final : public IPMStream
{
public:
    // Takes over `file`, which Close closes; null means a lazy stream. Only the pointer `openMode`
    // is kept, so it must outlive the stream, as the string literals passed here do.
    FileStream(std::string path, bool reading, const char* openMode, std::FILE* file)
        : _path(std::move(path)), _reading(reading), _openMode(openMode), _file(file)
    {
    }
    ~FileStream() override { Close(); }

    bool16 IsReading() const override { return _reading; }
    bool16 IsWriting() const override { return !_reading; }
    std::FILE* OpenFile() const { return _file; }

    int64 Seek(int64 offset, SeekFromWhere from) override
    {
        if (!ensureOpen())
            return -1;
        const int whence = from == kSeekFromStart     ? SEEK_SET
                           : from == kSeekFromCurrent ? SEEK_CUR
                                                      : SEEK_END;
        const int64 before = ::ftello(_file);
        if (_reading)
        {
            // A read stream stays inside the file.
            std::fseek(_file, 0, SEEK_END);
            const int64 size = ::ftello(_file);
            const int64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? before : size;
            int64 target = 0;
            // In a 100-byte file at position 90, an offset of 20 from the current position gives
            // 110, so the seek fails and the position goes back to 90. The size is measured at
            // each seek, which is why the position has to be saved first.
            if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > size)
            {
                ::fseeko(_file, before, SEEK_SET);
                _state = kStreamStateFailure;
                return -1;
            }
            ::fseeko(_file, target, SEEK_SET);
        }
        else if (::fseeko(_file, offset, whence) != 0)
        {
            _state = kStreamStateFailure;
            return -1;
        }
        // A seek from the current position keeps the end-of-file state, even when it moves
        // backwards; one from the start or the end clears it.
        if (_state == kStreamStateEOF && from != kSeekFromCurrent)
            _state = kStreamStateGood;
        return ::ftello(_file);
    }

    // Asking for the position does not open a lazy file: it is 0 until then, and -1 after Close.
    int64 GetPosition() const override { return _file ? ::ftello(_file) : (_closed ? -1 : 0); }

    void Flush() override
    {
        if (!_reading && ensureOpen() && std::fflush(_file) != 0)
            _state = kStreamStateFailure;
    }

    void Close() override
    {
        if (_closed)
            return;
        // A lazy stream that was never written to still opens its file here, so that closing it
        // creates or empties the file as an ordinary write stream would.
        if (!_reading)
            ensureOpen();
        // Buffered bytes may reach the file only in fclose, so its failure means lost data for a
        // write stream; for a read stream it is ignored.
        if (_file && std::fclose(_file) != 0 && !_reading)
            _state = kStreamStateFailure;
        _file = nullptr;
        _closed = true;
    }

protected:
    int64 transferBytes(uchar* buffer, int64 count) override
    {
        if (!ensureOpen())
            return 0;
        if (_reading)
            return int64(std::fread(buffer, 1, std::size_t(count), _file));
        return int64(std::fwrite(buffer, 1, std::size_t(count), _file));
    }

private:
    bool ensureOpen()
    {
        if (_file)
            return true;
        // The `_closed` test keeps a late write from opening the path again, where "wb" would
        // empty what had just been written.
        if (!_closed && _openMode)
            _file = std::fopen(_path.c_str(), _openMode);
        if (!_file)
        {
            _state = kStreamStateFailure;
            return false;
        }
        return true;
    }

    std::string _path;
    bool _reading;
    const char* _openMode;
    std::FILE* _file;
    bool _closed = false;
};

// Appending wins when both flags are set. With neither, an existing file keeps its content and is
// overwritten from the start; "r+b" does not create files, so a missing one needs "wb".
const char* writeMode(const std::string& path, int32 mode)
{
    if (mode & kOpenApp)
        return "ab";
    if (mode & kOpenTrunc)
        return "wb";
    std::error_code ec;
    return fs::exists(path, ec) ? "r+b" : "wb";
}

void setReason(PMString* reason, const std::string& text)
{
    if (reason)
        *reason = PMString(text);
}
} // namespace

namespace kx
{
// Asks the open descriptor, not the path, so the answer is about the file being read even if
// another has since been renamed over its path. A null stream fails the cast and gives nothing.
std::optional<FileIdentity> IdentityOfFileStream(IPMStream* stream)
{
    const auto* file = dynamic_cast<const FileStream*>(stream);
    struct stat status;
    if (file == nullptr || !file->IsReading() || file->OpenFile() == nullptr ||
        ::fstat(::fileno(file->OpenFile()), &status) != 0)
        return std::nullopt;
    constexpr std::int64_t kNs = 1000000000;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
                        std::int64_t(status.st_size),
                        std::int64_t(status.st_mtim.tv_sec) * kNs + status.st_mtim.tv_nsec,
                        std::int64_t(status.st_ctim.tv_sec) * kNs + status.st_ctim.tv_nsec};
}
} // namespace kx

namespace StreamUtil
{
IPMStream* CreateFileStreamRead(const IDFile& file, int32, OSType, OSType)
{
    const std::string& path = file.GetUTF8Path();
    std::string reason;
    const int fd = kx::OpenRegularFileForRead(path, reason);
    if (fd < 0)
        return nullptr;
    // Once fdopen succeeds the descriptor belongs to the C file and fclose closes it; only on
    // failure must it be closed by hand.
    std::FILE* handle = ::fdopen(fd, "rb");
    if (!handle)
    {
        ::close(fd);
        return nullptr;
    }
    return new FileStream(path, true, "rb", handle);
}

IPMStream* CreateFileStreamWrite(const IDFile& file, int32 mode, OSType, OSType)
{
    const std::string& path = file.GetUTF8Path();
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec))
        return nullptr;
    const char* openMode = writeMode(path, mode);
    std::FILE* handle = std::fopen(path.c_str(), openMode);
    if (!handle)
        return nullptr;
    return new FileStream(path, false, openMode, handle);
}

// Failure to open cannot be returned here, as it can in CreateFileStreamWrite; it shows later as
// the stream's failure state. The open mode, however, is chosen now, from whether the file exists
// at this moment.
IPMStream* CreateFileStreamWriteLazy(const IDFile& file, int32 mode, OSType, OSType)
{
    const std::string& path = file.GetUTF8Path();
    if (path.empty())
        return nullptr;
    return new FileStream(path, false, writeMode(path, mode), nullptr);
}

ErrorCode ReadWholeFile(const IDFile& file, std::vector<uint8>& bytes, PMString* reason)
{
    std::string why;
    if (!kx::ReadRegularFile(file.GetUTF8Path(), std::numeric_limits<std::size_t>::max() - 1, bytes, why))
    {
        setReason(reason, why);
        return kFailure;
    }
    return kSuccess;
}

ErrorCode WriteWholeFile(const IDFile& file, std::string_view bytes, PMString* reason)
{
    std::string why;
    if (!kx::ReplaceFileAtomically(file.GetUTF8Path(), bytes, why))
    {
        setReason(reason, why);
        return kFailure;
    }
    return kSuccess;
}

ErrorCode WriteWholeFileInPieces(const IDFile& file, const std::vector<std::string_view>& pieces,
                                 PMString* reason)
{
    std::string why;
    if (!kx::ReplaceFileAtomically(file.GetUTF8Path(), pieces, why))
    {
        setReason(reason, why);
        return kFailure;
    }
    return kSuccess;
}

namespace
{
// The change time is left out, unlike in FileIdentity: many file systems update it on a rename,
// and ReplaceFileIfUnchanged compares the old file after exchanging it out of its path.
FileVersion VersionOf(const struct stat& info)
{
    return FileVersion{uint64(info.st_dev), uint64(info.st_ino), int64(info.st_size),
                       int64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}
} // namespace

// Follows links, as the replacement does, so versions of a linked path can be compared. A file
// that cannot be asked gives a default FileVersion.
FileVersion VersionOfFile(const IDFile& file)
{
    struct stat info {};
    return ::stat(file.GetUTF8Path().c_str(), &info) == 0 ? VersionOf(info) : FileVersion{};
}

ReplaceIfResult ReplaceWholeFileIfUnchanged(const IDFile& file,
                                            const std::vector<std::string_view>& pieces,
                                            const FileVersion& read, PMString* reason,
                                            const std::function<void()>& written)
{
    return ReplaceWholeFileIf(
        file, pieces, [&read](const FileVersion& found) { return found == read; }, reason, written);
}

ReplaceIfResult ReplaceWholeFileIf(const IDFile& file, const std::vector<std::string_view>& pieces,
                                   const std::function<bool(const FileVersion&)>& isTheVersionRead,
                                   PMString* reason, const std::function<void()>& written)
{
    std::string why;
    // May be asked about the old file when it already sits under the temporary name, so the
    // predicate should judge by the version alone and not look at the path.
    const auto isTheFileRead = [&isTheVersionRead](const struct stat& info)
    { return isTheVersionRead(VersionOf(info)); };
    switch (kx::ReplaceFileIfUnchanged(file.GetUTF8Path(), pieces, isTheFileRead, why, written)) {
    case kx::Replacement::kReplaced:
        return ReplaceIfResult::kReplaced;
    case kx::Replacement::kNotTheFileRead:
        // `reason` is left untouched here; it is filled only for kFailed.
        return ReplaceIfResult::kNotTheVersionRead;
    case kx::Replacement::kFailed:
        break;
    }
    setReason(reason, why);
    return ReplaceIfResult::kFailed;
}

// The bytes are only viewed, so they must stay alive until the return. kFailure does not prove
// that nothing changed: after a failed rename the other files are still replaced.
ErrorCode WriteWholeFiles(const std::vector<std::pair<IDFile, std::string_view>>& files, PMString* reason)
{
    std::vector<std::pair<std::string, std::string_view>> paths;
    paths.reserve(files.size());
    for (const auto& [file, bytes] : files)
        paths.emplace_back(file.GetUTF8Path(), bytes);
    std::string why;
    if (!kx::ReplaceFilesAtomically(paths, why))
    {
        setReason(reason, why);
        return kFailure;
    }
    return kSuccess;
}

// The nesting depth is kept per thread, so a batch must be destroyed on the thread that made it.
// With two nested batches the inner one's end only lowers the depth from 2 to 1; the outer one's
// end flushes.
WholeFileWriteBatch::WholeFileWriteBatch()
{
    kx::BeginDeferredFileSync();
}

WholeFileWriteBatch::~WholeFileWriteBatch()
{
    kx::EndDeferredFileSync();
}
} // namespace StreamUtil
