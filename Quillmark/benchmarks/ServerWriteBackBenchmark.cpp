// The write-back of one edit to a private MariaDB server reached through a link that delays every
// answer (the test proxy, 5 ms by default), in catalogues of 40 and 400 records (five linked text
// frames each): the commands the server was sent (its general log) and the time, in alternating
// rounds. One edit costs a few commands whatever the number of records (target: the same count
// at both sizes, the time of 400 records at most x1.5 that of 40). Prints its figures; run by hand
// (bin/KXSQLServerWriteBackBenchmark [rounds [delay-ms [records...]]]), never a test.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "FaultyLinkProxy.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "MariaDBServer.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using kxco::test::MariaDBServer;

constexpr const char* kFields[] = {"Name", "Note", "Price", "EAN", "Grp"};

std::string Key(int r)
{
    return "R" + std::to_string(r);
}

// The table of `records` rows on the server.
bool MakeTable(MariaDBServer& server, int records)
{
    std::string sql = "DROP TABLE IF EXISTS kxtest.qm_wb_bench;"
                      "CREATE TABLE kxtest.qm_wb_bench (Code VARCHAR(20) PRIMARY KEY,"
                      " Name VARCHAR(100), Note VARCHAR(100), Price DECIMAL(10,2),"
                      " EAN VARCHAR(20), Grp VARCHAR(20)) ENGINE=InnoDB;"
                      "INSERT INTO kxtest.qm_wb_bench VALUES ";
    for (int r = 0; r < records; ++r)
        sql += std::string(r == 0 ? "" : ",") + "('" + Key(r) + "','Item " + std::to_string(r) +
               "','note " + std::to_string(r) + "'," + std::to_string(r % 90 + 10) +
               ".50,'400638133" + std::to_string(1000 + r % 9000) + "','G" + std::to_string(r % 7) +
               "')";
    return server.Execute(sql + ";");
}

// The number of commands the user "kx" sent since the log was emptied.
long Commands(MariaDBServer& server)
{
    const auto rows =
        server.Query("SELECT COUNT(*) FROM mysql.general_log WHERE user_host LIKE 'kx[%'");
    return rows.empty() || rows.front().empty() || !rows.front().front()
               ? -1
               : std::atol(rows.front().front()->c_str());
}

struct EditRun
{
    long commands = -1;
    double seconds = 0;
};

// A document of the table's records, five frames a record merged as a build leaves them, one value
// typed into; its write-back through a link of the proxy's port.
EditRun OneEdit(MariaDBServer& server, int records, int port)
{
    const std::string settings = "127.0.0.1;" + std::to_string(port) + ";" + MariaDBServer::kUser +
                                 ";;" + MariaDBServer::kDatabase +
                                 ";qm_wb_bench;Code;;;mySQL;;;;;;;;;;;;;";
    UIDRef document;
    Utils<IDocumentCommands>()->New(document);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    const WideString header("Code\rName\rNote\rPrice\rEAN\rGrp\rLOOP\rLINECOUNTER\r");
    for (int r = 0; r < records; ++r)
    {
        const std::string record = Key(r) + "\rItem " + std::to_string(r) + "\rnote " +
                                   std::to_string(r) + "\r" + std::to_string(r % 90 + 10) +
                                   ".50\r400638133" + std::to_string(1000 + r % 9000) + "\rG" +
                                   std::to_string(r % 7) + "\r";
        for (int f = 0; f < 5; ++f)
        {
            const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
                ::GetUIDRef(spreadLayer.get()), PMRect(f * 100, r, f * 100 + 90, r + 20),
                WideString("[" + std::string(kFields[f]) + "]"));
            ITextModel* story = GetTextModelFromFrame(frame);
            handleTextToModel(story, header, WideString(record), Key(r).c_str(), settings.c_str(),
                              doc.get());
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", Key(r).c_str(), settings.c_str(), "", "",
                         "");
            if (r == records / 2 && f == 0)
            {
                InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
                CmdUtils::ProcessCommandAndRelease(
                    cmds->InsertCmd(1, std::make_shared<WideString>(WideString("edited "))));
            }
        }
    }
    server.Execute("SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = 0;"
                   " TRUNCATE TABLE mysql.general_log; SET GLOBAL general_log = 1;");
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    const auto start = std::chrono::steady_clock::now();
    remote->ExportTextAllFrames(doc.get());
    EditRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    server.Execute("SET GLOBAL general_log = 0;");
    run.commands = Commands(server);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int delay = argc > 2 ? std::max(0, std::atoi(argv[2])) : 5;
    std::vector<int> sizes;
    for (int a = 3; a < argc; ++a)
        sizes.push_back(std::max(1, std::atoi(argv[a])));
    if (sizes.empty())
        sizes = {40, 400};
    MariaDBServer server;
    if (!server.Ok())
    {
        std::printf("MariaDB not started: %s\n", server.Problem().c_str());
        return 1;
    }
    kx::test::FaultyLinkProxy link(server.Port());
    link.Set(kx::test::LinkFault::Delay(std::size_t(delay)));
    const fs::path user =
        fs::temp_directory_path() / ("kxsql-server-writeback-" + std::to_string(::getpid()));
    fs::create_directories(user);
    kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, user});
    // Stored settings keep no password: the write-back takes it from the project settings.
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
           "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber><PortNumber>"
        << link.Port() << "</PortNumber><User>" << MariaDBServer::kUser << "</User><Password>"
        << MariaDBServer::kPassword << "</Password><Database>" << MariaDBServer::kDatabase
        << "</Database><SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    std::vector<std::vector<double>> seconds(sizes.size());
    std::vector<long> commands(sizes.size(), -1);
    for (int r = 0; r < rounds; ++r)
        // The order of the sizes alternates round by round.
        for (std::size_t i = 0; i < sizes.size(); ++i)
        {
            const std::size_t s = r % 2 == 0 ? i : sizes.size() - 1 - i;
            if (!MakeTable(server, sizes[s]))
            {
                std::printf("the table was not made: %s\n", server.Problem().c_str());
                return 1;
            }
            const EditRun run = OneEdit(server, sizes[s], link.Port());
            seconds[s].push_back(run.seconds);
            commands[s] = run.commands;
        }
    bool met = true;
    for (std::size_t s = 0; s < sizes.size(); ++s)
    {
        std::printf("%d records (%d linked frames), one edit through a link of %d ms: %ld commands "
                    "to the server, %.3f s (median of %d)\n",
                    sizes[s], sizes[s] * 5, delay, commands[s], Median(seconds[s]), rounds);
        met = met && commands[s] == commands.front() &&
              Median(seconds[s]) <= 1.5 * Median(seconds.front());
    }
    std::printf("%s\n", met ? "target met: the same commands and about the same time at every size"
                            : "target missed");
    fs::remove_all(user);
    return met ? 0 : 1;
}
