// pagehost: the headless host. Loads the plug-ins, runs their start-up services, does what the
// command line asks, and shuts down.

#include "CommandLine.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Exit codes: 0 done, 1 a requested action failed, 2 a bad command line.
constexpr int kExitBadCommandLine = 2;

void ReportLoadProblems(const kx::PlugInLoader& loader)
{
    for (const kx::LoadProblem& problem : loader.Problems())
    {
        if (problem.path.empty())
            std::fprintf(stderr, "pagehost: %s\n", problem.message.c_str());
        else
            std::fprintf(stderr, "pagehost: %s: %s\n", problem.path.c_str(),
                         problem.message.c_str());
    }
}

void ListPlugIns(const kx::PlugInLoader& loader)
{
    for (const kx::LoadedPlugIn& plugIn : loader.PlugIns())
        std::printf("%s %s %s\n", plugIn.name.c_str(), plugIn.version.c_str(), plugIn.path.c_str());
}

int Run(const kx::CommandLine& line)
{
    kx::HostOptions options;
    options.plugInFolders =
        line.plugInFolders.empty() ? kx::DefaultPlugInFolders() : line.plugInFolders;
    options.userFolder = line.userFolder.empty() ? kx::DefaultUserFolder() : line.userFolder;
    if (options.plugInFolders.empty())
        std::fprintf(stderr, "pagehost: no plug-in folder found; running without plug-ins\n");

    // Nobody sees a headless host's alerts unless they are written out.
    kx::SetAlertEcho(true);
    int exitCode = 0;
    {
        kx::Host host(std::move(options));
        ReportLoadProblems(host.Loader());
        if (line.listPlugIns)
            ListPlugIns(host.Loader());
    }
    std::fflush(stdout);
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<kx::CommandLine> line = kx::ParseCommandLine(arguments, error);
    if (!line)
    {
        std::fprintf(stderr, "pagehost: %s\nTry 'pagehost --help'.\n", error.c_str());
        return kExitBadCommandLine;
    }
    if (line->help)
    {
        std::fputs(kx::kUsage, stdout);
        return 0;
    }
    return Run(*line);
}
