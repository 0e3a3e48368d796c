// A design's items left over once the user's typing took the card's design block, wherever the
// page keeps them: items the block's own fields gave the card's key, which are linked items of
// that record; items the user moved to another spread or layer before the typing, and those of a
// card the user deleted, found by the pass after the edit.
#include "KXSQLRefreshLeftOvers.h"

#include "ICommandData.h"
#include "IHierarchyCmdData.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

class KXSQLRefreshLeftOversPlacesTest : public LeftOversFixture
{
protected:
    // A card of the key on the page whose design is set.idms, its block given a field of its own
    // when `blockField` is.
    UIDRef CardOfKey(const char* key, PMReal top, const char* blockField = "")
    {
        const std::string text = std::string("[Name] <KXIM><Design>set.idms</Design>") +
                                 blockField + "</KXIM> grp [Group]";
        const UIDRef card = NewFrame(m_live, PMRect(20, top, 420, top + 50), IPathUtils::kTextFrame,
                                     0, text.c_str());
        SetKXSQLData(card, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "");
        return card;
    }
    // The design's item that the card's placement put beside its anchored frame.
    UIDRef BesideOf(const UIDRef& card) const
    {
        const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(card));
        const std::vector<UIDRef> beside =
            anchored.size() == 1 ? ItemsPlacedBeside(anchored.front()) : std::vector<UIDRef>();
        EXPECT_EQ(beside.size(), 1u);
        return beside.empty() ? UIDRef() : beside.front();
    }
    // The item moved to the second spread's layer, or to a new layer of its spread, as the user
    // drags it.
    void MoveToAnotherSpread(const UIDRef& item) const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
        InterfacePtr<ISpreadList> spreads(m_live, UseDefaultIID());
        InterfacePtr<IUIDData>(command, UseDefaultIID())
            ->Set(UIDRef(m_live.GetDataBase(), spreads->GetNthSpreadUID(1)));
        command->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    }
    void MoveToANewLayer(const UIDRef& item) const
    {
        InterfacePtr<ICommand> layer(CmdUtils::CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IStringData>(layer, UseDefaultIID())->Set("Prices");
        layer->SetItemList(UIDList(m_live));
        ASSERT_EQ(CmdUtils::ProcessCommand(layer), kSuccess);
        InterfacePtr<ISpreadList> spreads(m_live, UseDefaultIID());
        InterfacePtr<ISpread> spread(m_live.GetDataBase(), spreads->GetNthSpreadUID(0),
                                     UseDefaultIID());
        InterfacePtr<IDocumentLayer> added(layer->GetItemList()->GetRef(0), UseDefaultIID());
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(added, 0, kFalse));
        InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
        InterfacePtr<IHierarchyCmdData>(move, UseDefaultIID())
            ->SetParentList(UIDList(::GetUIDRef(spreadLayer)));
        move->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(move), kSuccess);
        ASSERT_NE(LayerHoldingFrame(item), LayerHoldingFrame(m_cards[0]));
    }
    std::size_t Count(const std::string& printed) const
    {
        std::size_t n = 0;
        for (const auto& [uid, item] : Units(m_live))
            n += item == printed;
        return n;
    }
};

// A block whose field of its own holds the card's price gives the design's items the card's key:
// left over, they are linked items of that record, merged as any other. The passes after the
// typing look at each item once, take nothing and make no undo step; the price changed, the
// left-over "[Price] each" shows the record's new price.
TEST_F(KXSQLRefreshLeftOversPlacesTest, ALeftOverHoldingTheCardsKeyIsMergedAsALinkedItem)
{
    m_live = NewDocument();
    m_cards = {CardOfKey("KX005", 300, "<Header>Cost</Header><Data>[Price]</Data>"),
               CardOfKey("K2", 400)};
    RefreshOpenDocuments();
    TypeAsTheUser(m_cards[0], kBlockTypeds[0]);
    const std::map<UID, std::string> typed = Units(m_live);
    const int32 steps = UndoSteps();
    const std::uint64_t examined = KXSQLItemsExamined();
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_LE(KXSQLItemsExamined() - examined, typed.size());
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Units(m_live), typed);

    RecordValues values;
    values.price = "5.55";
    WriteRecords(values);
    RefreshOpenDocuments();
    EXPECT_EQ(Count("text 7.65 each"), 0u);
    EXPECT_EQ(Count("text 5.55 each"), 1u);
    EXPECT_EQ(Count("text 12.5 each"), 1u) << "K2's, as placed";
}

// KX005's "[Price] each" moved off its card's layer (to the next spread, to a layer of its own)
// before the user typed the card's block away, or the card deleted whole: the passes after the
// edit take nothing and make no undo step; the pass after KX005's price changed takes the
// left-over, K2's staying as placed.
TEST_F(KXSQLRefreshLeftOversPlacesTest, ALeftOverAnywhereGoesAtThePassAfterItsRecordChanged)
{
    enum class Edit
    {
        kMovedToAnotherSpreadThenTyped,
        kMovedToANewLayerThenTyped,
        kTheCardDeleted,
    };
    for (const Edit edit : {Edit::kMovedToAnotherSpreadThenTyped, Edit::kMovedToANewLayerThenTyped,
                            Edit::kTheCardDeleted})
    {
        SCOPED_TRACE(int(edit));
        WriteRecords(RecordValues());
        m_live = NewDocument();
        AddSpread(m_live, 1);
        m_cards = {CardOfKey("KX005", 300), CardOfKey("K2", 400)};
        RefreshOpenDocuments();
        const UIDRef price = BesideOf(m_cards[0]);
        if (edit == Edit::kMovedToAnotherSpreadThenTyped)
            MoveToAnotherSpread(price);
        if (edit == Edit::kMovedToANewLayerThenTyped)
            MoveToANewLayer(price);
        ASSERT_FALSE(HasFatalFailure());
        RefreshOpenDocuments();
        if (edit == Edit::kTheCardDeleted)
            ASSERT_EQ(DeletePageItem(m_cards[0]), kSuccess);
        else
            TypeAsTheUser(m_cards[0], kBlockTypeds[0]);
        const std::map<UID, std::string> edited = Units(m_live);
        const int32 steps = UndoSteps();
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), steps);
        EXPECT_EQ(Units(m_live), edited);

        RecordValues values;
        values.price = "5.55";
        WriteRecords(values);
        RefreshOpenDocuments();
        EXPECT_FALSE(ObjectStillExists(price));
        EXPECT_EQ(Count("text 7.65 each"), 0u);
        EXPECT_EQ(Count("text 12.5 each"), 1u);
        Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
    }
}

} // namespace
