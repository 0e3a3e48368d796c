#pragma once
// The pagehost command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx
{

struct CommandLine
{
    std::vector<std::filesystem::path> plugInFolders; // empty: the default search
    std::filesystem::path userFolder;                 // empty: the default folder
    bool listPlugIns = false;
    bool help = false;
};

// The parsed command line, or nothing with `error` set to why it was refused.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

extern const char* const kUsage;

// "Plug-Ins" beside the program, then the build's plug-ins folder: those that exist.
std::vector<std::filesystem::path> DefaultPlugInFolders();

// ~/.config/pagehost/ (from HOME, else the password database).
std::filesystem::path DefaultUserFolder();

} // namespace kx
