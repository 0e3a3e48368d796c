// The server write-back benchmarks' catalogue: a table of `records` rows on a private MariaDB
// server, a document of five linked text frames a record merged as a build leaves them, some of
// its values typed into, and the write-back of that document timed with the commands the
// server received (its general log).
#pragma once

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace kxsql::bench
{

using kxco::test::MariaDBServer;

inline constexpr const char* kFields[] = {"Name", "Note", "Price", "EAN", "Grp"};

inline std::string Key(int r)
{
    return "R" + std::to_string(r);
}

// The table of `records` rows on the server.
inline bool MakeTable(MariaDBServer& server, int records)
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
inline long Commands(MariaDBServer& server)
{
    const auto rows =
        server.Query("SELECT COUNT(*) FROM mysql.general_log WHERE user_host LIKE 'kx[%'");
    return rows.empty() || rows.front().empty() || !rows.front().front()
               ? -1
               : std::atol(rows.front().front()->c_str());
}

// The records whose names are typed into: one edit in the middle record, more spread evenly
// over the records from the first on.
inline std::set<int> EditedRecords(int records, int edits)
{
    if (edits == 1)
        return {records / 2};
    std::set<int> edited;
    const int count = std::min(edits, records);
    for (int e = 0; e < count; ++e)
        edited.insert(int(long(e) * records / count));
    return edited;
}

struct EditRun
{
    long commands = -1;
    double seconds = 0;
};

// A document of the table's records, five frames a record merged as a build leaves them, the
// name of each edited record typed into; its write-back to the server at port, timed. The
// document is closed afterwards.
inline EditRun WriteBackEdits(MariaDBServer& server, int records, const std::set<int>& edited,
                              int port)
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
            if (edited.contains(r) && f == 0)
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
    Utils<IDocumentCommands>()->Close(document);
    return run;
}

// The project settings "Shop" of the server at port with its password: stored settings keep
// none, the write-back takes it from them.
inline void WriteProjectSettings(int port)
{
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
           "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber><PortNumber>"
        << port << "</PortNumber><User>" << MariaDBServer::kUser << "</User><Password>"
        << MariaDBServer::kPassword << "</Password><Database>" << MariaDBServer::kDatabase
        << "</Database><SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each size's runs of `rounds` rounds, the order of the sizes alternating round by round (so
// that the runs of one round pair up); empty when a table could not be made.
inline std::vector<std::vector<EditRun>>
Rounds(MariaDBServer& server, const std::vector<int>& sizes, int edits, int port, int rounds)
{
    std::vector<std::vector<EditRun>> runs(sizes.size());
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < sizes.size(); ++i)
        {
            const std::size_t s = r % 2 == 0 ? i : sizes.size() - 1 - i;
            if (!MakeTable(server, sizes[s]))
                return {};
            runs[s].push_back(
                WriteBackEdits(server, sizes[s], EditedRecords(sizes[s], edits), port));
        }
    return runs;
}

inline std::vector<double> Seconds(const std::vector<EditRun>& runs)
{
    std::vector<double> seconds;
    for (const EditRun& run : runs)
        seconds.push_back(run.seconds);
    return seconds;
}

} // namespace kxsql::bench
