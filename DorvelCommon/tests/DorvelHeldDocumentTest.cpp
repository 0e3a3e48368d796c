// A document taken before a wait: found again while it is open, never once it is closed.

#include "DorvelDocumentFixture.h"
#include "DorvelHeldDocument.h"
#include "HostIDs.h"

namespace {

using DorvelHeldDocumentTest = DorvelDocumentFixture;

TEST_F(DorvelHeldDocumentTest, FoundWhileOpenHoweverMuchItChangedAndNeverOnceClosed)
{
    OpenDocument(1);
    const DorvelHeldDocument held(m_document.get());
    const std::string name = m_document->GetDocumentName().GetUTF8String();
    // More objects made than the document's log of changes keeps, as a large build makes.
    for (int i = 0; i < (1 << 16) + 2; ++i)
        m_ref.GetDataBase()->NewUID(kGuideItemBoss);
    EXPECT_EQ(held.Get(), m_document.get());

    m_document.reset();
    Utils<IDocumentCommands>()->Close(m_ref);
    m_ref = UIDRef();
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(held.GoneSentence(PMString("the dialog was open"), PMString("nothing was saved"))
                  .GetUTF8String(),
              "The document \"" + name + "\" was closed while the dialog was open: nothing was saved.");
}

} // namespace
