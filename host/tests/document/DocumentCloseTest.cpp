// A document refuses to close while a command or a command sequence works, or a call holds it
// (DocumentInUse): closing would delete the database under it. A script's responder called back
// meanwhile (DocumentInUse::Responding) changes no document.
#include "CmdUtils.h"
#include "DocumentInUse.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "Utils.h"
#include "document/DocumentFixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using DocumentCloseTest = DocumentFixture;

TEST_F(DocumentCloseTest, CannotCloseWhileACommandSequenceWorks)
{
    InterfacePtr<IDocFileHandler> handler(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document));
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->CanClose(m_document));

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_FALSE(handler->CanClose(m_document));
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);

    EXPECT_TRUE(handler->CanClose(m_document));
    handler->Close(m_document, kSuppressUI, kFalse, 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(handler->CanClose(m_document));
    m_document = UIDRef();
}

// A script file run between the commands of an open sequence (a build's post-script) closes a
// document the sequence has not changed; the one it changed stays open, as does every document
// for its responders and once the run has ended.
TEST_F(DocumentCloseTest, AScriptRunBetweenASequencesCommandsClosesWhatTheSequenceLeftAlone)
{
    UIDRef untouched, other;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(untouched), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other), kSuccess);
    InterfacePtr<IDocFileHandler> handler(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document));
    ASSERT_NE(handler, nullptr);
    ICommandSequence* build = CmdUtils::BeginCommandSequence();
    ASSERT_NE(build, nullptr);
    ASSERT_NE(AddGuide(true, 20).GetDataBase(), nullptr);
    EXPECT_FALSE(handler->CanClose(untouched));
    {
        const DocumentInUse::ScriptRun postScript;
        EXPECT_FALSE(handler->CanClose(m_document));
        EXPECT_TRUE(handler->CanClose(other));
        {
            const DocumentInUse::Responding responding;
            EXPECT_FALSE(handler->CanClose(other));
        }
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(untouched), kSuccess);
    }
    EXPECT_FALSE(handler->CanClose(other));
    EXPECT_EQ(CmdUtils::EndCommandSequence(build), kSuccess);
    EXPECT_EQ(Utils<IDocumentCommands>()->Close(other), kSuccess);
}

TEST_F(DocumentCloseTest, CannotCloseWhileACallHoldsIt)
{
    UIDRef other;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other), kSuccess);
    InterfacePtr<IDocFileHandler> handler(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document));
    ASSERT_NE(handler, nullptr);
    {
        const DocumentInUse outer(DataBase());
        {
            const DocumentInUse inner(DataBase());
            EXPECT_TRUE(DocumentInUse::IsInUse(DataBase()));
        }
        // Held still by the outer mark; the other document is not.
        EXPECT_TRUE(DocumentInUse::IsInUse(DataBase()));
        EXPECT_FALSE(DocumentInUse::IsInUse(other.GetDataBase()));
        EXPECT_FALSE(handler->CanClose(m_document));
        EXPECT_TRUE(handler->CanClose(other));
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(m_document), kFailure);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(other), kSuccess);
        // Still open, with its objects.
        EXPECT_NE(InterfacePtr<IDocFileHandler>(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document)), nullptr);
        EXPECT_NE(Document(), nullptr);
    }
    EXPECT_FALSE(DocumentInUse::IsInUse(DataBase()));
    EXPECT_TRUE(handler->CanClose(m_document));
    EXPECT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
}

// What a responder tries while a build's sequence runs or a save holds the document: the build's
// sequence goes on and keeps its own commands as one step; the save's document stays as it was;
// documents are made only outside the build's commands.
TEST_F(DocumentCloseTest, AResponderChangesNoDocumentWhileTheHostWorksOnOne)
{
    const auto remove = [](const UIDRef& item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        command->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(command);
    };
    // Called back while the host works on no document, a responder changes what it likes.
    {
        const DocumentInUse::Responding idle;
        EXPECT_FALSE(DocumentInUse::IsResponding());
        ASSERT_NE(AddGuide(true, 10).GetDataBase(), nullptr);
    }
    const int32 steps = CmdUtils::UndoStepCount(Document());
    UIDRef other;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other), kSuccess);

    ICommandSequence* build = CmdUtils::BeginCommandSequence();
    ASSERT_NE(build, nullptr);
    const UIDRef built = AddGuide(true, 20);
    ASSERT_NE(built.GetDataBase(), nullptr);
    {
        const DocumentInUse::Responding responding;
        EXPECT_TRUE(DocumentInUse::IsResponding());
        EXPECT_EQ(AddGuide(true, 30).GetDataBase(), nullptr);
        EXPECT_EQ(remove(built), kFailure);
        EXPECT_FALSE(CmdUtils::UndoLastStep(Document()));
        // Nor is a document made, opened or closed while the build's commands run.
        UIDRef made;
        EXPECT_EQ(Utils<IDocumentCommands>()->New(made), kFailure);
        PMString reason;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&made, IDFile(PMString("/no/such.pgdoc")), kSuppressUI, 0, &reason),
            kFailure);
        EXPECT_EQ(reason.GetUTF8String(), DocumentInUse::ChangesRefusedReason());
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(other), kFailure);
        // The build's error code is its own: the refusals leave it unset.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    }
    EXPECT_FALSE(DocumentInUse::IsResponding());
    const UIDRef builtAfter = AddGuide(true, 40);
    ASSERT_NE(builtAfter.GetDataBase(), nullptr);
    EXPECT_EQ(CmdUtils::EndCommandSequence(build), kSuccess);
    EXPECT_TRUE(DataBase()->IsValidUID(built.GetUID()));
    EXPECT_EQ(CmdUtils::UndoStepCount(Document()), steps + 1);

    {
        const DocumentInUse saving(DataBase());
        const DocumentInUse::Responding responding;
        const std::vector<uint8> image = Image();
        EXPECT_EQ(remove(builtAfter), kFailure);
        EXPECT_FALSE(CmdUtils::UndoLastStep(Document()));
        EXPECT_FALSE(CmdUtils::RedoLastStep(Document()));
        EXPECT_EQ(Image(), image);
        // Other documents are made and closed as ever; the saved one stays open.
        UIDRef made;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(made), kSuccess);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(made), kSuccess);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(other), kSuccess);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(m_document), kFailure);
    }
    EXPECT_EQ(remove(builtAfter), kSuccess);
    EXPECT_TRUE(CmdUtils::UndoLastStep(Document())); // the removal
    EXPECT_TRUE(CmdUtils::UndoLastStep(Document())); // the build
    EXPECT_FALSE(DataBase()->IsValidUID(built.GetUID()));
}

} // namespace
} // namespace kx::test
