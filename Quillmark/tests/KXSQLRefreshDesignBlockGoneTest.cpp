// A card's design block that goes with the user's typing (the whole text retyped, text typed over
// a selection from the design's anchor, the anchor and block deleted): the text typed stays as
// typed (the passes make no undo step for it), and the items the design placed beside its
// anchored item, which no merge of the card places again, print no stale value: they stay as the
// user left them while they show the record, and go once a value they show changes, as in a card
// built fresh from the text the user left, in the session and in the document saved and opened
// again. Wherever the design sits: beside the anchored frame, inside it, two deep.
#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "ICopyCmdData.h"
#include "IDocument.h"
#include "IPlacedImages.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "ISelectionManager.h"
#include "KXSQLIdleTask.h"
#include "KXSQLTextItems.h"
#include "ui/UIDriver.h"

using namespace kxsql::test;

namespace
{

// Where the design that places "[Price] each" beside its anchored frame sits in the card's design.
struct GoneBlockForm
{
    const char* what;
    const char* design;
};
constexpr GoneBlockForm kGoneBlockForms[] = {{"beside the anchored frame", "set.idms"},
                                 {"inside the anchored frame", "inside.idms"},
                                 {"two deep, each beside", "deep.idms"}};

// A way the user's typing takes the design block: the selection typed over, from `from` to `to`
// (places in the card's text as merged), and the text typed ("" deletes).
struct BlockTyping
{
    enum Place
    {
        kStart,
        kAnchor,
        kAfterBlock,
        kBeforeGrp,
        kEnd
    };
    const char* what;
    Place from, to;
    const char* typed;
};
constexpr BlockTyping kBlockTypings[] = {{"the whole text retyped", BlockTyping::kStart, BlockTyping::kEnd, "Sold out"},
                         {"typed over from the anchor to the end", BlockTyping::kAnchor, BlockTyping::kEnd,
                          "new line"},
                         {"typed over from the anchor to \"grp\"", BlockTyping::kAnchor, BlockTyping::kBeforeGrp,
                          "see below: "},
                         {"the anchor and its block deleted", BlockTyping::kAnchor, BlockTyping::kAfterBlock, ""}};

enum class AfterTyping
{
    kNothingChanged,
    kPriceChanged,
    kSavedOpenedAndPriceChanged
};

class KXSQLRefreshDesignBlockGoneTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        settings = CatalogueFolderSettings(folder).Text();
        SetRecord("Paper Clips", "7.65");
        MakeDesigns();
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    void SetRecord(const std::string& name, const std::string& price) const
    {
        folder.Write("items.txt", "Code\tName\tPrice\tGroup\rKX005\t" + name + "\t" + price +
                                      "\tOffice\rK2\tTable\t12.5\tHome");
    }
    // set.idms: "[Name] set" (anchored) and "[Price] each" beside it; inside.idms: one frame
    // holding set.idms; deep.idms: "[Name] deep" and beside it a frame holding set.idms.
    void MakeDesigns() const
    {
        fs::create_directories(folder.Path("designs"));
        const UIDRef scratch = NewDocument();
        const auto frame = [&](const PMRect& bounds, const char* text)
        { return NewFrame(scratch, bounds, IPathUtils::kTextFrame, 0, text).GetUID(); };
        UIDList set(scratch.GetDataBase());
        set.Append(frame(PMRect(0, 0, 120, 30), "[Name] set"));
        set.Append(frame(PMRect(130, 40, 250, 70), "[Price] each"));
        ExportToFile(set, folder.Text("designs/set.idms").c_str(), false);
        ExportToFile(UIDList(UIDRef(scratch.GetDataBase(),
                                    frame(PMRect(200, 0, 320, 30),
                                          "In <KXIM><Design>set.idms</Design></KXIM>"))),
                     folder.Text("designs/inside.idms").c_str(), false);
        UIDList deep(scratch.GetDataBase());
        deep.Append(frame(PMRect(400, 100, 520, 120), "[Name] deep"));
        deep.Append(
            frame(PMRect(400, 130, 520, 160), "Deep <KXIM><Design>set.idms</Design></KXIM>"));
        ExportToFile(deep, folder.Text("designs/deep.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }

    // A document of one card of the text, linked to KX005 and merged by a refresh.
    UIDRef Build(const std::string& text, UIDRef& card) const
    {
        const UIDRef document = NewDocument();
        card = NewFrame(document, PMRect(20, 300, 420, 350), IPathUtils::kTextFrame, 0,
                        text.c_str());
        SetKXSQLData(card, "kKXSQLDefaultStringKey", "KX005", settings.c_str(), "", "", "");
        RefreshOpenDocuments();
        return document;
    }
    static std::string CardOf(const GoneBlockForm& form)
    {
        return std::string("[Name] <KXIM><Design>") + form.design + "</Design></KXIM> grp [Group]";
    }
    // The live document of the card of KX005 and, below it on the layer, a card of the same text
    // linked to K2 (returned), both merged.
    UIDRef BuildWithACardOfK2()
    {
        SetRecord("Paper Clips", "7.65");
        m_live = Build(CardOf(kGoneBlockForms[0]), m_card);
        const UIDRef other = NewFrame(m_live, PMRect(20, 400, 420, 450), IPathUtils::kTextFrame,
                                      0, CardOf(kGoneBlockForms[0]).c_str());
        SetKXSQLData(other, "kKXSQLDefaultStringKey", "K2", settings.c_str(), "", "", "");
        RefreshOpenDocuments();
        return other;
    }
    // Types over the way's selection of the card as the user types.
    static void TypeAsTheUser(const UIDRef& card, const BlockTyping& way)
    {
        ITextModel* story = GetTextModelFromFrame(card);
        const std::u16string text = StoryUnits(story);
        const auto at = [&text](BlockTyping::Place place)
        {
            switch (place)
            {
            case BlockTyping::kStart:
                return int32(0);
            case BlockTyping::kAnchor:
                return int32(text.find(u'\uFFFC'));
            case BlockTyping::kAfterBlock:
                return int32(text.find(u"</KXIM>") + 7);
            case BlockTyping::kBeforeGrp:
                return int32(text.find(u"grp"));
            case BlockTyping::kEnd:
                break;
            }
            return int32(text.size());
        };
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story),
                                                                        at(way.from), at(way.to));
        EXPECT_TRUE(kx::ui::TypeIntoTextSelection(way.typed));
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }
    void SaveAndOpenAgain()
    {
        std::vector<UIDRef> cards{m_card};
        kxsql::test::SaveAndOpenAgain(m_live, folder.Path("saved.pgdoc"), cards);
        m_card = cards.front();
    }

    std::string settings;
    UIDRef m_live, m_card;
};

// Each way × each form × nothing changed, the price changed, the document saved and opened again
// and then the price changed. The passes after the typing make no undo step and keep what was
// typed; once the price changes, the page holds what a card built fresh from the text the user
// left holds (no "7.65"), and of the design's items only the frame that holds the nested design
// two deep, which shows the name, unchanged (its "[Price] each" went).
TEST_F(KXSQLRefreshDesignBlockGoneTest, ADesignsItemsGoWithItsBlockOnceTheyWouldShowAStaleValue)
{
    for (const GoneBlockForm& form : kGoneBlockForms)
        for (const BlockTyping& way : kBlockTypings)
            for (const AfterTyping then :
                 {AfterTyping::kNothingChanged, AfterTyping::kPriceChanged, AfterTyping::kSavedOpenedAndPriceChanged})
            {
                SCOPED_TRACE(std::string(form.what) + "; " + way.what + "; then " +
                             std::to_string(int(then)));
                SetRecord("Paper Clips", "7.65");
                m_live = Build(CardOf(form), m_card);
                const std::size_t built = PageOf(m_live, {m_card}).items.size();
                TypeAsTheUser(m_card, way);
                const Page typed = PageOf(m_live, {m_card});
                const int32 steps = UndoSteps();
                RefreshOpenDocuments();
                RefreshOpenDocuments();
                EXPECT_EQ(UndoSteps(), steps) << "the typing stays, as typed";
                EXPECT_EQ(PageOf(m_live, {m_card}).cards, typed.cards);
                EXPECT_EQ(PageOf(m_live, {m_card}).items.size(), typed.items.size());
                if (then == AfterTyping::kSavedOpenedAndPriceChanged)
                {
                    SaveAndOpenAgain();
                    ASSERT_FALSE(HasFatalFailure());
                    RefreshOpenDocuments();
                    EXPECT_EQ(UndoSteps(), 0) << "opened again";
                    EXPECT_EQ(PageOf(m_live, {m_card}).items, typed.items);
                }
                if (then != AfterTyping::kNothingChanged)
                {
                    SetRecord("Paper Clips", "5.55");
                    RefreshOpenDocuments();
                }
                const Page live = PageOf(m_live, {m_card});
                if (then == AfterTyping::kNothingChanged)
                {
                    EXPECT_EQ(live.items, typed.items) << "as the user left it";
                }
                else
                {
                    // A card built fresh from the text the user left (the same typed text,
                    // merged as the card's was: its tags' values as they stand).
                    UIDRef fresh;
                    const std::string shown = live.cards.front().substr(5);
                    const UIDRef freshDocument = Build(shown, fresh);
                    Page built = PageOf(freshDocument, {fresh});
                    Utils<IDocumentCommands>()->Close(freshDocument);
                    if (std::string(form.design) == "deep.idms")
                    {
                        built.items.push_back("text Deep \xEF\xBF\xBC<KXIM><Design>set.idms"
                                              "</Design></KXIM> {text Paper Clips set}");
                        std::sort(built.items.begin(), built.items.end());
                    }
                    EXPECT_EQ(live.items, built.items);
                    EXPECT_LT(live.items.size(), typed.items.size());
                }
                const bool priceChanged = then != AfterTyping::kNothingChanged;
                for (const std::string& item : priceChanged ? live.items : Page().items)
                    EXPECT_EQ(item.find("7.65"), std::string::npos) << item << ": stale";
                EXPECT_LE(live.items.size(), built);
                Utils<IDocumentCommands>()->Close(m_live);
                m_live = UIDRef();
            }
}

// Text typed over a selection that starts at a design's anchor is the user's edit: the passes
// with no record changed keep it and make no undo step; a later change of a field still in the
// card shows, with the typed text kept. "Y" typed over the second of two anchors too: its block
// stays, and the card's next merge places its design again beside the "Y".
TEST_F(KXSQLRefreshDesignBlockGoneTest, TextTypedOverADesignsAnchorIsTheUsersEdit)
{
    struct Case
    {
        const char* what;
        std::string card;
        BlockTyping way;
        std::string typed, renamed;
    };
    const std::string two =
        "[Name] <KXIM><Design>set.idms</Design></KXIM> grp [Group] <KXIM><Design>set.idms"
        "</Design></KXIM>";
    const Case cases[] = {
        {"from the anchor to the end", CardOf(kGoneBlockForms[0]), kBlockTypings[1], "Paper Clips new line",
         "Ink Pen new line"},
        {"from the anchor to \"grp\"", CardOf(kGoneBlockForms[0]), kBlockTypings[2],
         "Paper Clips see below: grp Office", "Ink Pen see below: grp Office"},
        {"the second of two anchors", two,
         {"", BlockTyping::kAnchor, BlockTyping::kAnchor, "Y"},
         "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetRecord("Paper Clips", "7.65");
        m_live = Build(c.card, m_card);
        BlockTyping way = c.way;
        if (c.typed.empty())
        {
            // Over the second anchor alone.
            ITextModel* story = GetTextModelFromFrame(m_card);
            const std::u16string text = StoryUnits(story);
            const int32 second = int32(text.find(u'\uFFFC', text.find(u'\uFFFC') + 1));
            Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story),
                                                                            second, second + 1);
            EXPECT_TRUE(kx::ui::TypeIntoTextSelection(way.typed));
            Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
        }
        else
            TypeAsTheUser(m_card, way);
        const std::string typed = Shown(m_card);
        if (!c.typed.empty())
        {
            EXPECT_EQ(typed, "text " + c.typed);
        }
        const int32 steps = UndoSteps();
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), steps);
        EXPECT_EQ(Shown(m_card), typed);

        SetRecord("Ink Pen", "7.65");
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), steps + 1);
        if (!c.renamed.empty())
        {
            EXPECT_EQ(Shown(m_card), "text " + c.renamed);
        }
        else
            EXPECT_EQ(Shown(m_card), "text Ink Pen \xEF\xBF\xBC<KXIM><Design>set.idms</Design>"
                                     "</KXIM> grp Office Y\xEF\xBF\xBC<KXIM><Design>set.idms"
                                     "</Design></KXIM> {text Ink Pen set} {text Ink Pen set}");
        const int32 merged = UndoSteps();
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), merged) << "settled as merged";
        Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
    }
}

// The items on the layer of a card whose design block went that the card's last merge did not
// place stay through the passes that take the card's left-over items away (its price changed,
// then its name, which merges it): a frame the user drew, a picture the user placed, the user's
// copy of the design's "[Price] each" frame (duplicated before the block went: it names the same
// anchored item), another card's design items.
TEST_F(KXSQLRefreshDesignBlockGoneTest, OnlyTheCardsOwnLeftOverItemsGo)
{
    const auto count = [](const Page& page, const std::string& item)
    { return std::count(page.items.begin(), page.items.end(), item); };
    const auto priceItemBeside = [](const UIDRef& card)
    {
        const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(card));
        EXPECT_EQ(anchored.size(), 1u);
        const std::vector<UIDRef> beside = anchored.empty() ? std::vector<UIDRef>()
                                                             : ItemsPlacedBeside(anchored.front());
        EXPECT_EQ(beside.size(), 1u);
        return beside.empty() ? UIDRef() : beside.front();
    };
    {
        SetRecord("Paper Clips", "7.65");
        m_live = Build(CardOf(kGoneBlockForms[0]), m_card);
        const UIDRef document = m_live;
        const UIDRef other = NewFrame(document, PMRect(20, 400, 420, 450), IPathUtils::kTextFrame, 0,
                                      CardOf(kGoneBlockForms[0]).c_str());
        SetKXSQLData(other, "kKXSQLDefaultStringKey", "K2", settings.c_str(), "", "", "");
        RefreshOpenDocuments();

        // The user's own items on the cards' layer.
        NewFrame(document, PMRect(450, 300, 550, 340), IPathUtils::kTextFrame, 0, "My note");
        URI uri;
        ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(folder.Path("images/A.png")), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        InterfacePtr<IPlacementData>(place, UseDefaultIID())
            ->Set(SpreadLayer(document), PMPoint(450, 400), PMPoint(550, 450));
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(document.GetDataBase(), uri);
        ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
        InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateCmdBoss));
        InterfacePtr<ICopyCmdData> data(duplicate, UseDefaultIID());
        data->Set(duplicate, UIDList(priceItemBeside(m_card)), UIDRef());
        data->SetOffset(PMPoint(0, 200));
        ASSERT_EQ(CmdUtils::ProcessCommand(duplicate), kSuccess);
        const UIDRef copy = duplicate->GetItemList()->GetRef(0);
        ASSERT_EQ(Shown(copy), "text 7.65 each");
        const Page before = PageOf(document, {m_card, other});
        ASSERT_EQ(count(before, "text 12.5 each"), 1);
        ASSERT_EQ(count(before, "text My note"), 1);
        ASSERT_EQ(count(before, "picture A.png"), 1);

        TypeAsTheUser(m_card, kBlockTypings[2]);
        RefreshOpenDocuments();
        SetRecord("Paper Clips", "5.55");
        RefreshOpenDocuments();
        SetRecord("Ink Pen", "5.55");
        RefreshOpenDocuments();

        const Page after = PageOf(document, {m_card, other});
        // The card's own left-over item went; the user's copy stays as the user left it (a copy
        // of a design's item is the user's text, as at any merge of the card).
        EXPECT_EQ(count(after, "text 7.65 each"), 1);
        EXPECT_EQ(count(after, "text My note"), 1);
        EXPECT_EQ(count(after, "picture A.png"), 1);
        EXPECT_EQ(count(after, "text 12.5 each"), 1) << "the other card's design item";
        ASSERT_TRUE(ObjectStillExists(copy)) << "the user's copy of the design's frame";
        EXPECT_EQ(Shown(copy), "text 7.65 each");
        Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
    }
}

// Another card on the layer whose anchored frame the user deleted (its block still in its story)
// has design items left over too: each follows the record its placement merged it from, so the
// passes take neither card's away while its record is unchanged, the card's own goes at the pass
// after its price changed, and the other card's next merge places its design again.
TEST_F(KXSQLRefreshDesignBlockGoneTest, EachCardsLeftOversFollowTheirOwnRecord)
{
    const auto count = [](const Page& page, const std::string& item)
    { return std::count(page.items.begin(), page.items.end(), item); };
    const UIDRef other = BuildWithACardOfK2();
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(other));
    ASSERT_EQ(anchored.size(), 1u);
    InterfacePtr<ICommand> deletion(CmdUtils::CreateCommand(kDeleteCmdBoss));
    deletion->SetItemList(UIDList(anchored.front()));
    ASSERT_EQ(CmdUtils::ProcessCommand(deletion), kSuccess);

    TypeAsTheUser(m_card, kBlockTypings[2]);
    const int32 steps = UndoSteps();
    RefreshOpenDocuments();
    const Page typed = PageOf(m_live, {m_card, other});
    EXPECT_EQ(UndoSteps(), steps) << "the typing stays, as typed";
    EXPECT_EQ(count(typed, "text 7.65 each"), 1) << "the card's own, showing its record";
    EXPECT_EQ(count(typed, "text 12.5 each"), 1) << "the other card's, its record unchanged";

    SetRecord("Paper Clips", "5.55");
    RefreshOpenDocuments();
    EXPECT_EQ(count(PageOf(m_live, {m_card, other}), "text 12.5 each"), 1)
        << "the other card's, its record unchanged";
    EXPECT_EQ(count(PageOf(m_live, {m_card, other}), "text 7.65 each"), 0)
        << "the card's own left-over, stale";

    folder.Write("items.txt", "Code\tName\tPrice\tGroup\rKX005\tPaper Clips\t5.55\tOffice\rK2\t"
                              "Lamp\t12.5\tHome");
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    const Page merged = PageOf(m_live, {m_card, other});
    EXPECT_EQ(count(merged, "text 12.5 each"), 1) << "placed again by the other card's merge";
    EXPECT_NE(Shown(other).find("{text Lamp set}"), std::string::npos) << Shown(other);
    EXPECT_EQ(count(merged, "text 7.65 each"), 0) << "the card's own left-over, stale";
}

// Two cards on one layer whose blocks both went: the left-overs of the one whose price changed
// go at its pass (those of the other, whose block went too, are no other card's kept items).
TEST_F(KXSQLRefreshDesignBlockGoneTest, TwoCardsWhoseBlocksWentLeaveNoStaleItem)
{
    const UIDRef other = BuildWithACardOfK2();
    TypeAsTheUser(m_card, kBlockTypings[2]);
    TypeAsTheUser(other, kBlockTypings[2]);
    RefreshOpenDocuments();
    folder.Write("items.txt", "Code\tName\tPrice\tGroup\rKX005\tPaper Clips\t7.65\tOffice\rK2\t"
                              "Table\t9.99\tHome");
    RefreshOpenDocuments();
    for (const std::string& item : PageOf(m_live, {m_card, other}).items)
        EXPECT_EQ(item.find("12.5"), std::string::npos) << item << ": stale";
}

} // namespace
