// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include "PMString.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        // Two random numbers in the name keep tests that run side by side out of each other's
        // folders.
        _path = std::filesystem::temp_directory_path() /
                ("dorvel-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder()
    {
        // With an error code remove_all reports a failed removal there instead of throwing from a
        // destructor; what can't be removed stays behind.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // A copy would share the folder, and the first of the two to be destroyed would remove it for
    // both.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path Path(std::string_view name) const { return _path / name; }
    PMString PathText(std::string_view name) const { return PMString((_path / name).string()); }

    void Write(std::string_view name, std::string_view bytes) const
    {
        // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
        // statement, so a Read that follows finds the data.
        std::ofstream(Path(name), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string Read(std::string_view name) const
    {
        // A file that can't be opened reads as an empty text.
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path _path;
};
