// A running host with one new document shown in the front layout view.
#pragma once

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ISpreadList.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

class DorvelDocumentFixture : public ::testing::Test {
protected:
    // Pages of 372 by 572 with margins of 36: a margin box of 300 by 500.
    void OpenDocument(int32 pagesPerSpread, bool withWindow = true)
    {
        const PMRect size(0, 0, 372, 572);
        ASSERT_EQ(Utils<IDocumentCommands>()->New(m_ref, pagesPerSpread, &size), kSuccess);
        m_document.reset(static_cast<IDocument*>(m_ref.Instantiate(IID_IDOCUMENT)));
        if (withWindow)
            Utils<ILayoutUIUtils>()->OpenLayoutWindow(m_document);
    }
    void TearDown() override
    {
        m_document.reset();
        if (m_ref.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_ref);
    }
    int32 PageCount() const
    {
        InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
        return pages->GetPageCount();
    }
    int32 SpreadCount() const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        return spreads->GetSpreadCount();
    }

    kx::Host m_host{kx::HostOptions{}};
    UIDRef m_ref;
    InterfacePtr<IDocument> m_document;
};
