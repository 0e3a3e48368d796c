// A file or folder named by its path. On this platform paths are POSIX paths with "/";
// a folder path conventionally ends with "/".
#pragma once

#include "PMString.h"

#include <filesystem>

class IDFile
{
public:
    IDFile() = default;
    explicit IDFile(const PMString& path) { SetString(path); }
    explicit IDFile(const std::filesystem::path& path);

    void SetString(const PMString& path) { _path = path.GetUTF8String(); }
    // The path as given (UTF-8 inside the PMString's characters).
    PMString GetString() const { return PMString(_path); }
    std::filesystem::path GetPath() const { return std::filesystem::path(_path); }
    const std::string& GetUTF8Path() const { return _path; }
    bool16 IsEmpty() const { return _path.empty(); }
    // The last component ("b.txt" of "/a/b.txt", "a" of "/x/a/"); empty for "" and "/".
    PMString GetFileName() const;
    // The folder that holds it, ending with "/"; empty when the path has no "/".
    IDFile GetParent() const;

    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::string _path;
};

// The platform's file reference; on this platform the same as IDFile.
using SysFile = IDFile;
