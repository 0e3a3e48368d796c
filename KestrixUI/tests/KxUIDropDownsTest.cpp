// Choosing in the palette's design drop-downs, with the real build engine and input-output
// plug-ins: the template opens, a calculation style fills the widgets and draws its grid, item
// and page designs are previewed, "New Page Design" draws its grid of boxes.
#include "KxUIDesignFile.h"
#include "KxUIFixture.h"

#include "IKXSQLRemote.h"
#include "IKestrixLblData.h"
#include "ISelectionManager.h"
#include "KxUICalcStyle.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"

namespace kxui::test
{
namespace
{

// The tests choose entries in the palette's drop-downs and read the effect from the widgets, the
// guides and the page items of the document. Each test writes its design files first, then opens
// the palette into panel, and only then calls Choose, which works on panel. PreviewItems
// recognises what the build engine placed by its label, and PreviewLabels and the tests' counts
// are built on it. Guides counts the grid separately, so drawing a grid and previewing a design
// can be told apart.
class KxUIDropDownsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    // Returns false when the entry cannot be chosen, as for a separator. A true result says only
    // that the choice was made, not that it had an effect: "None" also returns true.
    bool Choose(WidgetID list, const char* entry) const
    {
        return kx::ui::ChooseEntry(panel, list, PMString(entry));
    }
    // The preview labels of the front document's first page, in item order.
    std::vector<std::string> PreviewLabels() const
    {
        const UIDList previews = PreviewItems();
        std::vector<std::string> labels;
        for (int32 i = 0; i < previews.Length(); ++i)
        {
            // No null check is needed here, because PreviewItems keeps only items that have this
            // interface.
            InterfacePtr<IKestrixLblData> label(previews.GetRef(i), UseDefaultIID());
            labels.push_back(label->GetString().GetUTF8String());
        }
        return labels;
    }
    // "Box.inds": two boxes.
    void WriteItemDesign() const
    {
        // The full qualification is needed: inside the class the plain name finds this method,
        // which hides the namespace function.
        kxui::test::WriteItemDesign(
            designs + "Box.inds",
            [](const UIDRef& layer)
            {
                UIDList boxes(
                    Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(40, 40, 80, 80)));
                // The list took its database from the first box's reference, so the second box is
                // added by its UID alone.
                boxes.Append(Utils<IPathUtils>()
                                 ->CreateRectangleSpline(layer, PMRect(90, 40, 130, 80))
                                 .GetUID());
                return boxes;
            },
            true);
    }
    // A page design of two boxes side by side.
    void WritePageDesign() const
    {
        // Completes a row with empty columns and a return. The rows differ in their third column,
        // 0 and 120; with sides of 100 that leaves the two boxes 20 apart.
        const std::string line = "\t\t\t\t\t\t\t\t\t\t\t\t\r";
        WriteBytes(designs + "P.dkp",
                   "Box\t0\t0\t100\t100\t2" + line + "Box\t0\t120\t100\t100\t" + line);
    }
    // The page items of the front document's first page whose build label marks a preview.
    UIDList PreviewItems() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase()), previews(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
        for (int32 i = 0; i < items.Length(); ++i)
        {
            InterfacePtr<IKestrixLblData> label(items.GetRef(i), UseDefaultIID());
            // Items without a label interface are passed over, as are labelled items that are no
            // preview, so a test's own page items do not disturb the counts.
            if (label != nullptr && label->GetString().Contains("Preview"))
                previews.Append(items[i]);
        }
        return previews;
    }
    // Guides are counted as a difference: the first list takes them in through its last flag, the
    // second leaves them out, and the page items common to both cancel out.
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
    // The template must be closed before the choices, so that a front document found later can
    // only come from choosing "T.indd".
    Utils<IDocumentCommands>()->Close(saved);
    panel = ShowPalette();
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "None"));
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "Select an InDesign Template"));
    EXPECT_EQ(Utils<ILayoutUIUtils>()->GetFrontDocument(), nullptr);
    ASSERT_TRUE(Choose(kKxUITemplateWidgetID, "T.indd"));
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocumentName(), PMString("T.indd"));
    // This document was opened by the palette and is not held in the fixture's document member, so
    // the test closes it itself.
    Utils<IDocumentCommands>()->Close(::GetUIDRef(front));
}

TEST_F(KxUIDropDownsTest, ASavedCalculationStyleFillsTheWidgetsAndDrawsItsGrid)
{
    WriteBytes(designs + "Spring.dac", FormatCalcStyle("", "", "", 2, 3, 5, 7, true, true, false, 4,
                                                       9, "Breaking", "[A]", "[B]", "[C]", "[D]")
                                           .GetUTF8String());
    NewDocumentInWindow();
    panel = ShowPalette();
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeCalcWidgetID));
    ASSERT_TRUE(Choose(kKxUICalcTypeWidgetID, "Spring.dac"));
    const std::pair<WidgetID, const char*> shown[] = {{kKxUIRowsWidgetID, "2"},
                                                      {kKxUIColumnsWidgetID, "3"},
                                                      {kKxUIHorizontalGapWidgetID, "5"},
                                                      {kKxUIVerticalGapWidgetID, "7"},
                                                      {kKxUICalcTemplate1WidgetID, "[A]"},
                                                      {kKxUICalcTemplate4WidgetID, "[D]"}};
    for (const auto& [widget, text] : shown)
        EXPECT_EQ(kx::ui::GetText(panel, widget), PMString(text)) << std::hex << widget.Get();
    const int32 guides = Guides();
    // Two rows and three columns with one guide each would give 5. The gaps of 5 and 7 separate
    // neighbouring bands, so more guides are expected.
    EXPECT_GT(guides, 2 + 3);

    // A built-in type only becomes the calculation type: widgets and guides stay.
    SetWidgetText(panel, kKxUIRowsWidgetID, "9", false);
    // Rows was just set to 9 while the style had 2, so a built-in type that wrote to the widgets
    // or redrew the grid would show up.
    ASSERT_TRUE(Choose(kKxUICalcTypeWidgetID, "Measure Placement"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIRowsWidgetID), PMString("9"));
    EXPECT_EQ(Guides(), guides);
}

TEST_F(KxUIDropDownsTest, ItemAndPageDesignsArePreviewedByTheBuildEngine)
{
    NewDocumentInWindow();
    WriteItemDesign();
    WritePageDesign();
    panel = ShowPalette();

    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Box.inds"));
    EXPECT_EQ(PreviewLabels(), (std::vector<std::string>{"1-Preview", "2-Preview"}));
    // A separator of the list is no choice: the design and its preview stay.
    EXPECT_FALSE(Choose(kKxUIItemDesignWidgetID, "-"));
    EXPECT_EQ(kx::ui::GetText(panel, kKxUIItemDesignWidgetID), PMString("Box.inds"));
    EXPECT_EQ(PreviewLabels(), (std::vector<std::string>{"1-Preview", "2-Preview"}));
    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Skip Item")); // only removes the preview
    EXPECT_TRUE(PreviewLabels().empty());

    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "P.dkp"));
    EXPECT_EQ(PreviewLabels().size(), 2u);
    SetBasicWidgetData(2, 3, 0, 0, {}, {}, {});
    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "New Page Design"));
    // The new design takes its grid from the widgets: 2 rows by 3 columns give six boxes, in place
    // of the two from "P.dkp".
    EXPECT_EQ(PreviewLabels().size(), 6u);
    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "Select a Page Design"));
    EXPECT_TRUE(PreviewLabels().empty());
    // GoogleTest evaluates the streamed text only on failure, when there is at least one alert, so
    // index 0 exists whenever it is read.
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0];
}

TEST_F(KxUIDropDownsTest, AnItemDesignChosenForAPageDesignNamesTheSelectedPreviewFrames)
{
    NewDocumentInWindow();
    WriteItemDesign();
    WritePageDesign();
    panel = ShowPalette();
    ASSERT_TRUE(Choose(kKxUIPageDesignWidgetID, "P.dkp"));
    // The boxes are remembered before any item design is chosen, so the later checks look at these
    // same two frames.
    const UIDList boxes = PreviewItems();
    ASSERT_EQ(boxes.Length(), 2);
    // Each box shows the item name of the page file.
    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Box.inds")); // nothing selected: nothing named
    EXPECT_EQ(Text(boxes.GetRef(0)), "Box");
    EXPECT_EQ(Text(boxes.GetRef(1)), "Box");
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(UIDList(boxes.GetRef(1)));
    // "Box.inds" is already the current entry; going through "Skip Item" makes choosing it again a
    // change of entry.
    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Skip Item"));
    ASSERT_TRUE(Choose(kKxUIItemDesignWidgetID, "Box.inds"));
    EXPECT_EQ(Text(boxes.GetRef(0)), "Box");
    // Only the selected frame takes the design's name. The other keeps the "Box" it got from the
    // page file.
    EXPECT_EQ(Text(boxes.GetRef(1)), "Box.inds");
    EXPECT_EQ(PreviewItems().Length(), 2); // no item preview was placed
}

} // namespace
} // namespace kxui::test
