#include "ui/UIFixture.h"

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
    m_host.reset();
    ClearRecordedDialogs();
}

ITestUIState& UIPlugInTest::State()
{
    Utils<ITestUIState> state;
    if (!state)
        throw std::runtime_error("TestUI is not loaded");
    return *state;
}

} // namespace kx::test
