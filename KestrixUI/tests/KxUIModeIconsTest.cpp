// The palette's modes as a person switches them: each mode icon clicked in the running palette
// (its own observer, its own state), the groups, list frame, list rows, pressed icon and row
// style each leaves, and the frame-setting rows as the palette is sized.
#include "KxUIFixture.h"
#include "KxUIPrefsFile.h"

#include "IControlView.h"
#include "IStringListData.h"
#include "ITreeViewWidgetMgr.h"
#include "IWidgetParent.h"

#include <array>

namespace kxui::test
{
namespace
{

using W = WidgetID;

class KxUIModeIconsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    void SetUp() override
    {
        KxUITest::SetUp();
        const fs::path base = folder.Path("base.txt");
        WriteBytes(base, "Code\tName\rR1\tChair\r");
        WritePrefsFile("Shop", false,
                       {{"Shop",
                         {{"DataID", "Code"},
                          {"SelectedConnection", "File"},
                          {"FileBase", base.string()},
                          {"DesignPath", designs},
                          {"InDesignTemplatePath", templates},
                          {"ScriptPath", scripts}}}});
        WriteBytes(fs::path(designs) / "Cap.inds", "x");
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
    }
    bool Visible(WidgetID widget) const
    {
        IControlView* view = panel->FindWidget(widget, 9999);
        return view != nullptr && view->IsVisible();
    }
    PMRect ListFrame() const { return panel->FindWidget(kKxUIListWidgetID, 9999)->GetFrame(); }
    std::vector<std::string> ListRows() const
    {
        InterfacePtr<IStringListData> data(panel->FindWidget(kKxUIListWidgetID, 9999),
                                           UseDefaultIID());
        std::vector<std::string> rows;
        for (const PMString& row : data->GetStringList())
            rows.push_back(row.GetUTF8String());
        return rows;
    }
    int32 RowStyle() const
    {
        InterfacePtr<ITreeViewWidgetMgr> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                              UseDefaultIID());
        return rows->GetStyle();
    }
    std::vector<uint32> PressedIcons() const
    {
        const std::pair<uint32, int32> pressed[] = {
            {0xAFE13, kKxUIIconBasicPressed},        {0xAFE14, kKxUIIconCalcPressed},
            {0xAFE15, kKxUIIconPageQPressed},        {0xAFE16, kKxUIIconTagsPressed},
            {0xAFE2E, kKxUIIconFrameSettingPressed}, {0xAFEE9, kKxUIIconAdvancedPressed},
            {0xAFEEE, kKxUIIconUpdateStatusPressed}};
        std::vector<uint32> icons;
        for (const auto& [icon, picture] : pressed)
            if (panel->FindWidget(W(icon), 9999)->GetRsrcID() == picture)
                icons.push_back(icon);
        return icons;
    }
    std::string FrameRows() const
    {
        auto shown = [this](std::initializer_list<uint32> row)
        {
            bool all = true;
            for (uint32 widget : row)
                all = all && Visible(W(widget));
            return all;
        };
        std::string rows;
        rows += shown({0xAFEEA}) ? "A" : "-";
        rows += shown({0xAFECB, 0xAFECA, 0xAFECC, 0xAFED1, 0xAFEEC}) ? "B" : "-";
        rows += shown({0xAFEC8, 0xAFEC9, 0xAFED0}) ? "C" : "-";
        return rows;
    }
    // Takes the widget out of the palette, as a palette made without it.
    void Remove(WidgetID widget) const
    {
        IControlView* view = panel->FindWidget(widget, 9999);
        ASSERT_NE(view, nullptr);
        InterfacePtr<IWidgetParent> parent(view, UseDefaultIID());
        ASSERT_NE(parent, nullptr);
        InterfacePtr<IPanelControlData> container(
            static_cast<IPanelControlData*>(parent->QueryParentFor(IID_IPANELCONTROLDATA)));
        ASSERT_NE(container, nullptr);
        container->RemoveWidget(view);
        ASSERT_EQ(panel->FindWidget(widget, 9999), nullptr);
    }
    void Resize(double height) const
    {
        InterfacePtr<IControlView> view(panel, UseDefaultIID());
        view->Resize(PMPoint(207, height));
    }
};

// Widgets that stand for the groups: save item design (Basic only), page design (Basic and
// NewBasic), columns (Grid), calculation type (Calc), a merge-tag button (Tags), remove pages
// (PageQ), the frame settings group, copy to the next layer (Advanced), update the listed items
// (UpdateStatus).
constexpr std::array kGroupWidgets = {0xAFE3Cu, 0xAFE18u, 0xAFE05u, 0xAFEA4u, 0xAFE36u,
                                      0xAFE2Fu, 0xAFEC2u, 0xAFEF6u, 0xAFEEFu};

struct ModeCase
{
    uint32 icon;
    const char* mode;
    std::array<bool, 9> groups;
    PMReal listTop, listBottom; // the palette is 400 high
    std::vector<std::string> rows;
    std::vector<uint32> pressed;
    int32 rowStyle;
};

TEST_F(KxUIModeIconsTest, EachIconClickedShowsItsGroupsListRowsIconAndRowStyle)
{
    const std::vector<std::string> fields = {"Code\t1", "Name\t2", "LOOP\t3", "LINECOUNTER\t4"};
    // In the order clicked: NewBasic lists the design folder, which Basic shows again; Tags
    // lists the file base's columns; UpdateStatus without a document and PageQ with no pages
    // list nothing.
    const ModeCase cases[] = {
        {0xAFEC6,
         "NewBasic",
         {0, 1, 1, 0, 0, 0, 0, 0, 0},
         110,
         355,
         {"Cap.inds\t1"},
         {0xAFE13},
         kKxUIRowStyleNorm},
        {0xAFE13,
         "Basic",
         {1, 1, 1, 0, 0, 0, 0, 0, 0},
         -10,
         -1200,
         {"Cap.inds\t1"},
         {0xAFE13},
         kKxUIRowStyleNorm},
        {0xAFE14,
         "Calc",
         {0, 0, 1, 1, 0, 0, 0, 0, 0},
         -10,
         -1200,
         {"Cap.inds\t1"},
         {0xAFE14},
         kKxUIRowStyleNorm},
        {0xAFE16,
         "Tags",
         {0, 0, 0, 0, 1, 0, 0, 0, 0},
         53,
         375,
         fields,
         {0xAFE16},
         kKxUIRowStyleList},
        {0xAFEEE,
         "UpdateStatus",
         {0, 0, 0, 0, 0, 0, 0, 0, 1},
         5,
         375,
         {},
         {0xAFEEE},
         kKxUIRowStyleUpdateStatus},
        {0xAFE15, "PageQ", {0, 0, 0, 0, 0, 1, 0, 0, 0}, 33, 375, {}, {0xAFE15}, kKxUIRowStyleList},
        {0xAFE2E,
         "FrameSetting",
         {0, 0, 0, 0, 0, 0, 1, 0, 0},
         -10,
         -1200,
         {},
         {0xAFE2E},
         kKxUIRowStyleList},
        {0xAFEE9,
         "Advanced",
         {0, 0, 0, 0, 0, 0, 0, 1, 0},
         -10,
         -1200,
         {},
         {0xAFEE9},
         kKxUIRowStyleList},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(kx::ui::Click(panel, W(c.icon)));
        for (std::size_t g = 0; g < kGroupWidgets.size(); ++g)
            EXPECT_EQ(Visible(W(kGroupWidgets[g])), c.groups[g]) << std::hex << kGroupWidgets[g];
        EXPECT_TRUE(Visible(kKxUIModeFrameSettingWidgetID));
        EXPECT_EQ(ListFrame().Top(), c.listTop);
        EXPECT_EQ(ListFrame().Bottom(), c.listBottom);
        EXPECT_EQ(ListFrame().Left(), 5);
        EXPECT_EQ(ListRows(), c.rows);
        EXPECT_EQ(PressedIcons(), c.pressed);
        EXPECT_EQ(RowStyle(), c.rowStyle);
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIModeIconsTest, TheFrameSettingRowsFollowThePalettesHeightInThatModeOnly)
{
    Resize(320);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeFrameSettingWidgetID));
    const std::pair<double, const char*> steps[] = {
        {200, "ABC"}, {220, "---"}, {240, "--C"},  {270, "-BC"}, {320, "ABC"},
        {220, "---"}, {150, "---"}, {1200, "---"}, {236, "--C"}, {215, "--C"}};
    for (const auto& [height, rows] : steps)
    {
        Resize(height);
        EXPECT_EQ(FrameRows(), rows) << height;
    }
    // In any other mode resizing leaves the rows as the last height left them.
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeBasicWidgetID));
    Resize(320);
    EXPECT_EQ(FrameRows(), "--C");
    InterfacePtr<IControlView> view(panel, UseDefaultIID());
    EXPECT_EQ(view->GetFrame().Height(), 320);
}

TEST_F(KxUIModeIconsTest, AWidgetMissingFromThePaletteIsSkipped)
{
    // save item design (Basic), row A of the frame settings, update the listed items
    for (const uint32 widget : {0xAFE3Cu, 0xAFEEAu, 0xAFEEFu})
        Remove(W(widget));
    ASSERT_TRUE(kx::ui::HidePanel(kKxUIPanelWidgetID));
    panel = ShowPalette();
    const std::pair<uint32, uint32> shownBy[] = {
        {0xAFE13, 0xAFE18}, {0xAFEEE, 0xAFEF0}, {0xAFE14, 0xAFEA4}, {0xAFE2E, 0xAFEC2}};
    for (const auto& [icon, shown] : shownBy)
    {
        ASSERT_TRUE(kx::ui::Click(panel, W(icon)));
        EXPECT_TRUE(Visible(W(shown))) << std::hex << icon;
        EXPECT_EQ(PressedIcons(), std::vector<uint32>{icon});
    }
    // Without one of the rows the palette's height changes none of them.
    const std::string rows = FrameRows().substr(1);
    Resize(240);
    EXPECT_EQ(FrameRows().substr(1), rows);
    Resize(320);
    EXPECT_EQ(FrameRows().substr(1), rows);
    EXPECT_TRUE(Alerts().empty());
}

} // namespace
} // namespace kxui::test
