// Cards whose inline design holds a second design, wherever the second sits: inside the frame the
// card anchors, in a frame placed beside it, or two deep (a design beside, holding a design
// beside). The user deletes a frame of a placement or types an anchor away; the passes leave the
// page as the user left it, and once a value the card reads changes, the card's merge places its
// designs anew and no item of the earlier placements stays: the pages show what a fresh build
// shows, in the session and after the document was saved and opened again. Also a catalogue
// saved by an earlier version whose design barcode the user replaced through the barcode dialog.
#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ITextModelCmds.h"
#include "KXSQLDesignItems.h"
#include "KXSQLIdleTask.h"
#include "KXSQLItemCleanup.h"
#include "PagehostRun.h"

#include <functional>
#include <map>

using namespace kxsql::test;

namespace
{

// The designs a card anchors: where the design that holds the second one (group.idms, whose
// frame "grp [Group]" and barcode stand beside its anchored frame) sits.
struct DesignForm
{
    const char* what;
    const char* design;
};
constexpr DesignForm kInside{"inside the anchored frame", "inside.idms"};
constexpr DesignForm kBeside{"in a frame beside the anchored one", "beside.idms"};
constexpr DesignForm kTwoDeep{"two deep, each beside", "deep.idms"};

// What the user deletes, found from the card by a path: 'a' goes to the item anchored in the
// story, 'b' to the frame beside that anchored item which anchors a design.
struct DesignDeletion
{
    const DesignForm* form;
    const char* what;
    const char* path;
    bool typedAway; // the anchor character typed away (with its item), else the delete command
};
constexpr DesignDeletion kDeletions[] = {
    {&kInside, "the card's anchored frame, deleted", "a", false},
    {&kInside, "the card's anchor typed away", "a", true},
    {&kInside, "the frame anchored in it, deleted", "aa", false},
    {&kInside, "the anchor in it typed away", "aa", true},
    {&kBeside, "the card's anchored frame, deleted", "a", false},
    {&kBeside, "the card's anchor typed away", "a", true},
    {&kBeside, "the frame beside it, deleted", "ab", false},
    {&kBeside, "the frame anchored in that one, deleted", "aba", false},
    {&kBeside, "the anchor in that one typed away", "aba", true},
    {&kTwoDeep, "the card's anchor typed away", "a", true},
    {&kTwoDeep, "the frame beside it, deleted", "ab", false},
    {&kTwoDeep, "the frame beside the next anchored one, deleted", "abab", false},
    {&kTwoDeep, "the anchor in that one typed away", "ababa", true},
};

// What changes in the record of the card after the deletion.
struct RecordChange
{
    const char* field;
    const char* value;
};
constexpr RecordChange kChanges[] = {{"Group", "NEWG"}, {"EAN", "400638133392"}, {"Name", "Ink Pen"}};

// The item at the end of the path from the card, and the story and index of the anchor the last
// 'a' went through.
UIDRef WalkPlacements(const UIDRef& card, const std::string& path, ITextModel*& story, int32& at)
{
    UIDRef item = card;
    for (const char step : path)
    {
        if (step == 'a')
        {
            story = GetTextModelFromFrame(item);
            std::vector<int32> where;
            const std::vector<UIDRef> anchored = ItemsAnchoredIn(story, &where);
            if (anchored.size() != 1)
                return UIDRef();
            item = anchored.front();
            at = where.front();
            continue;
        }
        UIDRef holding;
        for (const UIDRef& beside : ItemsPlacedBeside(item))
            if (Utils<IPageItemTypeUtils>()->IsTextFrame(beside) &&
                ItemsAnchoredIn(GetTextModelFromFrame(beside)).size() == 1)
                holding = beside;
        if (holding.GetDataBase() == nullptr)
            return UIDRef();
        item = holding;
    }
    return item;
}

// Deletes, as the user does, what the deletion names in the card's placements.
void DeleteAsTheUser(const UIDRef& card, const DesignDeletion& deletion)
{
    ITextModel* story = nullptr;
    int32 at = -1;
    const UIDRef item = WalkPlacements(card, deletion.path, story, at);
    ASSERT_NE(item.GetDataBase(), nullptr) << deletion.path;
    if (!deletion.typedAway)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        command->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        return;
    }
    Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), at, at + 1);
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    InterfacePtr<ICommand> command(commands->DeleteCmd(at, 1));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
}

class KXSQLRefreshDesignsNestedTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        settings = CatalogueFolderSettings(folder).Text();
        ResetRecords();
        MakeDesigns();
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    void ResetRecords()
    {
        m_records = {{{"Code", "K1"}, {"Name", "Chair"}, {"EAN", "400638133393"}, {"Group", "G1"}},
                     {{"Code", "K2"}, {"Name", "Table"}, {"EAN", "978020137962"}, {"Group", "G2"}}};
        WriteBase();
    }
    void WriteBase() const
    {
        std::string text = "Code\tName\tEAN\tGroup";
        for (const auto& record : m_records)
            text += "\r" + record.at("Code") + "\t" + record.at("Name") + "\t" + record.at("EAN") +
                    "\t" + record.at("Group");
        folder.Write("items.txt", text);
    }
    void SetValue(std::size_t record, const RecordChange& change)
    {
        m_records[record][change.field] = change.value;
        WriteBase();
    }

    // group.idms: "[Name] item" (anchored), and beside it "grp [Group]" and an EAN-13 barcode;
    // inside.idms: one frame holding group.idms; beside.idms: "[Name] by" (anchored) and beside
    // it a frame holding group.idms; deep.idms: "[Name] deep" and beside it a frame holding
    // beside.idms.
    void MakeDesigns() const
    {
        fs::create_directories(folder.Path("designs"));
        UIDRef scratch = NewDocument();
        const auto frame = [&](const PMRect& bounds, const char* text)
        { return NewFrame(scratch, bounds, IPathUtils::kTextFrame, 0, text).GetUID(); };
        UIDList group(scratch.GetDataBase());
        group.Append(frame(PMRect(0, 300, 120, 320), "[Name] item"));
        group.Append(frame(PMRect(0, 330, 120, 350), "grp [Group]"));
        UIDRef barcode;
        UIDRef layer = SpreadLayer(scratch);
        BarcodeEngine()->CreateBarCode(
            "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;", "501234567890", 0,
            360, 100, 400, barcode, layer, 1, "");
        SetKXSQLData(barcode, "[EAN]", "", "", "", "", "");
        group.Append(barcode.GetUID());
        ExportToFile(group, folder.Text("designs/group.idms").c_str(), false);
        ExportToFile(UIDList(UIDRef(scratch.GetDataBase(),
                                    frame(PMRect(200, 0, 320, 30),
                                          "In <KXIM><Design>group.idms</Design></KXIM>"))),
                     folder.Text("designs/inside.idms").c_str(), false);
        UIDList beside(scratch.GetDataBase());
        beside.Append(frame(PMRect(200, 100, 320, 120), "[Name] by"));
        beside.Append(frame(PMRect(200, 130, 320, 160), "By <KXIM><Design>group.idms</Design></KXIM>"));
        ExportToFile(beside, folder.Text("designs/beside.idms").c_str(), false);
        UIDList deep(scratch.GetDataBase());
        deep.Append(frame(PMRect(400, 100, 520, 120), "[Name] deep"));
        deep.Append(frame(PMRect(400, 130, 520, 160), "Deep <KXIM><Design>beside.idms</Design></KXIM>"));
        ExportToFile(deep, folder.Text("designs/deep.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }

    // A document of a card of the form for each record, merged by one idle refresh (which
    // refreshes the other open documents too). Answers the cards.
    UIDRef Build(const DesignForm& form, std::vector<UIDRef>& cards) const
    {
        UIDRef document = NewDocument();
        cards.clear();
        const std::string story = std::string("Card: <KXIM><Design>") + form.design + "</Design></KXIM>";
        for (const auto& record : m_records)
        {
            const PMReal top = 500 + 60 * PMReal(int32(cards.size()));
            const UIDRef card = NewFrame(document, PMRect(20, top, 300, top + 50),
                                         IPathUtils::kTextFrame, 0, story.c_str());
            SetKXSQLData(card, "kKXSQLDefaultStringKey", record.at("Code").c_str(),
                         settings.c_str(), "", "", "");
            cards.push_back(card);
        }
        RefreshOpenDocuments();
        return document;
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }
    // The live document against one built fresh of the form from the file as it stands now.
    void ExpectAsAFreshBuild(const DesignForm& form, const std::string& when)
    {
        const Page live = PageOf(m_live, m_cards);
        std::vector<UIDRef> cards;
        const UIDRef fresh = Build(form, cards);
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items.size(), built.items.size()) << when << ": items on the pages";
        EXPECT_EQ(live.items, built.items) << when;
    }
    // Saves the live document, closes it and opens it again: its cards keep their UIDs.
    void SaveAndOpenAgain()
    {
        kxsql::test::SaveAndOpenAgain(m_live, folder.Path("saved.pgdoc"), m_cards);
    }

    std::string settings;
    UIDRef m_live;
    std::vector<UIDRef> m_cards;
    std::vector<std::map<std::string, std::string>> m_records;
};

// Each form of nesting, each deletion of it, followed by a change of a value the card reads (the
// frame beside the innermost design's anchored frame, its barcode, every frame): K2's card in the
// session, K1's after the document was saved and opened again. Before the change the passes
// leave the page as the user left it (no undo step); after it, the page holds what a fresh build
// holds.
TEST_F(KXSQLRefreshDesignsNestedTest, ADeletionInANestedDesignLeavesNoItemWhereverTheDesignSits)
{
    std::size_t round = 0;
    for (const DesignDeletion& deletion : kDeletions)
    {
        const RecordChange& inSession = kChanges[round % std::size(kChanges)];
        const RecordChange& reopened = kChanges[(round + 1) % std::size(kChanges)];
        ++round;
        SCOPED_TRACE(std::string(deletion.form->what) + ": " + deletion.what + "; " +
                     inSession.field + ", then " + reopened.field + " changed");
        ResetRecords();
        m_live = Build(*deletion.form, m_cards);
        const std::size_t built = PageOf(m_live, m_cards).items.size();

        DeleteAsTheUser(m_cards[1], deletion);
        ASSERT_FALSE(HasFatalFailure());
        const int32 steps = UndoSteps();
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), steps) << "the deletion stays until the card's data changes";
        SetValue(1, inSession);
        RefreshOpenDocuments();
        ExpectAsAFreshBuild(*deletion.form, "K2 merged");

        DeleteAsTheUser(m_cards[0], deletion);
        ASSERT_FALSE(HasFatalFailure());
        SaveAndOpenAgain();
        ASSERT_FALSE(HasFatalFailure());
        RefreshOpenDocuments();
        EXPECT_EQ(UndoSteps(), 0) << "the deletion stays in the document opened again";
        SetValue(0, reopened);
        RefreshOpenDocuments();
        ExpectAsAFreshBuild(*deletion.form, "K1 merged after the document was opened again");
        EXPECT_EQ(PageOf(m_live, m_cards).items.size(), built);
        Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
    }
}

// Every road other than the refresh that merges a card again or replaces it, taken after the user
// deleted a frame of a design placed beside the card's anchored frame or typed the card's anchor
// away: the page holds what the same road makes of a fresh build.
TEST_F(KXSQLRefreshDesignsNestedTest, EveryRoadThatMergesOrReplacesACardLeavesNoItemOfADesignBeside)
{
    const std::string designs = folder.Text("designs") + "/";
    const auto givenRecord = [this](const std::string& key, bool relink)
    {
        return [this, key, relink](IDocument* document, const UIDRef& card, const DesignForm&)
        {
            std::string header;
            const std::string record = FetchRecord(settings, key, "Quillmark", &header);
            Remote()->RemoteUpdateItemsInListNewID(
                document, UIDList(card), WideString(header.c_str()), WideString(record.c_str()),
                key.c_str(), settings.c_str(), relink, "Quillmark");
        };
    };
    using Road = std::function<void(IDocument*, const UIDRef&, const DesignForm&)>;
    const std::vector<std::pair<const char*, Road>> roads = {
            {"replaced by the card's design",
             [&](IDocument* document, const UIDRef& card, const DesignForm& form)
             {
                 const std::string name(form.design);
                 Remote()->RemoteReplaceItemsInList(document, UIDList(card),
                                                    name.substr(0, name.find('.')).c_str(),
                                                    designs.c_str(), "Quillmark");
             }},
            {"its own record given", givenRecord("K1", false)},
            {"another record given and linked", givenRecord("K2", true)},
            {"the palette's update, from a file base chosen for the run",
             [&](IDocument* document, const UIDRef&, const DesignForm&)
             {
                 UIDList items(::GetDataBase(document));
                 GetUpdatePageItemList(::GetDataBase(document), items);
                 releaseGroup(items);
                 Remote()->RemoteUpdateItemsInList(document, items, true,
                                                   folder.Text("chosen.txt").c_str(), "Kestrix");
             }},
        };
    const DesignDeletion deletions[] = {
        {&kBeside, "the frame beside it, deleted", "ab", false},
        {&kBeside, "the card's anchor typed away", "a", true},
        {&kTwoDeep, "the frame beside the next anchored one, deleted", "abab", false},
    };
    fs::copy_file(folder.Path("items.txt"), folder.Path("chosen.txt"));
    DateBack(folder.Path("chosen.txt"));
    for (const auto& [road, take] : roads)
        for (const DesignDeletion& deletion : deletions)
        {
            SCOPED_TRACE(std::string(road) + "; " + deletion.form->what + ": " + deletion.what);
            std::vector<UIDRef> freshCards;
            const UIDRef fresh = Build(*deletion.form, freshCards);
            m_live = Build(*deletion.form, m_cards);
            DeleteAsTheUser(m_cards[0], deletion);
            ASSERT_FALSE(HasFatalFailure());
            for (const auto& [document, card] :
                 {std::pair(m_live, m_cards[0]), std::pair(fresh, freshCards[0])})
            {
                InterfacePtr<IDocument> taking(document, UseDefaultIID());
                take(taking.get(), card, *deletion.form);
            }
            const Page built = PageOf(fresh, {});
            Utils<IDocumentCommands>()->Close(fresh);
            const Page taken = PageOf(m_live, {});
            EXPECT_EQ(taken.items.size(), built.items.size()) << "items on the pages";
            EXPECT_EQ(taken.items, built.items);
            Utils<IDocumentCommands>()->Close(m_live);
            m_live = UIDRef();
        }
}

// A design's barcode that a merge draws anew (linked to K1 itself, it is merged as an item of its
// own when K1's EAN changes, before its card) takes its place in the placement: the card's merge
// then takes it away with the rest, and the page holds one barcode.
TEST_F(KXSQLRefreshDesignsNestedTest, ABarcodeDrawnAnewKeepsItsPlaceInItsDesign)
{
    m_live = Build(kBeside, m_cards);
    ITextModel* story = nullptr;
    int32 at = -1;
    const UIDRef anchored = WalkPlacements(m_cards[0], "aba", story, at);
    ASSERT_NE(anchored.GetDataBase(), nullptr);
    const std::vector<UIDRef> beside = ItemsPlacedBeside(anchored);
    ASSERT_EQ(beside.size(), 2u);
    ASSERT_TRUE(IsBarCode(beside[1]));
    PMString carried, key, linkedTo, objectSettings, buildOrder, stamp;
    GetKXSQLData(beside[1], carried, key, linkedTo, objectSettings, buildOrder, stamp);
    // Linked to K1 itself, the barcode is an item of the refresh's list.
    SetKXSQLData(beside[1], carried.GetUTF8String().c_str(), "K1", settings.c_str(),
                 objectSettings.GetUTF8String().c_str(), buildOrder.GetUTF8String().c_str(),
                 stamp.GetUTF8String().c_str());
    SetValue(0, kChanges[1]);
    InterfacePtr<IDocument> document(m_live, UseDefaultIID());
    Remote()->RemoteUpdateItemsInList(document.get(), UIDList(beside[1]), false, "", "Quillmark");
    EXPECT_FALSE(ObjectStillExists(beside[1]));
    const std::vector<UIDRef> drawn = ItemsPlacedBeside(anchored);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], beside[0]);
    EXPECT_TRUE(IsBarCode(drawn[1]));
    Remote()->RemoteUpdateItemsInList(document.get(), UIDList(m_cards[0]), false, "", "Quillmark");
    const Page page = PageOf(m_live, m_cards);
    EXPECT_EQ(std::count(page.items.begin(), page.items.end(), "barcode 400638133392"), 1)
        << ::testing::PrintToString(page.items);
}

// The folder where samples/dialog-catalogue was made (SampleCatalogueFolder).
constexpr const char* kDialogCatalogueFolder = "/tmp/kxsql-catalogue-edb13037";

// A catalogue saved by an earlier version (samples/dialog-catalogue, made by its
// make-catalogue.jsx: four cards of a design whose frame beside the anchored one holds a second
// design; K1's design barcode replaced through the barcode dialog, which gave the new barcode no
// mark of its placement, a picture placed into K2's design picture, K3's frame holding the second
// design deleted, K4's anchor typed away), opened where it was saved: a new pagehost's passes
// leave it as the user left it. Once each card's value changes (K1's EAN, K2's picture, K3's and
// K4's group), the cards are merged and the pages show what the same script makes, without the
// edits, in today's version after the same changes: one barcode a card, none of the earlier items.
TEST_F(KXSQLRefreshDesignsNestedTest, ACatalogueOfAnEarlierVersionLeavesNoItemOfTheUsersEdits)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path sample =
        fs::path(source != nullptr ? source : ".") / "Quillmark/tests/samples/dialog-catalogue";
    const SampleCatalogueFolder lock(kDialogCatalogueFolder);
    const fs::path earlier(kDialogCatalogueFolder), today = folder.Path("today");
    for (const fs::path& where : {earlier, today})
        PutDialogCatalogueFiles(sample, where, folder.Path("images"));
    for (const char* file : {"catalogue.pgdoc", "designs/beside.idms", "designs/group.idms"})
        fs::copy_file(sample / file, earlier / file);
    const auto open = [](const fs::path& file)
    {
        UIDRef document;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(file)), kSuccess);
        return document;
    };

    const UIDRef saved = open(earlier / "catalogue.pgdoc");
    ASSERT_NE(saved.GetDataBase(), nullptr);
    const Page left = PageOf(saved, {});
    Utils<IDocumentCommands>()->Close(saved);
    ASSERT_EQ(std::count(left.items.begin(), left.items.end(), "barcode 400638133392"), 1);
    ASSERT_EQ(std::count(left.items.begin(), left.items.end(), "text grp G3"), 1);
    const fs::path after = folder.Path("after.pgdoc");
    const CommandResult reopened =
        ReopenedInANewPagehost(folder, earlier / "catalogue.pgdoc", after);
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, "modified=false\nundo=false\n");
    m_live = open(after);
    EXPECT_EQ(PageOf(m_live, {}).items, left.items) << "refreshed in a new pagehost";

    fs::copy_file(sample / "make-catalogue.jsx", folder.Path("make-catalogue.jsx"));
    const CommandResult made = RunPagehostScript(
        folder, "make-catalogue.jsx", ShellQuote(today.string() + "/") + " fresh");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const UIDRef fresh = open(today / "catalogue.pgdoc");
    ASSERT_NE(fresh.GetDataBase(), nullptr);

    for (const fs::path& where : {earlier, today})
        ChangeDialogCatalogueValues(where / "items.txt");
    RefreshOpenDocuments();
    const Page changed = PageOf(m_live, {});
    const Page built = PageOf(fresh, {});
    EXPECT_EQ(changed.items.size(), built.items.size()) << "items on the page";
    EXPECT_EQ(changed.items, built.items);
    EXPECT_EQ(std::count(changed.items.begin(), changed.items.end(), "barcode 400638133392"), 0);
    Utils<IDocumentCommands>()->Close(fresh);
}

} // namespace
