#pragma once
// A host with TestUI loaded, and TestUI's state.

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
    std::vector<std::string>& Log() { return State().Log(); }
    std::map<std::string, std::string>& Values() { return State().Values(); }

    TemporaryFolder m_userFolder;
    std::unique_ptr<Host> m_host;
};

} // namespace kx::test
