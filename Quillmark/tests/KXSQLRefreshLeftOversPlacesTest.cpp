// A design's items left over once the user's typing took the card's design block, wherever the
// page keeps them: items the block's own fields gave the card's key, which are linked items of
// that record.
#include "KXSQLRefreshLeftOvers.h"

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
        const UIDRef card = NewFrame(m_live, PMRect(20, top, 420, top + 50),
                                     IPathUtils::kTextFrame, 0, text.c_str());
        SetKXSQLData(card, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "");
        return card;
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

} // namespace
