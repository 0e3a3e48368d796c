#pragma once
// Running a command line and collecting what it wrote.

#include <string>

namespace kx::test
{

struct CommandResult
{
    int exitCode;
    std::string out;
    std::string err;
};

// Runs `command` through the shell; standard output and standard error are kept apart.
CommandResult RunCommand(const std::string& command);

// `text` quoted for the shell.
std::string ShellQuote(const std::string& text);

} // namespace kx::test
