// Speed of the MySQL back end against its anchors, on a private MariaDB server it starts itself.
// Built, not run as a test: bin/KXCOMySQLBenchmark [--rows N] (10,000 by default).
//
// What is measured, each the median of repetitions:
// - in a running host: the connector's record loop over 10,000 rows (as other plug-ins call it,
//   through CreateObject on the loaded plug-in: connection, rows, the answer text) against a
//   bare libmariadb loop in the same process (connection, SELECT *, store the result, read every
//   value, close), also as the median ratio of alternating pairs over 10,000 and 100,000 rows
//   (the growth), and against the mariadb client's loop less its start-up;
// - whole processes: a new process that starts a host, loads the plug-ins and runs the same loop,
//   against `mariadb --batch` running the same SELECT;
// - one record by key, from the 10,000-row and from a 100,000-row table (the growth with the
//   table), the keys varying over the whole table (the same sequence for every contender): in a
//   running host, the connector against a bare libmariadb lookup in the same process (also as
//   alternating pairs, each for the same key; target under 2 ms a record); as whole
//   processes, a new process that starts a host, loads the plug-ins and fetches the record,
//   against the mariadb client process doing the same lookup.
#include "ClientProcess.h"
#include "CreateObject.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "MariaDBServer.h"
#include "objectmodel/Host.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using kxco::test::MariaDBServer;
using namespace kxco::bench;

int loopRows = 10000; // rows of the loops; `--rows N` sets another count
constexpr int kLookupRows = 100000;
constexpr int kRepetitions = 7;
constexpr const char* kTable = "bench";
constexpr const char* kLookupTable = "lookup";
// How many keys the lookups cycle through.
constexpr int kLookupKeys = 1024;
// The child process of the whole-process figure reads its settings from here.
constexpr const char* kSettingsVariable = "KXCO_BENCHMARK_SETTINGS";

// Rows of five columns, in groups of seven.
std::string Seed(const char* table, int rows)
{
    return std::string("USE kxtest; SET SESSION max_recursive_iterations = 1000000; CREATE TABLE ") +
           table +
           " (ID INT PRIMARY KEY, Name VARCHAR(100), Grp VARCHAR(10), Price DECIMAL(8,2), Notes TEXT);"
           " INSERT INTO " +
           table + " WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < " +
           std::to_string(rows) +
           ") SELECT n, CONCAT('Item ', n), CONCAT('G', n DIV 7), n % 1000 + 0.5,"
           " CONCAT('Note for item ', n) FROM seq;";
}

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
        if (!f.server->Ok() || !f.server->Execute(Seed(kTable, loopRows)) ||
            !f.server->Execute(Seed(kLookupTable, kLookupRows)))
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

std::string Settings(const char* table, const std::string& group)
{
    const Fixture& f = Shared();
    std::string values[22];
    values[0] = "127.0.0.1";
    values[1] = std::to_string(f.server->Port());
    values[2] = MariaDBServer::kUser;
    values[3] = MariaDBServer::kPassword;
    values[4] = MariaDBServer::kDatabase;
    values[5] = table;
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
    return std::count(text.begin(), text.end(), u'\r');
}

InterfacePtr<IKXCORemote> Remote()
{
    return InterfacePtr<IKXCORemote>(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
}

// One record loop through the connector; false when it failed.
bool OneConnectorLoop(const PMString& settings, WideString& answer)
{
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString fresh;
    const bool ok = remote && remote->GetRecordLoop(settings, fresh, "") == 0;
    answer = std::move(fresh);
    return ok;
}

void ConnectorRecordLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const PMString settings(Settings(kTable, ""));
    WideString last;
    for (auto _ : state)
        if (!OneConnectorLoop(settings, last))
            return state.SkipWithError("the connector gave no loop");
    state.counters["rows"] = double(Lines(last.GetUTF16String()));
}

void ConnectorGroupedLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const PMString settings(Settings(kTable, "Grp"));
    WideString last;
    for (auto _ : state)
    {
        InterfacePtr<IKXCORemote> remote = Remote();
        WideString answer;
        if (!remote)
            return state.SkipWithError("no connector");
        remote->GetGroupDataLoop(settings, WideString(), answer, "");
        last = std::move(answer);
    }
    state.counters["groups"] = double(Lines(last.GetUTF16String()) + 1);
}

struct ConnectionCloser
{
    void operator()(MYSQL* connection) const { mysql_close(connection); }
};
using ConnectionPtr = std::unique_ptr<MYSQL, ConnectionCloser>;

ConnectionPtr Connect()
{
    ConnectionPtr connection(mysql_init(nullptr));
    mysql_options(connection.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(connection.get(), "127.0.0.1", MariaDBServer::kUser,
                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                            unsigned(Shared().server->Port()), nullptr, 0))
        return nullptr;
    return connection;
}

// The protocol's floor: connect, run the SELECT, store the result, read every value, close.
// The rows read, or -1 when it failed.
int64_t OneBareLoop(const char* table = kTable)
{
    const std::string sql = std::string("SELECT * FROM ") + table;
    ConnectionPtr connection = Connect();
    if (!connection || mysql_real_query(connection.get(), sql.data(), sql.size()) != 0)
        return -1;
    MYSQL_RES* result = mysql_store_result(connection.get());
    if (result == nullptr)
        return -1;
    const unsigned int columns = mysql_num_fields(result);
    int64_t rows = 0, bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result))
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned int c = 0; c < columns; ++c)
            bytes += row[c] ? int64_t(lengths[c]) : 0;
        ++rows;
    }
    mysql_free_result(result);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BareLibmariadbLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int64_t rows = 0;
    for (auto _ : state)
        if ((rows = OneBareLoop()) < 0)
            return state.SkipWithError("the bare loop failed");
    state.counters["rows"] = double(rows);
}

template <class Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pairs run back to back (the order alternating), which a loaded machine disturbs less than two
// separate runs: the median of the pairs' ratios and of the connector's own times.
struct Paired
{
    double ratio = 0, connectorMs = 0;
};

double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

template <class Connector, class Floor> Paired RunPairs(int pairs, Connector&& connector, Floor&& floor)
{
    std::vector<double> ratios, own;
    for (int i = 0; i < pairs; ++i)
    {
        double mine = 0, bare = 0;
        const auto ours = [&] { mine = Seconds([&] { connector(i); }); };
        const auto theirs = [&] { bare = Seconds([&] { floor(i); }); };
        if (i % 2 == 0)
            ours(), theirs();
        else
            theirs(), ours();
        ratios.push_back(mine / bare);
        own.push_back(mine * 1000);
    }
    return Paired{MedianOf(ratios), MedianOf(own)};
}

// The record loop against the bare loop over the same table.
Paired PairedLoop(const char* table, int pairs)
{
    if (!Shared().problem.empty())
        return {};
    const PMString settings(Settings(table, ""));
    WideString answer;
    return RunPairs(
        pairs, [&](int) { OneConnectorLoop(settings, answer); }, [&](int) { OneBareLoop(table); });
}

std::vector<std::string> ClientArguments(const std::string& query)
{
    return {"mariadb", "--defaults-file=" + Shared().clientOptions, "--batch",
            MariaDBServer::kDatabase, "-e", query};
}

// The client fetching the loop's rows, a process of its own.
void ClientBatch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int64_t lines = 0;
    for (auto _ : state)
        if ((lines = RunProcess(ClientArguments(std::string("SELECT * FROM ") + kTable))) < 0)
            return state.SkipWithError("the mariadb client failed");
    state.counters["rows"] = double(lines - 1); // less the column names' line
}

// The client's own start, connection and end, for the figures net of them.
void ClientStart(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        if (RunProcess(ClientArguments("SELECT 1")) < 0)
            return state.SkipWithError("the mariadb client failed");
}

// A new process of this program that starts a host, loads the plug-ins, runs the loop and ends
// (RunConnectorLoopProcess below).
void ConnectorProcessLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    setenv(kSettingsVariable, Settings(kTable, "").c_str(), 1);
    const std::vector<std::string> arguments = {"/proc/self/exe", "--connector-loop",
                                                Shared().server->Folder() + "/child-user"};
    int64_t rows = 0;
    for (auto _ : state)
        if ((rows = RunProcess(arguments, "/proc/self/exe")) < 0)
            return state.SkipWithError("the connector's process failed");
    state.counters["rows"] = double(rows);
}

// Keys spread over the table's rows (1 to rows), the same sequence in every run.
const std::vector<std::string>& LookupKeys(int rows)
{
    static std::map<int, std::vector<std::string>> keys;
    std::vector<std::string>& list = keys[rows];
    if (list.empty())
    {
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < kLookupKeys; ++i)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            list.push_back(std::to_string(1 + int((state >> 33) % uint64_t(rows))));
        }
    }
    return list;
}

// The lookups' tables by their row counts.
const char* LookupTable(int rows)
{
    return rows == kLookupRows ? kLookupTable : kTable;
}

int LookupRows(const benchmark::State& state)
{
    return int(state.range(0));
}

// One record by key through the connector; false when it found none.
bool OneConnectorLookup(const PMString& settings, const std::string& key)
{
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString record;
    return remote && remote->GetSpecificRecord(settings, PMString(key), WideString(), record) == 0 &&
           !record.empty();
}

void ConnectorSingleFetch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int rows = LookupRows(state);
    const PMString settings(Settings(LookupTable(rows), ""));
    const std::vector<std::string>& keys = LookupKeys(rows);
    std::size_t next = 0;
    for (auto _ : state)
        if (!OneConnectorLookup(settings, keys[next++ % keys.size()]))
            return state.SkipWithError("the connector found no record");
}

// Connect, a prepared lookup by key bound as text, store, read every value, close; false when
// it failed.
bool OneBareLookup(const std::string& sql, std::string key)
{
    ConnectionPtr connection = Connect();
    MYSQL_STMT* stmt = connection ? mysql_stmt_init(connection.get()) : nullptr;
    MYSQL_BIND bind{};
    unsigned long length = key.size();
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = key.data();
    bind.buffer_length = length;
    bind.length = &length;
    // Every column read as text, as the connector reads it.
    constexpr int kColumns = 5;
    char values[kColumns][256];
    unsigned long lengths[kColumns]{};
    MYSQL_BIND results[kColumns]{};
    for (int c = 0; c < kColumns; ++c)
    {
        results[c].buffer_type = MYSQL_TYPE_STRING;
        results[c].buffer = values[c];
        results[c].buffer_length = sizeof values[c];
        results[c].length = &lengths[c];
    }
    const bool ran = stmt && mysql_stmt_prepare(stmt, sql.data(), sql.size()) == 0 &&
                     mysql_stmt_bind_param(stmt, &bind) == 0 && mysql_stmt_execute(stmt) == 0 &&
                     mysql_stmt_bind_result(stmt, results) == 0 &&
                     mysql_stmt_store_result(stmt) == 0 && mysql_stmt_fetch(stmt) == 0;
    if (stmt)
        mysql_stmt_close(stmt);
    benchmark::DoNotOptimize(lengths);
    return ran;
}

std::string LookupStatement(int rows)
{
    return std::string("SELECT * FROM ") + LookupTable(rows) + " WHERE ID = ?";
}

void BareLibmariadbSingleFetch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int rows = LookupRows(state);
    const std::string sql = LookupStatement(rows);
    const std::vector<std::string>& keys = LookupKeys(rows);
    std::size_t next = 0;
    for (auto _ : state)
        if (!OneBareLookup(sql, keys[next++ % keys.size()]))
            return state.SkipWithError("the bare lookup failed");
}

// The connector's lookup against the bare one, each pair for the same key, the keys in turn.
Paired PairedLookup(int rows, int pairs)
{
    if (!Shared().problem.empty())
        return {};
    const PMString settings(Settings(LookupTable(rows), ""));
    const std::string sql = LookupStatement(rows);
    const std::vector<std::string>& keys = LookupKeys(rows);
    const auto key = [&](int i) -> const std::string& { return keys[std::size_t(i) % keys.size()]; };
    return RunPairs(
        pairs, [&](int i) { OneConnectorLookup(settings, key(i)); },
        [&](int i) { OneBareLookup(sql, key(i)); });
}

// A new process of this program: a host, the plug-ins, one record by key (RunConnectorFetchProcess).
void ConnectorProcessSingleFetch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int rows = LookupRows(state);
    setenv(kSettingsVariable, Settings(LookupTable(rows), "").c_str(), 1);
    const std::vector<std::string>& keys = LookupKeys(rows);
    std::size_t next = 0;
    for (auto _ : state)
        if (RunProcess({"/proc/self/exe", "--connector-fetch", Shared().server->Folder() + "/child-user",
                        keys[next++ % keys.size()]},
                       "/proc/self/exe") != 1)
            return state.SkipWithError("the connector's process found no record");
}

void ClientSingleFetch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int rows = LookupRows(state);
    const std::vector<std::string>& keys = LookupKeys(rows);
    std::size_t next = 0;
    for (auto _ : state)
        if (RunProcess(ClientArguments(std::string("SELECT * FROM ") + LookupTable(rows) +
                                       " WHERE ID = '" + keys[next++ % keys.size()] + "'")) != 2)
            return state.SkipWithError("the mariadb client found no record");
}

#define KXCO_BENCHMARK(name)                                                                       \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->MinTime(0.5)                                                                             \
        ->Repetitions(kRepetitions)                                                                \
        ->ReportAggregatesOnly(true)
KXCO_BENCHMARK(ConnectorRecordLoop);
KXCO_BENCHMARK(BareLibmariadbLoop);
KXCO_BENCHMARK(ConnectorGroupedLoop);
KXCO_BENCHMARK(ClientBatch);
KXCO_BENCHMARK(ClientStart);
KXCO_BENCHMARK(ConnectorProcessLoop);
// The lookups run from the loops' table (10,000 rows unless --rows says otherwise) and from
// the 100,000-row table; the argument is the row count, set in main once it is known.
void RegisterLookups()
{
    for (auto [name, function] :
         {std::pair{"ConnectorSingleFetch", &ConnectorSingleFetch},
          std::pair{"BareLibmariadbSingleFetch", &BareLibmariadbSingleFetch},
          std::pair{"ConnectorProcessSingleFetch", &ConnectorProcessSingleFetch},
          std::pair{"ClientSingleFetch", &ClientSingleFetch}})
        benchmark::RegisterBenchmark(name, function)
            ->Arg(loopRows)
            ->Arg(kLookupRows)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.5)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
}

// The console report, keeping each benchmark's median time per iteration for the ratios.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                medians[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double operator[](const std::string& name) { return medians[name]; }

private:
    std::map<std::string, double> medians;
};

// A ratio against its limit (0: none): met or NOT met.
void PrintRatio(const char* what, double own, double anchor, double atMost)
{
    if (own <= 0 || anchor <= 0)
        std::printf("  %-66s   n/a\n", what);
    else if (atMost <= 0)
        std::printf("  %-66s %6.2fx  (target: none)\n", what, own / anchor);
    else
        std::printf("  %-66s %6.2fx  (target at most %.1fx: %s)\n", what, own / anchor, atMost,
                    own / anchor <= atMost ? "met" : "NOT met");
}

// The child of ConnectorProcessLoop: one loop in a fresh host; prints the rows to standard
// output, one line each.
int RunConnectorLoopProcess(const char* userFolder)
{
    const char* settings = std::getenv(kSettingsVariable);
    kx::Host host(kx::HostOptions{{KXCO_PLUGINS_DIR}, userFolder});
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString answer;
    if (settings == nullptr || !remote || remote->GetRecordLoop(settings, answer, "") != 0)
        return 1;
    const std::string lines(std::size_t(Lines(answer.GetUTF16String())), '\n');
    return std::fwrite(lines.data(), 1, lines.size(), stdout) == lines.size() ? 0 : 1;
}

// The child of ConnectorProcessSingleFetch: one record by key in a fresh host; prints one line
// when it found the record.
int RunConnectorFetchProcess(const char* userFolder, const char* key)
{
    const char* settings = std::getenv(kSettingsVariable);
    kx::Host host(kx::HostOptions{{KXCO_PLUGINS_DIR}, userFolder});
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString record;
    if (settings == nullptr || !remote ||
        remote->GetSpecificRecord(settings, key, WideString(), record) != 0 || record.empty())
        return 1;
    return std::fputs("found\n", stdout) >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--connector-loop")
        return RunConnectorLoopProcess(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--connector-fetch")
        return RunConnectorFetchProcess(argv[2], argv[3]);
    if (argc >= 3 && std::string(argv[1]) == "--rows")
    {
        loopRows = std::atoi(argv[2]);
        if (loopRows < 1 || loopRows > 1000000)
        {
            std::fprintf(stderr, "--rows takes a count from 1 to 1000000\n");
            return 1;
        }
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterLookups();
    MedianReporter m;
    benchmark::RunSpecifiedBenchmarks(&m);
    const double clientLoopNet = m["ClientBatch"] - m["ClientStart"];
    constexpr int kPairs = 51;
    std::printf("\nMedians of %d repetitions, or of %d alternating pairs run back to back (a loaded "
                "machine disturbs pairs less); %d rows in the loops.\n",
                kRepetitions, kPairs, loopRows);
    std::printf("In a running host, against libmariadb doing the same in the same process:\n");
    PrintRatio("record loop / bare libmariadb loop (separate medians)", m["ConnectorRecordLoop"],
               m["BareLibmariadbLoop"], 1.3);
    for (auto [table, rows] : {std::pair{kTable, loopRows}, std::pair{kLookupTable, kLookupRows}})
    {
        const Paired loop = PairedLoop(table, kPairs);
        char what[80];
        std::snprintf(what, sizeof what, "record loop of %d rows (%.1f ms) / bare loop, pairs", rows,
                      loop.connectorMs);
        PrintRatio(what, loop.ratio, 1, 1.3);
    }
    PrintRatio("record loop / the client's loop less its start-up", m["ConnectorRecordLoop"],
               clientLoopNet, 1);
    PrintRatio("grouped loop / bare libmariadb loop", m["ConnectorGroupedLoop"],
               m["BareLibmariadbLoop"], 0);
    constexpr double kLookupTargetMs = 2;
    for (const int rows : {loopRows, kLookupRows})
    {
        const std::string of = "/" + std::to_string(rows);
        const Paired lookup = PairedLookup(rows, kPairs);
        std::printf("One record by key from %d rows, %d keys in turn: connector %.2f ms (median "
                    "of %d), %.2f ms in the pairs; target under %.0f ms: %.2fx of it, %s\n",
                    rows, kLookupKeys, m["ConnectorSingleFetch" + of], kRepetitions,
                    lookup.connectorMs, kLookupTargetMs, lookup.connectorMs / kLookupTargetMs,
                    lookup.connectorMs < kLookupTargetMs ? "met" : "NOT met");
        PrintRatio("connector / bare libmariadb lookup (separate medians)",
                   m["ConnectorSingleFetch" + of], m["BareLibmariadbSingleFetch" + of], 0);
        PrintRatio("connector / bare libmariadb lookup, pairs with the same key", lookup.ratio, 1,
                   0);
    }
    std::printf("Whole processes (a new process with a host against the mariadb client process):\n");
    PrintRatio("record loop / mariadb --batch", m["ConnectorProcessLoop"], m["ClientBatch"], 1.5);
    for (const int rows : {loopRows, kLookupRows})
    {
        const std::string what = "one record by key from " + std::to_string(rows) + " rows / mariadb client";
        PrintRatio(what.c_str(), m["ConnectorProcessSingleFetch/" + std::to_string(rows)],
                   m["ClientSingleFetch/" + std::to_string(rows)], 1.5);
    }
    // The server stops before the statics go.
    Shared().host.reset();
    Shared().server.reset();
    benchmark::Shutdown();
    return 0;
}
