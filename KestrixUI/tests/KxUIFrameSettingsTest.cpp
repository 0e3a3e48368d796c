// The frame settings at work: the selection observer loads the first selected item's settings
// (never writing it), a widget change stores into exactly one selected item, the fit icon
// alternates, the fitting buttons store their mode, and the alignment grid and icon pair.
#include "KxUIFrameSettings.h"
#include "HostIDs.h"
#include "IControlView.h"
#include "ISelectionManager.h"
#include "KxUIFixture.h"
#include "KxUIImageWidgets.h"
#include "KxUIMaintainDropList.h"
#include "KxUIObjectSettings.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"

namespace kxui::test
{
namespace
{

const std::string kDel = "***DelPart***";

// Builds a whole data string of six fields, each closed by the delimiter, with the object settings
// as field 3 and the date stamp as field 6.
std::string DataString(const std::string& field3, const std::string& stamp = "2026-01-02 03:04:05")
{
    return "img" + kDel + "Key" + kDel + field3 + kDel + "settings;" + kDel + "5" + kDel + stamp +
           kDel;
}

// Value n (from 1) of the object settings stored in an item's data string.
std::string SettingsValue(const std::string& data, int n)
{
    // The object settings start after the second delimiter, and each pass of the loop skips one
    // semicolon. For settings "12;99;-10;" and n = 3 two are skipped and "-10" is returned. n has
    // to lie within the values stored.
    const size_t first = data.find(kDel);
    const size_t second = data.find(kDel, first + kDel.size());
    if (second == std::string::npos)
        return "<no settings>";
    size_t start = second + kDel.size();
    for (int i = 1; i < n; ++i)
        start = data.find(';', start) + 1;
    return data.substr(start, data.find(';', start) - start);
}

// Gives each test two rectangles with different stored settings, so that the first value shown, 12
// for item and 33 for other, tells whose settings the widgets hold.
class KxUIFrameSettingsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;
    UIDRef item, other;

    void SetUp() override
    {
        // The base goes first: it writes the preference file and sets the palette state before the
        // palette is shown. If the ASSERT below fails, the test body does not run, so tests can
        // use panel without checking it.
        KxUITest::SetUp();
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
        NewDocumentInWindow();
        item = AddRectangle(PMRect(10, 10, 110, 110));
        other = AddRectangle(PMRect(200, 10, 300, 110));
        // The lists get the entries that the stored settings name, such as a.jsx and Frame-3, so
        // that loading an item and storing it again can give back the same text.
        FillTextInDropList(PMString("None\r-\ra.jsx\r"), 0xAFEEC, PMString(), panel);
        FillTextInDropList(PMString("Frame-1\rFrame-2\rFrame-3"), 0xAFEC9, PMString(), panel);
        // There are 28 values, and the tests read them by position: 12 is the fitting mode, 24 and
        // 25 the alignment, 27 the fit icon's state and 28 whether the first button of the fitting
        // pair is on. An added value in between would shift them.
        Store(item, DataString("12;99;-10;5;80;120;kTrue;kTrue;kFalse;kTrue;Frame-3;First;"
                               ";a.jsx;x;y;z;img;kTrue;3;kTrue;kTrue;2;Right;Bottom;kTrue;kTrue;"
                               "kTrue;"));
        Store(other, DataString("33;44;0;0;55;66;kFalse;kFalse;kFalse;kFalse;Frame-1;Second;;"
                                "None;;;;img;kFalse;0;kFalse;kFalse;0;Left;Top;kFalse;kFalse;"
                                "kFalse;"));
    }
    // Writes straight into the item's data without going through the widgets; a test that needs
    // the widgets in step loads them afterwards.
    static void Store(const UIDRef& target, const std::string& data)
    {
        InterfacePtr<IKXSQLData> persist(target, UseDefaultIID());
        persist->Set(PMString(data));
    }
    static ISelectionManager* Selection() { return Utils<ISelectionUtils>()->GetActiveSelection(); }
    bool Modified() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return doc->IsModified();
    }
    PMString Shown(WidgetID widget) const { return kx::ui::GetText(panel, widget); }
};

TEST_F(KxUIFrameSettingsTest, SelectingLoadsTheFirstItemAndWritesNothing)
{
    // Saving clears the modified flag left by the changes in SetUp, so that Modified turning true
    // further down would mean that selecting an item wrote to it.
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(
                  document, IDFile(PMString(folder.Path("doc.pgdoc").string()))),
              kSuccess);
    const std::string saved = RawData(item);

    Selection()->SelectPageItems(UIDList(item));
    EXPECT_EQ(Shown(kKxUIFitMinSizeWidgetID), PMString("12"));
    EXPECT_EQ(GetWidgetIcon(panel, kKxUIFitContentWidgetID), kKxUIIconFitOn);
    EXPECT_EQ(GetWidgetIcon(panel, WidgetID(0xAFEE5)), kKxUIIconAlignOn); // Right, Bottom
    EXPECT_EQ(RawData(item), saved);
    EXPECT_FALSE(Modified());

    UIDList both(item);
    both.Append(other.GetUID());
    // Selecting other in between moves the field to 33. Without this step the 12 expected for both
    // items could simply be left over from the first selection.
    Selection()->SelectPageItems(UIDList(other));
    EXPECT_EQ(Shown(kKxUIFitMinSizeWidgetID), PMString("33"));
    Selection()->SelectPageItems(both);
    EXPECT_EQ(Shown(kKxUIFitMinSizeWidgetID), PMString("12"));
    EXPECT_FALSE(Modified());

    // A text range inside a frame leaves the widgets as they are.
    const UIDRef frame = AddTextFrame(PMRect(10, 300, 200, 400), "some text");
    Selection()->SelectTextRange(::GetUIDRef(Story(frame)), 1, 4);
    EXPECT_EQ(Shown(kKxUIFitMinSizeWidgetID), PMString("12"));
}

TEST_F(KxUIFrameSettingsTest, AChangeStoresIntoOneSelectedItemOnly)
{
    // A store takes its values from the widgets, so they have to hold this item's settings before
    // one of them is changed. Otherwise the full string compared below would not come back.
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    SetWidgetValue(panel, kKxUIFitMinSizeWidgetID, 7.25, false);
    const std::string otherBefore = RawData(other);

    UIDList both(item);
    both.Append(other.GetUID());
    // The result tells whether the widget belongs to the frame settings, not whether something was
    // stored: it is true here although two items are given and neither changes. The columns widget
    // at the end of this test gives false.
    EXPECT_TRUE(
        HandleFrameSettingWidget(panel, both, kKxUIFitMinSizeWidgetID, kTextChangeStateMessage));
    EXPECT_EQ(SettingsValue(RawData(item), 1), "12");
    EXPECT_EQ(RawData(other), otherBefore);

    EXPECT_TRUE(HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitMinSizeWidgetID,
                                         kTextChangeStateMessage));
    // Comparing the whole string shows that just two things changed: the typed 7.25 went in as 7,
    // and the date stamp became the settings-changed stamp.
    EXPECT_EQ(RawData(item),
              DataString("7;99;-10;5;80;120;kTrue;kTrue;kFalse;kTrue;Frame-3;First;;"
                         "a.jsx;x;y;z;img;kTrue;3;kTrue;kTrue;2;Right;Bottom;kTrue;kTrue;kTrue;",
                         kKXSQLSettingsChangedStamp));

    // An alignment button marks itself and the choice is stored.
    HandleFrameSettingWidget(panel, UIDList(item), WidgetID(0xAFEDE), kTrueStateMessage);
    // The item held Right and Bottom before, so both values show that this one button sets the
    // horizontal and the vertical choice together.
    EXPECT_EQ(SettingsValue(RawData(item), 24), "Left");
    EXPECT_EQ(SettingsValue(RawData(item), 25), "Center");
    EXPECT_FALSE(
        HandleFrameSettingWidget(panel, UIDList(item), kKxUIColumnsWidgetID, kTrueStateMessage));
}

TEST_F(KxUIFrameSettingsTest, TheFitIconAlternatesOnEachPressAndIsStored)
{
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    ASSERT_EQ(GetWidgetIcon(panel, kKxUIFitContentWidgetID), kKxUIIconFitOn);
    std::vector<std::string> seen;
    // The load above leaves the icon on with value 27 at kTrue. The three presses then give off,
    // on, off, and the icon and the stored value must agree after each one.
    for (int press = 0; press < 3; ++press)
    {
        HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitContentWidgetID, kTrueStateMessage);
        seen.push_back(std::to_string(GetWidgetIcon(panel, kKxUIFitContentWidgetID)) + " " +
                       SettingsValue(RawData(item), 27));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"253 kFalse", "254 kTrue", "253 kFalse"}));
    // Any other message stores but does not alternate.
    HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitContentWidgetID, kFalseStateMessage);
    EXPECT_EQ(GetWidgetIcon(panel, kKxUIFitContentWidgetID), kKxUIIconFitOff);
}

TEST_F(KxUIFrameSettingsTest, FittingButtonsStoreTheirModeAndShowTheChosenPair)
{
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitSecondWidgetID, kTrueStateMessage);
    EXPECT_EQ(SettingsValue(RawData(item), 12), "Second");
    // Value 28 follows the first button of the pair: kFalse once the second is chosen, and kTrue
    // again when the first is pressed below.
    EXPECT_EQ(SettingsValue(RawData(item), 28), "kFalse");
    EXPECT_EQ(GetWidgetIcon(panel, kKxUIFitFirstWidgetID), kKxUIIconFirstOff);
    EXPECT_EQ(GetWidgetIcon(panel, kKxUIFitSecondWidgetID), kKxUIIconSecondOn);

    // Not pressed: nothing.
    HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitFirstWidgetID, kFalseStateMessage);
    EXPECT_EQ(SettingsValue(RawData(item), 12), "Second");
    HandleFrameSettingWidget(panel, UIDList(item), kKxUIFitFirstWidgetID, kTrueStateMessage);
    EXPECT_EQ(SettingsValue(RawData(item), 12), "First");
    EXPECT_EQ(SettingsValue(RawData(item), 28), "kTrue");

    // Two items: fitted, but no mode is stored into either.
    const std::string otherBefore = RawData(other);
    UIDList both(item);
    both.Append(other.GetUID());
    // The mode passed differs from the "First" that item holds, so a store would show in value 12.
    // The other item already holds "Second", where value 12 would reveal nothing, so its whole
    // string is compared.
    scaleImages(both, "Second", "Center", "Center");
    EXPECT_EQ(SettingsValue(RawData(item), 12), "First");
    EXPECT_EQ(RawData(other), otherBefore);
}

TEST_F(KxUIFrameSettingsTest, TextFittingValuesAreWholeNumbersWhereverTheyAreRead)
{
    // A stored 12.5 (from an older palette) is shown as 12 and stored back as 12.
    Store(item, DataString("12.5;99.75;-10;5;80;120;"));
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIFitMinSizeWidgetID), PMString("12"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIFitMaxSizeWidgetID), PMString("99"));
    ChangeInfoToPersist(UIDList(item), "FromUI", "");
    EXPECT_EQ(SettingsValue(RawData(item), 1), "12");
    EXPECT_EQ(SettingsValue(RawData(item), 2), "99");

    // A typed 12.5 is stored as 12 and the field then shows what is stored; the scale-text
    // button reads the same 12.
    SetWidgetValue(panel, kKxUIFitMinSizeWidgetID, 12.5, false);
    // The negative value shows which way the fraction goes: it is cut off towards zero, so -7.75
    // becomes -7, where rounding down would give -8.
    SetWidgetValue(panel, kKxUIFitTightWidgetID, -7.75, false);
    ChangeInfoToPersist(UIDList(item), "FromUI", "");
    EXPECT_EQ(SettingsValue(RawData(item), 1), "12");
    EXPECT_EQ(SettingsValue(RawData(item), 3), "-7");
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIFitMinSizeWidgetID), PMString("12"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIFitTightWidgetID), PMString("-7"));
    // This value is set in the widget but not stored, so the item still holds 12. The 33 read
    // below can therefore come only from the widget, with its fraction cut off.
    SetWidgetValue(panel, kKxUIFitMinSizeWidgetID, 33.9, false);
    // The starting values differ from the expected 33 and -7, so an argument that the call leaves
    // untouched makes the test fail.
    PMReal v[6] = {10, 500, 80, 120, 80, 120};
    bool b7 = false, b8 = false, b9 = false, b10 = false, b15 = false, b17 = false, b18 = false,
         b22 = false, b23 = false, b24 = false;
    PMString t11, t12, t13, t14, t20, t21;
    int32 n16 = 0, n19 = 0;
    GetTextScaleWidgetData(v[0], v[1], v[2], v[3], v[4], v[5], b7, b8, b9, b10, t11, t12, t13, t14,
                           b15, n16, b17, b18, n19, t20, t21, b22, b23, b24);
    EXPECT_EQ(v[0], PMReal(33));
    EXPECT_EQ(v[2], PMReal(-7));
}

TEST_F(KxUIFrameSettingsTest, ShowingTheFrameSettingsLoadsTheSelectedItem)
{
    Selection()->SelectPageItems(UIDList(other));
    // Puts item's 12 into the widgets while other stays selected. The 33 expected after showing
    // the group then proves a fresh load from the selection, not a value left from selecting.
    ChangeInfoToPersist(UIDList(item), "ToUI", "");
    ShowTextScaleInfoUI(panel, true);
    EXPECT_TRUE(FindPaletteWidget(panel, kKxUIFrameSettingsGroupWidgetID)->IsVisible());
    EXPECT_TRUE(FindPaletteWidget(panel, kKxUIScaleTextWidgetID)->IsVisible());
    EXPECT_EQ(Shown(kKxUIFitMinSizeWidgetID), PMString("33"));
    ShowTextScaleInfoUI(panel, false);
    EXPECT_FALSE(FindPaletteWidget(panel, kKxUIFrameSettingsGroupWidgetID)->IsVisible());
    EXPECT_FALSE(FindPaletteWidget(panel, kKxUIFitFrameWidgetID)->IsVisible());
}

} // namespace
} // namespace kxui::test
