/*
 * Turns the arguments of pagehost into a CommandLine and works out the folders to use by default.
 * The parser walks the list once from left to right, each option taking its own value, until "run"
 * hands the rest to the script. Both default-folder functions stand apart from the parser: it
 * never calls them and leaves the fields of options not given as CommandLine initialises them.
 */
#include "CommandLine.h"

#include "objectmodel/Host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kx
{

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: pagehost [options] [run FILE.jsx [ARGUMENTS...]]\n"
    "  run FILE [ARGS...]  run the script FILE (.js or .jsx) with ARGS as its `arguments`; the "
    "exit\n"
    "                      status is 1 when the script fails\n"
    "  --script-timeout S  stop a script that runs longer than S seconds: the script of run and\n"
    "                      those the plug-ins run (default: no limit for the script of run,\n"
    "                      60 for the plug-ins' scripts)\n"
    "  --script-memory MB  stop a script that needs more than MB megabytes of memory (default: "
    "512)\n"
    "  --idle MS           after the script, run the idle tasks for MS milliseconds\n"
    "  --plugins DIR       load the plug-ins below DIR (may be given more than once; default: the\n"
    "                      folder Plug-Ins beside pagehost, then the build's plug-ins folder)\n"
    "  --user-folder DIR   root of the user's folders (default: ~/.config/pagehost/)\n"
    "  --list-plugins      print the loaded plug-ins: name, version, file\n"
    "  --help              print this text\n";

// On failure the result is empty and error holds the sentence to show; on success error is left
// untouched. A repeated --plugins adds a folder, while the other valued options keep their last
// value. --help does not end the parse, so a bad option after it still fails.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // Moves i onto the value only when there is one, so the loop's own ++i then steps past it.
        auto folderValue = [&]() -> std::optional<fs::path>
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            {
                error = argument + " needs a folder";
                return std::nullopt;
            }
            return fs::path(arguments[++i]);
        };
        if (argument == "--plugins")
        {
            auto folder = folderValue();
            if (!folder)
                return std::nullopt;
            std::error_code ignored;
            // The error_code overload makes a folder that cannot be examined count as not found
            // instead of throwing.
            if (!fs::is_directory(*folder, ignored))
            {
                error = "plug-in folder not found: " + folder->string();
                return std::nullopt;
            }
            line.plugInFolders.push_back(*folder);
        }
        else if (argument == "--user-folder")
        {
            auto folder = folderValue();
            if (!folder)
                return std::nullopt;
            line.userFolder = *folder;
        }
        else if (argument == "run")
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            {
                error = "run needs a script file";
                return std::nullopt;
            }
            line.scriptFile = arguments[++i];
            // i already stands on the script file, so the script's arguments start one further on.
            // With "--idle 5 run a.js --help", i is 3 and the script gets "--help"; the break
            // keeps the parser from reading it as its own option.
            line.scriptArguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        arguments.end());
            break;
        }
        else if (argument == "--script-timeout" || argument == "--script-memory" || argument == "--idle")
        {
            char* end = nullptr;
            const char* text = i + 1 < arguments.size() ? arguments[i + 1].c_str() : "";
            const double value = std::strtod(text, &end);
            // The whole text must be a number: "5s" leaves end at "s" and is refused. Writing
            // !(value > 0) also refuses NaN, and the upper bound keeps the cast to unsigned below
            // in range.
            if (*text == '\0' || *end != '\0' || !(value > 0) || value > 1e9)
            {
                error = argument + " needs a positive number";
                return std::nullopt;
            }
            // argument is a reference to the option's own element, so it still names the option
            // after i moves.
            ++i;
            if (argument == "--idle")
                line.idleMilliseconds = static_cast<unsigned>(value);
            else if (argument == "--script-memory")
                line.scriptMemoryMegabytes = value;
            else
                line.scriptTimeoutSeconds = value;
        }
        else if (argument == "--list-plugins")
        {
            line.listPlugIns = true;
        }
        else if (argument == "--help" || argument == "-h")
        {
            line.help = true;
        }
        else
        {
            error = "unknown option: " + argument;
            return std::nullopt;
        }
    }
    return line;
}

std::vector<fs::path> DefaultPlugInFolders()
{
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error && fs::is_directory(program.parent_path() / "Plug-Ins", error))
        folders.push_back(program.parent_path() / "Plug-Ins");
    const fs::path build = BuildPlugInsFolder();
    // The emptiness test must come first, as front() needs an element. The comparison keeps one
    // folder reached by two paths from being listed twice.
    if (fs::is_directory(build, error) &&
        (folders.empty() || !fs::equivalent(folders.front(), build, error)))
        folders.push_back(build);
    return folders;
}

fs::path DefaultUserFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
    {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    // The empty last part ends the path with a separator: HOME "/home/u" gives
    // "/home/u/.config/pagehost/".
    return fs::path(home) / ".config" / "pagehost" / "";
}

} // namespace kx
