// The frame settings as a person uses them in the running palette: the FrameSetting icon
// clicked, values typed into one or two selected items, the fitting buttons on every selected
// image, and scale text and fit frame on the first selected text frame only.
#include "KxUIFixture.h"

#include "CmdUtils.h"
#include "IGeometry.h"
#include "IPlacedImages.h"
#include "ISelectionManager.h"
#include "ITextAttributes.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"

#include <cmath>

namespace kxui::test
{
namespace
{

const std::string kDel = "***DelPart***";

// Field n (from 1) of an item's data string.
std::string Field(const std::string& data, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n && start != std::string::npos; ++i)
        start = data.find(kDel, start) + kDel.size();
    return data.substr(start, data.find(kDel, start) - start);
}

class KxUIFrameSettingsClickTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
        NewDocumentInWindow();
    }
    static void Select(const UIDList& items)
    {
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(items);
    }
    static PMRect Bounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return PasteboardBounds(geometry.get());
    }
    static PMReal PointSize(const UIDRef& frame)
    {
        InterfacePtr<ITextModel> story = Story(frame);
        InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
            story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            chars->QueryAttributeAt(0, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
        return size != nullptr ? size->GetRealNumber() : PMReal(-1);
    }
    // rgb-40x30.png (40 by 30 points) placed in a frame of 100 by 50 at (left, top).
    UIDRef PlaceImage(PMReal left, PMReal top) const
    {
        const char* source = std::getenv("KX_SOURCE_DIR");
        const std::string path = std::string(source != nullptr ? source : ".") +
                                 "/host/tests/document/images/rgb-40x30.png";
        URI uri;
        EXPECT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(path.c_str())), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        InterfacePtr<IPlacementData>(place, UseDefaultIID())
            ->Set(SpreadLayer(), PMPoint(left, top), PMPoint(left + 100, top + 50));
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(document.GetDataBase(), uri);
        EXPECT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        return place->GetItemList()->GetRef(0);
    }
    // Scale text from 100 % up to 150 %, kerning and leading left alone.
    void TypeTextScaling() const
    {
        const std::pair<WidgetID, const char*> values[] = {
            {kKxUIFitMinSizeWidgetID, "100"},      {kKxUIFitMaxSizeWidgetID, "150"},
            {kKxUIFitTightWidgetID, "0"},          {kKxUIFitLooseWidgetID, "0"},
            {kKxUIFitLeadingTightWidgetID, "100"}, {kKxUIFitLeadingLooseWidgetID, "100"}};
        for (const auto& [widget, value] : values)
            ASSERT_TRUE(kx::ui::TypeText(panel, widget, value));
    }
};

TEST_F(KxUIFrameSettingsClickTest, ATypedValueIsStoredIntoTheOneSelectedItemOnly)
{
    const UIDRef item = AddRectangle(PMRect(10, 10, 110, 110));
    const UIDRef other = AddRectangle(PMRect(200, 10, 300, 110));
    const std::string data = "img" + kDel + "Key" + kDel + "" + kDel + "settings;" + kDel + "5" +
                             kDel + "2026-01-02 03:04:05" + kDel;
    for (const UIDRef& target : {item, other})
    {
        InterfacePtr<IKXSQLData> persist(target, UseDefaultIID());
        persist->Set(PMString(data));
    }
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeFrameSettingWidgetID));
    UIDList both(item);
    both.Append(other.GetUID());
    Select(both);
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIFitMinSizeWidgetID, "7.25"));
    EXPECT_EQ(RawData(item), data);
    EXPECT_EQ(RawData(other), data);

    Select(UIDList(item));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIFitMinSizeWidgetID, "7.25"));
    const std::string stored = RawData(item);
    // The object settings (field 3) hold the value first, as the whole number the update
    // engine reads, and the field shows it; the date stamp asks for the next merge; the other
    // fields stay.
    EXPECT_EQ(Field(stored, 3).substr(0, 2), "7;") << stored;
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIFitMinSizeWidgetID), PMString("7"));
    EXPECT_EQ(Field(stored, 6), kKXSQLSettingsChangedStamp);
    for (int n : {1, 2, 4, 5})
        EXPECT_EQ(Field(stored, n), Field(data, n)) << n;
    EXPECT_EQ(RawData(other), data);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIFrameSettingsClickTest, ScaleTextAndFitFrameActOnTheFirstSelectedTextFrameOnly)
{
    const UIDRef first = AddTextFrame(PMRect(36, 36, 536, 536), "Chair");
    const UIDRef second = AddTextFrame(PMRect(36, 600, 536, 760), "Table");
    const PMReal size = PointSize(first);
    ASSERT_GT(size, 0);
    UIDList both(first);
    both.Append(second.GetUID());
    Select(both);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeFrameSettingWidgetID));
    TypeTextScaling();

    ASSERT_TRUE(kx::ui::Click(panel, kKxUIScaleTextWidgetID));
    EXPECT_NEAR(double(PointSize(first)), double(size) * std::pow(1.1, 5), 1e-6);
    EXPECT_EQ(PointSize(second), size);

    // Fit frame needs its check box; then only the first frame takes its text's height.
    const PMRect secondBounds = Bounds(second);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIFitFrameWidgetID));
    EXPECT_EQ(Bounds(first).Height(), 500);
    ASSERT_TRUE(kx::ui::SetChecked(panel, kKxUIFitHeightWidgetID, true));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIFitFrameWidgetID));
    EXPECT_LT(Bounds(first).Height(), 100);
    EXPECT_EQ(Bounds(second), secondBounds);

    // A picture frame first: nothing is scaled.
    const UIDRef picture = AddRectangle(PMRect(300, 300, 400, 400));
    UIDList pictureFirst(picture);
    pictureFirst.Append(second.GetUID());
    Select(pictureFirst);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIScaleTextWidgetID));
    EXPECT_EQ(PointSize(second), size);
    // Where the buttons cannot act they say why.
    EXPECT_EQ(Alerts(),
              (std::vector<std::string>{
                  "The frame is fitted to its text when its frame setting \"Fit height\" is "
                  "checked.",
                  "The first selected page item is not a text frame: select the text frame to "
                  "scale its text."}));
}

TEST_F(KxUIFrameSettingsClickTest, FittingButtonsFitEverySelectedImage)
{
    const UIDRef a = PlaceImage(100, 100);
    const UIDRef b = PlaceImage(100, 300);
    const UIDRef untouched = PlaceImage(300, 300);
    ASSERT_EQ(Bounds(GetImageUIDRef(a)), PMRect(100, 100, 140, 130));
    UIDList both(a);
    both.Append(b.GetUID());
    Select(both);
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeFrameSettingWidgetID));

    // The first button fits the image inside its frame, the second fills the frame.
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIFitFirstWidgetID));
    for (const UIDRef& frame : {a, b})
    {
        const PMRect image = Bounds(GetImageUIDRef(frame));
        EXPECT_NEAR(double(image.Height()), 50, 1e-6);
        EXPECT_NEAR(double(image.Width()), 50 * 40.0 / 30, 1e-6);
    }
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIFitSecondWidgetID));
    for (const UIDRef& frame : {a, b})
    {
        const PMRect image = Bounds(GetImageUIDRef(frame));
        EXPECT_NEAR(double(image.Width()), 100, 1e-6);
        EXPECT_NEAR(double(image.Height()), 75, 1e-6);
    }
    EXPECT_EQ(Bounds(GetImageUIDRef(untouched)), PMRect(300, 300, 340, 330));
}

} // namespace
} // namespace kxui::test
