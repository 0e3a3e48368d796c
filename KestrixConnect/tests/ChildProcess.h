// A program run as a process of its own for the tests, talked to line by line through pipes:
// its standard input and output. It may run as another account (the test running as root).
// A process still running when the object goes is killed and waited for.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kxco::test
{

class ChildProcess
{
public:
    struct Account
    {
        uid_t uid;
        gid_t gid;
        mode_t umask;
    };

    // Runs program (a path) with arguments (arguments[0] its name), as account when given.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          std::optional<Account> account = std::nullopt)
    {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromChild, O_CLOEXEC) != 0)
        {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return;
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            // The child: calls safe after fork only.
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            if (account && (::setgroups(0, nullptr) != 0 || ::setgid(account->gid) != 0 ||
                            ::setuid(account->uid) != 0))
                ::_exit(126);
            if (account)
                ::umask(account->umask);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~ChildProcess()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        for (int fd : {m_in, m_out})
            if (fd >= 0)
                ::close(fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line it writes (without its line end); nothing when it ends first, or has written
    // none within the time (a process that blocks fails the test instead of holding it).
    std::optional<std::string> ReadLine(std::chrono::milliseconds within = std::chrono::seconds(30))
    {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;)
        {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos)
            {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd watch{m_out, POLLIN, 0};
            if (m_out < 0 || left.count() <= 0 || ::poll(&watch, 1, int(left.count())) <= 0)
                return std::nullopt;
            char bytes[4096];
            const ssize_t got = ::read(m_out, bytes, sizeof bytes);
            if (got <= 0)
                return std::nullopt;
            m_buffer.append(bytes, std::size_t(got));
        }
    }
    bool WriteLine(const std::string& line)
    {
        const std::string text = line + "\n";
        return m_in >= 0 && ::write(m_in, text.data(), text.size()) == ssize_t(text.size());
    }
    // Waits for its end: its exit status, or -1 when it did not exit by itself.
    int Wait()
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        m_pid = 0;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    int m_status = -1;
    std::string m_buffer;
};

// Runs a program to its end (no input, its output discarded): its exit status.
inline int RunProgram(const std::vector<std::string>& arguments)
{
    ChildProcess child(arguments);
    while (child.ReadLine())
    {
    }
    return child.Wait();
}

} // namespace kxco::test
