// The items a card's inline design placed, left over once the user's typing took the cards'
// design blocks, on a page of two such cards linked to a MySQL table, the same table through
// MariaDB's ODBC driver, and a table of SQLite's: the idle task's passes (the records of the
// unchanged document fetched aside) take nothing while no row changes, and a changed row takes
// its card's left-over at the second pass after the change, as it shows any changed row; undone,
// the next passes take it again.
#include "KXSQLServerRefreshFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLIdleTask.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTextItems.h"
#include "SQLiteODBC.h"
#include "ui/UIDriver.h"

#include <chrono>
#include <set>
#include <thread>

using namespace kxsql::test;

namespace
{

// Each test gets a design file made of two frames, exported from a scratch document that is closed
// again, and rows for the same two keys in a MariaDB and a SQLite table. The test body then builds
// a live document for each road, links cards to those rows and alternates typing, row changes and
// idle passes, reading the outcome back through Prices and Steps. The live document is a member,
// so TearDown can close it when a failed assertion leaves the body early.
class KXSQLServerLeftOversTest : public KXSQLServerRefreshTest
{
protected:
    void SetUp() override
    {
        KXSQLServerRefreshTest::SetUp();
        WriteProjectSettings();
        const char* ini = std::getenv("ODBCINI");
        ASSERT_NE(ini, nullptr);
        m_sqlite = std::filesystem::path(ini).parent_path() / "test.db";
        WritePrice("7.65");
        fs::create_directories(folder.Path("designs"));
        const UIDRef scratch = NewDocument();
        UIDList set(
            NewFrame(scratch, PMRect(0, 0, 120, 30), IPathUtils::kTextFrame, 0, "[Name] set"));
        // The " each" after the price is what Prices later recognises this frame's copies by.
        set.Append(
            NewFrame(scratch, PMRect(130, 40, 250, 70), IPathUtils::kTextFrame, 0, "[Price] each")
                .GetUID());
        ExportToFile(set, folder.Text("designs/set.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }
    void TearDown() override
    {
        // Null once the body has closed the document itself, or when SetUp stopped before one was
        // made.
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        KXSQLServerRefreshTest::TearDown();
    }

    // KX005's price in both tables; K2's 12.5.
    void WritePrice(const std::string& price) const
    {
        // Both tables get the same rows, so every road is held to the same expected texts. K2's
        // row is rewritten with equal values and so counts as unchanged.
        const std::string rows =
            " VALUES ('KX005', 'Paper Clips', '" + price + "'), ('K2', 'Table', '12.5');";
        ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_leftovers;"
                                    "CREATE TABLE kxtest.qm_leftovers (Code VARCHAR(20) PRIMARY "
                                    "KEY, Name VARCHAR(100), Price VARCHAR(20));"
                                    "INSERT INTO kxtest.qm_leftovers" +
                                    rows))
            << server->Problem();
        ASSERT_EQ(kx::test::RunSQLite(m_sqlite, "DROP TABLE IF EXISTS qm_leftovers;"
                                                "CREATE TABLE qm_leftovers (Code TEXT, Name TEXT,"
                                                " Price TEXT);"
                                                "INSERT INTO qm_leftovers" +
                                                    rows),
                  "");
    }
    std::string SettingsOf(int road) const
    {
        SettingsValues s = road == 0 ? ValuesOf("qm_leftovers", "Code") : SettingsValues();
        // Roads 1 and 2 start from empty settings and differ only in the data source name.
        if (road > 0)
        {
            s[3] = MariaDBServer::kUser;
            s[6] = "qm_leftovers";
            s[7] = "Code";
            s[10] = "ODBC";
            s[11] = road == 1 ? "kxmaria" : "kxsqlite";
        }
        // The folder SetUp exported to, where the card's set.idms is found.
        s[17] = folder.Text("designs") + "/";
        return s.Text();
    }

    // The idle task's passes, each fetch read before the next pass (as the 5 s between two give
    // it).
    static void IdlePass()
    {
        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
        // Waits without a time limit until the worker has finished, so the next pass finds a
        // complete fetch to take.
        while (RecordFetchesRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::multiset<std::string> Prices() const
    {
        // A multiset ignores the order of the page's items but still shows a set placed twice.
        std::multiset<std::string> prices;
        UIDList items(m_live.GetDataBase());
        GetPageItemList(m_live.GetDataBase(), items);
        // The length test comes first because size() - 5 would wrap round on a shorter text. "7.65
        // each" has 9 characters and is compared from offset 4.
        for (int32 i = 0; i < items.Length(); ++i)
            if (const std::string text = TextOf(items.GetRef(i));
                text.size() > 5 && text.compare(text.size() - 5, 5, " each") == 0)
                prices.insert(text);
        return prices;
    }
    int32 Steps() const
    {
        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(document.get());
    }
    static void TypeOver(const UIDRef& card, bool fromTheStart, const char* typed)
    {
        InterfacePtr<ITextModel> story = Story(card);
        const std::u16string text = StoryUnits(story.get());
        // U+FFFC stands for an inline object in the text. Typing from there keeps the name before
        // it, while typing from 0 replaces that too; either way the design block goes. The card
        // must already be merged: with no such character the start would become -1.
        const int32 from = fromTheStart ? 0 : int32(text.find(u'\uFFFC'));
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story.get()),
                                                                        from, int32(text.size()));
        EXPECT_TRUE(kx::ui::TypeIntoTextSelection(typed));
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }

    std::filesystem::path m_sqlite;
    UIDRef m_live;
};

TEST_F(KXSQLServerLeftOversTest, AChangedRowTakesItsCardsLeftOverAtTheSecondPassAndNoneBefore)
{
    const char* const roads[] = {"MySQL", "ODBC, MariaDB's driver", "ODBC, SQLite's driver"};
    for (int road = 0; road < 3; ++road)
    {
        SCOPED_TRACE(roads[road]);
        WritePrice("7.65");
        m_live = NewDocument();
        std::vector<UIDRef> cards;
        for (const char* key : {"KX005", "K2"})
        {
            // Tops of 300 and 400 with a height of 50 keep the two cards apart.
            const PMReal top = 300 + 100 * PMReal(int32(cards.size()));
            const UIDRef card =
                NewFrame(m_live, PMRect(20, top, 420, top + 50), IPathUtils::kTextFrame, 0,
                         "[Name] <KXIM><Design>set.idms</Design></KXIM>");
            SetKXSQLData(card, "kKXSQLDefaultStringKey", key, SettingsOf(road).c_str(), "", "", "");
            cards.push_back(card);
        }
        // This pass waits for its records, so both cards are merged and their sets placed before
        // the check below.
        RefreshOpenDocuments();
        const std::multiset<std::string> built{"12.5 each", "7.65 each"};
        ASSERT_EQ(Prices(), built);
        TypeOver(cards[0], true, "Sold out");
        TypeOver(cards[1], false, "new line");
        // Counted after the typing, so any further step comes from a pass.
        const int32 typed = Steps();
        for (int pass = 0; pass < 3; ++pass)
            IdlePass();
        EXPECT_EQ(Prices(), built) << "no row changed";
        EXPECT_EQ(Steps(), typed);

        WritePrice("5.55");
        // The first pass takes the fetch started before the change, which still holds 7.65, and
        // starts one that reads 5.55; the second acts on that.
        IdlePass();
        IdlePass();
        // KX005's item goes rather than turning into "5.55 each", since its card no longer has the
        // design block; K2's stays.
        const std::multiset<std::string> changed{"12.5 each"};
        EXPECT_EQ(Prices(), changed) << "at the second pass after the change";
        // The removal is a single undo step, so undoing one step below brings the item back with
        // its old price.
        EXPECT_EQ(Steps(), typed + 1);
        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
        ASSERT_TRUE(CmdUtils::UndoLastStep(document.get()));
        EXPECT_EQ(Prices(), built);
        // The row still holds 5.55, so the restored item is out of date again and needs the same
        // two passes.
        IdlePass();
        IdlePass();
        EXPECT_EQ(Prices(), changed) << "the pass undone";
        Utils<IDocumentCommands>()->Close(m_live);
        // Cleared so that TearDown does not close this document a second time.
        m_live = UIDRef();
    }
}

} // namespace
