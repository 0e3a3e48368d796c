// Speed of a 10,000-row MySQL loop through the connector (as other plug-ins call it, through
// CreateObject on the loaded plug-in) against the mariadb command-line client fetching the same
// rows in batch mode, reported as a ratio (target: the connector within 1.5x of the client).
// Starts a private MariaDB server. Built, not run as a test: bin/KXCOMySQLBenchmark.
#include "CreateObject.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "MariaDBServer.h"
#include "objectmodel/Host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using kxco::test::MariaDBServer;

constexpr int kRows = 10000;
constexpr const char* kTable = "bench";

// 10,000 rows of five columns, in groups of seven.
const std::string kSeed = std::string("USE kxtest; SET SESSION max_recursive_iterations = 100000;"
                          " CREATE TABLE ") + kTable +
                          " (ID INT PRIMARY KEY, Name VARCHAR(100), Grp VARCHAR(10),"
                          " Price DECIMAL(8,2), Notes TEXT);"
                          " INSERT INTO " + kTable +
                          " WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq"
                          " WHERE n < " + std::to_string(kRows) +
                          ") SELECT n, CONCAT('Item ', n), CONCAT('G', n DIV 7), n % 1000 + 0.5,"
                          " CONCAT('Note for item ', n) FROM seq;";

struct Fixture
{
    std::unique_ptr<MariaDBServer> server;
    std::unique_ptr<kx::Host> host;
    std::string clientOptions; // a client option file: the password stays off the command line
    std::string problem;
};

Fixture& Shared()
{
    static Fixture fixture = []
    {
        Fixture f;
        f.server = std::make_unique<MariaDBServer>();
        if (!f.server->Ok() || !f.server->Execute(kSeed))
        {
            f.problem = "no MariaDB server: " + f.server->Problem();
            return f;
        }
        f.clientOptions = f.server->Folder() + "/client.cnf";
        std::ofstream(f.clientOptions)
            << "[client]\nhost=127.0.0.1\nport=" << f.server->Port() << "\nuser="
            << MariaDBServer::kUser << "\npassword=\"" << MariaDBServer::kPassword
            << "\"\ndefault-character-set=utf8mb4\n";
        f.host = std::make_unique<kx::Host>(kx::HostOptions{
            {KXCO_PLUGINS_DIR}, std::filesystem::path(f.server->Folder()) / "user"});
        return f;
    }();
    return fixture;
}

std::string Settings(const std::string& group)
{
    const Fixture& f = Shared();
    std::string values[22];
    values[0] = "127.0.0.1";
    values[1] = std::to_string(f.server->Port());
    values[2] = MariaDBServer::kUser;
    values[3] = MariaDBServer::kPassword;
    values[4] = MariaDBServer::kDatabase;
    values[5] = kTable;
    values[6] = "ID";
    values[9] = "mySQL";
    values[13] = group;
    values[14] = "[Name] [Price]";
    values[20] = "Name";
    std::string text;
    for (const std::string& value : values)
        text += value + ";";
    return text;
}

bool Ready(benchmark::State& state)
{
    if (Shared().problem.empty())
        return true;
    state.SkipWithError(Shared().problem.c_str());
    return false;
}

// Lines of an answer: one per row (or group).
int64_t Lines(const std::u16string& text)
{
    int64_t lines = 0;
    for (char16_t c : text)
        lines += c == u'\r';
    return lines;
}

void ConnectorRecordLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const PMString settings(Settings(""));
    int64_t rows = 0;
    for (auto _ : state)
    {
        InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        WideString answer;
        if (!remote || remote->GetRecordLoop(settings, answer, "") != 0)
        {
            state.SkipWithError("the connector gave no loop");
            return;
        }
        rows = Lines(answer.GetUTF16String());
    }
    state.counters["rows"] = double(rows);
}

void ConnectorGroupedLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const PMString settings(Settings("Grp"));
    int64_t groups = 0;
    for (auto _ : state)
    {
        InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        WideString answer;
        if (!remote)
        {
            state.SkipWithError("no connector");
            return;
        }
        remote->GetGroupDataLoop(settings, WideString(), answer, "");
        groups = Lines(answer.GetUTF16String()) + 1;
    }
    state.counters["groups"] = double(groups);
}

// Runs the mariadb client in batch mode on query, reads its output to the end through a pipe;
// the number of lines it wrote, or -1 when it failed.
int64_t RunClient(const std::string& query)
{
    std::vector<std::string> arguments = {"mariadb", "--defaults-file=" + Shared().clientOptions,
                                          "--batch", MariaDBServer::kDatabase, "-e", query};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "mariadb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[65536];
    int64_t lines = 0;
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        for (ssize_t i = 0; i < n; ++i)
            lines += buffer[i] == '\n';
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return lines;
}

// The client fetching the loop's rows.
void ClientBatch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int64_t lines = 0;
    for (auto _ : state)
        if ((lines = RunClient(std::string("SELECT * FROM ") + kTable)) < 0)
            return state.SkipWithError("the mariadb client failed");
    state.counters["rows"] = double(lines - 1); // less the column names' line
}

// The client's own start, connection and end, for the figure net of them.
void ClientStart(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        if (RunClient("SELECT 1") < 0)
            return state.SkipWithError("the mariadb client failed");
}

BENCHMARK(ConnectorRecordLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ConnectorGroupedLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ClientBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ClientStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console report, keeping each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.times["ClientBatch"];
    const double net = client - reporter.times["ClientStart"];
    for (const char* name : {"ConnectorRecordLoop", "ConnectorGroupedLoop"})
    {
        const double own = reporter.times[name];
        if (own > 0 && client > 0)
            std::printf("%s / mariadb --batch, %d rows: %.2fx (target: at most 1.5x)\n", name,
                        kRows, own / client);
        if (own > 0 && net > 0)
            std::printf("%s / mariadb --batch less the client's start (SELECT 1): %.2fx\n",
                        name, own / net);
    }
    // The server stops before the statics go.
    Shared().host.reset();
    Shared().server.reset();
    benchmark::Shutdown();
    return 0;
}
