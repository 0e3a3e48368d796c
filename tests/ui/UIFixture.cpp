/*
 * Gives each UI test a fresh host with the TestUI plug-in loaded, and helpers to build a document
 * in it. SetUp() must have succeeded before any helper is used. NewDocumentInWindow() then stores
 * the document in m_document, where AddRectangle() and TearDown() look for it.
 */
#include "ui/UIFixture.h"

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "ui/Responders.h"

namespace kx::test
{

void UIPlugInTest::SetUp()
{
    m_host = std::make_unique<Host>(HostOptions{{KX_TEST_UI_PLUGINS_DIR}, m_userFolder.Path()});
    ASSERT_TRUE(m_host->Loader().Problems().empty()) << m_host->Loader().Problems().front().message;
    ASSERT_EQ(m_host->Loader().PlugIns().size(), 1u);
    ClearRecordedDialogs();
}

void UIPlugInTest::TearDown()
{
    // Closed while the host still exists. A test that closes the document itself must reset
    // m_document first.
    if (m_document.GetDataBase() != nullptr)
        Utils<IDocumentCommands>()->Close(m_document);
    m_host.reset();
    ClearRecordedDialogs();
}

ITestUIState& UIPlugInTest::State()
{
    Utils<ITestUIState> state;
    // Throws, because a reference cannot express a missing plug-in.
    if (!state)
        throw std::runtime_error("TestUI is not loaded");
    return *state;
}

UIDRef UIPlugInTest::NewDocumentInWindow(int32 spreads)
{
    const PMRect pageSize(0, 0, 600, 800);
    if (Utils<IDocumentCommands>()->New(m_document, 1, &pageSize) != kSuccess)
        throw std::runtime_error("no new document");
    InterfacePtr<IDocument> document(m_document, UseDefaultIID());
    // Starts at 1 because a new document already has one spread: for three spreads the command
    // runs twice.
    for (int32 i = 1; i < spreads; ++i)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(m_document.GetDataBase(), 1, -1, 1);
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            throw std::runtime_error("no new spread");
    }
    // Opened last, when all the spreads exist.
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(document);
    return m_document;
}

UIDRef UIPlugInTest::AddRectangle(const PMRect& bounds, int32 spread)
{
    InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
    // Spreads count from 0, and the rectangle goes on the first layer.
    InterfacePtr<ISpread> theSpread(spreads->QueryNthSpread(spread));
    InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(theSpread->QueryLayer(layer));
    return Utils<IPathUtils>()->CreateRectangleSpline(::GetUIDRef(spreadLayer), bounds);
}

InterfacePtr<IControlView> UIPlugInTest::QueryFrontLayoutView()
{
    InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    return InterfacePtr<IControlView>(layout, UseDefaultIID());
}

} // namespace kx::test
