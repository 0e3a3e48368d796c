// Item designs dragged from the palette's list onto a layout view are placed at the drop, centred
// on the release point, on the spread under it; a cancelled drag changes nothing and says
// "DoDragLeave"; page items
// dropped on the palette are saved as a new item design.
#include "KxUIDesignFiles.h"
#include "KxUIFixture.h"

#include "CmdUtils.h"
#include "ICommandData.h"
#include "IControlView.h"
#include "IGeometry.h"
#include "IKxUIMain.h"
#include "ISelectionManager.h"
#include "ITreeViewController.h"
#include "KxUIDesignBrowser.h"
#include "KxUINodeID.h"
#include "scripting/ScriptEngine.h"

using namespace kxui::test;

namespace
{

// The tests drag in both directions between the palette's list and a layout view, then check the
// document, the design folder and the recorded alerts. SetUp opens the palette and keeps panel and
// list; MakeDocumentAndDesign adds a document, a design file and the list rows, SelectRow picks
// the row to drag, and kx::ui::DragAndDrop reports whether the drag started, was accepted and how
// the drop ended. ItemsOfSpread and SavedBytes read the result back. The helpers work on the
// fixture's document, so a test makes it before it selects, drags or measures.
class KxUIDragDropTest : public KxUITest
{
protected:
    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use panel
        // without checking it again.
        ASSERT_NE(panel, nullptr);
        list = panel->FindWidget(kKxUIListWidgetID, 9999);
        InterfacePtr<IKxUIMain> service(CreateObject2<IKxUIMain>(kKxUIMainBoss));
        ASSERT_NE(service, nullptr);
        service->RedrawPalette();
    }

    // The document with a second spread, and the design "Shirt.inds": a 200 x 100 rectangle.
    void MakeDocumentAndDesign()
    {
        NewDocumentInWindow();
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(document.GetDataBase(), 1, -1, 1);
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        // The rectangle stays on the first spread after its export. Tests using this helper
        // therefore start with one item on spread 0 and none on spread 1, and a drop on spread 0
        // makes two.
        const UIDRef frame = AddRectangle(PMRect(50, 50, 250, 150));
        ASSERT_TRUE(WriteDesignFile(designs + "Shirt.inds", UIDList(frame)));
        // Only the first row has a file written for it. A row's node is its name, a tab and its
        // position counted from 1, so these rows are selected as "Shirt\t1" and "Missing\t2".
        CreateStringListData("Shirt\rMissing\r");
    }
    // Selects list rows as a click would, without telling the list's observer.
    void SelectRow(const char* entry)
    {
        InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
        controller->Select(NodeID(new KxUINodeID(entry)), kFalse);
    }
    UIDList ItemsOfSpread(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(index));
        UIDList items(document.GetDataBase());
        // Only the spread's first page is asked for, and the last flag keeps guides out of the
        // count.
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
        return items;
    }
    // The tests take drop points from these bounds and compare them with GetItemsBounds, so both
    // must stay in the same coordinate system.
    PMRect SpreadPages(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(index));
        return spread->GetPagesBounds(0);
    }
    static InterfacePtr<IControlView> LayoutView()
    {
        InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
        return InterfacePtr<IControlView>(layout, UseDefaultIID());
    }
    // Saves to the same path on each call and returns the file's content, so a copy taken before
    // an action can be compared byte for byte with one taken after it. The second save replaces
    // the first file.
    std::string SavedBytes()
    {
        const fs::path file = folder.Path("saved.pgdoc");
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
        return ReadBytes(file);
    }

    InterfacePtr<IPanelControlData> panel;
    // A plain pointer to a widget found inside panel; it holds no reference of its own, unlike
    // panel.
    IControlView* list = nullptr;
};

TEST_F(KxUIDragDropTest, ARowDroppedOnTheLayoutPlacesItsDesignCentredOnTheDropPoint)
{
    MakeDocumentAndDesign();
    SelectRow("Shirt\t1");
    InterfacePtr<IControlView> view = LayoutView();
    InterfacePtr<ILayoutControlData> layout(view, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // The view has to start on the first spread, or the later check that the drop switched it to
    // the second would prove nothing.
    ASSERT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(0));
    ASSERT_EQ(ItemsOfSpread(1).Length(), 0);

    // Released over the second spread, which the view then shows.
    const PMPoint drop = SpreadPages(1).GetCenter() + PMPoint(-40.5, 25);
    // The drop point lies 40.5 left of and 25 below the page centre, so a design placed at the
    // page centre, or rounded to whole points, would fail the centre check.
    const kx::ui::DragResult result = kx::ui::DragAndDrop(list, view, drop);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.response.GetDropBehavior(), DragDrop::kDropWillCopy);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_EQ(layout->GetSpread(), spreads->GetNthSpreadUID(1));
    const UIDList placed = ItemsOfSpread(1);
    ASSERT_EQ(placed.Length(), 1);
    const PMRect bounds = Utils<IGeometryFacade>()->GetItemsBounds(placed);
    EXPECT_EQ(bounds.GetCenter(), drop);
    // The rectangle runs from 50 to 250, which is 200, and half the stroke lies outside each edge:
    // 200 + 0.5 + 0.5 = 201.
    EXPECT_EQ(bounds.Width(), 201); // stroke of 1 point included
    // This is the rectangle the design was made from; the drop added nothing to the first spread.
    EXPECT_EQ(ItemsOfSpread(0).Length(), 1);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxUIDragDropTest, ACancelledDragLeavesTheSavedDocumentAsItWas)
{
    MakeDocumentAndDesign();
    SelectRow("Shirt\t1");
    const std::string before = SavedBytes();
    // The final false ends the drag without a release. The drag has still started and the view has
    // still accepted it, so only dropResult tells it from a completed one.
    const kx::ui::DragResult left =
        kx::ui::DragAndDrop(list, LayoutView(), SpreadPages(0).GetCenter(), false);
    EXPECT_TRUE(left.started);
    EXPECT_TRUE(left.accepted);
    EXPECT_EQ(left.dropResult, kFailure);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_EQ(ItemsOfSpread(0).Length(), 1);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"DoDragLeave"});
}

TEST_F(KxUIDragDropTest, NoRowAMissingDesignOrNoDocumentStartsNoDrag)
{
    MakeDocumentAndDesign();
    InterfacePtr<IControlView> view = LayoutView();
    const PMPoint drop = SpreadPages(0).GetCenter();
    EXPECT_FALSE(kx::ui::DragAndDrop(list, view, drop).started);
    SelectRow("Missing\t2");
    EXPECT_FALSE(kx::ui::DragAndDrop(list, view, drop).started);
    // With two rows selected the last one's design travels.
    SelectRow("Missing\t2");
    InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
    // Shirt is selected second although its row stands first. Missing alone starts no drag, so a
    // successful drop here must have carried Shirt.
    controller->Select(NodeID(new KxUINodeID("Shirt\t1")), kFalse, kTrue);
    EXPECT_EQ(kx::ui::DragAndDrop(list, view, drop).dropResult, kSuccess);
    EXPECT_EQ(ItemsOfSpread(0).Length(), 2);

    Utils<IDocumentCommands>()->Close(document);
    // The reference would otherwise still name the closed document. The rows stay selected, so the
    // refusal that follows comes from the lack of a document.
    document = UIDRef();
    EXPECT_FALSE(kx::ui::DragAndDrop(list, view, drop).started);
}

TEST_F(KxUIDragDropTest, PageItemsDroppedOnThePaletteAreSavedAsADesign)
{
    NewDocumentInWindow();
    const UIDRef a = AddRectangle(PMRect(10, 10, 110, 60));
    const UIDRef b = AddRectangle(PMRect(200, 10, 300, 60));
    UIDList both(document.GetDataBase());
    both.Append(a.GetUID());
    both.Append(b.GetUID());
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(both);
    std::optional<std::string> answer = designs + "Pair";
    // The responder reads answer through a reference, so resetting answer later turns the same
    // chooser into a cancelled one.
    kx::ScopedChooserResponder chooser([&](const kx::ChooserRecord&) { return answer; });

    const kx::ui::DragResult result = kx::ui::DragAndDrop(LayoutView(), panel, PMPoint(20, 30));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.response.GetHighlightTarget(), 1);
    EXPECT_EQ(result.dropResult, kSuccess);
    ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
    EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, designs + "untitled");
    // The chooser returned "Pair" with no extension; the save adds ".idms".
    const std::string saved = ReadBytes(fs::path(designs) / "Pair.idms");
    EXPECT_NE(saved.find("<Document "), std::string::npos);

    // Dropped again, the saved design comes back as the two items.
    CreateStringListData("Pair\r");
    InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
    controller->Select(NodeID(new KxUINodeID("Pair\t1")), kFalse);
    ASSERT_EQ(kx::ui::DragAndDrop(list, LayoutView(), PMPoint(300, 400)).dropResult, kSuccess);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    UIDList items(document.GetDataBase());
    spread->GetItemsOnPage(0, &items, kFalse, kTrue, kFalse);
    // Two original rectangles and two placed from the design make four.
    EXPECT_EQ(items.Length(), 4);

    // A cancelled save writes nothing.
    answer.reset();
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(both);
    // Cancelling the chooser does not fail the drop. The chooser count going from one to two shows
    // that the save was really asked for.
    EXPECT_EQ(kx::ui::DragAndDrop(LayoutView(), panel, PMPoint(20, 30)).dropResult, kSuccess);
    EXPECT_EQ(kx::RecordedChoosers().size(), 2u);
    EXPECT_FALSE(fs::exists(fs::path(designs) / "untitled.idms"));
}

// The document closed while the drop's save chooser is open: nothing is saved, and the drop
// says so.
TEST_F(KxUIDragDropTest, ADocumentClosedWhileTheDropsSaveChooserIsOpenSavesNothing)
{
    NewDocumentInWindow();
    const UIDRef a = AddRectangle(PMRect(10, 10, 110, 60));
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectPageItems(UIDList(a));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::string name = doc->GetDocumentName().GetUTF8String();
    // The name is read while the document exists, because the alert quotes it after the close. The
    // interface is then released so that this test holds no reference into the document when the
    // chooser closes it.
    doc.reset();
    const UIDRef closing = document;
    kx::ScopedChooserResponder chooser(
        [&](const kx::ChooserRecord&)
        {
            Utils<IDocumentCommands>()->Close(closing);
            return std::optional<std::string>(designs + "Gone");
        });
    const kx::ui::DragResult result = kx::ui::DragAndDrop(LayoutView(), panel, PMPoint(20, 30));
    document = UIDRef();
    // The palette accepts the drag before the chooser opens, so closing the document in the
    // chooser does not change this.
    EXPECT_TRUE(result.accepted);
    EXPECT_FALSE(fs::exists(fs::path(designs) / "Gone.idms"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The document \"" + name +
                                                 "\" was closed while the save dialog was open: "
                                                 "nothing was saved."});
}

// The same flows as a person's script: a row dragged onto the layout, a drag cancelled (told
// "DoDragLeave"), the
// palette sized beyond its limits.
TEST_F(KxUIDragDropTest, AScriptDragsADesignOntoTheLayoutAndSizesThePalette)
{
    MakeDocumentAndDesign();
    const PMPoint drop = SpreadPages(0).GetCenter();
    kx::ScriptRunOptions options;
    options.name = "browser.jsx";
    // The drop coordinates are cut to whole numbers for the script text, which is why the placed
    // item is later compared with the cut values and not with drop itself.
    const kx::ScriptOutcome outcome = kx::RunJavaScript(
        R"(
        var palette = app.ui.panel(0xAFE00);
        var list = {panel: 0xAFE00, widget: 0xAFE32};
        palette.selectRows(0xAFE32, [0]);
        var cancelled = app.ui.dragAndDrop(list, "layout", )" +
            std::to_string(int(drop.X())) + ", " + std::to_string(int(drop.Y())) + R"(, false);
        var dropped = app.ui.dragAndDrop(list, "layout", )" +
            std::to_string(int(drop.X())) + ", " + std::to_string(int(drop.Y())) + R"();
        var small = palette.resize(250, 150), large = palette.resize(207, 1200);
        [cancelled.accepted, cancelled.dropped, dropped.dropped, small.width, small.height,
         large.height].join(" ");
    )",
        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    // The cancelled drag was accepted but not dropped, and the second was dropped. Asking for 250
    // x 150 gives 207 x 195, and asking for a height of 1200 gives 1000.
    EXPECT_EQ(outcome.value, "true false true 207 195 1000");
    const UIDList items = ItemsOfSpread(0);
    ASSERT_EQ(items.Length(), 2);
    // The original rectangle is item 0, so the item placed by the script is item 1.
    const PMRect placed = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(items.GetRef(1)));
    EXPECT_EQ(placed.GetCenter(), PMPoint(int(drop.X()), int(drop.Y())));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"DoDragLeave"}); // the cancelled drag's
}

} // namespace
