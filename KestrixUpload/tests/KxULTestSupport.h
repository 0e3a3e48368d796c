// Helpers of the upload's tests: a temporary folder and file bytes.
#pragma once

#include "PMString.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace kxul::test
{

namespace fs = std::filesystem;

// A temporary folder that lives as long as the object. It cannot be copied, because the first copy
// destroyed would delete the folder under the other.
class Folder
{
public:
    Folder()
    {
        // Two random draws make the name, so test processes running side by side do not share a
        // folder.
        std::random_device seed;
        m_path = fs::temp_directory_path() /
                 ("kxul-test-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(m_path);
    }
    ~Folder()
    {
        // The overload with an error code does not report failure by throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path Path(const std::string& name = "") const
    {
        // Joining an empty name would add a trailing separator to the path.
        return name.empty() ? m_path : m_path / name;
    }
    // The path text; a folder's ends with "/".
    std::string Text(const std::string& name = "") const
    {
        std::string text = Path(name).string();
        // Only a folder that already exists gets the "/", so create it before asking for its text.
        if (fs::is_directory(Path(name)) && !text.ends_with("/"))
            text += "/";
        return text;
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // Opening the stream does not create missing folders, and the write would be lost without
        // an error.
        fs::create_directories(Path(name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadBytes(Path(name)); }
    void MakeFolders(const std::string& path) const { fs::create_directories(Path(path)); }

    static std::string ReadBytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path m_path;
};

inline std::string U8(const PMString& text)
{
    return text.GetUTF8String();
}

} // namespace kxul::test
