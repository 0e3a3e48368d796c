// Starts tests/peers/jobserver.py on a free loopback port and stops it when it goes.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX has programs declare environ themselves; passing it to posix_spawn gives the script the
// test's own environment.
extern char** environ;

namespace kx::test
{

class JobServer
{
public:
    // recordFolder receives request-<n>.bin, .fields and .file; extra are further options.
    JobServer(const std::filesystem::path& recordFolder, std::vector<std::string> extra = {})
        : m_portFile(recordFolder / "port")
    {
        std::vector<std::string> arguments = {"/usr/bin/python3",
                                              std::string(KX_SOURCE_TESTS_DIR) + "/peers/jobserver.py",
                                              "--port-file", m_portFile.string(), "--record-dir",
                                              recordFolder.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // These pointers refer into the strings of arguments, so that vector must stay unchanged
        // until posix_spawn returns. The null pointer marks the end of the list.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number rather than setting errno. The -1 skips both the
        // wait below and the destructor's kill, where a pid of -1 would signal every process the
        // test may signal.
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        // Waits for the script to write its port: 200 tries 25 ms apart, about 5 seconds. A
        // missing or empty file leaves m_port at 0, so the file is opened afresh on the next try.
        for (int attempt = 0; m_pid > 0 && attempt < 200 && m_port == 0; ++attempt)
        {
            std::ifstream in(m_portFile);
            in >> m_port;
            if (m_port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~JobServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            // Reaps the child, so that no zombie is left and the script has ended before the test
            // goes on.
            waitpid(m_pid, &status, 0);
        }
    }
    JobServer(const JobServer&) = delete;
    JobServer& operator=(const JobServer&) = delete;

    // 0 when the script did not start or gave no port in time.
    int Port() const { return m_port; }

private:
    std::filesystem::path m_portFile;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace kx::test
