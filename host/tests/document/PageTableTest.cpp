// The page list and the pages before each spread are counted once per state of the spreads
// (PageTable): after every kind of change that moves pages they must answer what a walk of the
// spreads answers, and page items alone must not make them count again.

#include "IPageItems.h"
#include "document/DocumentFixture.h"
#include "document/PageTable.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace kx::test {
namespace {

// The pages, spread after spread, as the spreads themselves tell them.
std::vector<UID> WalkPages(IDataBase* dataBase)
{
    std::vector<UID> pages;
    // The walk asks the spreads and never the page list or the table, so its answer does not
    // depend on the counts under test.
    InterfacePtr<ISpreadList> spreads(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        for (int32 p = 0; p < spread->GetNumPages(); ++p)
            pages.push_back(spread->GetNthPageUID(p));
    }
    return pages;
}

// Holds the check that ties three sources together: a fresh walk over the spreads, the document's
// page list and the PageTable. A test changes the document and then calls the check, which fetches
// the table anew. The layout stamp is read separately, to tell whether a change counted as one of
// pages at all.
class PageTableTest : public DocumentFixture {
protected:
    // The page list, the page indexes and the table's pages before each spread agree with a walk.
    void ExpectAgreesWithTheSpreads(const char* after) const
    {
        SCOPED_TRACE(after);
        const std::vector<UID> walked = WalkPages(DataBase());
        InterfacePtr<IPageList> pageList(m_document, UseDefaultIID());
        // Asserted, not just expected: the comparisons below run over the walked pages and mean
        // little if the counts differ.
        ASSERT_EQ(pageList->GetPageCount(), static_cast<int32>(walked.size()));
        for (std::size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(pageList->GetNthPageUID(static_cast<int32>(i)), walked[i]);
            EXPECT_EQ(pageList->GetPageIndex(walked[i]), static_cast<int32>(i));
        }
        // One index past the end gives the invalid UID, and a UID that is no page, here the
        // document's own, gives -1.
        EXPECT_EQ(pageList->GetNthPageUID(static_cast<int32>(walked.size())), kInvalidUID);
        EXPECT_EQ(pageList->GetPageIndex(m_document.GetUID()), -1);

        const std::shared_ptr<const PageTable> table = PageTableOf(DataBase());
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        // Running sum of the pages passed so far: spreads of 1, 2 and 1 pages must be listed with
        // 0, 1 and 3 pages before them.
        int32 before = 0;
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
            const auto found = table->pagesBefore.find(spreads->GetNthSpreadUID(s));
            ASSERT_NE(found, table->pagesBefore.end());
            EXPECT_EQ(found->second, before);
            InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
            before += spread->GetNumPages();
        }
    }
    // The position counts spreads from zero, so 0 puts the new spread in front of the others.
    ErrorCode AddSpreadAt(int32 position) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(DataBase(), 1, position, 2);
        return CmdUtils::ProcessCommand(command);
    }
    uint64 LayoutStamp() const { return DocumentDataBase::Of(DataBase())->LayoutStamp(); }
};

TEST_F(PageTableTest, EveryChangeOfPagesIsCountedAgain)
{
    // The process ID in the name keeps test runs at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("page-table-" + std::to_string(::getpid()) + ".pgdoc");
    // A failed ASSERT inside a step returns from that step's lambda only; the loop still checks
    // the document afterwards and goes on.
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // The steps run in this order on one document and build on each other: undo and redo steps
    // refer to the ones just before them, and page steps need the spreads already added. Insert or
    // move a step only with that in mind.
    const Step steps[] = {
        {"a page added to the first spread", [&] { ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess); }},
        {"a spread added", [&] { ASSERT_EQ(AddSpread(), kSuccess); }},
        {"a page added to the last spread", [&] { ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess); }},
        {"the last step undone", [&] { ASSERT_TRUE(CmdUtils::UndoLastStep(Document())); }},
        {"the step redone", [&] { ASSERT_TRUE(CmdUtils::RedoLastStep(Document())); }},
        {"two steps undone", [&] {
             ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
             ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
         }},
        {"an aborted sequence that added a spread and a page", [&] {
             ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
             ASSERT_EQ(AddSpread(), kSuccess);
             // The table must be right while the sequence is still open, not only once it has
             // ended.
             ExpectAgreesWithTheSpreads("inside the sequence");
             ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess);
             // Aborting takes back both the spread and the page. The check after the step then
             // catches a table still counted from the state inside the sequence.
             CmdUtils::AbortCommandSequence(sequence);
         }},
        {"a document read from its file", [&] {
             // Gives the saved file more than one spread, so that the counts after reading it are
             // not trivial.
             ASSERT_EQ(AddSpread(), kSuccess);
             ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
             ExpectAgreesWithTheSpreads("before it was closed");
             Utils<IDocumentCommands>()->Close(m_document);
             // Open stores the new document in m_document, which the later steps and checks use.
             // The table held by the loop comes from the closed document and must still be
             // readable, which its shared pointer allows.
             ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file), kSuppressUI), kSuccess);
         }},
        {"a spread added to the document read", [&] { ASSERT_EQ(AddSpread(), kSuccess); }},
        {"a page added to the first of several spreads", [&] { ASSERT_EQ(AddPage(SpreadRef(0)), kSuccess); }},
        {"a page added to a spread in the middle", [&] { ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess); }},
        {"a spread put before the others", [&] { ASSERT_EQ(AddSpreadAt(0), kSuccess); }},
        {"a spread put in the middle", [&] { ASSERT_EQ(AddSpreadAt(2), kSuccess); }},
        {"those two steps undone", [&] {
             // The spread in the middle goes first, then the one in front, so the following redo
             // brings back the front one.
             ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
             ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
         }},
        {"the first of them redone", [&] { ASSERT_TRUE(CmdUtils::RedoLastStep(Document())); }},
    };
    ExpectAgreesWithTheSpreads("the new document");
    for (const Step& step : steps) {
        // A table in hand stays as it was while the document's is brought up to date.
        const std::shared_ptr<const PageTable> held = PageTableOf(DataBase());
        // Copied by value: comparing the held table with itself would not notice a change made in
        // place.
        const std::vector<UID> heldPages = held->pages;
        step.run();
        ExpectAgreesWithTheSpreads(step.name);
        EXPECT_EQ(held->pages, heldPages) << step.name;
    }
    std::filesystem::remove(file);
}

TEST_F(PageTableTest, PageItemsAndGuidesLeaveTheLayoutStampAsItWas)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    // Taken after the spread was added, so that only the item, the guide and the undo lie between
    // the two readings.
    const uint64 stamp = LayoutStamp();
    const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(1), PMRect(10, 10, 50, 50),
                                                                    IPathUtils::kGraphicFrame);
    ASSERT_NE(frame.GetUID(), kInvalidUID);
    ASSERT_NE(AddGuide(true, 20).GetUID(), kInvalidUID);
    // Takes back the guide, so undoing such a change is covered too.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(LayoutStamp(), stamp);
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    // The counterpart: adding a page must change the stamp, or the equality above would also hold
    // for a stamp that never moves.
    EXPECT_NE(LayoutStamp(), stamp);
    ExpectAgreesWithTheSpreads("a page added after the items");
}

} // namespace
} // namespace kx::test
