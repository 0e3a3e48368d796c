/*
 * Runs a shell command with its output sent to two files in a temporary folder, then reads them
 * back into strings before that folder is removed.
 */
#include "objectmodel/ProcessOutput.h"

#include "objectmodel/TestFolders.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kx::test
{

namespace
{

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

CommandResult RunCommand(const std::string& command)
{
    TemporaryFolder capture;
    const auto out = capture.Path() / "out";
    const auto err = capture.Path() / "err";
    const std::string line = command + " >" + ShellQuote(out.string()) + " 2>" +
                             ShellQuote(err.string()) + " </dev/null";
    const int status = std::system(line.c_str());
    // Gives -1 when the shell could not be started or did not exit normally.
    const int exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {exitCode, ReadFile(out), ReadFile(err)};
}

} // namespace kx::test
