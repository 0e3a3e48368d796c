/*
 * Wraps std::filesystem and POSIX calls so that failures come back as values instead of
 * exceptions. Queries answer false, 0 or nothing, while operations that change the disk store an
 * errno value in _lastError, which the next such operation on the same object overwrites. Listing
 * goes through SortedEntries, which reads the folder afresh on each call, so positions hold only
 * while the folder is unchanged. Copying runs from CopyFileTo into the recursive CopyTree, which
 * hands regular files to CopyRegularFile.
 */
#include "gui/FolderItem.h"

#include "gui/Date.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace gui
{

namespace
{

int ErrnoOf(const std::error_code& ec)
{
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

// The system lists a folder in no fixed order; sorting by the bytes of the name makes positions
// repeatable and lets SameTree pair two folders. A folder that cannot be opened gives an empty
// list.
std::vector<fs::path> SortedEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end(),
              [](const fs::path& a, const fs::path& b)
              { return a.filename().native() < b.filename().native(); });
    return entries;
}

std::optional<fs::path> EntryAt(const fs::path& folder, int position)
{
    // Positions below 1 must go before the cast to size_t, which would turn a negative one into a
    // huge number.
    if (position < 1)
        return std::nullopt;
    std::vector<fs::path> entries = SortedEntries(folder);
    if (static_cast<size_t>(position) > entries.size())
        return std::nullopt;
    return entries[position - 1];
}

// Copies a regular file's bytes and permissions; the error says why a copy failed (the
// library's copy_file turns a full disk into a plain input/output error).
std::error_code CopyRegularFile(const fs::path& source, const fs::path& target)
{
    // Reads errno, so it has to be called directly after the failing call, before another call can
    // change it.
    const auto failure = [] { return std::error_code(errno, std::generic_category()); };
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failure();
    struct stat info
    {
    };
    std::error_code ec;
    int out = -1;
    // O_EXCL makes an existing target fail with EEXIST instead of being overwritten. The source's
    // permission bits are passed on creation, where the process umask can still clear some.
    if (fstat(in, &info) != 0)
        ec = failure();
    else if ((out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           info.st_mode & 07777)) < 0)
        ec = failure();
    std::vector<char> buffer(ec ? 0 : 1 << 16);
    while (!ec)
    {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ec = failure();
        // A read of 0 bytes is the end of the file; a negative one has set ec just above.
        if (got <= 0)
            break;
        // write may take less than it was given: if 4096 of 65536 bytes go out, the next round
        // starts at 4096 with 61440 left. An interrupted write leaves done as it was and is tried
        // again.
        for (ssize_t done = 0; done < got && !ec;)
        {
            const ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno != EINTR)
                ec = failure();
            else if (put > 0)
                done += put;
        }
    }
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier error is already held.
    if (out >= 0 && ::close(out) != 0 && !ec)
        ec = failure();
    ::close(in);
    return ec;
}

// Copies a tree; links inside a copied folder stay links (bundles rely on them).
std::error_code CopyTree(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    // status follows links, so a link passed as the source itself is copied as the thing it points
    // to.
    fs::file_status status = fs::status(source, ec);
    if (ec)
        return ec;
    if (fs::is_directory(status))
    {
        fs::create_directory(target, ec);
        if (ec)
            return ec;
        for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
        {
            const fs::path child = it->path();
            const fs::path childTarget = target / child.filename();
            // Links must be caught before the recursion, which would follow them and could run in
            // circles on a link to a parent folder.
            if (fs::is_symlink(fs::symlink_status(child, ec)))
                fs::copy_symlink(child, childTarget, ec);
            else
                ec = CopyTree(child, childTarget);
            if (ec)
                return ec;
        }
        // An error from opening or advancing the iterator ends the loop without entering its body,
        // so it is picked up here.
        if (ec)
            return ec;
    }
    else if (!fs::is_regular_file(status))
        return std::make_error_code(std::errc::operation_not_supported); // a FIFO, a device
    else
    {
        ec = CopyRegularFile(source, target);
        if (ec)
            return ec;
    }
    // Set last, because creating entries inside a folder changes that folder's own modification
    // time.
    fs::last_write_time(target, fs::last_write_time(source, ec), ec);
    return ec;
}

} // namespace

FolderItem::FolderItem(fs::path path) : _path(std::move(path)) {}

std::string FolderItem::Name() const
{
    fs::path p = _path;
    // A path with a trailing slash has an empty last part: "/a/b/" first becomes "/a/b", which
    // gives "b".
    if (!p.has_filename())
        p = p.parent_path();
    return p.filename().string();
}

std::string FolderItem::AbsolutePath() const
{
    std::error_code ec;
    fs::path absolute = fs::absolute(_path, ec);
    // Normalising works on the text alone and resolves no links: the folder "/a/./b" becomes
    // "/a/b" and then gets its slash.
    std::string text = (ec ? _path : absolute).lexically_normal().string();
    if (Directory() && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

bool FolderItem::Exists() const
{
    std::error_code ec;
    // The link itself is looked at, so a link whose target is gone still exists.
    return !_path.empty() && fs::exists(fs::symlink_status(_path, ec));
}

bool FolderItem::Directory() const
{
    std::error_code ec;
    return !_path.empty() && fs::is_directory(_path, ec);
}

bool FolderItem::IsAlias() const
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(_path, ec));
}

bool FolderItem::IsWriteable() const
{
    return Exists() && ::access(_path.c_str(), W_OK) == 0;
}

Date FolderItem::ModificationDate() const
{
    std::error_code ec;
    auto time = fs::last_write_time(_path, ec);
    if (ec)
        return Date(0);
    // The file clock may count from another epoch than Unix time, so the time is converted before
    // the seconds are taken.
    auto system = std::chrono::file_clock::to_sys(time);
    return Date(
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

std::uintmax_t FolderItem::Length() const
{
    std::error_code ec;
    auto size = fs::file_size(_path, ec);
    return ec ? 0 : size;
}

FolderItem FolderItem::Child(const std::string& name) const
{
    return FolderItem(_path / name);
}

std::optional<FolderItem> FolderItem::Parent() const
{
    fs::path p = _path.lexically_normal();
    if (!p.has_filename())
        p = p.parent_path();
    // The root is its own parent, and a bare relative name such as "a" has an empty one; both give
    // nothing. "/a/b/" gives "/a".
    if (p.parent_path() == p || p.parent_path().empty())
        return std::nullopt;
    return FolderItem(p.parent_path());
}

int FolderItem::Count() const
{
    if (!Directory())
        return 0;
    return static_cast<int>(SortedEntries(_path).size());
}

std::optional<FolderItem> FolderItem::Item(int position) const
{
    auto entry = EntryAt(_path, position);
    if (!entry)
        return std::nullopt;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(*entry, ec)))
    {
        // canonical follows a whole chain of links. It fails when the target is missing, and then
        // the link itself is returned.
        fs::path target = fs::canonical(*entry, ec);
        if (!ec)
            return FolderItem(target);
    }
    return FolderItem(*entry);
}

std::optional<FolderItem> FolderItem::TrueItem(int position) const
{
    auto entry = EntryAt(_path, position);
    if (!entry)
        return std::nullopt;
    return FolderItem(*entry);
}

void FolderItem::CopyFileTo(const FolderItem& destination, const std::string& newName) const
{
    const fs::path target = destination._path / (newName.empty() ? Name() : newName);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)))
    {
        _lastError = EEXIST;
        return;
    }
    _lastError = ErrnoOf(CopyTree(_path, target));
}

void FolderItem::MoveFileTo(const FolderItem& destination) const
{
    std::error_code ec;
    // rename replaces an existing file of that name, and fails with EXDEV when the destination is
    // on another file system.
    fs::rename(_path, destination._path / Name(), ec);
    _lastError = ErrnoOf(ec);
}

void FolderItem::Rename(const std::string& newName)
{
    std::error_code ec;
    fs::path target = _path.parent_path() / newName;
    fs::rename(_path, target, ec);
    _lastError = ErrnoOf(ec);
    // The item follows the file to its new name only on success; after a failure it still points
    // at the old one.
    if (!ec)
        _path = target;
}

void FolderItem::Delete() const
{
    std::error_code ec;
    // remove reports a missing item by returning false with no error, which is turned into ENOENT
    // here.
    if (!fs::remove(_path, ec) && !ec)
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    _lastError = ErrnoOf(ec);
}

void FolderItem::CreateAsFolder() const
{
    std::error_code ec;
    // create_directory likewise returns false without an error when the folder is already there;
    // callers get EEXIST.
    if (!fs::create_directory(_path, ec) && !ec)
        ec = std::make_error_code(std::errc::file_exists);
    _lastError = ErrnoOf(ec);
}

bool SameTree(const FolderItem& a, const FolderItem& b)
{
    std::error_code ec;
    // Links are compared first, by their stored target text, because Directory and Length would
    // follow them. A link never equals a file or folder.
    const bool aLink = fs::is_symlink(fs::symlink_status(a.Path(), ec));
    const bool bLink = fs::is_symlink(fs::symlink_status(b.Path(), ec));
    if (aLink || bLink)
        return aLink && bLink && fs::read_symlink(a.Path(), ec) == fs::read_symlink(b.Path(), ec);
    if (!a.Exists() || !b.Exists() || a.Directory() != b.Directory())
        return false;
    // Only sizes are compared, so two files of equal length with different bytes count as the
    // same.
    if (!a.Directory())
        return a.Length() == b.Length();
    const int count = a.Count();
    if (count != b.Count())
        return false;
    for (int i = 1; i <= count; ++i)
    {
        // Both lists have the same order, so equal folders hold equal names at each position.
        // TrueItem keeps links as links for the check above.
        auto childA = a.TrueItem(i);
        auto childB = b.TrueItem(i);
        if (!childA || !childB || childA->Name() != childB->Name() || !SameTree(*childA, *childB))
            return false;
    }
    return true;
}

} // namespace gui
