// The whole idle refresh of a catalogue on a file base, checked against documents built fresh
// from the current file (KXSQLRefreshOracle.h). KXSQL_ORACLE_SEEDS=N walks N more seeds in each
// walk.
#include "KXSQLRefreshOracle.h"

#include "IIdleTask.h"
#include "ISession.h"

#include <cstdlib>
#include <fstream>

using namespace kxsql::test;

namespace
{

// KXSQL_ORACLE_SEEDS=N: each walk walks N more seeds.
int ExtraSeeds()
{
    // An unset variable, and text that atoi reads no number from, both give 0; with 0 or a
    // negative number the extra loops of the walks do not run.
    const char* more = std::getenv("KXSQL_ORACLE_SEEDS");
    return more != nullptr ? std::atoi(more) : 0;
}

// Gives the shared checks what is particular to a file base: the settings text, a function that
// writes the records out and one that runs a pass.
class KXSQLRefreshOracleTest : public RefreshOracle<QuillmarkTest>
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        s[17] = folder.Text("Designs/");
        // The writer below keeps its own copy of the path, since it is called after SetUp has
        // returned.
        const fs::path file = folder.Path("items.txt");
        StartOracle({s.Text(),
                     [file](const std::vector<OracleRecord>& records)
                     {
                         // A "\r" goes before each record, not after it: the last line has no line
                         // end, and an empty list leaves the header alone.
                         std::string text = "Code\tName\tPrice\tLines\tEAN\tFlag";
                         for (const OracleRecord& r : records)
                             text += "\r" + r.code + "\t" + r.name + "\t" + r.price + "\t" + r.lines +
                                     "\t" + r.ean + "\t" + r.flag;
                         // The temporary stream closes at the end of this statement, so the text
                         // is on file before DateBack sets the time; a later flush would renew it.
                         std::ofstream(file, std::ios::binary) << text;
                         DateBack(file);
                     },
                     []
                     {
                         InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IKXSQLIDLETASK);
                         task->RunTask(0, nullptr);
                     }});
    }
};

TEST_F(KXSQLRefreshOracleTest, TenIdlePassesOverAnUnchangedCatalogueChangeNothing)
{
    CheckUnchangedPasses();
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(KXSQLRefreshOracleTest, OneChangedRecordChangesExactlyItsItemsInOneUndoStep)
{
    CheckOneRecordChange();
}

TEST_F(KXSQLRefreshOracleTest, TypedEditsSurviveUntilTheirRecordChanges)
{
    CheckTyping();
}

TEST_F(KXSQLRefreshOracleTest, AChangedFileIsSeenByTheRefreshAfterEveryKindOfPass)
{
    CheckEveryPassKind();
}

TEST_F(KXSQLRefreshOracleTest, ASeededWalkStaysTrueToTheRecords)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
        Walk(seed, 20);
    // With N = 3 this walks seeds 100, 101 and 102, apart from the fixed ones above.
    for (int seed = 0; seed < ExtraSeeds(); ++seed)
        Walk(100u + unsigned(seed), 30);
}

TEST_F(KXSQLRefreshOracleTest, ASeededWalkWithLayoutEditsStaysTrueToTheRecords)
{
    for (unsigned seed : {1u, 2u, 3u})
        WalkWithEdits(seed, 16);
    for (int seed = 0; seed < ExtraSeeds(); ++seed)
        WalkWithEdits(300u + unsigned(seed), 30);
}

} // namespace
