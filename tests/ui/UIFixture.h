#pragma once
// A host with TestUI loaded, and TestUI's state.

#include "IControlView.h"
#include "TestUIInterfaces.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::test
{

class UIPlugInTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ITestUIState& State();
    // A new document of `spreads` one-page spreads (600 x 800 pages) in the front layout window.
    UIDRef NewDocumentInWindow(int32 spreads = 1);
    // A rectangle on spread `spread` of the document, `bounds` in spread coordinates.
    UIDRef AddRectangle(const PMRect& bounds, int32 spread = 0);
    // The front layout view (a widget with IControlView, ILayoutControlData, drag and drop).
    InterfacePtr<IControlView> QueryFrontLayoutView();
    std::vector<std::string>& Log() { return State().Log(); }
    std::map<std::string, std::string>& Values() { return State().Values(); }

    TemporaryFolder m_userFolder;
    std::unique_ptr<Host> m_host;
    UIDRef m_document;
};

} // namespace kx::test
