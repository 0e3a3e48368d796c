// Every page-item and page set-up command is undone to the exact saved bytes of the document
// before it and redone to those after it; the result survives saving, closing and opening.

#include "CreateObject.h"
#include "document/LayoutCommandFixture.h"
#include "document/UndoRecorder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Runs named commands one after another on the same document and keeps the saved bytes after each,
// so that undo and redo can be compared with them both at once and later over the whole history. A
// Step pairs the name shown on failure with a callable that returns the command's result. In both
// tests files[0] is the state before the first step and files[i] the state after undo step i, so a
// step must add exactly one undo step and one entry. The frames and the temporary folder made in
// SetUp are shared by the steps, which depend on what earlier ones left behind.
struct Step {
    const char* name;
    std::function<ErrorCode()> run;
};

class PageItemUndoTest : public LayoutCommandFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the helpers below work on its document.
        LayoutCommandFixture::SetUp();
        ASSERT_EQ(AddSpread(), kSuccess);
        ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
        m_a = Rectangle(LayerOfSpread(0), PMRect(10, 10, 110, 60));
        m_b = Rectangle(LayerOfSpread(0), PMRect(200, 100, 260, 200), IPathUtils::kTextFrame);
        // The process id and the test name keep test processes that run at the same time out of
        // each other's files.
        m_folder = fs::temp_directory_path()
            / ("pagehost-itemundo-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The first test ends with its document opened from a file in this folder, so the base
        // fixture is torn down before the folder is removed.
        LayoutCommandFixture::TearDown();
        fs::remove_all(m_folder);
    }
    UIDList Both() const
    {
        UIDList both(m_a);
        both.Append(m_b.GetUID());
        return both;
    }
    ErrorCode Transform(const UIDList& items, const PMMatrix& matrix) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
        InterfacePtr<ITransformCmdData> data(command, UseDefaultIID());
        data->SetTransformData(matrix);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command);
    }
    // Writes a copy of the document and reads it back whole. It is called between a command, its
    // undo and its redo, so the tests depend on saving a copy neither adding an undo step nor
    // dropping the redo. Reusing a name overwrites the earlier file, which is why the bytes are
    // returned and kept in memory.
    std::vector<uint8> SavedBytes(const char* name) const
    {
        const IDFile file(m_folder / name);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the test goes on.
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveACopy(m_document, file), kSuccess);
        std::ifstream in(file.GetPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    UIDRef m_a, m_b;
    fs::path m_folder;
};

TEST_F(PageItemUndoTest, EachCommandUndoesAndRedoesToTheExactSavedFile)
{
    // Set by the first step and read by the next three. It is captured by reference, and redoing
    // the grouping must restore the group under the same UID for them to work.
    UIDRef group;
    // The order matters: ungrouping frees both frames before they become a compound path, removal
    // from the hierarchy comes before adding again, and deleting m_a comes last because most
    // earlier steps use it.
    const std::vector<Step> steps = {
        {"group", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
             command->SetItemList(Both());
             const ErrorCode result = CmdUtils::ProcessCommand(command);
             group = command->GetItemList()->GetRef(0);
             return result;
         }},
        {"move", [&] { return Transform(UIDList(group), PMMatrix(1, 0, 0, 1, 15, -5)); }},
        {"rotate", [&] { return Transform(UIDList(group), PMMatrix(0, 1, -1, 0, 0, 0)); }},
        {"ungroup", [&] { return RunWithItems(kUngroupCmdBoss, UIDList(group)); }},
        {"compound path", [&] { return RunWithItems(kMakeCompoundPathCmdBoss, Both()); }},
        {"duplicate", [&] { return CopyItems(kDuplicateCmdBoss, UIDList(m_a), UIDRef(), PMPoint(20, 20)).IsEmpty() ? kFailure : kSuccess; }},
        {"copy to layer B", [&] { return CopyItems(kCopyCmdBoss, UIDList(m_a), SpreadLayer(0, 1)).IsEmpty() ? kFailure : kSuccess; }},
        {"move to spread", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
             InterfacePtr<IUIDData> data(command, UseDefaultIID());
             // This takes m_a to the second spread. The two steps after it detach it and put it
             // back as the first child of a layer on spread 0.
             data->Set(SpreadRef(1));
             command->SetItemList(UIDList(m_a));
             return CmdUtils::ProcessCommand(command);
         }},
        {"remove from hierarchy", [&] { return RunWithItems(kRemoveFromHierarchyCmdBoss, UIDList(m_a)); }},
        {"add to hierarchy", [&] { return AddToHierarchy(UIDList(m_a), UIDList(LayerOfSpread(0)), K2Vector<int32>{0}); }},
        {"page size", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageSizeCmdBoss));
             InterfacePtr<IPageSizeCmdData> data(command, UseDefaultIID());
             // The document is passed in the command's data here, and no item list is set.
             data->SetPageSizeCmdData(PMRect(0, 0, 500, 700), m_document);
             return CmdUtils::ProcessCommand(command);
         }},
        {"margins", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageMarginsCmdBoss));
             InterfacePtr<IMarginCmdData> data(command, UseDefaultIID());
             data->SetMarginCmdData(1, 2, 3, 4);
             // The margins are set on the first page of the second spread only, in contrast to the
             // document-wide preferences in the next step.
             InterfacePtr<ISpread> spread(SpreadRef(1), UseDefaultIID());
             command->SetItemList(UIDList(DataBase(), spread->GetNthPageUID(0)));
             return CmdUtils::ProcessCommand(command);
         }},
        {"margin preferences", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetMarginPrefsCmdBoss));
             InterfacePtr<IMarginPrefsCmdData> data(command, UseDefaultIID());
             data->SetMarginPrefsCmdData(m_document, 9, 9, 9, 9);
             return CmdUtils::ProcessCommand(command);
         }},
        {"facing pages", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPagesPerSpreadCmdBoss));
             InterfacePtr<IIntData>(command, UseDefaultIID())->Set(2);
             command->SetItemList(UIDList(m_document));
             return CmdUtils::ProcessCommand(command);
         }},
        {"delete", [&] { return RunWithItems(kDeleteCmdBoss, UIDList(m_a)); }},
    };
    InterfacePtr<IDocument> document = Document();
    std::vector<std::vector<uint8>> files = {SavedBytes("0.pgdoc")};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(step.run(), kSuccess);
        const std::vector<uint8> after = SavedBytes("after.pgdoc");
        // A step that changed nothing would make the undo comparison below pass without proving
        // anything, so the test stops here.
        ASSERT_NE(after, files.back());
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(SavedBytes("undone.pgdoc"), files.back());
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(SavedBytes("redone.pgdoc"), after);
        // The step has been redone by now, so the next one starts from exactly the state stored
        // here.
        files.push_back(after);
    }
    // The whole history backwards and forwards again.
    for (std::size_t i = files.size() - 1; i-- > 0;) {
        // The loop lowers i before the body runs. With 15 steps there are 16 images, so the first
        // undo is compared with files[14] and the last with files[0].
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(SavedBytes("back.pgdoc"), files[i]) << "back to " << i;
    }
    // Starts at 1 because the document is already at files[0], and the first redo leads to
    // files[1].
    for (std::size_t i = 1; i < files.size(); ++i) {
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(SavedBytes("forth.pgdoc"), files[i]) << "forth to " << i;
    }

    const IDFile file(m_folder / "round.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    // The old reference names a closed document, so it is cleared before Open fills it in again.
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, file), kSuccess);
    // The undo and redo above ended at the newest state, so the reopened document must match the
    // last entry.
    EXPECT_EQ(Image(), files.back());
}

// Moving, restyling or regrouping an item keeps only the image of what changed, not its path:
// undo stays exact, and an inner command rolled back inside a kept sequence too.
TEST_F(PageItemUndoTest, ItemChangesKeepOnlyWhatTheyChangeAndUndoExactly)
{
    constexpr std::size_t kPoints = 4000;
    // The sequence joins making the rectangle and the direct SetPaths call into one undo step,
    // finished before the changes under test begin.
    ICommandSequence* make = CmdUtils::BeginCommandSequence();
    const UIDRef item = Rectangle(LayerOfSpread(0), PMRect(300, 300, 400, 400));
    InterfacePtr<IPathGeometry> path(item, UseDefaultIID());
    std::vector<PMPoint> points;
    // The remainder gives x from 300 to 399 and the integer division gives y from 300 to 399. For
    // example, i = 250 gives (350, 306) and the last point, i = 3999, gives (399, 399).
    for (std::size_t i = 0; i < kPoints; ++i)
        points.emplace_back(300 + PMReal(i % 100), 300 + PMReal(i / 40));
    path->SetPaths({points});
    ASSERT_EQ(CmdUtils::EndCommandSequence(make), kSuccess);
    // 4000 points at 16 bytes each make 64,000 bytes, the yardstick for the size of the undo image
    // below.
    const std::size_t pathBytes = kPoints * 16;

    InterfacePtr<IDocument> document = Document();
    UndoRecorder& recorder = UndoRecorder::Instance();
    DocumentDataBase* dataBase = DocumentDataBase::Of(DataBase());
    // Taken after the long path is in place, so the undo loop at the end stops with the item still
    // there.
    const std::vector<uint8> before = SavedBytes("before.pgdoc");
    const std::vector<Step> changes = {
        {"move", [&] { return Transform(UIDList(item), PMMatrix(1, 0, 0, 1, 5, 7)); }},
        {"stroke weight", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kStrokeWeightCmdBoss));
             InterfacePtr<IRealData>(command, UseDefaultIID())->Set(3);
             command->SetItemList(UIDList(item));
             return CmdUtils::ProcessCommand(command);
         }},
        {"group with another", [&] {
             InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
             UIDList items(item);
             items.Append(m_a.GetUID());
             command->SetItemList(items);
             return CmdUtils::ProcessCommand(command);
         }},
    };
    std::vector<std::vector<uint8>> files = {before};
    for (const Step& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_EQ(change.run(), kSuccess);
        // The limit is 64,000 / 4 = 16,000 bytes, which an undo image holding the whole path would
        // exceed.
        EXPECT_LT(recorder.UndoImageBytes(dataBase), pathBytes / 4);
        files.push_back(SavedBytes("after.pgdoc"));
    }

    // A kept sequence whose inner sequence is rolled back: only the first move stays.
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Transform(UIDList(item), PMMatrix(1, 0, 0, 1, 11, 0)), kSuccess);
    // Saved while the outer sequence is still open. It serves both as the state the rollback must
    // return to and as the final state of the whole sequence.
    const std::vector<uint8> afterFirst = SavedBytes("first.pgdoc");
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Transform(UIDList(item), PMMatrix(1, 0, 0, 1, 0, 13)), kSuccess);
    // Aborting the inner sequence takes back only the move by (0, 13). The move by (11, 0) belongs
    // to the outer one and stays.
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_EQ(SavedBytes("rolled.pgdoc"), afterFirst);
    ASSERT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    // The outer sequence counts as one undo step, so it adds one entry although two moves were run
    // inside it.
    files.push_back(afterFirst);

    for (std::size_t i = files.size() - 1; i-- > 0;) {
        // Five images mean four undos, compared with files[3] down to files[0]. The first undoes
        // the whole outer sequence.
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(SavedBytes("back.pgdoc"), files[i]) << "back to " << i;
    }
    for (std::size_t i = 1; i < files.size(); ++i) {
        // The last redo must give afterFirst, so the move that was rolled back must not return
        // with the sequence.
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(SavedBytes("forth.pgdoc"), files[i]) << "forth to " << i;
    }
}

} // namespace
} // namespace kx::test
