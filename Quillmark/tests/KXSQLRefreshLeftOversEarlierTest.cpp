// The items of a design left over in a catalogue that an earlier version saved, which placed them
// without the record they were merged from (samples/leftover-catalogue, saved by 71d83973: four
// cards, KX005's design block taken by that version's refresh after the user typed over its
// anchor, its "7.65 each" left over): the refresh finds each card's items by the record they show
// while the card's design still anchors them, or, left over, by the one card of its page whose
// record they show; from then on each goes at the first pass after a change of its own record,
// and at none other, also once the cards' blocks went with typing in this version.
#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "KXSQLFacadeUtils.h"
#include "ISelectionManager.h"
#include "KXSQLIdleTask.h"
#include "KXSQLTextItems.h"
#include "PagehostRun.h"
#include "ui/UIDriver.h"

#include <map>

using namespace kxsql::test;

namespace
{

// The folder where samples/leftover-catalogue was made (SampleCatalogueFolder).
constexpr const char* kLeftOverCatalogueFolder = "/tmp/kxsql-leftovers-71d83973";

class KXSQLRefreshLeftOversEarlierTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path sample = fs::path(source != nullptr ? source : ".") /
                                "Quillmark/tests/samples/leftover-catalogue";
        for (const char* sub : {"designs", "scripts", "images"})
            fs::create_directories(m_where / sub);
        for (const char* file : {"items.txt", "designs/set.idms", "designs/priced.idms",
                                 "scripts/comma.jsx", "catalogue.pgdoc"})
            fs::copy_file(sample / file, m_where / file);
        DateBack(m_where / "items.txt");
        // The user's project settings trust the sample's scripts.
        fs::create_directories(TrustedScriptsPrefFolder().GetUTF8String());
        std::ofstream(TrustedScriptsPrefFolder().GetUTF8String() + "Dorvel Kestrix Prefs.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>One</SelectedBase>\r"
               "<BaseSettings>\r<BaseSettingName>One</BaseSettingName>\r<ScriptPath>"
            << (m_where / "scripts").string() << "/</ScriptPath>\r</BaseSettings>\r";
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    // The records' prices, KX005's to K4's.
    void WritePrices(const std::vector<std::string>& prices) const
    {
        std::ofstream(m_where / "items.txt", std::ios::binary)
            << "Code\tName\tPrice\tGroup\rKX005\tPaper Clips\t" << prices[0]
            << "\tOffice\rK2\tTable\t" << prices[1] << "\tHome\rK3\tLamp\t" << prices[2]
            << "\tHome\rK4\tDesk\t" << prices[3] << "\tOffice";
        DateBack(m_where / "items.txt");
    }
    void Open(const fs::path& file)
    {
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(file)), kSuccess);
        m_cards.clear();
        UIDList items(m_live.GetDataBase());
        GetPageItemList(m_live.GetDataBase(), items);
        for (int32 i = 0; i < items.Length(); ++i)
        {
            PMString carried, key, settings, objectSettings, buildOrder, stamp;
            GetKXSQLData(items.GetRef(i), carried, key, settings, objectSettings, buildOrder,
                         stamp);
            if (!key.empty())
                m_cards[key.GetUTF8String()] = items.GetRef(i);
        }
    }
    // The items on the page but the cards.
    std::multiset<std::string> Beside() const
    {
        std::multiset<std::string> beside;
        const Page page = PageOf(m_live, {});
        std::multiset<std::string> cards;
        for (const auto& [key, card] : m_cards)
            cards.insert(Shown(card));
        for (const std::string& item : page.items)
            if (const auto card = cards.find(item); card != cards.end())
                cards.erase(card);
            else
                beside.insert(item);
        return beside;
    }
    // Types over the card's text from `from` (its start, or its design's anchor) to its end.
    void TypeOver(const char* key, bool fromTheStart, const char* typed)
    {
        ITextModel* story = GetTextModelFromFrame(m_cards.at(key));
        const std::u16string text = StoryUnits(story);
        const int32 from = fromTheStart ? 0 : int32(text.find(u'\uFFFC'));
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), from,
                                                                        int32(text.size()));
        EXPECT_TRUE(kx::ui::TypeIntoTextSelection(typed));
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(document.get());
    }

    const SampleCatalogueFolder m_lock{kLeftOverCatalogueFolder};
    const fs::path m_where{kLeftOverCatalogueFolder};
    UIDRef m_live;
    std::map<std::string, UIDRef> m_cards;
};

TEST_F(KXSQLRefreshLeftOversEarlierTest, EachLeftOverGoesAtTheFirstPassAfterItsOwnRecordChanged)
{
    // A new pagehost's passes change nothing: the page as that version left it.
    folder.Write("reopen.jsx", kReopenScript);
    const fs::path after = folder.Path("after.pgdoc");
    const CommandResult reopened = RunPagehostScript(
        folder, "reopen.jsx",
        ShellQuote((m_where / "catalogue.pgdoc").string()) + " " + ShellQuote(after.string()));
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, "modified=false\nundo=false\n");
    Open(after);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_cards.size(), 4u);
    EXPECT_EQ(Shown(m_cards.at("KX005")), "text Paper Clips ");
    const std::multiset<std::string> saved{"text 12.5 each", "text 3,2 each", "text 7.65 each",
                                           "text 99 each"};
    EXPECT_EQ(Beside(), saved);

    // The other cards' blocks typed away in this version: their items left over too.
    TypeOver("K2", true, "Sold out");
    TypeOver("K3", false, "new line");
    TypeOver("K4", false, "");
    const int32 typed = UndoSteps();
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_EQ(UndoSteps(), typed) << "a pass that changes no record takes nothing away";
    EXPECT_EQ(Beside(), saved);

    // Each record's change takes its own card's left-over, whatever card that version typed.
    const std::vector<std::pair<std::vector<std::string>, std::multiset<std::string>>> changes = {
        {{"7.65", "9.99", "3.2", "99"}, {"text 3,2 each", "text 7.65 each", "text 99 each"}},
        {{"5.55", "9.99", "3.2", "99"}, {"text 3,2 each", "text 99 each"}},
        {{"5.55", "9.99", "4.44", "99"}, {"text 99 each"}},
        {{"5.55", "9.99", "4.44", "88"}, {}},
    };
    for (const auto& [prices, left] : changes)
    {
        SCOPED_TRACE(prices[0] + " " + prices[1] + " " + prices[2] + " " + prices[3]);
        WritePrices(prices);
        const std::multiset<std::string> before = Beside();
        const int32 steps = UndoSteps();
        RefreshOpenDocuments();
        EXPECT_EQ(Beside(), left);
        EXPECT_EQ(UndoSteps(), steps + 1);
        // Undone, the stale item is looked at again by the next pass.
        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
        ASSERT_TRUE(CmdUtils::UndoLastStep(document.get()));
        EXPECT_EQ(Beside(), before);
        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
        RefreshOpenDocuments(KXSQLRecordFetch::kAside);
        EXPECT_EQ(Beside(), left) << "the pass undone";
        EXPECT_EQ(UndoSteps(), steps + 1);
        ASSERT_TRUE(CmdUtils::UndoLastStep(document.get()));
        ASSERT_TRUE(CmdUtils::RedoLastStep(document.get()));
    }
    EXPECT_EQ(Shown(m_cards.at("KX005")), "text Paper Clips ");
}

// The catalogue opened once its record changed while it was closed: the first pass finds that
// KX005's left-over prints what no card of its page shows, and takes it; the cards' items, still
// anchored by their designs, are theirs and stay until their records change.
TEST_F(KXSQLRefreshLeftOversEarlierTest, ALeftOverWhoseRecordChangedWhileTheCatalogueWasClosedGoes)
{
    WritePrices({"5.55", "12.5", "3.2", "99"});
    Open(m_where / "catalogue.pgdoc");
    ASSERT_FALSE(HasFatalFailure());
    RefreshOpenDocuments();
    EXPECT_EQ(Beside(),
              (std::multiset<std::string>{"text 12.5 each", "text 3,2 each", "text 99 each"}));
    EXPECT_EQ(UndoSteps(), 1);
    RefreshOpenDocuments();
    EXPECT_EQ(UndoSteps(), 1);
}

// While the data tags show their field names the page shows no record: the first passes over the
// document, which look at every card of the page, take nothing (KX005's left-over among them) and
// merge no card; the values shown again, the changed record's card merges and the left-over,
// which still shows its record, stays.
TEST_F(KXSQLRefreshLeftOversEarlierTest, TheFieldNamesShownTakeNoLeftOverAway)
{
    Open(m_where / "catalogue.pgdoc");
    ASSERT_FALSE(HasFatalFailure());
    Utils<IKXSQLFacade> facade;
    ASSERT_EQ(facade->SetTagDisplayed(m_live, 0), kSuccess);
    const int32 shown = UndoSteps();
    WritePrices({"7.65", "12.5", "3.2", "88"});
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_EQ(UndoSteps(), shown);
    EXPECT_EQ(Beside().size(), 4u);
    ASSERT_EQ(facade->SetTagDisplayed(m_live, 1), kSuccess);
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_EQ(Beside(), (std::multiset<std::string>{"text 12.5 each", "text 3,2 each",
                                                    "text 7.65 each", "text 88 each"}));
}

} // namespace
