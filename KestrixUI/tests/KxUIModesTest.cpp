// The palette's modes: the groups, list frame, list content and pressed icon of each mode; the
// first mode; the palette's size limits and the frame-setting rows shown by height; the frame
// list of the FrameSetting mode.
#include "KxUIFixture.h"

#include "CmdUtils.h"
#include "IControlView.h"
#include "IStringListControlData.h"
#include "IStringListData.h"
#include "KxUIModes.h"

using namespace kxui::test;

namespace
{

using W = WidgetID;

// Drives the palette's mode functions directly, without clicks, and checks what each call leaves
// in the widgets and in the shared CurrentPanelView text. SetUp opens the palette once per test,
// and the helpers then read visibility, frames, rows and pictures back through that one panel.
// List content comes from the shared texts ItemNameList, PageList and MergeFieldList or from the
// design folder. A mode may keep what the mode before it left, so the order of the switches within
// a test is part of what is expected.
class KxUIModesTest : public KxUITest
{
protected:
    // The base fixture goes first, then the palette. A failed assertion here makes GoogleTest skip
    // the test body, so the tests use the panel without checking it again.
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
    }
    // A widget that is not in the panel counts as hidden, so a wrong ID in an expected-hidden
    // check would pass unnoticed. The 9999 is the search depth, enough to reach nested widgets.
    bool Visible(WidgetID widget) const
    {
        IControlView* view = panel->FindWidget(widget, 9999);
        return view != nullptr && view->IsVisible();
    }
    PMRect ListFrame() const { return panel->FindWidget(kKxUIListWidgetID, 9999)->GetFrame(); }
    // Returns the rows as the list holds them, each with its tab and its number, so the expected
    // texts need both, as in "Shirt\t1".
    std::vector<std::string> ListRows() const
    {
        InterfacePtr<IStringListData> data(panel->FindWidget(kKxUIListWidgetID, 9999),
                                           UseDefaultIID());
        std::vector<std::string> rows;
        for (const PMString& row : data->GetStringList())
            rows.push_back(row.GetUTF8String());
        return rows;
    }
    // The mode icons that show their pressed picture.
    std::vector<uint32> PressedIcons() const
    {
        // Pairs each icon with the picture resource it has while pressed. NewBasic's icon,
        // 0xAFEC6, is not in the table and so can't be reported.
        const std::pair<uint32, int32> pressed[] = {{0xAFE13, 170}, {0xAFE14, 171}, {0xAFE15, 172},
                                                    {0xAFE16, 173}, {0xAFE2E, 174}, {0xAFEE9, 258},
                                                    {0xAFEEE, 262}};
        std::vector<uint32> icons;
        // Goes through the whole table instead of stopping at the first match, so two pressed
        // icons or none show up as a failure. The result is in table order.
        for (const auto& [icon, picture] : pressed)
            if (panel->FindWidget(W(icon), 9999)->GetRsrcID() == picture)
                icons.push_back(icon);
        return icons;
    }
    // One hidden or missing widget makes the whole row count as not shown.
    bool RowsShown(std::initializer_list<uint32> row) const
    {
        bool shown = true;
        for (uint32 widget : row)
            shown = shown && Visible(W(widget));
        return shown;
    }
    // Gives one character per row in fixed places: "-BC" means that row A is not fully shown while
    // B and C are.
    std::string FrameRows() const
    {
        std::string rows;
        rows += RowsShown({0xAFEEA}) ? "A" : "-";
        rows += RowsShown({0xAFECB, 0xAFECA, 0xAFECC, 0xAFED1, 0xAFEEC}) ? "B" : "-";
        rows += RowsShown({0xAFEC8, 0xAFEC9, 0xAFED0}) ? "C" : "-";
        return rows;
    }

    InterfacePtr<IPanelControlData> panel;
};

// Widgets that stand for the groups: save item design (Basic only), page design (Basic and
// NewBasic), columns (Grid), calculation type (Calc), a merge-tag button (Tags), remove pages
// (PageQ), the frame settings group, copy to the next layer (Advanced), update the listed items
// (UpdateStatus).
constexpr std::array kGroupWidgets = {0xAFE3Cu, 0xAFE18u, 0xAFE05u, 0xAFEA4u, 0xAFE36u,
                                      0xAFE2Fu, 0xAFEC2u, 0xAFEF6u, 0xAFEEFu};

// The flags in groups follow the order of kGroupWidgets and are read by the same index, so a
// widget added there needs a tenth flag in each case. A listTop of -10 with a listBottom of -1200
// is an upside-down frame, which leaves the list no area to show.
struct ModeCase
{
    uint32 icon;
    const char* mode;
    std::array<bool, 9> groups;
    PMReal listTop, listBottom; // the palette is 400 high
    std::vector<std::string> rows;
    std::vector<uint32> pressed;
};

// The cases run in sequence on one palette. FrameSetting and Advanced expect "Price\t1" only
// because Tags filled the list before them, and NewBasic expects UpdateStatus's icon because it
// ran just before. Moving a case changes these expectations.
TEST_F(KxUIModesTest, EachModeShowsItsGroupsListAndIcon)
{
    // Entries end with a carriage return and become numbered rows: "Page A\rPage B\r" gives "Page
    // A\t1" and "Page B\t2".
    ItemNameList = "Shirt\r";
    PageList = "Page A\rPage B\r";
    MergeFieldList = "Price\r";
    const ModeCase cases[] = {
        {0xAFE13, "Basic", {1, 1, 1, 0, 0, 0, 0, 0, 0}, -10, -1200, {"Shirt\t1"}, {0xAFE13}},
        {0xAFE14, "Calc", {0, 0, 1, 1, 0, 0, 0, 0, 0}, -10, -1200, {"Shirt\t1"}, {0xAFE14}},
        {0xAFE15,
         "PageQ",
         {0, 0, 0, 0, 0, 1, 0, 0, 0},
         33,
         375,
         {"Page A\t1", "Page B\t2"},
         {0xAFE15}},
        {0xAFE16, "Tags", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 53, 375, {"Price\t1"}, {0xAFE16}},
        {0xAFE2E, "FrameSetting", {0, 0, 0, 0, 0, 0, 1, 0, 0}, -10, -1200, {"Price\t1"}, {0xAFE2E}},
        {0xAFEE9, "Advanced", {0, 0, 0, 0, 0, 0, 0, 1, 0}, -10, -1200, {"Price\t1"}, {0xAFEE9}},
        // Without the linked-record report's document the list is empty.
        {0xAFEEE, "UpdateStatus", {0, 0, 0, 0, 0, 0, 0, 0, 1}, 5, 375, {}, {0xAFEEE}},
        // NewBasic lists the design folder's item designs and keeps the pressed icon.
        {0xAFEC6, "NewBasic", {0, 1, 1, 0, 0, 0, 0, 0, 0}, 110, 355, {"Cap.inds\t1"}, {0xAFEEE}},
    };
    // The file is there before the first switch, yet Basic still expects "Shirt\t1". Basic shows
    // the list it was given, and only NewBasic reads the folder.
    WriteBytes(fs::path(designs) / "Cap.inds", "x");
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(SwitchPaletteMode(panel, W(c.icon), UIDList()));
        EXPECT_EQ(CurrentPanelView.GetUTF8String(), c.mode);
        for (std::size_t g = 0; g < kGroupWidgets.size(); ++g)
            EXPECT_EQ(Visible(W(kGroupWidgets[g])), c.groups[g]) << std::hex << kGroupWidgets[g];
        // The frame-setting icon must stay visible in each of the eight modes, unlike the groups.
        EXPECT_TRUE(Visible(kKxUIModeFrameSettingWidgetID));
        EXPECT_EQ(ListFrame().Top(), c.listTop);
        EXPECT_EQ(ListFrame().Bottom(), c.listBottom);
        EXPECT_EQ(ListFrame().Left(), 5);
        EXPECT_EQ(ListRows(), c.rows);
        EXPECT_EQ(PressedIcons(), c.pressed);
    }
    // 0xAFE02 is no mode icon: the call returns false and the mode stays the last one of the loop.
    EXPECT_FALSE(SwitchPaletteMode(panel, W(0xAFE02), UIDList()));
    EXPECT_EQ(CurrentPanelView.GetUTF8String(), "NewBasic");
}

// Goes from NewBasic to Basic on the same palette, so the edge has to move from 59 to 87 and can't
// pass by keeping its first position.
TEST_F(KxUIModesTest, TheMovingEdgeFollowsBasicAndNewBasic)
{
    SwitchPaletteMode(panel, W(0xAFEC6), UIDList());
    EXPECT_EQ(panel->FindWidget(kKxUIMovingEdgeWidgetID, 9999)->GetFrame().Top(), 59);
    SwitchPaletteMode(panel, W(0xAFE13), UIDList());
    EXPECT_EQ(panel->FindWidget(kKxUIMovingEdgeWidgetID, 9999)->GetFrame().Top(), 87);
    EXPECT_EQ(panel->FindWidget(kKxUIMovingEdgeWidgetID, 9999)->GetFrame().Height(), 2);
}

TEST_F(KxUIModesTest, TheFirstModeIsBasicWithTheIconsShown)
{
    // Starts from a different mode with the icons hidden, so that the checks below can't pass on
    // what the palette showed at opening.
    SwitchPaletteMode(panel, W(0xAFEEE), UIDList());
    ShowFourIconsUI(panel, false);
    EXPECT_TRUE(Visible(kKxUIIconsStandInWidgetID));
    EXPECT_FALSE(Visible(W(0xAFE13)));
    ShowInitialPaletteMode(panel);
    EXPECT_EQ(CurrentPanelView.GetUTF8String(), "Basic");
    for (uint32 icon : {0xAFE13u, 0xAFE14u, 0xAFE15u, 0xAFE16u, 0xAFE2Eu, 0xAFEE9u})
        EXPECT_TRUE(Visible(W(icon))) << std::hex << icon;
    EXPECT_FALSE(Visible(kKxUIIconsStandInWidgetID));
    EXPECT_TRUE(Visible(W(0xAFE3C)));
    EXPECT_TRUE(Visible(W(0xAFE05)));
    EXPECT_FALSE(Visible(W(0xAFEEF)));
    EXPECT_EQ(ListFrame().Top(), -10);
    ShowSelectedPaletteIcon(panel, "Basic");
    EXPECT_EQ(PressedIcons(), std::vector<uint32>{0xAFE13});
    // A name that matches no icon still releases the one pressed before, so the result is empty
    // and not Basic's icon.
    ShowSelectedPaletteIcon(panel, "Tags"); // the Tags icon's name is "Link"
    EXPECT_TRUE(PressedIcons().empty());
}

TEST_F(KxUIModesTest, ThePaletteIs207WideAnd195To1000High)
{
    const struct
    {
        // In the last two cases 207.000000001 and 194.999999995 lie within a hundred-millionth of
        // a limit and are expected back as asked, not snapped to it. The width of 100 beside the
        // latter still becomes 207.
        PMPoint asked, given;
    } cases[] = {{{250, 150}, {207, 195}},
                 {{207, 1200}, {207, 1000}},
                 {{207.000000001, 500}, {207.000000001, 500}},
                 {{100, 194.999999995}, {207, 194.999999995}}};
    for (const auto& c : cases)
        EXPECT_EQ(ConstrainPaletteDimensions(c.asked), c.given);

    // The plug-in's own panel view, as the host resizes the palette.
    InterfacePtr<IControlView> view(panel, UseDefaultIID());
    // The view applies the same limits by itself: asked for 250 by 150, it ends up 207 by 195.
    view->Resize(PMPoint(250, 150));
    EXPECT_EQ(view->GetFrame().Width(), 207);
    EXPECT_EQ(view->GetFrame().Height(), 195);
    view->Resize(PMPoint(207, 1200));
    EXPECT_EQ(view->GetFrame().Height(), 1000);
}

TEST_F(KxUIModesTest, FrameSettingRowsFollowThePaletteHeight)
{
    SwitchPaletteMode(panel, W(0xAFE2E), UIDList());
    const std::pair<double, const char*> steps[] = {
        {220, "---"}, {240, "--C"}, {270, "-BC"},  {320, "ABC"}, {220, "---"}, {200, "---"},
        {320, "ABC"}, {195, "ABC"}, {1000, "ABC"}, {236, "--C"}, {215, "--C"}, {215.5, "---"}};
    for (const auto& [height, rows] : steps)
    {
        HandlePanelSize(panel, height);
        EXPECT_EQ(FrameRows(), rows) << height;
    }
    // Without the frame settings group shown, the rows stay as they are.
    SwitchPaletteMode(panel, W(0xAFE13), UIDList());
    // In the steps above 320 gave "ABC"; here "---" is what 215.5 left.
    HandlePanelSize(panel, 320);
    EXPECT_EQ(FrameRows(), "---");
}

// The selection has three items, but the group counts through its two members and gets no entry of
// its own: one for a, two for b and c, one for d, so four names.
TEST_F(KxUIModesTest, TheFrameListNamesEachItemOfTheSelectionWithGroupsOpened)
{
    NewDocumentInWindow();
    const UIDRef a = AddRectangle(PMRect(10, 10, 50, 50));
    const UIDRef b = AddRectangle(PMRect(60, 10, 100, 50));
    const UIDRef c = AddRectangle(PMRect(110, 10, 150, 50));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
    InterfacePtr<IGroupCmdData> data(command, UseDefaultIID());
    UIDList members(document.GetDataBase());
    members.Append(b.GetUID());
    members.Append(c.GetUID());
    data->Set(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    // The new group is in the command's item list only after the command has been processed, so
    // this has to follow the success check.
    const UIDRef group = command->GetItemList()->GetRef(0);
    const UIDRef d = AddRectangle(PMRect(160, 10, 200, 50));

    UIDList selection(document.GetDataBase());
    for (const UIDRef& item : {a, group, d})
        selection.Append(item.GetUID());
    SwitchPaletteMode(panel, W(0xAFE2E), selection);
    EXPECT_EQ(Entries(panel, kKxUIFrameChoiceWidgetID),
              (std::vector<std::string>{"Frame-1", "Frame-2", "Frame-3", "Frame-4"}));
    // An empty selection keeps the entries.
    SwitchPaletteMode(panel, W(0xAFE2E), UIDList());
    EXPECT_EQ(Entries(panel, kKxUIFrameChoiceWidgetID).size(), 4u);
}

} // namespace
