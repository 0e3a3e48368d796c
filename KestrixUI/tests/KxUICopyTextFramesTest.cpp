// Moving the active layer's text frames to the next layer: what moves, what stays, the alert
// when there is no next layer, one undo step, and no deletion when the copy cannot be made.
#include "KxUICopyTextFrames.h"
#include "CmdUtils.h"
#include "ICommandData.h"
#include "IPageItemTypeUtils.h"
#include "KxUIFixture.h"

namespace kxui::test
{
namespace
{

// Each test starts with an open document in a window whose first layer is named "A". The helpers
// add layers, choose the active one and describe the page as strings, so a test can state its
// expected result as a list of layer, kind and text.
class KxUICopyTextFramesTest : public KxUITest
{
protected:
    void SetUp() override
    {
        KxUITest::SetUp();
        NewDocumentInWindow();
        RenameFirstLayer();
    }

    void RenameFirstLayer() const
    {
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> first(layers->QueryLayer(0));
        first->SetName("A");
    }
    void AddLayer(const char* name) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IStringData> data(command, UseDefaultIID());
        data->Set(name);
        command->SetItemList(UIDList(document));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }
    // Index 0 is "A" and added layers follow in the order they were made. The active layer is set
    // on the front layout view, not on the document, so this needs the window opened in SetUp.
    void Activate(int32 layerIndex) const
    {
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<ILayoutControlData> layout(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
        layout->SetActiveLayer(layers->GetNthLayerUID(layerIndex));
    }
    // "layer: kind text" for every item of the first page, in the spread's order.
    std::vector<std::string> Items() const
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(document.GetDataBase());
        spread->GetItemsOnPage(0, &items, kFalse, kTrue, kTrue);
        std::vector<std::string> described;
        for (int32 i = 0; i < items.Length(); ++i)
        {
            InterfacePtr<IHierarchy> item(items.GetRef(i), UseDefaultIID());
            InterfacePtr<ISpreadLayer> layer(document.GetDataBase(), item->GetSpreadLayerUID(),
                                             UseDefaultIID());
            // Whatever is not a text frame is described as a rectangle, which is enough because
            // these tests place nothing else.
            const bool text = Utils<IPageItemTypeUtils>()->IsTextFrame(items.GetRef(i));
            described.push_back(layer->GetName().GetUTF8String() + ": " +
                                (text ? "text " + Text(items.GetRef(i)) : "rectangle"));
        }
        // Sorting makes the result independent of the stacking order, so expected lists have to be
        // written in alphabetical order.
        std::sort(described.begin(), described.end());
        return described;
    }
    // Saves a copy, so the open document keeps its own file and undo history. Comparing whole
    // files also catches leftovers of a move that Items() would not show.
    std::string SavedBytes(const char* name) const
    {
        const fs::path path = folder.Path(name);
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveACopy(document, IDFile(path)), kSuccess);
        return ReadBytes(path);
    }
};

TEST_F(KxUICopyTextFramesTest, TextFramesOfTheActiveLayerMoveToTheNextInOneUndoStep)
{
    AddTextFrame(PMRect(10, 10, 110, 60), "first");
    AddTextFrame(PMRect(10, 100, 110, 160), "second");
    AddRectangle(PMRect(200, 10, 300, 60));
    AddLayer("B");
    Activate(0);
    const std::string before = SavedBytes("before.indd");
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // Counted after the frames and the layer are in place, so the difference measured later
    // belongs to the move alone.
    const int32 steps = CmdUtils::UndoStepCount(doc);

    CopyTextFramesToNextLayer();
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"A: rectangle", "B: text first", "B: text second"}));
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    EXPECT_TRUE(Alerts().empty());

    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(SavedBytes("after-undo.indd"), before);
}

TEST_F(KxUICopyTextFramesTest, FramesOfOtherLayersStay)
{
    AddLayer("B");
    AddLayer("C");
    AddTextFrame(PMRect(10, 10, 110, 60), "on A");
    // B is active and has C after it, so the move is not refused for want of a target; there is
    // just nothing on B to take.
    Activate(1);
    CopyTextFramesToNextLayer(); // B holds nothing: nothing changes
    EXPECT_EQ(Items(), std::vector<std::string>{"A: text on A"});
}

TEST_F(KxUICopyTextFramesTest, WithTheActiveLayerLastTheAlertAndNothingMoves)
{
    AddLayer("B");
    Activate(0);
    AddTextFrame(PMRect(10, 10, 110, 60), "stays");
    // B, at index 1, is the last layer. The frame was placed while A was active and must still be
    // there afterwards.
    Activate(1);
    CopyTextFramesToNextLayer();
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"Please Create a New Layer to Move Text Frames to!"});
    EXPECT_EQ(Items(), std::vector<std::string>{"A: text stays"});
}

TEST_F(KxUICopyTextFramesTest, ACopyThatCannotBeMadeIsReportedAndDeletesNothing)
{
    const UIDRef frame = AddTextFrame(PMRect(10, 10, 110, 60), "kept");
    const UIDList frames(frame);
    // Only layer A: there is no next layer to copy into.
    EXPECT_EQ(CopyFrames(frames, document, 0, 0), kFailure);
    EXPECT_EQ(CopyFrames(frames, document, 0, 5), kFailure);
    // The same arguments failed above with a frame in the list. An empty list succeeds although
    // there is no next layer, since there is nothing to copy.
    EXPECT_EQ(CopyFrames(UIDList(document.GetDataBase()), document, 0, 0), kSuccess);
    AddLayer("B");
    InterfacePtr<IDataExchangeHandler> none;
    // Layer B exists by now, so the failure comes from the target passed in, not from a missing
    // layer.
    EXPECT_NE(ProcessCopyCmd(frames, document, none), kSuccess); // the document is no layer
    // After three failed copies the frame is still on A: the originals may go only once their copy
    // has been made.
    EXPECT_EQ(Items(), std::vector<std::string>{"A: text kept"});
}

} // namespace
} // namespace kxui::test
