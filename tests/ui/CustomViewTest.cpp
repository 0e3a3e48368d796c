// TestUI's custom view draws through the graphics port: background and a red diagonal.

#include "ui/UIFixture.h"

#include "ui/UIDriver.h"

namespace kx::test
{
namespace
{

using CustomViewTest = UIPlugInTest;

TEST_F(CustomViewTest, TheViewDrawsItsBackgroundAndDiagonalThroughThePort)
{
    ASSERT_TRUE(ui::ShowPanel(kTestUIPanelWidgetID));
    InterfacePtr<IPanelControlData> panel = ui::QueryPanel(kTestUIPanelWidgetID);
    Log().clear();
    const ui::ViewPicture picture = ui::DrawWidget(panel, kTestUICustomViewWidgetID);
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    EXPECT_EQ(Log(), std::vector<std::string>{"custom view drawn"});
    using RGB = std::array<uint8, 3>;
    // The panel colour (0.93 grey, 238 as cairo stores it) in the corners, which the line does
    // not reach.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 29}, std::pair{1, 28}, std::pair{38, 1}})
        EXPECT_EQ(picture.At(x, y), (RGB{238, 238, 238})) << x << "," << y;
    // On the line from (2, 28) to (38, 2), two points wide.
    for (const auto& [x, y] : {std::pair{19, 15}, std::pair{3, 26}, std::pair{36, 3}})
        EXPECT_EQ(picture.At(x, y), (RGB{255, 0, 0})) << x << "," << y;

    // A hidden view is not drawn.
    ui::FindWidget(panel, kTestUICustomViewWidgetID)->Hide();
    EXPECT_EQ(ui::DrawWidget(panel, kTestUICustomViewWidgetID).width, 0);
    EXPECT_EQ(ui::DrawWidget(panel, WidgetID(0x4242)).width, 0);
    // A widget that draws nothing of its own shows the white ground.
    const ui::ViewPicture plain = ui::DrawWidget(panel, kTestUINameWidgetID);
    ASSERT_EQ(plain.width, 190);
    EXPECT_EQ(plain.At(5, 5), (RGB{255, 255, 255}));
}

} // namespace
} // namespace kx::test
