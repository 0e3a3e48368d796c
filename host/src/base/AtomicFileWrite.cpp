#include "base/AtomicFileWrite.h"

#include "FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryMark = ".saving-";
constexpr std::size_t kRandomLength = 6; // mkstemp's XXXXXX
constexpr int kMaxLinkHops = 40;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string ErrnoText()
{
    return std::strerror(errno);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file a save writes: `path`, or what its chain of symbolic links ends at.
bool ResolveLinks(const std::string& path, std::string& target, std::string& reason)
{
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (error || status.type() != fs::file_type::symlink) {
            target = current.string();
            return true;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            reason = "Cannot follow the link " + Quoted(current.string()) + ": " + error.message();
            return false;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    reason = "Cannot follow the links from " + Quoted(path) + ": too many levels";
    return false;
}

// The beginning of the temporary names of `name`, shortened so that a whole name fits.
std::string TemporaryPrefix(const std::string& name)
{
    const std::string mark = kTemporaryMark;
    // "<name>.saving-<pid>-XXXXXX": a pid has at most 10 digits.
    return FileUtils::NameStartThatFits(name, mark.size() + 10 + 1 + kRandomLength) + mark;
}

bool ProcessIsGone(long pid)
{
    return pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Where "<pid>-XXXXXX" begins in a temporary name of the prefix, or of any file when the prefix
// is empty; npos for other names.
std::size_t TemporarySuffixAt(const std::string& name, const std::string& prefix)
{
    if (!prefix.empty())
        return name.compare(0, prefix.size(), prefix) == 0 ? prefix.size() : std::string::npos;
    const std::size_t mark = name.rfind(kTemporaryMark);
    return mark == 0 || mark == std::string::npos ? std::string::npos : mark + std::strlen(kTemporaryMark);
}

// Removes "<prefix><pid>-XXXXXX" regular files of this user whose process has ended (with an
// empty prefix, those of every file in the folder). Anything else (a link, another user's file,
// an older naming) is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        const std::size_t suffixAt = TemporarySuffixAt(name, prefix);
        if (suffixAt == std::string::npos)
            continue;
        const std::string rest = name.substr(suffixAt);
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != kRandomLength ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        if (!ProcessIsGone(std::strtol(rest.substr(0, dash).c_str(), nullptr, 10)))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(directory), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlinkat(::dirfd(directory), name.c_str(), 0);
    }
    ::closedir(directory);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// The deferred flushes of this thread: nesting depth and the folders written to (each cleared
// of stale temporaries once, at its first write).
struct DeferredSync
{
    int depth = 0;
    std::set<std::string> folders;
};
thread_local DeferredSync t_deferred;

// A folder opened for the calls that name a file in it: the temporary file is named relative to
// it, so that a target path as long as the system allows still has its temporary beside it.
class OpenFolder
{
public:
    explicit OpenFolder(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
};

// Creates a new file "<prefix>XXXXXX" in the folder exclusively, as mkostemp does, with a name
// no other process can guess; the descriptor (-1 on failure, errno set) and the name.
int CreateTemporary(int folder, const std::string& prefix, std::string& name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (std::size_t i = 0; i < kRandomLength; ++i)
            name += kLetters[letter(generator)];
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

namespace {

// The two halves of a replacement: the new content written beside the target, then renamed
// over it. A prepared replacement that is not committed is discarded.
struct PreparedReplacement
{
    std::string path;      // as given
    std::string target;    // what its links end at
    std::string folder;    // the target's folder
    std::string temporary; // its name in the folder; empty once committed or discarded
};

bool PrepareReplacement(const std::string& path, const std::vector<std::string_view>& pieces,
                        PreparedReplacement& prepared, std::string& reason)
{
    prepared = PreparedReplacement{};
    if (path.empty() || path.back() == '/') {
        reason = Quoted(path) + " does not name a file";
        return false;
    }
    std::string target;
    if (!ResolveLinks(path, target, reason))
        return false;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        reason = Quoted(path) + " is a folder, not a file";
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        reason = Quoted(path) + " is not a regular file";
        return false;
    }
    if (exists && ((existing.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        reason = Quoted(path) + " is read-only";
        return false;
    }
    const fs::path targetPath(target);
    std::string folder = targetPath.parent_path().string();
    if (folder.empty())
        folder = ".";
    const std::string prefix = TemporaryPrefix(targetPath.filename().string());
    const bool deferred = t_deferred.depth > 0;
    if (!deferred)
        RemoveStaleTemporaries(folder, prefix);
    else if (t_deferred.folders.insert(folder).second)
        RemoveStaleTemporaries(folder, std::string()); // a batch scans each folder once

    const OpenFolder opened(folder);
    std::string temporary;
    const int fd = opened.Descriptor() < 0
                       ? -1
                       : CreateTemporary(opened.Descriptor(), prefix + std::to_string(::getpid()) + "-",
                                         temporary);
    if (fd < 0) {
        reason = "Cannot create a file beside " + Quoted(path) + ": " + ErrnoText();
        return false;
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : mode_t(0666 & ~CurrentUmask());
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        (void)!::fchown(fd, existing.st_uid, existing.st_gid); // only where the process may
    bool ok = std::all_of(pieces.begin(), pieces.end(),
                          [&](std::string_view bytes) { return WriteAll(fd, bytes); }) &&
              ::fchmod(fd, mode) == 0 && (deferred || ::fsync(fd) == 0);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(opened.Descriptor(), temporary.c_str(), 0);
        reason = "Cannot write " + Quoted(path) + ": " + std::strerror(error);
        return false;
    }
    prepared = PreparedReplacement{path, target, folder, temporary};
    return true;
}

bool CommitReplacement(PreparedReplacement& prepared, std::string& reason)
{
    if (prepared.temporary.empty())
        return false;
    const OpenFolder opened(prepared.folder);
    const std::string name = fs::path(prepared.target).filename().string();
    const bool ok = opened.Descriptor() >= 0 &&
                    ::renameat(opened.Descriptor(), prepared.temporary.c_str(), opened.Descriptor(),
                               name.c_str()) == 0;
    const int error = errno;
    if (!ok) {
        ::unlinkat(opened.Descriptor(), prepared.temporary.c_str(), 0);
        reason = "Cannot write " + Quoted(prepared.path) + ": " + std::strerror(error);
    } else if (t_deferred.depth == 0) {
        ::fsync(opened.Descriptor());
    }
    prepared.temporary.clear();
    return ok;
}

void DiscardReplacement(PreparedReplacement& prepared)
{
    if (!prepared.temporary.empty()) {
        const OpenFolder opened(prepared.folder);
        ::unlinkat(opened.Descriptor(), prepared.temporary.c_str(), 0);
    }
    prepared.temporary.clear();
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& reason)
{
    return ReplaceFileAtomically(path, std::vector<std::string_view>{bytes}, reason);
}

bool ReplaceFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces,
                           std::string& reason)
{
    PreparedReplacement prepared;
    return PrepareReplacement(path, pieces, prepared, reason) &&
           CommitReplacement(prepared, reason);
}

Replacement ReplaceFileIfUnchanged(const std::string& path,
                                   const std::vector<std::string_view>& pieces,
                                   const std::function<bool(const struct stat&)>& isTheFileRead,
                                   std::string& reason, const std::function<void()>& written)
{
    PreparedReplacement prepared;
    if (!PrepareReplacement(path, pieces, prepared, reason))
        return Replacement::kFailed;
    if (written)
        written();
    const OpenFolder opened(prepared.folder);
    const int folder = opened.Descriptor();
    const std::string name = fs::path(prepared.target).filename().string();
    const char* temporary = prepared.temporary.c_str();
    const auto isTheOneRead = [&](const char* at) {
        struct stat info {};
        return ::fstatat(folder, at, &info, AT_SYMLINK_NOFOLLOW) == 0 && isTheFileRead(info);
    };
    // The new file, told apart from a save that another program makes at the path meanwhile.
    struct stat ours {};
    const bool knowsOurs = folder >= 0 && ::fstatat(folder, temporary, &ours, AT_SYMLINK_NOFOLLOW) == 0;
    if (folder >= 0 && ::renameat2(folder, temporary, folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        // The temporary name now holds the file taken out of the path.
        if (!isTheOneRead(temporary)) {
            // Put back (renamed over the new file where it cannot be exchanged again).
            if (::renameat2(folder, temporary, folder, name.c_str(), RENAME_EXCHANGE) == 0) {
                // A save renamed over the new file meanwhile came out instead: the latest, it
                // goes back to the path, as its own rename left it.
                struct stat out {};
                if (knowsOurs && ::fstatat(folder, temporary, &out, AT_SYMLINK_NOFOLLOW) == 0 &&
                    (out.st_dev != ours.st_dev || out.st_ino != ours.st_ino) &&
                    ::renameat(folder, temporary, folder, name.c_str()) == 0)
                    prepared.temporary.clear();
                else
                    DiscardReplacement(prepared);
            } else if (::renameat(folder, temporary, folder, name.c_str()) == 0) {
                prepared.temporary.clear();
            }
            return Replacement::kNotTheFileRead;
        }
        ::unlinkat(folder, temporary, 0);
        prepared.temporary.clear();
        if (t_deferred.depth == 0)
            ::fsync(folder);
        return Replacement::kReplaced;
    }
    const int error = errno;
    if (folder >= 0 && error == ENOENT) {
        DiscardReplacement(prepared);
        return Replacement::kNotTheFileRead;
    }
    if (folder >= 0 && (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EXDEV)) {
        if (!isTheOneRead(name.c_str())) {
            DiscardReplacement(prepared);
            return Replacement::kNotTheFileRead;
        }
        return CommitReplacement(prepared, reason) ? Replacement::kReplaced : Replacement::kFailed;
    }
    DiscardReplacement(prepared);
    reason = "Cannot write " + Quoted(path) + ": " + std::strerror(error);
    return Replacement::kFailed;
}

bool ReplaceFilesAtomically(const std::vector<std::pair<std::string, std::string_view>>& files,
                            std::string& reason)
{
    std::vector<PreparedReplacement> prepared(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!PrepareReplacement(files[i].first, {files[i].second}, prepared[i], reason)) {
            for (std::size_t j = 0; j < i; ++j)
                DiscardReplacement(prepared[j]);
            return false;
        }
    }
    bool ok = true;
    for (PreparedReplacement& replacement : prepared) {
        std::string why;
        if (!CommitReplacement(replacement, why) && ok) {
            ok = false;
            reason = why;
        }
    }
    return ok;
}

void BeginDeferredFileSync()
{
    ++t_deferred.depth;
}

void EndDeferredFileSync()
{
    if (t_deferred.depth == 0 || --t_deferred.depth > 0)
        return;
    std::set<dev_t> flushed;
    for (const std::string& folder : t_deferred.folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && flushed.insert(info.st_dev).second)
            ::syncfs(fd);
        ::close(fd);
    }
    t_deferred.folders.clear();
}

} // namespace kx
