// A document refuses to close while a command or a command sequence works, or a call holds it
// (DocumentInUse): closing would delete the database under it.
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

} // namespace
} // namespace kx::test
