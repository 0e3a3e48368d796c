// The items a card's inline design placed, left over once the user's typing took the card's design
// block (the whole text retyped, typed over from the anchor, the anchor and block deleted), on
// every kind of design (plain, an item script's, nested inside or beside, a table's, a picture's,
// a group's, one the user grouped with a frame of their own), whatever the page holds (two such
// cards a page each, two on one page, two on the facing pages of a spread): each stays as the
// user left it while it prints its record's values, and goes at the first pass that finds one of
// them another; a pass that changes no record takes nothing away, an undo of the pass that took
// one is looked at again, and so is the document saved and opened again. Every printed value is
// checked against fresh builds: each left-over against the items of its card's design built fresh
// with the record as it stands.
#include "KXSQLRefreshLeftOvers.h"

using namespace kxsql::test;

namespace
{

class KXSQLRefreshLeftOversTest : public LeftOversFixture
{
};

// Designs × typings × layouts × changes: the cards of KX005 and K2 of the design, both typed the
// same way; then the change, its pass undone and the passes after it, the document saved and
// opened again, and KX005's price changed once more.
TEST_F(KXSQLRefreshLeftOversTest,
       ALeftOverItemGoesWhenAndOnlyWhenItPrintsAnotherValueThanItsRecords)
{
    for (const LeftOverDesign& design : kLeftOverDesigns)
    {
        BuildFresh(design);
        for (const BlockTyped& typing : kBlockTypeds)
            for (const auto& [layout, where] : kCardsLayouts)
                for (const auto& [change, what] : kValueChanges)
                {
                    SCOPED_TRACE(std::string(design.what) + "; " + typing.what + "; " + where +
                                 "; " + what);
                    WriteRecords(RecordValues());
                    m_live = Build(design, layout, m_cards);
                    // What each card's placement put on the page.
                    std::vector<std::map<UID, std::string>> placed(m_cards.size());
                    const std::map<UID, std::string> built = Units(m_live, m_usersGroups);
                    for (std::size_t c = 0; c < m_cards.size(); ++c)
                        for (const UIDRef& anchored :
                             ItemsAnchoredIn(GetTextModelFromFrame(m_cards[c])))
                            for (const UID uid : ItemsPlacedAtAnyDepth(anchored))
                                if (const auto item = built.find(uid); item != built.end())
                                    placed[c].insert(*item);
                    for (const UIDRef& card : m_cards)
                        TypeAsTheUser(card, typing);
                    ASSERT_FALSE(HasFatalFailure());
                    const std::map<UID, std::string> typed = Units(m_live, m_usersGroups);
                    m_leftOver.assign(m_cards.size(), {});
                    for (std::size_t c = 0; c < m_cards.size(); ++c)
                        for (const auto& [uid, printed] : placed[c])
                            if (const auto item = typed.find(uid); item != typed.end())
                                m_leftOver[c].insert(*item);
                    ASSERT_FALSE(m_leftOver[0].empty());
                    const int32 steps = UndoSteps();
                    RefreshOpenDocuments();
                    RefreshOpenDocuments();
                    EXPECT_EQ(UndoSteps(), steps) << "the typing stays, as typed";
                    EXPECT_EQ(Units(m_live, m_usersGroups), typed) << "as the user left it";
                    ExpectPrintedAsTheRecords(design, RecordValues(), "typed");

                    const RecordValues values = Changed(RecordValues(), change);
                    WriteRecords(values);
                    const std::map<UID, std::string> before = Units(m_live, m_usersGroups);
                    RefreshOpenDocuments();
                    ExpectPrintedAsTheRecords(design, values, "changed");
                    if (change == ValueChange::kNone)
                    {
                        EXPECT_EQ(UndoSteps(), steps);
                        EXPECT_EQ(Units(m_live, m_usersGroups), typed);
                    }
                    if (UndoSteps() > steps)
                    {
                        // The pass undone: the page as it stood before it, looked at again.
                        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
                        ASSERT_TRUE(CmdUtils::UndoLastStep(document.get()));
                        EXPECT_EQ(Units(m_live, m_usersGroups), before) << "undone";
                        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
                        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
                        ExpectPrintedAsTheRecords(design, values, "the pass undone");
                    }

                    SaveAndOpenAgain(m_live, folder.Path("saved.pgdoc"), m_cards);
                    ASSERT_FALSE(HasFatalFailure());
                    const int32 opened = UndoSteps();
                    RefreshOpenDocuments();
                    EXPECT_EQ(UndoSteps(), opened) << "nothing changed since it was saved";
                    ExpectPrintedAsTheRecords(design, values, "saved and opened again");
                    RecordValues later = values;
                    later.price = "4.44";
                    WriteRecords(later);
                    RefreshOpenDocuments();
                    ExpectPrintedAsTheRecords(design, later, "opened again, KX005's price changed");
                    Utils<IDocumentCommands>()->Close(m_live);
                    m_live = UIDRef();
                }
    }
}

// Another card on the page whose anchored frame the user deleted (its design block still in its
// story) merges when its record changes, placing its design again and taking its earlier
// placement's items: the items left over from the card whose block went, which stand where the
// design puts its items too, are that card's, of another record, and stay while they print it.
TEST_F(KXSQLRefreshLeftOversTest, AnotherCardsMergeLeavesTheItemsLeftOverFromACardOfAnotherRecord)
{
    const auto count = [this](const std::string& printed)
    {
        std::size_t n = 0;
        for (const auto& [uid, item] : Units(m_live))
            n += item == printed;
        return n;
    };
    m_live = Build(kLeftOverDesigns[0], CardsLayout::kTwoCardsAPage, m_cards);
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(m_cards[1]));
    ASSERT_EQ(anchored.size(), 1u);
    ASSERT_EQ(DeletePageItem(anchored.front()), kSuccess);
    TypeAsTheUser(m_cards[0], kBlockTypeds[1]);
    RefreshOpenDocuments();
    ASSERT_EQ(count("text 7.65 each"), 1u);
    ASSERT_EQ(count("text 12.5 each"), 1u);

    RecordValues values;
    values.otherPrice = "9.99";
    WriteRecords(values);
    RefreshOpenDocuments();
    EXPECT_EQ(count("text 7.65 each"), 1u) << "KX005's, its record unchanged";
    EXPECT_EQ(count("text 12.5 each"), 0u);
    EXPECT_EQ(count("text 9.99 each"), 1u) << "K2's design placed again";

    values.price = "5.55";
    WriteRecords(values);
    RefreshOpenDocuments();
    EXPECT_EQ(count("text 7.65 each"), 0u);
    EXPECT_EQ(count("text 9.99 each"), 1u);
}

} // namespace
