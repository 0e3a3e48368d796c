// The palette's resources and widget utilities: every widget the code names, with the kind of
// data it offers; the grid and calculation widgets; the plug-in's dialogs.
#include "KxUIFixture.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "ui/Responders.h"

using namespace kxui::test;

namespace
{

using KxUIPaletteTest = KxUITest;

// Tells the first test which interface to ask a widget for: text data, tri-state data or
// string-list data. An id listed under the wrong kind fails there even though the widget exists.
enum class Kind
{
    Text,
    State,
    List
};

// The widgets that the palette's observer watches, by the data they are watched on.
std::vector<std::pair<uint32, Kind>> ObservedWidgets()
{
    std::vector<std::pair<uint32, Kind>> widgets;
    for (uint32 id : {0xAFE02u, 0xAFE18u, 0xAFE23u, 0xAFEA4u, 0xAFE3Au, 0xAFEC9u, 0xAFEECu})
        widgets.emplace_back(id, Kind::List);
    for (uint32 id :
         {0xAFE05u, 0xAFE06u, 0xAFE09u, 0xAFE0Au, 0xAFE41u, 0xAFE42u, 0xAFE43u, 0xAFE44u, 0xAFE45u,
          0xAFE46u, 0xAFE1Eu, 0xAFECBu, 0xAFECEu, 0xAFEDBu, 0xAFEA1u, 0xAFED4u})
        widgets.emplace_back(id, Kind::Text);
    for (uint32 id :
         {0xAFE0Du, 0xAFE0Eu, 0xAFE0Fu, 0xAFE10u, 0xAFE54u, 0xAFE5Du, 0xAFE5Eu, 0xAFEC8u, 0xAFECDu,
          0xAFED5u, 0xAFED8u, 0xAFEE7u, 0xAFEEBu, 0xAFE24u, 0xAFE25u, 0xAFE53u, 0xAFE55u, 0xAFE5Cu,
          0xAFE13u, 0xAFE14u, 0xAFE15u, 0xAFE16u, 0xAFEC6u, 0xAFE2Eu, 0xAFEE9u, 0xAFEEEu, 0xAFE36u,
          0xAFE37u, 0xAFE38u, 0xAFE39u, 0xAFE2Fu, 0xAFE40u, 0xAFE3Bu, 0xAFE3Cu, 0xAFE3Du, 0xAFE3Eu,
          0xAFE31u, 0xAFEF4u, 0xAFEF5u, 0xAFEEFu, 0xAFEF0u, 0xAFEA7u, 0xAFEF3u, 0xAFEF6u, 0xAFECCu})
        widgets.emplace_back(id, Kind::State);
    // The range includes both ends, so 0xAFEDD to 0xAFEE5 gives nine ids. With the 7 lists, 16
    // texts and 45 states above, that makes 77 entries.
    for (uint32 id = 0xAFEDD; id <= 0xAFEE5; ++id)
        widgets.emplace_back(id, Kind::State);
    return widgets;
}

TEST_F(KxUIPaletteTest, EveryObservedWidgetIsInThePaletteWithItsKindOfData)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_NE(panel, nullptr);
    const auto widgets = ObservedWidgets();
    // Must change together with the tables above: an id dropped from them by mistake would
    // otherwise just go untested. It does not stop the test, so the widgets are still checked when
    // the count is off.
    EXPECT_EQ(widgets.size(), 77u);
    for (const auto& [id, kind] : widgets)
    {
        IControlView* view = panel->FindWidget(WidgetID(id), 9999);
        // Stops the test, because the queries below need a view. The id is printed in hex so that
        // it can be searched for in the tables.
        ASSERT_NE(view, nullptr) << std::hex << id;
        bool offered = false;
        switch (kind)
        {
        case Kind::Text:
            offered = InterfacePtr<ITextControlData>(view, UseDefaultIID()) != nullptr;
            break;
        case Kind::State:
            offered = InterfacePtr<ITriStateControlData>(view, UseDefaultIID()) != nullptr;
            break;
        case Kind::List:
            offered = InterfacePtr<IStringListControlData>(view, UseDefaultIID()) != nullptr;
            break;
        }
        // A widget of the wrong kind is noted and the loop goes on, so one run reports each
        // mismatch.
        EXPECT_TRUE(offered) << std::hex << id;
    }
    // The groups, rows and other widgets the mode switch and the layout name.
    for (uint32 id :
         {0xAFE01u, 0xAFE04u, 0xAFE07u, 0xAFE08u, 0xAFE0Bu, 0xAFE0Cu, 0xAFE32u, 0xAFE9Fu,
          0xAFEA0u, 0xAFEA2u, 0xAFEADu, 0xAFEAEu, 0xAFEAFu, 0xAFEB0u, 0xAFEB2u, 0xAFEB3u,
          0xAFEB4u, 0xAFEB9u, 0xAFEBAu, 0xAFEC0u, 0xAFEC2u, 0xAFEC3u, 0xAFEC4u, 0xAFEC5u,
          0xAFECAu, 0xAFED0u, 0xAFED1u, 0xAFEDCu, 0xAFEE8u, 0xAFEEAu})
        EXPECT_NE(panel->FindWidget(WidgetID(id), 9999), nullptr) << std::hex << id;
    // Icons of the mode icons and the image controls, as the palette starts (Basic pressed).
    const std::pair<uint32, int32> icons[] = {{0xAFE13, 170}, {0xAFE14, 117}, {0xAFE15, 115},
                                              {0xAFE16, 144}, {0xAFE2E, 114}, {0xAFEE9, 257},
                                              {0xAFEEE, 265}, {0xAFEEB, 253}, {0xAFE24, 111},
                                              {0xAFE25, 255}, {0xAFEDD, 251}, {0xAFEE5, 251}};
    for (const auto& [id, icon] : icons)
        EXPECT_EQ(GetWidgetIcon(panel, WidgetID(id)), icon) << std::hex << id;
}

TEST_F(KxUIPaletteTest, GridAndCalculationWidgetsAreWrittenAndReadBack)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    // The rows, columns and horizontal gap are read back below. The gap of 12.5 shows that a
    // fraction survives the way into the text field.
    SetBasicWidgetData(4, 3, 12.5, 0.25, "ignored", "ignored", "ignored");
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIRowsWidgetID), PMString("4"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIColumnsWidgetID), PMString("3"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIHorizontalGapWidgetID), PMString("12.5"));

    int32 number1 = 7;
    SetAutoCalcWidgetData(true, true, false, number1, 12, "[A]", "[B]", "[C]", "[D]", "ignored");
    EXPECT_EQ(kx::ui::GetText(panel, kKxUICalcNumber2WidgetID), PMString("12"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUICalcNumber1WidgetID), PMString("7"));
    // The second and third flags start as the opposite of what is expected, and the numbers start
    // at 0 against 7 and 12, so a getter that left them untouched would fail.
    bool flag1 = false, flag2 = false, flag3 = true;
    int32 read1 = 0, read2 = 0;
    // The type starts with a marker text, so the last comparison can tell "left alone" from "set
    // to empty".
    PMString t1, t2, t3, t4, type("kept");
    // The entry is looked up by its name, so the test does not depend on its place in the list. It
    // must be chosen before the read, which is expected to leave the type alone because of it.
    SelectDropDownIndex(panel, kKxUICalcTypeWidgetID,
                        DropDownIndexOf(panel, kKxUICalcTypeWidgetID, "Measure Placement"), false);
    GetAutoCalcWidgetData(flag1, flag2, flag3, read1, read2, t1, t2, t3, t4, type);
    // This is no plain round trip: the first flag was written as true and is expected back as
    // false, while the other two flags and both numbers come back as written.
    EXPECT_EQ(std::make_tuple(flag1, flag2, flag3, read1, read2),
              std::make_tuple(false, true, false, 7, 12));
    // Joining the four templates checks their order and that nothing was added: two swapped texts
    // would give, for example, "[B][A][C][D]".
    EXPECT_EQ(t1.GetUTF8String() + t2.GetUTF8String() + t3.GetUTF8String() + t4.GetUTF8String(),
              "[A][B][C][D]");
    EXPECT_EQ(type, PMString("kept")); // a placement type is no calculation type

    // Text utilities: a widget without text data, or none, reads empty and is not written.
    SetTextToWidget(panel, kKxUICalcTemplate1WidgetID, "x");
    EXPECT_EQ(GetTextOfWidget(panel, kKxUICalcTemplate1WidgetID), PMString("x"));
    EXPECT_EQ(GetTextOfWidget(panel, kKxUIModeBasicWidgetID), PMString(""));
    // 0xAFEFF stands in none of the id tables of the first test, so this covers a lookup that
    // finds no widget.
    EXPECT_EQ(GetTextOfWidget(panel, WidgetID(0xAFEFF)), PMString(""));
    // With no panel the write has to return quietly, and the read after it gives the empty text.
    SetTextToWidget(nullptr, kKxUICalcTemplate1WidgetID, "y");
    EXPECT_EQ(GetTextOfWidget(nullptr, kKxUICalcTemplate1WidgetID), PMString(""));
}

TEST_F(KxUIPaletteTest, ThePagesAndGridDialogsOpenModal)
{
    std::vector<std::string> seen;
    // Runs while a dialog is open and notes which one it is, with the starting value of one of its
    // fields.
    kx::ScopedDialogResponder answer(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            seen.push_back(
                panel != nullptr
                    ? panel->GetWidgetID() == kKxUIPagesDialogWidgetID
                          ? "pages " +
                                kx::ui::GetText(panel, kKxUIPagesCountWidgetID).GetUTF8String()
                          : "grid " +
                                kx::ui::GetText(panel, kKxUIGridItemWidthWidgetID).GetUTF8String()
                    : "?");
            // Ends the modal dialog, so that DoDialog can return and the next call can run.
            kx::ui::PressCancel(dialog);
        });
    DoDialog(kKxUIPagesDialogRsrcID);
    DoDialog(kKxUIGridDialogRsrcID);
    DoDialog(999); // no such view: nothing opens
    // Two entries for three calls prove that the last call opened nothing. The order shows that
    // each resource id opens its own dialog, with a page count of 1 and an item width of 0 at the
    // start.
    EXPECT_EQ(seen, (std::vector<std::string>{"pages 1", "grid 0"}));
}

} // namespace
