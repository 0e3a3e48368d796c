// Choosing in the palette's design drop-downs, with the real build engine and input-output
// plug-ins: the template opens, a calculation style fills the widgets and draws its grid, item
// and page designs are previewed, "New Page Design" draws its grid of boxes.
#include "KxUIFixture.h"

#include "IKXSQLRemote.h"
#include "IKestrixLblData.h"
#include "KxUICalcStyle.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"

namespace kxui::test
{
namespace
{

class KxUIDropDownsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    bool Choose(WidgetID list, const char* entry) const
    {
        return kx::ui::ChooseEntry(panel, list, PMString(entry));
    }
    // The build labels of the front document's first page, in item order.
    std::vector<std::string> PreviewLabels() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
        std::vector<std::string> labels;
        for (int32 i = 0; i < items.Length(); ++i)
        {
            InterfacePtr<IKestrixLblData> label(items.GetRef(i), UseDefaultIID());
            if (label != nullptr && label->GetString().Contains("Preview"))
                labels.push_back(label->GetString().GetUTF8String());
        }
        return labels;
    }
    int32 Guides() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList all(document.GetDataBase()), items(document.GetDataBase());
        spread->GetItemsOnPage(0, &all, kFalse, kTrue, kTrue);
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
        return all.Length() - items.Length();
    }
};

TEST_F(KxUIDropDownsTest, TheTemplateOpensUnlessNoneOrThePromptIsChosen)
{
    UIDRef saved;
    const PMRect size(0, 0, 300, 300);
    ASSERT_EQ(Utils<IDocumentCommands>()->New(saved, 1, &size), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(saved, IDFile(fs::path(templates + "T.indd"))),
              kSuccess);
    Utils<IDocumentCommands>()->Close(saved);
    panel = ShowPalette();
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "None"));
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "Select an InDesign Template"));
    EXPECT_EQ(Utils<ILayoutUIUtils>()->GetFrontDocument(), nullptr);
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "T.indd"));
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocumentName(), PMString("T.indd"));
    Utils<IDocumentCommands>()->Close(::GetUIDRef(front));
}

TEST_F(KxUIDropDownsTest, ASavedCalculationStyleFillsTheWidgetsAndDrawsItsGrid)
{
    WriteBytes(designs + "Spring.dac",
               FormatCalcStyle("", "", "", 2, 3, 5, 7, true, true, false, 4, 9, "Breaking", "[A]",
                               "[B]", "[C]", "[D]")
                   .GetUTF8String());
    NewDocumentInWindow();
    panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeCalcWidgetID));
    ASSERT_TRUE(Choose(kKxUICalcTypeWidgetID, "Spring.dac"));
    const std::pair<WidgetID, const char*> shown[] = {
        {kKxUIRowsWidgetID, "2"},          {kKxUIColumnsWidgetID, "3"},
        {kKxUIHorizontalGapWidgetID, "5"}, {kKxUIVerticalGapWidgetID, "7"},
        {kKxUICalcTemplate1WidgetID, "[A]"}, {kKxUICalcTemplate4WidgetID, "[D]"}};
    for (const auto& [widget, text] : shown)
        EXPECT_EQ(kx::ui::GetText(panel, widget), PMString(text)) << std::hex << widget.Get();
    const int32 guides = Guides();
    EXPECT_GT(guides, 2 + 3);

    // A built-in type only becomes the calculation type: widgets and guides stay.
    SetWidgetText(panel, kKxUIRowsWidgetID, "9", false);
    ASSERT_TRUE(Choose(kKxUICalcTypeWidgetID, "Measure Placement"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIRowsWidgetID), PMString("9"));
    EXPECT_EQ(Guides(), guides);
}

TEST_F(KxUIDropDownsTest, ItemAndPageDesignsArePreviewedByTheBuildEngine)
{
    NewDocumentInWindow();
    // An item design of two boxes, exported from another document.
    UIDRef source;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(source), kSuccess);
    {
        InterfacePtr<ISpreadList> spreads(source, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<ILayerList> layers(source, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        UIDList boxes(Utils<IPathUtils>()->CreateRectangleSpline(::GetUIDRef(spreadLayer),
                                                                 PMRect(40, 40, 80, 80)));
        boxes.Append(Utils<IPathUtils>()
                         ->CreateRectangleSpline(::GetUIDRef(spreadLayer), PMRect(90, 40, 130, 80))
                         .GetUID());
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        ASSERT_NE(remote, nullptr);
        remote->RemoteExportToFile(boxes, PMString(designs + "Box.inds"), true);
    }
    Utils<IDocumentCommands>()->Close(source);
    const std::string line = "\t\t\t\t\t\t\t\t\t\t\t\t\r";
    WriteBytes(designs + "P.dkp", "Box\t0\t0\t100\t100\t2" + line + "Box\t0\t120\t100\t100\t" + line);
    panel = ShowPalette();

    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Box.inds"));
    EXPECT_EQ(PreviewLabels(), (std::vector<std::string>{"1-Preview", "2-Preview"}));
    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Skip Item")); // only removes the preview
    EXPECT_TRUE(PreviewLabels().empty());

    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "P.dkp"));
    EXPECT_EQ(PreviewLabels().size(), 2u);
    SetBasicWidgetData(2, 3, 0, 0, {}, {}, {});
    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "New Page Design"));
    EXPECT_EQ(PreviewLabels().size(), 6u);
    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "Select a Page Design"));
    EXPECT_TRUE(PreviewLabels().empty());
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
}

} // namespace
} // namespace kxui::test
