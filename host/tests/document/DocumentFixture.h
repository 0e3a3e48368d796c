#pragma once
// A running host with one new document, and helpers to reach its objects.

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "ISpreadList.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentFile.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::test {

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override { NewDocument(1); }
    void TearDown() override
    {
        if (m_document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_document);
    }

    void NewDocument(int32 pagesPerSpread)
    {
        if (m_document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_document);
        const PMRect size(0, 0, 600, 800);
        ASSERT_EQ(Utils<IDocumentCommands>()->New(m_document, pagesPerSpread, &size), kSuccess);
    }

    IDataBase* DataBase() const { return m_document.GetDataBase(); }
    InterfacePtr<IDocument> Document() const { return InterfacePtr<IDocument>(m_document, UseDefaultIID()); }
    std::vector<uint8> Image() const { return WriteDocumentImage(*DocumentDataBase::Of(DataBase())); }

    UIDRef SpreadRef(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        return UIDRef(DataBase(), spreads->GetNthSpreadUID(index));
    }
    UIDRef LayerOfSpread(int32 index) const
    {
        InterfacePtr<ISpread> spread(SpreadRef(index), UseDefaultIID());
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer);
    }
    ErrorCode AddPage(const UIDRef& spread) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
        InterfacePtr<INewPageCmdData> data(command, UseDefaultIID());
        data->Set(spread, 1, -1);
        return CmdUtils::ProcessCommand(command);
    }
    ErrorCode AddSpread() const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(DataBase(), 1, -1, 1);
        return CmdUtils::ProcessCommand(command);
    }
    UIDRef AddGuide(bool horizontal, PMReal position) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewGuideCmdBoss));
        InterfacePtr<INewGuideCmdData> data(command, UseDefaultIID());
        InterfacePtr<ISpread> spread(SpreadRef(0), UseDefaultIID());
        data->Set(LayerOfSpread(0), horizontal, position, spread->GetNthPageUID(0), kFalse, kDefaultViewThreshold, 6);
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        return command->GetItemList()->GetRef(0);
    }

    Host m_host{HostOptions{}};
    UIDRef m_document;
};

} // namespace kx::test
