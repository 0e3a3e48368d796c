// Tables made from text and back, header and footer rows; inline objects anchored in text.

#include "IInlineData.h"
#include "IObjectStyles.h"
#include "ITableModel.h"
#include "IWorkspace.h"
#include "text/TextFixture.h"

namespace kx::test {
namespace {

using TableTest = TextFixture;
using InlineTest = TextFixture;

// Converts text to a table, turns its rows into header and footer, converts back, and then undoes
// it all to the starting bytes.
TEST_F(TableTest, TextToTableAndBackGivesTheSameText)
{
    InterfacePtr<ITextModel> story;
    NewFrame("<a\tb\rc\td>", story);
    const std::vector<uint8> before = Image();
    InterfacePtr<IDocument> document = Document();
    InterfacePtr<IStyleGroupManager> tableStyles(document->GetDocWorkSpace(), IID_ITABLESTYLEMANAGER);
    const UID basic = tableStyles->FindByName("[Basic Table]");
    // RangeData takes a start and an end that is not included, unlike the position and length of
    // the text commands. Here 1 to 8 covers "a\tb\rc\td" and leaves the angle brackets outside.
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(1, 8), WideString("\t"),
        WideString("\r"), 1, basic);
    ASSERT_NE(table.GetUID(), kInvalidUID);
    // The seven units shrink to one anchor character, 0x16, that stands for the table in the text.
    EXPECT_EQ(Text(story), "<\x16>\r");
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalRows(), 2);
    EXPECT_EQ(model->GetTotalCols(), 2);
    EXPECT_EQ(model->GetCellText(1, 0).GetUTF8String(), "c");
    EXPECT_EQ(model->GetTableStyle(), basic);
    EXPECT_EQ(model->GetAnchorIndex(), 1);
    EXPECT_EQ(Utils<ITableUtils>()->GetTableModel(story, 1), table);
    // An index that holds no table anchor gives an empty UIDRef.
    EXPECT_EQ(Utils<ITableUtils>()->GetTableModel(story, 0), UIDRef());
    OwnedItemDataList owned;
    InterfacePtr<IOwnedItemStrand> items(static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss,
        IID_IOWNEDITEMSTRAND)));
    items->CollectOwnedItems(0, story->TotalLength(), &owned);
    ASSERT_EQ(owned.size(), 1u);
    // The table belongs to its anchor character: the strand lists it with the anchor's index, its
    // UID and its class.
    EXPECT_EQ(owned[0], (OwnedItemData{1, table.GetUID(), kTableModelBoss}));

    InterfacePtr<ITableCommands> commands(model, UseDefaultIID());
    ASSERT_TRUE(model->CanConvertToHeaderRows(RowRange(0, 1)));
    ASSERT_EQ(commands->ConvertToHeaderRows(RowRange(0, 1)), kSuccess);
    // Comes to the total less one, here 1. Row indexes count from the top of the table, header
    // rows included.
    const int32 last = model->GetTotalRows() - model->GetBodyRows() + model->GetBodyRows() - 1;
    ASSERT_TRUE(model->CanConvertToFooterRows(RowRange(last, 1)));
    ASSERT_EQ(commands->ConvertToFooterRows(RowRange(last, 1)), kSuccess);
    EXPECT_EQ(model->GetHeaderRows(), 1);
    EXPECT_EQ(model->GetFooterRows(), 1);
    EXPECT_EQ(model->GetBodyRows(), 0);
    // With one header and one footer row, no body row is left to convert.
    EXPECT_FALSE(model->CanConvertToHeaderRows(RowRange(0, 1)));

    // Header and footer rows are written out like body rows, in table order, so the text is the
    // same as before the conversion. The table object goes away with its anchor.
    ASSERT_EQ(commands->ConvertToText(WideString("\t"), WideString("\r")), kSuccess);
    EXPECT_EQ(Text(story), "<a\tb\rc\td>\r");
    EXPECT_FALSE(DataBase()->IsValidUID(table.GetUID()));
    // One undo for each of the four commands: text to table, header rows, footer rows and table to
    // text.
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), before);
}

TEST_F(TableTest, TableStylesAreMadeByNameAndTheDefaultIsTheBasicTable)
{
    InterfacePtr<IDocument> document = Document();
    InterfacePtr<IStyleGroupManager> tableStyles(document->GetDocWorkSpace(), IID_ITABLESTYLEMANAGER);
    // Returns the UID of the new style, or kInvalidUID if the command fails. The item list works
    // both ways: it goes in holding the workspace and comes back holding the style.
    auto create = [&](const char* name) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCreateTableStyleCmdBoss));
        InterfacePtr<IStringData> data(command, UseDefaultIID());
        data->Set(name);
        command->SetItemList(UIDList(document->GetDocWorkSpace()));
        return CmdUtils::ProcessCommand(command) == kSuccess ? command->GetItemList()->At(0) : kInvalidUID;
    };
    const UID prices = create("Prices");
    ASSERT_NE(prices, kInvalidUID);
    // A name already in use is refused, as is the empty name after it, and the lookup below still
    // finds the first style.
    EXPECT_EQ(create("Prices"), kInvalidUID);
    EXPECT_EQ(create(""), kInvalidUID);
    EXPECT_EQ(tableStyles->FindByName("Prices"), prices);

    InterfacePtr<ITextModel> story;
    NewFrame("a\tb", story);
    // kInvalidUID as the style asks for the default, which must come out as the basic table.
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, 3), WideString("\t"),
        WideString("\r"), 1, kInvalidUID);
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTableStyle(), tableStyles->FindByName("[Basic Table]"));
}

TEST_F(TableTest, TrailingRowSeparatorEndsTheLastRowAndRaggedRowsArePadded)
{
    InterfacePtr<ITextModel> story;
    NewFrame("a\tb\rc\r", story);
    // The range holds "a\tb\rc\r". The separator at 5 closes the second row and does not open an
    // empty third one. That row has a single cell, so it is filled up to the two columns of the
    // first with an empty cell.
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, 6), WideString("\t"),
        WideString("\r"), 1, kInvalidUID);
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalRows(), 2);
    EXPECT_EQ(model->GetTotalCols(), 2);
    EXPECT_EQ(model->GetCellText(1, 1).GetUTF8String(), "");
    EXPECT_EQ(Text(story), "\x16\r");
    // The story is now the anchor at 0 and the closing CR at 1, so a range ending at 2 takes in
    // the CR and is refused with an empty UIDRef.
    EXPECT_EQ(Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, 2), WideString("\t"), WideString("\r"), 1,
                  kInvalidUID),
        UIDRef()); // the closing character cannot go into a table
}

TEST_F(TableTest, DeletingTheAnchorDeletesTheTable)
{
    InterfacePtr<ITextModel> story;
    NewFrame("x\ty", story);
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, 3), WideString("\t"),
        WideString("\r"), 1, kInvalidUID);
    ASSERT_TRUE(DataBase()->IsValidUID(table.GetUID()));
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // An ordinary text delete of the anchor is enough; no table command is involved.
    ASSERT_EQ(Process(cmds->DeleteCmd(0, 1)), kSuccess);
    EXPECT_FALSE(DataBase()->IsValidUID(table.GetUID()));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    // The table comes back under its old UID, so the UIDRef kept from before the delete can be
    // used again, and its cells still have their text.
    EXPECT_TRUE(DataBase()->IsValidUID(table.GetUID()));
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    EXPECT_EQ(model->GetCellText(0, 1).GetUTF8String(), "y");
}

TEST_F(InlineTest, AnchoredItemKnowsItsStoryAndIndex)
{
    InterfacePtr<ITextModel> story;
    NewFrame("ab", story);
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(0, 0, 50, 50),
        IPathUtils::kGraphicFrame);
    // Taken after the rectangle is made, so the undo loop at the end stops with the item still on
    // its layer.
    const std::vector<uint8> before = Image();
    ASSERT_EQ(Anchor(story, 1, item), kSuccess);
    // The anchor is U+FFFC, written here as its three UTF-8 bytes. The literal is split to keep
    // "b" out of the last hex escape.
    EXPECT_EQ(Text(story), "a\xEF\xBF\xBC" "b\r");
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    // Anchoring puts an inline object between the story and the item: the item's parent is now
    // that object, and it is the one that knows the story and index.
    ASSERT_EQ(DataBase()->GetClass(node->GetParentUID()), kInlineBoss);
    InterfacePtr<IInlineData> anchor(DataBase(), node->GetParentUID(), UseDefaultIID());
    ASSERT_NE(anchor, nullptr);
    InterfacePtr<ITextModel> owner(anchor->QueryTextModel());
    EXPECT_EQ(owner.get(), story.get());
    EXPECT_EQ(anchor->GetTextIndex(), 1);
    ASSERT_EQ(Process(Insert(story, 0, "xyz")), kSuccess);
    // Three units inserted in front move the anchor from 1 to 4, and the interface obtained
    // earlier reports the new place.
    EXPECT_EQ(anchor->GetTextIndex(), 4);
    InterfacePtr<IOwnedItemStrand> items(static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss,
        IID_IOWNEDITEMSTRAND)));
    EXPECT_EQ(items->GetOwnedUID(4, kInlineBoss), node->GetParentUID());
    // The strand is also reached with the two numbers the other way round.
    for (const auto& [strandClass, interfaceID] : {std::pair{kOwnedItemStrandBoss, IID_ISTRAND},
             std::pair{ClassID(IID_ISTRAND.Get()), IID_IOWNEDITEMSTRAND}}) {
        // The static_cast checks nothing at run time, so both spellings have to give the owned
        // item strand itself. Reading the anchor back through it confirms that they do.
        InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(story->QueryStrand(strandClass, interfaceID)));
        ASSERT_NE(strand, nullptr);
        OwnedItemDataList owned;
        strand->CollectOwnedItems(0, story->TotalLength(), &owned);
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0].fClassID, kInlineBoss);
        EXPECT_EQ(owned[0].fAt, 4);
    }

    // Deleting the anchor character deletes the inline object and its item; undo brings both back.
    const UID inlineUID = node->GetParentUID();
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    ASSERT_EQ(Process(cmds->DeleteCmd(4, 1)), kSuccess);
    EXPECT_FALSE(DataBase()->IsValidUID(inlineUID));
    EXPECT_FALSE(DataBase()->IsValidUID(item.GetUID()));
    // The insert and the delete are one step each; the other two come from Anchor.
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), before);
}

TEST_F(InlineTest, ChangeToInlineNeedsAnAnchorCharacter)
{
    InterfacePtr<ITextModel> story;
    NewFrame("ab", story);
    const UIDRef item = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(0, 0, 50, 50));
    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
    InterfacePtr<IRangeData> range(change, UseDefaultIID());
    InterfacePtr<IUIDData> uid(change, UseDefaultIID());
    // Index 0 holds the letter "a", not an anchor character, so the command must fail and leave
    // the rectangle with a parent that is not an inline object.
    range->Set(0, 0);
    uid->Set(item);
    change->SetItemList(UIDList(::GetUIDRef(story)));
    EXPECT_EQ(CmdUtils::ProcessCommand(change), kFailure);
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    EXPECT_NE(DataBase()->GetClass(node->GetParentUID()), kInlineBoss);
}

} // namespace
} // namespace kx::test
