// File-system items as the installer sees them: a path that may or may not exist, with the
// operations of a desktop GUI library's folder items. Every operation that can fail leaves its
// outcome in LastErrorCode() (0 = success, otherwise an errno value).
#pragma once

#include "gui/Date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace gui
{

class FolderItem
{
public:
    FolderItem() = default;
    explicit FolderItem(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }
    std::string Name() const;
    // POSIX absolute path; a folder's path ends with "/".
    std::string AbsolutePath() const;

    bool Exists() const;
    bool Directory() const; // follows links
    bool IsAlias() const;
    // True when the current user may write into (folder) or change (file) the item.
    bool IsWriteable() const;
    Date ModificationDate() const;
    std::uintmax_t Length() const;

    FolderItem Child(const std::string& name) const;
    std::optional<FolderItem> Parent() const;
    // Items of a folder, listed by name (byte order), counted from 1.
    int Count() const;
    // The item at position (from 1) with aliases resolved; nothing when out of range.
    std::optional<FolderItem> Item(int position) const;
    // The item at position (from 1) as it is, an alias included; nothing when out of range.
    std::optional<FolderItem> TrueItem(int position) const;

    // Copies this file or folder (with all its contents) into the folder destination under
    // its own name, or under newName when given. Modification times are kept.
    void CopyFileTo(const FolderItem& destination, const std::string& newName = {}) const;
    // Moves the item into the folder destination (same file system).
    void MoveFileTo(const FolderItem& destination) const;
    void Rename(const std::string& newName);
    // Deletes a file, a link, or an empty folder.
    void Delete() const;
    void CreateAsFolder() const;

    int LastErrorCode() const { return _lastError; }

private:
    std::filesystem::path _path;
    mutable int _lastError = 0;
};

// Same file tree (names, kinds and file sizes) below both items.
bool SameTree(const FolderItem& a, const FolderItem& b);

} // namespace gui
