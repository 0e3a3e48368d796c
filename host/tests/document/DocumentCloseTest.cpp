// A document refuses to close while a command or a command sequence works: closing would delete
// the database under it.
#include "CmdUtils.h"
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

} // namespace
} // namespace kx::test
