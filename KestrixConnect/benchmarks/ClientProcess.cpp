/*
 * Starts a program with its standard output on a pipe, counts the newlines it writes until the
 * pipe ends, then collects its exit status.
 */
#include "ClientProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kxco::bench
{

int64_t RunProcess(const std::vector<std::string>& arguments, const std::string& program)
{
    // posix_spawnp takes writable char pointers, so argv points into these copies, which must stay
    // unchanged until the call.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    // A size below 2 means no arguments, only the closing null; tested first, so that no pipe is
    // opened for it.
    if (argv.size() < 2 || pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = -1;
    const std::string path = program.empty() ? arguments[0] : program;
    const int spawned = posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, the read loop would never see the end of the output.
    close(pipeEnds[1]);
    char buffer[65536];
    int64_t lines = 0;
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        for (ssize_t i = 0; i < n; ++i)
            lines += buffer[i] == '\n';
    close(pipeEnds[0]);
    int status = 0;
    // After a failed spawn there is no child to wait for.
    if (spawned != 0)
        return -1;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return lines;
}

} // namespace kxco::bench
