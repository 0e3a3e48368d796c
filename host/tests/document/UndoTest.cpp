// Commands, sequences and the undo stack: undo and redo give back the exact document.

#include "document/DocumentFixture.h"

namespace kx::test {
namespace {

using UndoTest = DocumentFixture;

// Drives the fixture's commands against a document and compares its whole byte image before and
// after undo, redo, roll back and abort. A step is a single command or a whole sequence, and each
// document counts its own steps. A command that fails sets the global error, which keeps later
// commands from running until the sequence ends and is rolled back. The helpers act on the
// fixture's current document, so a test that swaps it has to put it back.
TEST_F(UndoTest, UndoAndRedoRestoreEveryStepExactly)
{
    // states[i] is the image after i commands, so the four commands below leave five entries, and
    // undoing from states[4] must give states[3].
    std::vector<std::vector<uint8>> states = {Image()};
    ASSERT_EQ(AddSpread(), kSuccess);
    states.push_back(Image());
    ASSERT_EQ(AddPage(SpreadRef(1)), kSuccess);
    states.push_back(Image());
    const UIDRef guide = AddGuide(false, 100);
    states.push_back(Image());
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(guide));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    states.push_back(Image());

    InterfacePtr<IDocument> document = Document();
    ASSERT_EQ(CmdUtils::UndoStepCount(document), 4);
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Delete"));
    // The last entry is the present state, so the first undo is compared with the one before it.
    // The test lowers i before the body runs: from 4 the body sees 3, 2, 1, 0. An unsigned i could
    // not be tested with i >= 0, which always holds.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        EXPECT_EQ(Image(), states[i]) << "after undoing to state " << i;
    }
    EXPECT_FALSE(CmdUtils::UndoLastStep(document));
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(CmdUtils::RedoLastStep(document));
        EXPECT_EQ(Image(), states[i]) << "after redoing to state " << i;
    }
    EXPECT_FALSE(CmdUtils::RedoLastStep(document));
}

// The first sequence is kept as one named step, the second fails half-way and must leave neither a
// change nor a step.
TEST_F(UndoTest, SequenceIsOneStepAndAFailingCommandRollsItBack)
{
    InterfacePtr<IDocument> document = Document();
    const std::vector<uint8> before = Image();

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName("Two spreads");
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    EXPECT_EQ(CmdUtils::UndoStepCount(document), 1);
    EXPECT_EQ(CmdUtils::UndoStepName(document), PMString("Two spreads"));
    const std::vector<uint8> afterSequence = Image();

    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_EQ(AddGuide(true, std::numeric_limits<PMReal>::quiet_NaN()), UIDRef()); // refused: sets the error
    EXPECT_EQ(AddSpread(), kFailure);                                              // not run any more
    // The sequence is ended in the normal way, yet the pending error turns the end into a roll
    // back, which also takes away the spread that had succeeded before the refusal.
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kFailure);
    EXPECT_EQ(Image(), afterSequence);
    EXPECT_EQ(CmdUtils::UndoStepCount(document), 1);

    // The next command starts afresh.
    ASSERT_EQ(AddSpread(), kSuccess);
    // The first undo takes back the single spread, the second the whole of "Two spreads". A step
    // left over from the failed sequence would show here as an image other than the first one.
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(Image(), before);
}

TEST_F(UndoTest, AbortedSequenceIsRolledBackAndClearsTheError)
{
    const std::vector<uint8> before = Image();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(AddSpread(), kSuccess);
    // No error is pending here: the caller gives the sequence up itself, and that alone must
    // remove the spread.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(CmdUtils::UndoStepCount(Document()), 0);
}

TEST_F(UndoTest, ARolledBackSequenceLeavesTheModifiedFlagAsItWas)
{
    DocumentDataBase* dataBase = DocumentDataBase::Of(SpreadRef(0).GetDataBase());
    // Both starting values are needed: a roll back that simply cleared the flag would pass with
    // false, and one that left it alone would pass with true.
    for (const bool modified : {false, true}) {
        dataBase->SetModified(modified);
        ICommandSequence* outer = CmdUtils::BeginCommandSequence();
        ICommandSequence* inner = CmdUtils::BeginCommandSequence();
        ASSERT_EQ(AddSpread(), kSuccess);
        EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
        ASSERT_EQ(AddSpread(), kSuccess);
        EXPECT_TRUE(dataBase->IsModified());
        // The inner sequence has already ended with success, but aborting the outer one must still
        // bring back the flag as it was before either began.
        CmdUtils::AbortCommandSequence(outer);
        EXPECT_EQ(dataBase->IsModified() != kFalse, modified);
    }
    // A kept command marks the document modified.
    dataBase->SetModified(false);
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_TRUE(dataBase->IsModified());
}

// A document keeps its latest steps only: the oldest go, the ones kept undo and redo exactly.
TEST_F(UndoTest, TheOldestStepsGoBeyondTheLatestOnesKept)
{
    constexpr int32 kSteps = CmdUtils::kMaxUndoSteps + 10;
    std::vector<std::vector<uint8>> states = {Image()};
    for (int32 i = 0; i < kSteps; ++i) {
        // The position changes with i, so neighbouring states differ and an undo that slips by one
        // step is noticed.
        ASSERT_NE(AddGuide(i % 2 == 0, PMReal(10 + i)), UIDRef());
        states.push_back(Image());
    }
    InterfacePtr<IDocument> document = Document();
    EXPECT_EQ(CmdUtils::UndoStepCount(document), CmdUtils::kMaxUndoSteps);
    // With N steps kept, i runs from N + 9 down to 10, which is N undos. The last one reaches
    // states[10], the image after the ten oldest commands, which can no longer be undone.
    for (int32 i = kSteps; i-- > kSteps - CmdUtils::kMaxUndoSteps;) {
        ASSERT_TRUE(CmdUtils::UndoLastStep(document));
        ASSERT_EQ(Image(), states[std::size_t(i)]) << "after undoing to state " << i;
    }
    EXPECT_FALSE(CmdUtils::UndoLastStep(document));
    EXPECT_EQ(CmdUtils::RedoStepCount(document), CmdUtils::kMaxUndoSteps);
    while (CmdUtils::RedoLastStep(document)) {
    }
    EXPECT_EQ(Image(), states.back());
}

// A document made while a command runs (a script that a build runs makes one) is no part of
// the command's step, nor of its own undo: undoing or rolling the command back leaves it whole,
// with what was done to it, and it can be closed.
TEST_F(UndoTest, ADocumentMadeWhileACommandRunsIsNoPartOfItsStep)
{
    const UIDRef first = m_document;
    // The count is taken relative to what the document already holds. Of the two rounds only the
    // kept one adds a step, hence steps + 1 at the end.
    const int32 steps = CmdUtils::UndoStepCount(Document());
    for (const bool rollBack : {false, true}) {
        SCOPED_TRACE(rollBack ? "rolled back" : "kept");
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        // The guide gives the sequence a change in the first document, so that there is something
        // to keep or roll back there.
        ASSERT_NE(AddGuide(true, 10).GetDataBase(), nullptr);
        UIDRef made;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(made), kSuccess);
        m_document = made; // the fixture's commands go to the new document
        ASSERT_EQ(AddSpread(), kSuccess);
        m_document = first;
        if (rollBack)
            CmdUtils::AbortCommandSequence(sequence);
        else
            EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);

        InterfacePtr<IDocument> document(made, UseDefaultIID());
        ASSERT_NE(document, nullptr);
        // The spread was added to the new document inside the sequence, yet it counts as no step
        // there.
        EXPECT_EQ(CmdUtils::UndoStepCount(document), 0);
        EXPECT_FALSE(CmdUtils::UndoLastStep(document));
        InterfacePtr<ISpreadList> spreads(made, UseDefaultIID());
        ASSERT_NE(spreads, nullptr);
        // One spread from the start and one added, in both rounds: the roll back must not reach
        // into the new document.
        EXPECT_EQ(spreads->GetSpreadCount(), 2);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(made), kSuccess);
    }
    EXPECT_EQ(CmdUtils::UndoStepCount(Document()), steps + 1);
    EXPECT_TRUE(CmdUtils::UndoLastStep(Document()));
}

TEST_F(UndoTest, NewCommandClearsRedo)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(CmdUtils::RedoStepCount(Document()), 1);
    // Once a new command has run, the undone spread no longer follows from the present state, so
    // its redo step is dropped.
    ASSERT_NE(AddGuide(true, 5).GetUID(), kInvalidUID);
    EXPECT_EQ(CmdUtils::RedoStepCount(Document()), 0);
}

TEST_F(UndoTest, DeletingASpreadOrPageIsRefused)
{
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(SpreadRef(0)));
    EXPECT_EQ(CmdUtils::ProcessCommand(remove), kFailure);
    EXPECT_TRUE(SpreadRef(0).ExistsInDB());
}

} // namespace
} // namespace kx::test
