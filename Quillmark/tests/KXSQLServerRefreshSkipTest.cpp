// The idle refresh of a document that did not change since a pass found every item current:
// its database records are still fetched, but only the items whose record changed are read and
// checked again; a key without record leaves its item alone; an edit elsewhere reads no item.
#include "KXSQLServerRefreshFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "KXSQLIdleTask.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

class KXSQLServerRefreshSkipTest : public KXSQLServerRefreshTest
{
protected:
    void SetUp() override
    {
        KXSQLServerRefreshTest::SetUp();
        WriteProjectSettings();
        document = NewDocument();
    }
    void TearDown() override
    {
        if (document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(document);
        KXSQLServerRefreshTest::TearDown();
    }

    // One idle refresh: the linked items it read and the connections it opened.
    struct Refresh
    {
        std::uint64_t itemsRead;
        long connections;
    };
    Refresh RefreshOnce() const
    {
        const long connections = ConnectionsSoFar();
        const std::uint64_t before = KXSQLItemsExamined();
        RefreshOpenDocuments();
        const std::uint64_t read = KXSQLItemsExamined() - before;
        return {read, ConnectionsSoFar() - connections - 1}; // less the count's own
    }
    int32 Steps() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }

    UIDRef document;
};

TEST_F(KXSQLServerRefreshSkipTest, AnUnchangedDocumentFetchesButChecksOnlyTheItemOfAChangedRow)
{
    const std::string file = PrefLocation().GetUTF8String() + "qm_refresh_items.txt";
    std::ofstream(file, std::ios::binary) << "Code\tName\rA\tAvocado\rB\tBlueberry";
    DateBack(file);
    SettingsValues fileBase;
    fileBase[7] = "Code";
    fileBase[10] = "File";
    fileBase[12] = file;
    const UIDRef fromFile = LinkedFrame(document, 0, "A", fileBase.Text());
    LinkedFrame(document, 1, "B", fileBase.Text());
    const UIDRef apple1 = LinkedFrame(document, 2, "A", Settings());
    const UIDRef banana = LinkedFrame(document, 3, "B", Settings());
    const UIDRef apple2 = LinkedFrame(document, 4, "A", Settings());
    RefreshOpenDocuments(); // merges
    EXPECT_EQ(RefreshOnce().itemsRead, 5u); // finds every item current
    const int32 steps = Steps();

    for (int round = 0; round < 2; ++round)
    {
        const Refresh unchanged = RefreshOnce();
        EXPECT_EQ(unchanged.itemsRead, 0u) << "round " << round;
        EXPECT_EQ(unchanged.connections, 1) << "round " << round; // the records are fetched
    }
    EXPECT_EQ(Steps(), steps);

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry',"
                                " Changed = '2025-06-07 08:09:10' WHERE Code = 'B';"));
    EXPECT_EQ(RefreshOnce().itemsRead, 1u);
    EXPECT_EQ(TextOf(banana), "Blackberry");
    EXPECT_EQ(TextOf(apple1) + TextOf(apple2) + TextOf(fromFile), "AppleAppleAvocado");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(RefreshOnce().itemsRead, 1u); // the pass after a merge: the item it merged
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(Steps(), steps + 1);

    // Undone, the frame shows the earlier row again: it alone is checked, merged again.
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc.get()));
    ASSERT_EQ(TextOf(banana), "Banana");
    EXPECT_EQ(RefreshOnce().itemsRead, 1u);
    EXPECT_EQ(TextOf(banana), "Blackberry");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLServerRefreshSkipTest, AnEditElsewhereInTheDocumentReadsNoItem)
{
    for (int32 i = 0; i < 3; ++i)
        LinkedFrame(document, i, i == 1 ? "B" : "A", Settings());
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    ASSERT_EQ(RefreshOnce().itemsRead, 0u);

    const UIDRef unlinked = NewFrame(document, PMRect(20, 400, 420, 450), IPathUtils::kTextFrame);
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    Insert(Story(unlinked), 0, u"Unlinked text");
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
}

// A pass that waits for the records checks, after an edit, the edited item and the items of a
// changed row together, in one undo step.
TEST_F(KXSQLServerRefreshSkipTest, AnEditAndAChangedRowAreCheckedByOneWaitingPass)
{
    std::vector<UIDRef> frames;
    for (int32 i = 0; i < 4; ++i)
        frames.push_back(LinkedFrame(document, i, i % 2 ? "B" : "A", Settings()));
    RefreshOpenDocuments();
    ASSERT_EQ(RefreshOnce().itemsRead, 4u);
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blackberry' WHERE Code = 'B';"));
    Insert(Story(frames[0]), 2, u"x"); // inside the value: the item stays current
    const int32 steps = Steps();
    EXPECT_EQ(RefreshOnce().itemsRead, 3u);
    EXPECT_EQ(TextOf(frames[0]) + TextOf(frames[1]) + TextOf(frames[2]) + TextOf(frames[3]),
              "ApxpleBlackberryAppleBlackberry");
    EXPECT_EQ(Steps(), steps + 1);
}

// Changed columns that no item shows, and a column added: no value an item reads changed, so no
// item is read, and the rows fetched are the ones compared with from then on.
TEST_F(KXSQLServerRefreshSkipTest, ARowChangedInAColumnNoItemShowsReadsNoItem)
{
    const UIDRef apple = LinkedFrame(document, 0, "A", SettingsOf("qm_refresh", "Code"));
    LinkedFrame(document, 1, "B", SettingsOf("qm_refresh", "Code"));
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    const int32 steps = Steps();
    ASSERT_TRUE(server->Execute(
        "UPDATE kxtest.qm_refresh SET Changed = '2030-01-01 00:00:00' WHERE Code = 'A';"));
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    ASSERT_TRUE(server->Execute("ALTER TABLE kxtest.qm_refresh ADD COLUMN Note VARCHAR(20)"
                                " DEFAULT 'n' FIRST;"));
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(TextOf(apple), "Apple");
    EXPECT_EQ(Steps(), steps);
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Apricot' WHERE Code = 'A';"));
    EXPECT_EQ(RefreshOnce().itemsRead, 1u);
    EXPECT_EQ(TextOf(apple), "Apricot");
    EXPECT_EQ(Steps(), steps + 1);
}

// A key whose row is gone leaves its item as it was; back with the same values nothing is read,
// back with other values the item follows them.
TEST_F(KXSQLServerRefreshSkipTest, ARowRemovedLeavesItsItemAloneUntilItComesBackChanged)
{
    LinkedFrame(document, 0, "A", Settings());
    const UIDRef banana = LinkedFrame(document, 1, "B", Settings());
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    const int32 steps = Steps();
    ASSERT_TRUE(server->Execute("DELETE FROM kxtest.qm_refresh WHERE Code = 'B';"));
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(TextOf(banana), "Banana");
    ASSERT_TRUE(server->Execute("INSERT INTO kxtest.qm_refresh VALUES"
                                " ('B', 'Banana', '2024-01-02 03:04:05');"));
    EXPECT_EQ(RefreshOnce().itemsRead, 0u);
    EXPECT_EQ(Steps(), steps);
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_refresh SET Name = 'Blueberry' WHERE Code = 'B';"));
    EXPECT_EQ(RefreshOnce().itemsRead, 1u);
    EXPECT_EQ(TextOf(banana), "Blueberry");
    EXPECT_EQ(Steps(), steps + 1);
}

// A word-styling file changes what a fetch delivers: a change of it brings the full check back.
TEST_F(KXSQLServerRefreshSkipTest, AChangedWordStylingFileBringsTheFullCheckBack)
{
    const std::string styling = PrefLocation().GetUTF8String() + "qm_refresh_styling.txt";
    std::ofstream(styling, std::ios::binary) << "Nothing\tNothing\r";
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = std::to_string(server->Port());
    s[3] = MariaDBServer::kUser;
    s[5] = MariaDBServer::kDatabase;
    s[6] = "qm_refresh";
    s[7] = "Code";
    s[10] = "mySQL";
    s[13] = styling;
    LinkedFrame(document, 0, "A", s.Text());
    LinkedFrame(document, 1, "B", s.Text());
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    ASSERT_EQ(RefreshOnce().itemsRead, 0u);
    std::ofstream(styling, std::ios::binary) << "Nothing\tNothing at all\r";
    EXPECT_EQ(RefreshOnce().itemsRead, 2u);
}

} // namespace
