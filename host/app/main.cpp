// pagehost: the headless host. Loads the plug-ins, runs their start-up services, does what the
// command line asks, and shuts down.

#include "CommandLine.h"
#include "FileUtils.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "LeftThreads.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "objectmodel/HostServices.h"
#include "scripting/ScriptEngine.h"
#include "ui/AlertCenter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Exit codes: 0 done, 1 a requested action failed, 2 a bad command line.
constexpr int kExitFailed = 1;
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

// Runs the script of `run FILE`; answers the exit code.
int RunScript(const kx::CommandLine& line)
{
    IDFile file(line.scriptFile);
    Utils<IScriptUtils> scriptUtils;
    InterfacePtr<IScriptRunner> runner(scriptUtils ? scriptUtils->QueryScriptRunner(file) : nullptr);
    if (runner == nullptr) {
        std::fprintf(stderr, "pagehost: %s: not a script file (.js or .jsx)\n", line.scriptFile.c_str());
        return kExitFailed;
    }
    if (!runner->CanRunScript(file)) {
        std::fprintf(stderr, "pagehost: %s: the script cannot be read\n", line.scriptFile.c_str());
        return kExitFailed;
    }
    RunScriptParams params(runner);
    // The person's own script runs as long as it needs (a build of many thousand records takes
    // minutes) unless --script-timeout says otherwise; the scripts the suite runs by itself keep
    // the host's limit.
    if (line.scriptTimeoutSeconds <= 0)
        params.SetTimeLimit(RunScriptParams::kNoTimeLimit);
    std::vector<PMString> arguments(line.scriptArguments.begin(), line.scriptArguments.end());
    params.SetArguments(std::move(arguments));
    // The failure is shown as an error alert, which a headless host writes to standard error.
    const ErrorCode result = runner->RunFile(file, params);
    return result == kSuccess ? 0 : kExitFailed;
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
    if (line.scriptTimeoutSeconds > 0)
        kx::SetDefaultScriptTimeLimit(std::chrono::milliseconds(static_cast<long long>(line.scriptTimeoutSeconds * 1000)));
    if (line.scriptMemoryMegabytes > 0)
        kx::SetDefaultScriptMemoryLimit(static_cast<std::size_t>(line.scriptMemoryMegabytes * 1024 * 1024));
    int exitCode = 0;
    {
        kx::Host host(std::move(options));
        ReportLoadProblems(host.Loader());
        if (line.listPlugIns)
            ListPlugIns(host.Loader());
        if (!line.scriptFile.empty())
            exitCode = RunScript(line);
        if (line.idleMilliseconds > 0)
            kx::RunIdleTasksFor(line.idleMilliseconds, true);
    }
    std::fflush(stdout);
    // A thread a plug-in left in a driver may still run: the libraries' teardown at exit would
    // run under it. The process ends here, its output written.
    if (kx::LeftThreadsRunning() > 0)
    {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Nothing asked: say what can be asked.
    if (arguments.empty())
    {
        std::fputs(kx::kUsage, stderr);
        return kExitBadCommandLine;
    }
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
