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
    // run FILE [ARGUMENTS...]: the script to run and the texts it gets as `arguments`.
    std::filesystem::path scriptFile;
    std::vector<std::string> scriptArguments;
    // --script-timeout SECONDS: the limit of every script; 0: none for the script of `run`,
    // the host's default (60 s) for the scripts the suite runs by itself.
    double scriptTimeoutSeconds = 0;
    // --script-memory MB; 0: the host's default (512 MB).
    double scriptMemoryMegabytes = 0;
    // --idle MS: after the script, run the idle tasks for this long.
    unsigned idleMilliseconds = 0;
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
