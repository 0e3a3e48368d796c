// `pagehost run` of a script with the build's plug-ins, its output kept in files of a folder;
// the folder a catalogue an earlier version saved is opened in.
#pragma once

#include "ConnectorFixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The folder where a sample catalogue was made: its items' settings name it, and their merge
// digests cover those settings, so the catalogue is opened there, by one test at a time (the
// lock), and the folder is removed afterwards.
class SampleCatalogueFolder
{
public:
    explicit SampleCatalogueFolder(std::string path)
        : m_path(std::move(path)),
          m_lock(::open((m_path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600))
    {
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ~SampleCatalogueFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        if (m_lock >= 0)
            ::close(m_lock);
    }
    SampleCatalogueFolder(const SampleCatalogueFolder&) = delete;
    SampleCatalogueFolder& operator=(const SampleCatalogueFolder&) = delete;

private:
    std::string m_path;
    int m_lock;
};

} // namespace kxsql::test
