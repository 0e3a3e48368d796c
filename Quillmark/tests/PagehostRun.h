// `pagehost run` of a script with the build's plug-ins, its output kept in files of a folder.
#pragma once

#include "ConnectorFixture.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace kxsql::test
{

inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct CommandResult
{
    int exitCode;
    std::string out, err;
};

// Runs the command line through the shell with its output in files of the folder.
inline CommandResult RunCommand(const kxco::test::TempFolder& folder, const std::string& command)
{
    const int status = std::system((command + " >" + ShellQuote(folder.Text("out.txt")) + " 2>" +
                                    ShellQuote(folder.Text("err.txt")))
                                       .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.Read("out.txt"),
            folder.Read("err.txt")};
}

// `pagehost run SCRIPT ARGUMENTS` with the build's plug-ins and the folder's "user" folder.
inline CommandResult RunPagehostScript(const kxco::test::TempFolder& folder, const std::string& script,
                                       const std::string& arguments)
{
    const char* plugins = std::getenv("KX_PLUGINS_DIR");
    return RunCommand(folder, ShellQuote(KXSQL_PAGEHOST_PROGRAM) + " --plugins " +
                                  ShellQuote(plugins != nullptr ? plugins : "") + " --user-folder " +
                                  ShellQuote(folder.Text("user")) + " run " +
                                  ShellQuote(folder.Text(script)) + " " + arguments);
}

} // namespace kxsql::test
