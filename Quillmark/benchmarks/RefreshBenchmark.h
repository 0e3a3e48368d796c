// What the parts of the refresh benchmark share: the catalogue of linked frames and the data
// sources it reads.
#pragma once

#include "MariaDBServer.h"
#include "UIDRef.h"

#include <functional>
#include <string>
#include <vector>

namespace kxsql::bench
{

constexpr int kItemsPerPage = 20;

// The key of record n (from 0), and its name: those below changedUpTo have the round's changed
// name.
std::string Key(int record);
std::string Name(int record, int changedUpTo, int round);

// A new document of `items` linked frames, 20 to a page, each showing the record of its own key.
std::vector<UIDRef> MakeCatalogue(UIDRef& document, int items, const std::string& settings);
// The text of a frame's story.
std::u16string TextOf(const UIDRef& frame);

struct Source
{
    const char* name;
    std::string settings;
    // Writes the records: those below changedUpTo get the round's changed name.
    std::function<void(int records, int changedUpTo, int round)> write;
    // Changes the header alone: a field named for the round added in front of the others, which
    // a file base writes in another order; the values stay.
    std::function<void(int records, int round)> changeHeader;
    // A server's own log of the statements it ran from now on, and what it tells of them
    // (none for a file base).
    std::function<void()> startStatementLog;
    std::function<std::string()> statementLog;
};

// The table "qm_bench" of the server, its password in the user's project settings.
Source MariaDB(kxco::test::MariaDBServer& server);

// The idle task's session over MINUTES: the record fetches aside and a writer changing rows at
// random moments (RefreshBenchmarkSession.cpp). Answers whether every value written showed by
// the second pass after it.
bool RefreshSession(kxco::test::MariaDBServer& server, double minutes, int rows);

} // namespace kxsql::bench
