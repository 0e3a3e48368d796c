// Cards whose merge reads more than the text of their story, refreshed by the idle task after
// changes of their file base and compared with a document built fresh from the same file: a frame
// whose item script reads fields its story does not show, inline designs whose frame runs such a
// script and of several items, a picture frame whose field leaves the header. Compared: what each
// card shows (its text and the items anchored in it, its picture), every item standing on the
// page (so their count), and the item scripts the pass ran.
#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "ICopyCmdData.h"
#include "IDocument.h"
#include "IKXSQLDesignItems.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLDesignItems.h"
#include "KXSQLIdleTask.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "ISelectionManager.h"
#include "ITextModelCmds.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLMergeDigest.h"
#include "PagehostRun.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

using namespace kxsql::test;

namespace
{

void ExpectNoItemLeftByItsDesign(const UIDRef& document, const std::string& when);

// The item script of the cards: it tells the arguments it was given.
constexpr const char* kReportScript = "alert('ran ' + app.scriptArgs.get('scriptArguments'));";

// Object settings (28 values, each ended by ";") running report.jsx with these arguments.
std::string ScriptSettings(const std::string& arguments)
{
    std::string settings;
    for (int value = 1; value <= 28; ++value)
        settings += (value == 13 ? arguments : value == 14 ? "report.jsx" : "") + std::string(";");
    return settings;
}

struct Card
{
    const char* kind;
    const char* carried; // the template of a picture frame; nil for a text frame
    const char* story;
    std::string objectSettings;
};

const std::vector<Card>& Cards()
{
    static const std::vector<Card> cards = {
        {"a frame whose script reads what it does not show", nullptr, "[Name]",
         ScriptSettings("[Code] [Price] frame")},
        {"an inline design whose frame runs that script", nullptr,
         "Card: <KXIM><Design>scripted.idms</Design></KXIM>", ""},
        {"an inline design of three items", nullptr,
         "Card: <KXIM><Design>multi.idms</Design></KXIM>", ""},
        {"a design holding that design", nullptr, "Card: <KXIM><Design>nested.idms</Design></KXIM>",
         ""},
        {"a picture", "[Image]", nullptr, ""},
        {"a plain frame", nullptr, "[Name] plain", ""},
        {"a picture whose script reads the price", "[Image]", nullptr,
         ScriptSettings("[Code] [Price] picture")},
        {"a design of a barcode, a frame and a barcode", nullptr,
         "Card: <KXIM><Design>codes.idms</Design></KXIM>", ""},
    };
    return cards;
}

// The card of Cards() whose design anchors a second design (nested.idms, whose frame anchors
// multi.idms).
constexpr std::size_t kNested = 3;

// What the user deletes of a card's nested design.
struct NestedDeletion
{
    enum class How
    {
        kDeleteCommand,   // the frame; its anchor character stays, holding nothing
        kAnchorTypedAway, // the anchor character, the frame with it
    };
    const char* what;
    int depth; // 0: the frame anchored in the card (nested.idms); 1: the one anchored in it
    How how;
};
constexpr NestedDeletion kNestedDeletions[] = {
    {"the card's anchored frame, deleted", 0, NestedDeletion::How::kDeleteCommand},
    {"the card's anchor typed away", 0, NestedDeletion::How::kAnchorTypedAway},
    {"the frame anchored in it, deleted", 1, NestedDeletion::How::kDeleteCommand},
    {"the anchor in that frame typed away", 1, NestedDeletion::How::kAnchorTypedAway},
};

// Deletes, as the user does, the frame or anchor of the card's nested design that `deletion`
// names.
void DeleteInNestedDesign(const UIDRef& card, const NestedDeletion& deletion)
{
    ITextModel* story = GetTextModelFromFrame(card);
    std::vector<int32> at;
    std::vector<UIDRef> anchored = ItemsAnchoredIn(story, &at);
    for (int depth = 0; depth < deletion.depth && anchored.size() == 1; ++depth)
    {
        story = GetTextModelFromFrame(anchored.front());
        anchored = ItemsAnchoredIn(story, &at);
    }
    ASSERT_EQ(anchored.size(), 1u);
    switch (deletion.how)
    {
    case NestedDeletion::How::kDeleteCommand:
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        command->SetItemList(UIDList(anchored.front()));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        break;
    }
    case NestedDeletion::How::kAnchorTypedAway:
    {
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story),
                                                                        at.front(), at.front() + 1);
        InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
        InterfacePtr<ICommand> command(commands->DeleteCmd(at.front(), 1));
        ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
        break;
    }
    }
}

class KXSQLRefreshDesignsTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        SettingsValues s = CatalogueFolderSettings(folder);
        TrustScriptsFolder();
        folder.Write("scripts/report.jsx", kReportScript);
        s[18] = folder.Text("scripts") + "/";
        settings = s.Text();
        m_header = {"Code", "Name", "Price", "Image", "EAN"};
        m_records = {{{"Code", "K1"},
                      {"Name", "Chair"},
                      {"Price", "81.91"},
                      {"Image", "A"},
                      {"EAN", "400638133393"}},
                     {{"Code", "K2"},
                      {"Name", "Table"},
                      {"Price", "12.5"},
                      {"Image", "B"},
                      {"EAN", "978020137962"}}};
        WriteBase();
        MakeDesigns();
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    // The file base as the header and the records stand (a field a record lacks is empty).
    void WriteBase() const
    {
        std::string text;
        for (const std::string& field : m_header)
            text += (text.empty() ? "" : "\t") + field;
        for (const auto& record : m_records)
        {
            text += "\r";
            for (std::size_t f = 0; f < m_header.size(); ++f)
            {
                const auto value = record.find(m_header[f]);
                text += (f == 0 ? "" : "\t") + (value != record.end() ? value->second : "");
            }
        }
        folder.Write("items.txt", text);
    }
    void SetValue(std::size_t record, const std::string& field, const std::string& value)
    {
        m_records[record][field] = value;
        WriteBase();
    }
    void RenameField(const std::string& from, const std::string& to)
    {
        std::replace(m_header.begin(), m_header.end(), from, to);
        for (auto& record : m_records)
            if (const auto value = record.find(from); value != record.end())
            {
                record[to] = value->second;
                record.erase(from);
            }
        WriteBase();
    }
    void AddField(const std::string& field, const std::string& value)
    {
        m_header.insert(m_header.begin() + 1, field);
        for (auto& record : m_records)
            record[field] = value;
        WriteBase();
    }
    void ReverseFields()
    {
        std::reverse(m_header.begin(), m_header.end());
        WriteBase();
    }

    // The designs: scripted.idms, one text frame running the item script; multi.idms, a text
    // frame, a picture frame and another text frame, not grouped (the first is anchored, the
    // others stand on the page beside the card); nested.idms, a text frame holding multi.idms.
    void MakeDesigns()
    {
        fs::create_directories(folder.Path("designs"));
        UIDRef scratch = NewDocument();
        const UIDRef scripted =
            NewFrame(scratch, PMRect(0, 0, 120, 30), IPathUtils::kTextFrame, 0, "[Name] card");
        SetKXSQLData(scripted, "kKXSQLDefaultStringKey", "", "",
                     ScriptSettings("[Code] [Price]").c_str(), "", "");
        ExportToFile(UIDList(scripted), folder.Text("designs/scripted.idms").c_str(), false);
        UIDList multi(
            NewFrame(scratch, PMRect(200, 0, 320, 30), IPathUtils::kTextFrame, 0, "[Name] card"));
        const UIDRef picture = NewFrame(scratch, PMRect(200, 40, 260, 80));
        SetKXSQLData(picture, "[Image]", "", "", "", "", "");
        multi.Append(picture.GetUID());
        multi.Append(
            NewFrame(scratch, PMRect(270, 40, 390, 70), IPathUtils::kTextFrame, 0, "[Price] each")
                .GetUID());
        ExportToFile(multi, folder.Text("designs/multi.idms").c_str(), false);
        const UIDRef nested = NewFrame(scratch, PMRect(400, 0, 520, 30), IPathUtils::kTextFrame,
                                       0, "In <KXIM><Design>multi.idms</Design></KXIM>");
        ExportToFile(UIDList(nested), folder.Text("designs/nested.idms").c_str(), false);
        // Barcodes showing other digits than any record's: each merge draws them anew.
        UIDList codes(Barcode(scratch, PMRect(0, 100, 100, 140)));
        codes.Append(
            NewFrame(scratch, PMRect(0, 150, 120, 180), IPathUtils::kTextFrame, 0, "[Name] code")
                .GetUID());
        codes.Append(Barcode(scratch, PMRect(0, 190, 100, 230)).GetUID());
        ExportToFile(codes, folder.Text("designs/codes.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }

    // An EAN-13 barcode of the design, its digits merged from the record's "EAN".
    static UIDRef Barcode(const UIDRef& document, const PMRect& bounds)
    {
        UIDRef barcode;
        UIDRef layer = SpreadLayer(document);
        BarcodeEngine()->CreateBarCode(
            "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;", "501234567890",
            bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom(), barcode, layer, 1, "");
        SetKXSQLData(barcode, "[EAN]", "", "", "", "", "");
        return barcode;
    }

    // A document of every card for every record, merged by one idle refresh (which refreshes the
    // other open documents too). Answers the cards.
    // built, when given, tells which cards (by their index in Cards()) are built.
    UIDRef Build(std::vector<UIDRef>& cards,
                 const std::function<bool(std::size_t)>& built = nullptr) const
    {
        UIDRef document = NewDocument();
        cards.clear();
        for (const auto& record : m_records)
            for (std::size_t kind = 0; kind < Cards().size(); ++kind)
            {
                if (built && !built(kind))
                    continue;
                const Card& card = Cards()[kind];
                const PMReal top = 200 + 60 * PMReal(int32(cards.size()));
                const PMRect bounds(20, top, 300, top + 50);
                const UIDRef frame =
                    card.story != nullptr
                        ? NewFrame(document, bounds, IPathUtils::kTextFrame, 0, card.story)
                        : NewFrame(document, bounds);
                SetKXSQLData(frame,
                             card.carried != nullptr ? card.carried : "kKXSQLDefaultStringKey",
                             record.at("Code").c_str(), settings.c_str(),
                             card.objectSettings.c_str(), "", "");
                cards.push_back(frame);
            }
        Idle();
        return document;
    }
    void BuildLive() { m_live = Build(m_cards); }
    static void Idle() { RefreshOpenDocuments(); }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }

    // The live document against one built fresh from the file as it stands now.
    void ExpectAsAFreshBuild(const std::string& when)
    {
        const Page live = PageOf(m_live, m_cards);
        std::vector<UIDRef> cards;
        const UIDRef fresh = Build(cards);
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items.size(), built.items.size()) << when << ": items on the pages";
        EXPECT_EQ(live.items, built.items) << when;
    }
    // The item scripts an idle pass over the live document runs (their distinct arguments).
    std::set<std::string> ScriptsRunByAPass()
    {
        kx::ClearRecordedAlerts();
        Idle();
        const std::vector<std::string> alerts = Alerts();
        return {alerts.begin(), alerts.end()};
    }
    // A new pagehost refreshes the document `from` and saves it as `to`: neither a change nor
    // an undo step nor an item script run.
    void ExpectRefreshedUnchangedByAPagehost(const fs::path& from, const fs::path& to) const
    {
        folder.Write("reopen.jsx", kReopenScript);
        const CommandResult reopened = RunPagehostScript(
            folder, "reopen.jsx", ShellQuote(from.string()) + " " + ShellQuote(to.string()));
        ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
        EXPECT_EQ(reopened.out, "modified=false\nundo=false\n");
        EXPECT_EQ(reopened.err.find("ran "), std::string::npos) << reopened.err;
    }
    // Opens the file as the live document, whose cards keep their UIDs.
    void OpenLive(const fs::path& file)
    {
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(file)), kSuccess);
        for (UIDRef& card : m_cards)
            card = UIDRef(m_live.GetDataBase(), card.GetUID());
    }
    // The document's cards: the text frames holding a design's block, in page order.
    static std::vector<UIDRef> DesignCardsOf(const UIDRef& document)
    {
        std::vector<UIDRef> cards;
        UIDList items(document.GetDataBase());
        GetPageItemList(document.GetDataBase(), items);
        for (int32 i = 0; i < items.Length(); ++i)
            if (Utils<IPageItemTypeUtils>()->IsTextFrame(items.GetRef(i)) &&
                Shown(items.GetRef(i)).find("<KXIM>") != std::string::npos)
                cards.push_back(items.GetRef(i));
        return cards;
    }
    // Opens the file as the live document, whose cards are DesignCardsOf it.
    void OpenLiveCards(const fs::path& file)
    {
        OpenLive(file);
        m_cards = DesignCardsOf(m_live);
    }
    // Copies the files of samples/`name` into `where`, the folder it was made in (its items'
    // settings, and so their merge digests, name it), with the pictures A.png and B.png in its
    // "images". Answers the sample's folder.
    fs::path PutSampleWhereItWasMade(const char* name, const fs::path& where,
                                     const std::vector<const char*>& files) const
    {
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path sample =
            fs::path(source != nullptr ? source : ".") / "Quillmark/tests/samples" / name;
        for (const char* sub : {"designs", "scripts", "images"})
            fs::create_directories(where / sub);
        for (const char* file : files)
        {
            fs::copy_file(sample / file, where / file);
            DateBack(where / file);
        }
        for (const char* image : {"images/A.png", "images/B.png"})
            fs::copy_file(folder.Path(image), where / image);
        return sample;
    }
    // The user's project settings trust the "scripts" folder of each folder: a base setting each.
    static void TrustScriptsIn(const std::vector<fs::path>& folders)
    {
        std::ofstream settings(TrustedScriptsPrefFolder().GetUTF8String() +
                               "Dorvel Kestrix Prefs.xml");
        settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>Sample 1"
                    "</SelectedBase>\r";
        for (std::size_t i = 0; i < folders.size(); ++i)
            settings << "<BaseSettings>\r<BaseSettingName>Sample " << i + 1
                     << "</BaseSettingName>\r<ScriptPath>" << (folders[i] / "scripts").string()
                     << "/</ScriptPath>\r</BaseSettings>\r";
    }
    // Deletes the picture that the card's design of multi.idms placed beside its anchored
    // frame; answers that frame and the text frame beside it.
    static void DeletePictureBeside(const UIDRef& card, UIDRef* anchoredFrame = nullptr,
                                    UIDRef* frameBeside = nullptr)
    {
        const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(card));
        ASSERT_EQ(anchored.size(), 1u);
        const std::vector<UIDRef> beside = ItemsPlacedBeside(anchored.front());
        ASSERT_EQ(beside.size(), 2u);
        ASSERT_FALSE(Utils<IPageItemTypeUtils>()->IsTextFrame(beside[0])); // the picture
        ASSERT_EQ(DeletePageItem(beside[0]), kSuccess);
        if (anchoredFrame != nullptr)
            *anchoredFrame = anchored.front();
        if (frameBeside != nullptr)
            *frameBeside = beside[1];
    }
    // Types the text at the end of the frame's story, as a user at the keyboard would.
    static void TypeAtTheEnd(const UIDRef& frame, const std::u16string& text)
    {
        ITextModel* story = GetTextModelFromFrame(frame);
        const TextIndex end = story->TotalLength() - 1;
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), end,
                                                                        end);
        Insert(story, end, text);
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }

    std::string settings;
    UIDRef m_live;
    std::vector<UIDRef> m_cards;
    std::vector<std::string> m_header;
    std::vector<std::map<std::string, std::string>> m_records;
};

// A change of any field a card's merge reads merges it (its scripts run with the new values),
// a header-only change merges nothing; after each the page is what a fresh build shows.
TEST_F(KXSQLRefreshDesignsTest, EachChangeMergesTheCardsThatReadItAndShowsAsAFreshBuild)
{
    struct Change
    {
        const char* what;
        std::function<void()> make;
        std::set<std::string> scriptsRun;
        int32 steps;
    };
    const std::vector<Change> changes = {
        {"a price only the scripts and a design read",
         [&] { SetValue(0, "Price", "99.99"); },
         {"ran K1 99.99", "ran K1 99.99 frame", "ran K1 99.99 picture"},
         1},
        {"a name", [&] { SetValue(1, "Name", "Desk"); }, {"ran K2 12.5", "ran K2 12.5 frame"}, 1},
        {"a field nothing reads added", [&] { AddField("Note", "n"); }, {}, 0},
        {"the fields reordered", [&] { ReverseFields(); }, {}, 0},
        {"a picture", [&] { SetValue(0, "Image", "B"); }, {"ran K1 99.99 picture"}, 1},
        {"the digits of barcodes", [&] { SetValue(1, "EAN", "501234567890"); }, {}, 1},
        {"the picture's field renamed away",
         [&] { RenameField("Image", "Picture"); },
         {"ran K1 99.99 picture", "ran K2 12.5 picture"},
         1},
        {"and back",
         [&] { RenameField("Picture", "Image"); },
         {"ran K1 99.99 picture", "ran K2 12.5 picture"},
         1},
        {"a price again",
         [&] { SetValue(0, "Price", "5"); },
         {"ran K1 5", "ran K1 5 frame", "ran K1 5 picture"},
         1},
        {"a value nothing reads", [&] { SetValue(0, "Note", "m"); }, {}, 0},
    };
    BuildLive();
    Idle(); // the pass after a merge checks the items it merged
    ExpectAsAFreshBuild("built");
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        const int32 steps = UndoSteps();
        change.make();
        EXPECT_EQ(ScriptsRunByAPass(), change.scriptsRun);
        EXPECT_EQ(UndoSteps(), steps + change.steps);
        ExpectAsAFreshBuild(change.what);
        // Settled: the pass after it (which checks what it merged) and one more change nothing.
        EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
        EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
        EXPECT_EQ(UndoSteps(), steps + change.steps);
    }
}

// However often a card of a design of several items is merged, also after the document was
// saved and opened again, the page holds the items a fresh build gives.
TEST_F(KXSQLRefreshDesignsTest, MergesOfADesignOfSeveralItemsLeaveNoneOfItsEarlierItems)
{
    BuildLive();
    ExpectAsAFreshBuild("built");
    for (int merge = 0; merge < 4; ++merge)
    {
        SetValue(merge % 2, "Name", "Chair " + std::to_string(merge));
        Idle();
        ExpectAsAFreshBuild("merge " + std::to_string(merge));
    }
    const fs::path file = folder.Path("live.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(file)), kSuccess);
    for (UIDRef& card : m_cards)
        card = UIDRef(m_live.GetDataBase(), card.GetUID());
    for (int merge = 0; merge < 3; ++merge)
    {
        SetValue(0, "Price", std::to_string(merge) + ".5");
        Idle();
        ExpectAsAFreshBuild("opened again, merge " + std::to_string(merge));
    }
    // Undo takes a merge back whole, its design's items with it; redo brings them again.
    const Page merged = PageOf(m_live, m_cards);
    InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc.get()));
    EXPECT_EQ(PageOf(m_live, m_cards).items.size(), merged.items.size());
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc.get()));
    EXPECT_EQ(PageOf(m_live, m_cards).items, merged.items);
}

// The items a card's inline design placed keep the user's edits (one deleted, text typed into
// two; another card's anchored item deleted) until the card's own data changes, whatever kind
// of pass looks at it: the passes while the document stays open, the first one after it was
// saved and opened in a new pagehost, one that a new character style brought by another
// record's change makes a full check. Then the card is merged whole, as a fresh build shows it
// (the items beside a deleted anchored item go too).
TEST_F(KXSQLRefreshDesignsTest, EditsOfTheItemsADesignPlacedStayUntilTheCardsDataChanges)
{
    constexpr std::size_t kEdited = 2; // K1's card of multi.idms
    ASSERT_EQ(std::string(Cards()[kEdited].story),
              "Card: <KXIM><Design>multi.idms</Design></KXIM>");
    // Edits of the items the cards' designs placed, as a user makes them: K1's picture beside
    // the card deleted, text typed at the end of its anchored frame and of the frame beside it;
    // K2's anchored frame deleted (the items beside it stay).
    const auto editDesignItems = [](const std::vector<UIDRef>& cards)
    {
        const UIDRef k2 = cards[Cards().size() + kEdited];
        const std::vector<UIDRef> anchoredInK2 = ItemsAnchoredIn(GetTextModelFromFrame(k2));
        ASSERT_EQ(anchoredInK2.size(), 1u);
        ASSERT_EQ(DeletePageItem(anchoredInK2.front()), kSuccess);
        UIDRef anchored, beside;
        DeletePictureBeside(cards[kEdited], &anchored, &beside);
        ASSERT_FALSE(HasFatalFailure());
        for (const UIDRef& frame : {anchored, beside})
            TypeAtTheEnd(frame, u" as typed");
    };
    // A third record, whose cards nobody edits, for a change elsewhere.
    m_records.push_back({{"Code", "K3"}, {"Name", "Lamp"}, {"Price", "7"}, {"Image", "A"},
                         {"EAN", "501234567890"}});
    WriteBase();
    BuildLive();
    Idle();
    editDesignItems(m_cards);
    ASSERT_FALSE(HasFatalFailure());
    const auto expectAsAnEditedFreshBuild = [&](const std::string& when)
    {
        std::vector<UIDRef> cards;
        const UIDRef fresh = Build(cards);
        editDesignItems(cards);
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        const Page live = PageOf(m_live, m_cards);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items, built.items) << when;
    };
    const int32 steps = UndoSteps();
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), steps);
    expectAsAnEditedFreshBuild("edited");

    const fs::path saved = folder.Path("edited.pgdoc"), after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    ExpectRefreshedUnchangedByAPagehost(saved, after);
    ASSERT_FALSE(HasFatalFailure());
    OpenLive(after);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 0);
    expectAsAnEditedFreshBuild("opened again in a new pagehost");

    // Another record's value brings a character style the document lacks: a full check.
    SetValue(2, "Name", "<cstyle:Strong>Desk<end>");
    Idle();
    expectAsAnEditedFreshBuild("a new style elsewhere");

    SetValue(0, "Name", "Stool");
    SetValue(1, "Price", "13");
    Idle();
    ExpectAsAFreshBuild("the cards' own data changed");
}

// A new pagehost opens the document, types " NEW" at the end of the story of the card whose
// UID is given, as a user types it, lets the idle task refresh it and saves it as `after`: its
// output tells the items the passes added and whether each of two undos found a step.
constexpr const char* kTypeAtTheEndScript =
    "var doc = app.open(arguments[0], true);\n"
    "var items = doc.allPageItems, card = null;\n"
    "for (var i = 0; i < items.length; ++i)\n"
    "    if (items[i].id == Number(arguments[1])) card = items[i];\n"
    "var end = card.contents.length;\n"
    "app.ui.selectText(card, end, end);\n"
    "$.writeln('typed=' + app.ui.typeText(' NEW'));\n"
    "app.ui.deselectAll();\n"
    "var before = doc.allPageItems.length;\n"
    "app.runIdleTasks(20000);\n"
    "$.writeln('added=' + (doc.allPageItems.length - before));\n"
    "doc.save(arguments[2]);\n"
    "$.writeln('undo=' + doc.undo() + ' ' + doc.undo());\n";

// Fixed text typed after a card's design block is nothing its merge reads: with an item of the
// card's design deleted and " NEW" typed after the block (in a new pagehost, as a user types
// it), the passes leave the card as the user left it, the deleted item gone and no undo step
// made, also once the document is opened again. A change of a value the card reads then merges
// it as a fresh build with the same text typed shows it.
TEST_F(KXSQLRefreshDesignsTest, TextTypedAfterADesignBlockLeavesTheCardAsTheUserLeftIt)
{
    constexpr std::size_t kEdited = 2; // K1's card of multi.idms
    ASSERT_EQ(std::string(Cards()[kEdited].story),
              "Card: <KXIM><Design>multi.idms</Design></KXIM>");
    // A fresh build with the same edits.
    const auto expectAsBuiltAndEdited = [&](bool deleted, const std::string& when)
    {
        std::vector<UIDRef> cards;
        const UIDRef fresh = Build(cards);
        if (deleted)
            DeletePictureBeside(cards[kEdited]);
        TypeAtTheEnd(cards[kEdited], u" NEW");
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        const Page live = PageOf(m_live, m_cards);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items, built.items) << when;
    };
    BuildLive();
    Idle();
    DeletePictureBeside(m_cards[kEdited]);
    ASSERT_FALSE(HasFatalFailure());
    const fs::path saved = folder.Path("edited.pgdoc"), typed = folder.Path("typed.pgdoc"),
                   after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();

    folder.Write("type.jsx", kTypeAtTheEndScript);
    const CommandResult typing = RunPagehostScript(
        folder, "type.jsx",
        ShellQuote(saved.string()) + " " + std::to_string(m_cards[kEdited].GetUID().Get()) + " " +
            ShellQuote(typed.string()));
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    EXPECT_EQ(typing.out, "typed=true\nadded=0\nundo=true false\n") << "the typing alone";
    EXPECT_EQ(typing.err.find("ran "), std::string::npos) << typing.err;
    ExpectRefreshedUnchangedByAPagehost(typed, after);
    ASSERT_FALSE(HasFatalFailure());
    OpenLive(after);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 0);
    expectAsBuiltAndEdited(true, "typed in a new pagehost, opened again");

    SetValue(0, "Name", "Stool");
    Idle();
    expectAsBuiltAndEdited(false, "the card's name changed");
}

// Fixed text of any characters typed before, between and after a card's design blocks (after
// the user deleted an item of its first design), in a new pagehost as a user types it: nothing
// is merged (no item back, no undo step but the typing's, no item script run), also once the
// document is opened again; a change of the card's name then merges it as a fresh build with the
// same text typed shows it. A field typed is read: it merges the card.
TEST_F(KXSQLRefreshDesignsTest, FixedTextOfAnyCharactersTypedAroundDesignBlocksMergesNothing)
{
    const char* story = "Card: <KXIM><Design>multi.idms</Design></KXIM> and "
                        "<KXIM><Design>scripted.idms</Design></KXIM>";
    const std::u16string texts[] = {u" a<b", u" a>b", u" [x", u" x]", u" a&b", u"< 5 W",
                                    u"\u00D8 > 30 mm"};
    enum class Where
    {
        kBefore,
        kBetween,
        kAfter,
    };
    struct Case
    {
        std::u16string typed;
        Where where;
    };
    std::vector<Case> cases;
    for (const std::u16string& typed : texts)
        for (const Where where : {Where::kBefore, Where::kBetween, Where::kAfter})
            cases.push_back(Case{typed, where});
    const auto place = [](const UIDRef& card, Where where)
    {
        WideString text;
        ITextModel* model = GetTextModelFromFrame(card);
        model->CopyRange(0, model->TotalLength() - 1, text);
        const std::u16string& units = text.GetUTF16String();
        return where == Where::kBefore    ? int32(units.find(u'\uFFFC'))
               : where == Where::kBetween ? int32(units.find(u"</KXIM>") + 7)
                                          : int32(units.size());
    };
    // Cards of K1, built and refreshed; the "[Price] each" frame beside each first design deleted.
    const auto build = [&](std::vector<UIDRef>& cards, bool deleted)
    {
        const UIDRef document = NewDocument();
        cards.clear();
        for (std::size_t c = 0; c < cases.size(); ++c)
        {
            const PMReal top = 100 + 60 * PMReal(int32(c));
            cards.push_back(NewFrame(document, PMRect(20, top, 300, top + 50),
                                     IPathUtils::kTextFrame, 0, story));
            SetKXSQLData(cards.back(), "kKXSQLDefaultStringKey", "K1", settings.c_str(), "", "",
                         "");
        }
        Idle();
        Idle();
        for (const UIDRef& card : cards)
        {
            const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(card));
            EXPECT_EQ(anchored.size(), 2u);
            const std::vector<UIDRef> beside =
                anchored.empty() ? std::vector<UIDRef>() : ItemsPlacedBeside(anchored.front());
            EXPECT_EQ(beside.size(), 2u);
            if (deleted && beside.size() == 2u)
            {
                EXPECT_EQ(DeletePageItem(beside[1]), kSuccess);
            }
        }
        return document;
    };
    const auto typeInProcess = [&](const std::vector<UIDRef>& cards)
    {
        for (std::size_t c = 0; c < cases.size(); ++c)
        {
            ITextModel* model = GetTextModelFromFrame(cards[c]);
            const int32 at = place(cards[c], cases[c].where);
            Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(model), at,
                                                                            at);
            Insert(model, at, cases[c].typed);
            Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
        }
    };
    const auto expectAsBuiltAndTyped = [&](bool deleted, const std::string& when)
    {
        std::vector<UIDRef> cards;
        const UIDRef fresh = build(cards, deleted);
        typeInProcess(cards);
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        const Page live = PageOf(m_live, m_cards);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items.size(), built.items.size()) << when;
        EXPECT_EQ(live.items, built.items) << when;
    };

    m_live = build(m_cards, true);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<TypeStep> steps;
    for (std::size_t c = 0; c < cases.size(); ++c)
        steps.push_back(TypeStep{m_cards[c].GetUID(), place(m_cards[c], cases[c].where), 0,
                                 cases[c].typed});
    const fs::path saved = folder.Path("edited.pgdoc"), typed = folder.Path("typed.pgdoc"),
                   after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    folder.Write("type.jsx", kTypeStepsScript);
    const CommandResult typing =
        RunPagehostScript(folder, "type.jsx",
                          ShellQuote(saved.string()) + " " + ShellQuote(typed.string()) + " " +
                              ShellQuote(JSONOf(steps)));
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    EXPECT_EQ(typing.out, "added=0\nundo=" + std::to_string(cases.size()) + "\n")
        << "the typing alone";
    EXPECT_EQ(typing.err.find("ran "), std::string::npos) << typing.err;
    ExpectRefreshedUnchangedByAPagehost(typed, after);
    ASSERT_FALSE(HasFatalFailure());
    OpenLive(after);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 0);
    expectAsBuiltAndTyped(true, "typed in a new pagehost, opened again");

    SetValue(0, "Name", "Stool");
    Idle();
    expectAsBuiltAndTyped(false, "the card's name changed");

    TypeAtTheEnd(m_cards.front(), u" [Price]");
    Idle();
    EXPECT_NE(Shown(m_cards.front()).find("</KXIM> 81.91 {"), std::string::npos)
        << Shown(m_cards.front());
}

// A name deleted whole and then typed where it stood (two steps, in a new pagehost as a user
// types them), in a card whose design's "[Price] each" frame the user deleted and in a plain
// frame: an edit of the name as typing over it is, so nothing is merged (no item back, no undo
// step but the user's); once the record's name changes, both show it, as a fresh build does.
TEST_F(KXSQLRefreshDesignsTest, ANameDeletedThenTypedInItsPlaceIsAnEditThatFollowsItsRecord)
{
    const char* const stories[] = {"[Name]: <KXIM><Design>multi.idms</Design></KXIM>",
                                   "[Name] plain"};
    const auto build = [&](std::vector<UIDRef>& items, bool deleted)
    {
        const UIDRef document = NewDocument();
        items.clear();
        for (const char* story : stories)
        {
            const PMReal top = 100 + 60 * PMReal(int32(items.size()));
            items.push_back(NewFrame(document, PMRect(20, top, 300, top + 50),
                                     IPathUtils::kTextFrame, 0, story));
            SetKXSQLData(items.back(), "kKXSQLDefaultStringKey", "K1", settings.c_str(), "", "",
                         "");
        }
        Idle();
        Idle();
        const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(items[0]));
        EXPECT_EQ(anchored.size(), 1u);
        const std::vector<UIDRef> beside =
            anchored.empty() ? std::vector<UIDRef>() : ItemsPlacedBeside(anchored.front());
        EXPECT_EQ(beside.size(), 2u);
        if (deleted && beside.size() == 2u)
        {
            EXPECT_EQ(DeletePageItem(beside[1]), kSuccess);
        }
        return document;
    };
    m_live = build(m_cards, true);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<TypeStep> steps;
    for (const UIDRef& item : m_cards)
    {
        steps.push_back(TypeStep{item.GetUID(), 0, 5, u""}); // "Chair"
        steps.push_back(TypeStep{item.GetUID(), 0, 0, u"New: "});
    }
    const fs::path saved = folder.Path("edited.pgdoc"), typed = folder.Path("typed.pgdoc"),
                   after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    folder.Write("type.jsx", kTypeStepsScript);
    const CommandResult typing =
        RunPagehostScript(folder, "type.jsx",
                          ShellQuote(saved.string()) + " " + ShellQuote(typed.string()) + " " +
                              ShellQuote(JSONOf(steps)));
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    EXPECT_EQ(typing.out, "added=0\nundo=4\n") << "the deletions and the typing alone";
    ExpectRefreshedUnchangedByAPagehost(typed, after);
    ASSERT_FALSE(HasFatalFailure());
    OpenLive(after);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(Shown(m_cards[1]), "text New:  plain");
    EXPECT_EQ(Shown(m_cards[0]).rfind("text New: : ", 0), 0u) << Shown(m_cards[0]);

    SetValue(0, "Name", "Stool");
    Idle();
    std::vector<UIDRef> items;
    const UIDRef fresh = build(items, false);
    const Page built = PageOf(fresh, items);
    Utils<IDocumentCommands>()->Close(fresh);
    const Page live = PageOf(m_live, m_cards);
    EXPECT_EQ(live.cards, built.cards);
    EXPECT_EQ(live.items, built.items);
    EXPECT_EQ(Shown(m_cards[1]), "text Stool plain");
}

// A document whose designs' items were placed before they were kept with the design (as an
// earlier version saved it: no anchored item knows the items placed beside it): nothing merges
// a card for that alone, and a card's merge replaces its earlier set, so the pages hold the
// items a fresh build gives, never a second set.
TEST_F(KXSQLRefreshDesignsTest, ADesignPlacedBeforeItsItemsWereKeptHoldsOneSetAsAFreshBuild)
{
    BuildLive();
    Idle();
    UIDList items(m_live.GetDataBase());
    GetPageItemList(m_live.GetDataBase(), items);
    int32 forgotten = 0;
    for (int32 i = 0; i < items.Length(); ++i)
        if (InterfacePtr<IKXSQLDesignItems> design(items.GetRef(i), UseDefaultIID());
            design != nullptr && design->PlacedWith() != kInvalidUID)
        {
            design->SetPlacedWith(kInvalidUID);
            ++forgotten;
        }
    for (const UIDRef& card : m_cards)
        if (Utils<IPageItemTypeUtils>()->IsTextFrame(card))
            for (const UIDRef& anchored : ItemsAnchoredIn(GetTextModelFromFrame(card)))
                if (InterfacePtr<IKXSQLDesignItems> design(anchored, UseDefaultIID());
                    design != nullptr)
                    design->SetPlacedBeside({});
    // Two items beside each card of multi.idms and codes.idms, and beside the design that each
    // card of nested.idms anchors in its frame.
    ASSERT_EQ(forgotten, 12);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    ExpectAsAFreshBuild("forgotten");
    for (int merge = 0; merge < 3; ++merge)
    {
        SetValue(merge % 2, "Name", "Stool " + std::to_string(merge));
        Idle();
        ExpectAsAFreshBuild("merge " + std::to_string(merge));
    }
}

// A catalogue saved by the version before designs' items were kept (samples/old-catalogue,
// made by its make-catalogue.jsx: eight cards of a design of three items whose anchored frame
// runs an item script), opened today and moved to another folder (its settings changed as the
// settings dialog changes them): every card is merged, its earlier set replaced, and the pages
// hold what a fresh build holds, then and after a record's change.
TEST_F(KXSQLRefreshDesignsTest, ACatalogueSavedBeforeDesignItemsWereKeptHoldsOneSetAsAFreshBuild)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path sample =
        fs::path(source != nullptr ? source : ".") / "Quillmark/tests/samples/old-catalogue";
    fs::create_directories(folder.Path("old/designs"));
    for (const char* file : {"catalogue.pgdoc", "items.txt", "designs/multi.idms"})
    {
        fs::copy_file(sample / file, folder.Path(std::string("old/") + file));
        DateBack(folder.Path(std::string("old/") + file));
    }
    SettingsValues s;
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/";
    s[10] = "File";
    s[12] = folder.Text("old/items.txt");
    s[17] = folder.Text("old/designs") + "/";
    s[18] = folder.Text("scripts") + "/";
    const std::string moved = s.Text();

    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(folder.Path("old/catalogue.pgdoc"))),
              kSuccess);
    UIDList items(m_live.GetDataBase());
    GetPageItemList(m_live.GetDataBase(), items);
    ASSERT_EQ(items.Length(), 24) << "eight cards, two items beside each";
    m_cards.clear();
    for (int32 i = 0; i < items.Length(); ++i)
        if (Utils<IPageItemTypeUtils>()->IsTextFrame(items.GetRef(i)) &&
            !ItemsAnchoredIn(GetTextModelFromFrame(items.GetRef(i))).empty())
            m_cards.push_back(items.GetRef(i));
    ASSERT_EQ(m_cards.size(), 8u);
    InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
    Remote()->RemoteChangeDatabaseSettingToNewDatabaseSettings(doc.get(), items, moved.c_str(), 0);

    const auto expectAsAFreshBuild = [&](const std::string& when)
    {
        UIDRef fresh = NewDocument();
        std::vector<UIDRef> cards;
        for (const char* key : {"K1", "K2", "K3", "K4", "K1", "K2", "K3", "K4"})
        {
            const PMReal top = 100 + 60 * PMReal(int32(cards.size()));
            cards.push_back(NewFrame(fresh, PMRect(20, top, 300, top + 50), IPathUtils::kTextFrame,
                                     0, "Card: <KXIM><Design>multi.idms</Design></KXIM>"));
            SetKXSQLData(cards.back(), "kKXSQLDefaultStringKey", key, moved.c_str(), "", "", "");
        }
        Idle();
        const Page built = PageOf(fresh, cards);
        Utils<IDocumentCommands>()->Close(fresh);
        const Page live = PageOf(m_live, m_cards);
        EXPECT_EQ(live.cards, built.cards) << when;
        EXPECT_EQ(live.items.size(), built.items.size()) << when << ": items on the pages";
        EXPECT_EQ(live.items, built.items) << when;
        ExpectNoItemLeftByItsDesign(m_live, when);
    };
    Idle();
    Idle();
    expectAsAFreshBuild("opened and moved");
    std::string text = folder.Read("old/items.txt");
    text.replace(text.find("Chair"), 5, "Stool");
    folder.Write("old/items.txt", text);
    Idle();
    expectAsAFreshBuild("a record changed");
}

// The folder where samples/earlier-catalogue was made (SampleCatalogueFolder).
constexpr const char* kEarlierCatalogueFolder = "/tmp/kxsql-catalogue-8928b6d";

// A catalogue saved by an earlier version, whose merge digests cover the items of the cards'
// designs as they stood (samples/earlier-catalogue, made by its make-catalogue.jsx: four cards
// of a design of three items and two picture frames; K1's design picture deleted and text typed
// at the end of its "[Price] each" frame, a picture placed into K2's design picture and into
// K3's picture frame, the anchor of K4's design deleted), opened where it was saved: the passes
// of a new pagehost merge no card and leave the pages as the user left them. Once K1's price
// changes, its card is merged (its design placed anew) and the pages show what the same script
// makes in today's version after the same change.
TEST_F(KXSQLRefreshDesignsTest, ACatalogueOfAnEarlierVersionKeepsItsEditsUntilItsRecordsChange)
{
    const SampleCatalogueFolder lock(kEarlierCatalogueFolder);
    const fs::path earlier(kEarlierCatalogueFolder), today = folder.Path("today");
    const fs::path sample = PutSampleWhereItWasMade(
        "earlier-catalogue", earlier,
        {"items.txt", "designs/multi.idms", "scripts/report.jsx", "catalogue.pgdoc"});
    PutSampleWhereItWasMade("earlier-catalogue", today,
                            {"items.txt", "designs/multi.idms", "scripts/report.jsx"});
    TrustScriptsIn({earlier, today});
    const auto open = [](const fs::path& file, std::vector<UIDRef>& cards)
    {
        UIDRef document;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(file)), kSuccess);
        cards = DesignCardsOf(document);
        return document;
    };
    const auto expectSamePages = [](const Page& page, const Page& expected, const std::string& when)
    {
        EXPECT_EQ(page.cards, expected.cards) << when;
        EXPECT_EQ(page.items, expected.items) << when;
    };

    std::vector<UIDRef> cards;
    const UIDRef saved = open(earlier / "catalogue.pgdoc", cards);
    ASSERT_NE(saved.GetDataBase(), nullptr);
    const Page left = PageOf(saved, cards);
    Utils<IDocumentCommands>()->Close(saved);
    ASSERT_EQ(cards.size(), 4u);
    ASSERT_EQ(left.items.size(), 13u) << "four cards, two items beside each but K1's, two pictures";

    const fs::path after = folder.Path("after.pgdoc");
    ExpectRefreshedUnchangedByAPagehost(earlier / "catalogue.pgdoc", after);
    ASSERT_FALSE(HasFatalFailure());
    m_live = open(after, m_cards);
    expectSamePages(PageOf(m_live, m_cards), left, "refreshed in a new pagehost");
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 0);
    expectSamePages(PageOf(m_live, m_cards), left, "refreshed again");

    fs::copy_file(sample / "make-catalogue.jsx", folder.Path("make-catalogue.jsx"));
    const CommandResult made =
        RunPagehostScript(folder, "make-catalogue.jsx", ShellQuote(today.string() + "/"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::vector<UIDRef> todayCards;
    const UIDRef todays = open(today / "catalogue.pgdoc", todayCards);
    ASSERT_NE(todays.GetDataBase(), nullptr);
    expectSamePages(PageOf(todays, todayCards), left, "made by today's version");

    for (const fs::path& where : {earlier, today})
    {
        std::string text = ReadFile(where / "items.txt");
        text.replace(text.find("81.91"), 5, "5");
        std::ofstream(where / "items.txt", std::ios::binary) << text;
        DateBack(where / "items.txt");
    }
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>{"ran K1 5"});
    const Page changed = PageOf(m_live, m_cards);
    expectSamePages(changed, PageOf(todays, todayCards), "K1's price changed");
    EXPECT_EQ(changed.items.size(), left.items.size() + 1) << "K1's design picture is back";
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    expectSamePages(PageOf(m_live, m_cards), changed, "settled");
    EXPECT_EQ(UndoSteps(), 1);
    Utils<IDocumentCommands>()->Close(todays);
}

// The same catalogue of an earlier version: a pass finds its cards as they were merged (three
// by their trial merge, whose item scripts do not run), and each card keeps its digest of today's
// form from then on without a change of the document, so " NEW" then typed at the end of each
// card (as a user types it) merges none: the designs' items stay as the user left them, the only
// undo steps the typing's. The document saved holds today's form: opened again, it is found
// unchanged without a trial merge, by a new pagehost too.
TEST_F(KXSQLRefreshDesignsTest, ACatalogueOfAnEarlierVersionFoundAsMergedKeepsTypedFixedText)
{
    const SampleCatalogueFolder lock(kEarlierCatalogueFolder);
    const fs::path earlier(kEarlierCatalogueFolder);
    PutSampleWhereItWasMade(
        "earlier-catalogue", earlier,
        {"items.txt", "designs/multi.idms", "scripts/report.jsx", "catalogue.pgdoc"});
    TrustScriptsIn({earlier});
    OpenLiveCards(earlier / "catalogue.pgdoc");
    ASSERT_EQ(m_cards.size(), 4u);
    Page expected = PageOf(m_live, m_cards);
    std::vector<TypeStep> steps;
    for (const UIDRef& card : m_cards)
        steps.push_back(TypeStep{card.GetUID(), -1, 0, u" NEW"});
    Utils<IDocumentCommands>()->Close(m_live);
    m_live = UIDRef();
    // The cards stand among the page's items too.
    const auto typedAtTheEnd = [](std::string& shown)
    { shown.insert(shown.find(" {") == std::string::npos ? shown.size() : shown.find(" {"), " NEW"); };
    for (std::string& card : expected.cards)
        typedAtTheEnd(card);
    for (std::string& item : expected.items)
        if (item.rfind("text Card: ", 0) == 0)
            typedAtTheEnd(item);
    std::sort(expected.items.begin(), expected.items.end());

    const fs::path typed = folder.Path("typed.pgdoc"), after = folder.Path("after.pgdoc");
    folder.Write("type.jsx", kTypeStepsScript);
    const CommandResult typing = RunPagehostScript(
        folder, "type.jsx",
        ShellQuote((earlier / "catalogue.pgdoc").string()) + " " + ShellQuote(typed.string()) +
            " " + ShellQuote(JSONOf(steps)) + " 'after a pass'");
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    EXPECT_EQ(typing.out, "added=0\nundo=4\n") << "the typing alone";
    EXPECT_EQ(typing.err.find("ran "), std::string::npos) << typing.err;
    OpenLiveCards(typed);
    EXPECT_EQ(PageOf(m_live, m_cards).cards, expected.cards);
    EXPECT_EQ(PageOf(m_live, m_cards).items, expected.items);
    for (const UIDRef& card : m_cards)
    {
        const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(card);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->fixedText, KXSQLFixedText::kAsTheMergeReads);
        EXPECT_TRUE(stored->designItemsApart);
    }
    Utils<IDocumentCommands>()->Close(m_live);
    m_live = UIDRef();
    ExpectRefreshedUnchangedByAPagehost(typed, after);
}

// A catalogue saved by an earlier version whose merge digests cover the items of the cards'
// designs as they stood, the design's "[Price] each" frame running an item script that writes the
// price of its own text with a decimal comma (samples/scripted-catalogue, made by its
// make-catalogue.jsx: three cards, the third's design anchoring the design; the picture of K1's
// design and that of K3's inner design deleted, a picture placed into K2's), opened where it was
// saved after K2's name changed: the first pass finds K1's and K3's cards as they were merged by
// their trial merge, whose item scripts are held (each frame it places is read as the script
// left the one that stood in its place), and leaves them as the user left them; it merges K2's
// card alone (one undo step, its script run, its design placed anew). Saved, the document keeps
// the digests in today's form: opened again, no card is merged or changed and no script runs,
// and each card follows its price.
TEST_F(KXSQLRefreshDesignsTest, AnItemScriptEditingItsOwnTextLeavesAnEarlierVersionsCardAsMerged)
{
    constexpr const char* kWhere = "/tmp/kxsql-scripted-8928b6d";
    const SampleCatalogueFolder lock(kWhere);
    const fs::path where(kWhere);
    PutSampleWhereItWasMade("scripted-catalogue", where,
                            {"items.txt", "designs/priced.idms", "designs/nest.idms",
                             "scripts/comma.jsx", "catalogue.pgdoc"});
    TrustScriptsIn({where});
    const auto change = [&where](const std::string& from, const std::string& to)
    {
        std::string text = ReadFile(where / "items.txt");
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), to);
        std::ofstream(where / "items.txt", std::ios::binary) << text;
        DateBack(where / "items.txt");
    };
    change("Table", "Desk");
    OpenLiveCards(where / "catalogue.pgdoc");
    ASSERT_EQ(m_cards.size(), 3u);
    const Page left = PageOf(m_live, m_cards);
    ASSERT_EQ(left.items.size(), 7u) << "three cards, one item beside K1's and K3's designs, two "
                                        "beside K2's";
    for (const char* shown :
         {"text 81,91 each", "text 12,5 each", "text 7,5 each", "picture A.png"})
        ASSERT_EQ(std::count(left.items.begin(), left.items.end(), shown), 1) << shown;

    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>{"ran K2"});
    EXPECT_EQ(UndoSteps(), 1) << "K2's merge";
    const Page merged = PageOf(m_live, m_cards);
    EXPECT_EQ(merged.cards[0], left.cards[0]) << "K1's card as the user left it";
    EXPECT_EQ(merged.cards[2], left.cards[2]) << "K3's card as the user left it";
    EXPECT_NE(merged.cards[1].find("{text Desk card}"), std::string::npos) << merged.cards[1];
    std::vector<std::string> expected = left.items;
    *std::find(expected.begin(), expected.end(), "picture A.png") = "picture B.png";
    *std::find(expected.begin(), expected.end(), left.cards[1]) = merged.cards[1];
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(merged.items, expected);
    for (const UIDRef& card : m_cards)
    {
        const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(card);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->fixedText, KXSQLFixedText::kAsTheMergeReads);
        EXPECT_TRUE(stored->designItemsApart);
    }
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), 1);
    const fs::path saved = folder.Path("saved.pgdoc"), after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    Utils<IDocumentCommands>()->Close(m_live);
    m_live = UIDRef();

    ExpectRefreshedUnchangedByAPagehost(saved, after);
    OpenLiveCards(after);
    EXPECT_EQ(PageOf(m_live, m_cards).items, expected);
    change("81.91", "5.5");
    change("12.5", "7.25");
    change("7.5", "9.5");
    EXPECT_EQ(ScriptsRunByAPass(), (std::set<std::string>{"ran K1", "ran K2", "ran K3"}));
    const Page changed = PageOf(m_live, m_cards);
    EXPECT_EQ(changed.items.size(), expected.size() + 2) << "the deleted design pictures are back";
    for (const char* each : {"text 5,5 each", "text 7,25 each", "text 9,5 each"})
        EXPECT_EQ(std::count(changed.items.begin(), changed.items.end(), each), 1) << each;
}

// The same catalogue of an earlier version, the user's edits made here before any pass: " now"
// typed at the end of K1's "81,91 each" frame (whose item script wrote its text), K2's "12,5
// each" frame deleted. The first pass keeps both as the user left them, each card found as merged
// by its trial merge (the scripts of those frames run there, as that version ran them at each
// merge, and the merge is taken back): no undo step but the user's; no later pass runs a script,
// nor a new pagehost that opens the document saved; once the prices change, each card shows its
// own anew.
TEST_F(KXSQLRefreshDesignsTest, AnEarlierVersionsFrameWhoseScriptEditsItsTextKeepsTheUsersEdits)
{
    constexpr const char* kWhere = "/tmp/kxsql-scripted-8928b6d";
    const SampleCatalogueFolder lock(kWhere);
    const fs::path where(kWhere);
    PutSampleWhereItWasMade("scripted-catalogue", where,
                            {"items.txt", "designs/priced.idms", "designs/nest.idms",
                             "scripts/comma.jsx", "catalogue.pgdoc"});
    TrustScriptsIn({where});
    OpenLiveCards(where / "catalogue.pgdoc");
    ASSERT_EQ(m_cards.size(), 3u);
    const auto eachFrame = [](const UIDRef& card)
    {
        const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(card));
        EXPECT_EQ(anchored.size(), 1u);
        for (const UIDRef& beside :
             anchored.empty() ? std::vector<UIDRef>() : ItemsPlacedBeside(anchored.front()))
            if (Utils<IPageItemTypeUtils>()->IsTextFrame(beside))
                return beside;
        return UIDRef();
    };
    const UIDRef k1Each = eachFrame(m_cards[0]), k2Each = eachFrame(m_cards[1]);
    ASSERT_NE(k1Each.GetDataBase(), nullptr);
    ASSERT_NE(k2Each.GetDataBase(), nullptr);
    ASSERT_EQ(Shown(k1Each), "text 81,91 each");
    ASSERT_EQ(Shown(k2Each), "text 12,5 each");
    TypeAtTheEnd(k1Each, u" now");
    ASSERT_EQ(DeletePageItem(k2Each), kSuccess);
    const int32 edits = UndoSteps();
    const Page left = PageOf(m_live, m_cards);
    ASSERT_EQ(std::count(left.items.begin(), left.items.end(), "text 81,91 each now"), 1);

    Idle();
    EXPECT_EQ(UndoSteps(), edits) << "the user's edits alone";
    const Page first = PageOf(m_live, m_cards);
    EXPECT_EQ(first.cards, left.cards);
    EXPECT_EQ(first.items, left.items);
    EXPECT_EQ(ScriptsRunByAPass(), std::set<std::string>());
    EXPECT_EQ(UndoSteps(), edits);
    const fs::path saved = folder.Path("saved.pgdoc"), after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    Utils<IDocumentCommands>()->Close(m_live);
    m_live = UIDRef();
    ExpectRefreshedUnchangedByAPagehost(saved, after);
    OpenLiveCards(after);
    EXPECT_EQ(PageOf(m_live, m_cards).items, left.items);

    for (const auto& [from, to] : {std::pair{"81.91", "5.5"}, std::pair{"12.5", "7.25"}})
    {
        std::string text = ReadFile(where / "items.txt");
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), std::string(from).size(), to);
        std::ofstream(where / "items.txt", std::ios::binary) << text;
        DateBack(where / "items.txt");
    }
    EXPECT_EQ(ScriptsRunByAPass(), (std::set<std::string>{"ran K1", "ran K2"}));
    const Page changed = PageOf(m_live, m_cards);
    for (const char* each : {"text 5,5 each", "text 7,25 each", "text 7,5 each"})
        EXPECT_EQ(std::count(changed.items.begin(), changed.items.end(), each), 1) << each;
}

// A document saved by this version, then merged and saved by the version before it
// (samples/later-catalogue: K1's frame merged there after its price changed, its digest of this
// version's form left as it was beside the new one): nothing merges while the record stays as
// that version merged it, and once K1's price is back to what this version merged, K1's frame
// shows it (the digest of this version's form, of the merge before, is of no account).
TEST_F(KXSQLRefreshDesignsTest, ADigestOfThisFormBesideOneAnEarlierVersionWroteSinceIsLeftOut)
{
    constexpr const char* kWhere = "/tmp/kxsql-later-04bfd48b";
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path sample =
        fs::path(source != nullptr ? source : ".") / "Quillmark/tests/samples/later-catalogue";
    const SampleCatalogueFolder lock(kWhere);
    fs::create_directories(kWhere);
    for (const char* file : {"items.txt", "catalogue.pgdoc"})
    {
        fs::copy_file(sample / file, fs::path(kWhere) / file);
        DateBack(fs::path(kWhere) / file);
    }
    ExpectRefreshedUnchangedByAPagehost(fs::path(kWhere) / "catalogue.pgdoc",
                                        folder.Path("after.pgdoc"));
    std::ofstream(fs::path(kWhere) / "items.txt", std::ios::binary)
        << "Code\tName\tPrice\tImage\rK1\tChair\t81.91\tA\rK2\tTable\t12.5\tB";
    DateBack(fs::path(kWhere) / "items.txt");
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(fs::path(kWhere) / "catalogue.pgdoc")),
              kSuccess);
    Idle();
    UIDList items(m_live.GetDataBase());
    GetPageItemList(m_live.GetDataBase(), items);
    std::vector<std::string> shown;
    for (int32 i = 0; i < items.Length(); ++i)
        shown.push_back(Shown(items.GetRef(i)));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"text Chair costs 81.91 EUR",
                                               "text Table costs 12.5 EUR"}));
}

// The digest each merge keeps for earlier versions (their form, which reads every untagged
// character) is the one that form gives the card as it stands, for cards whose designs anchor
// frames, place items beside them, run item scripts and anchor designs of their own.
TEST_F(KXSQLRefreshDesignsTest, TheDigestKeptForEarlierVersionsIsThatOfTheirForm)
{
    BuildLive();
    ASSERT_FALSE(m_cards.empty());
    Utils<IPageItemTypeUtils> types;
    for (const UIDRef& card : m_cards)
    {
        PMString carried, key, cardSettings, objectSettings, buildOrder, date;
        GetKXSQLData(card, carried, key, cardSettings, objectSettings, buildOrder, date);
        SCOPED_TRACE(key.GetUTF8String());
        std::string header;
        const std::string record =
            FetchRecord(cardSettings.GetUTF8String(), key.GetUTF8String(), "Quillmark", &header);
        const bool text = types->IsTextFrame(card);
        const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(card);
        if (!text && !stored)
            continue; // a picture that runs no item script keeps none
        ASSERT_TRUE(stored.has_value());
        ASSERT_TRUE(stored->everyCharacter.has_value());
        EXPECT_EQ(stored->everyCharacter,
                  MergeDigestOf(card, text ? GetTextModelFromFrame(card) : nullptr, nullptr,
                                WideString(header.c_str()), WideString(record.c_str()), key,
                                cardSettings, &stored->tableFields, true,
                                KXSQLFixedText::kEveryCharacter, *types, nullptr, nullptr));
    }
}

// A card duplicated with the items its design placed beside it: each card's merge takes away
// only the items of its own placement (the copy's list names the original's items, which name
// the original's anchored item), so neither takes the other's and the page grows no further.
TEST_F(KXSQLRefreshDesignsTest, ADuplicatedCardTakesAwayOnlyItsOwnDesignsItems)
{
    BuildLive();
    const UIDRef original = m_cards[2]; // K1's card of multi.idms
    ASSERT_EQ(std::string(Cards()[2].story), "Card: <KXIM><Design>multi.idms</Design></KXIM>");
    UIDList copied(original);
    for (const UIDRef& anchored : ItemsAnchoredIn(GetTextModelFromFrame(original)))
        for (const UIDRef& beside : ItemsPlacedBeside(anchored))
            copied.Append(beside.GetUID());
    ASSERT_EQ(copied.Length(), 3);
    InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(duplicate, UseDefaultIID());
    data->Set(duplicate, copied, UIDRef());
    data->SetOffset(PMPoint(0, 400));
    ASSERT_EQ(CmdUtils::ProcessCommand(duplicate), kSuccess);
    const UIDRef copy = duplicate->GetItemList()->GetRef(0);
    const std::size_t duplicated = PageOf(m_live, m_cards).items.size();

    const auto besideOriginal = [&]
    {
        std::size_t count = 0;
        for (const UIDRef& anchored : ItemsAnchoredIn(GetTextModelFromFrame(original)))
            count += ItemsPlacedBeside(anchored).size();
        return count;
    };
    for (int merge = 0; merge < 3; ++merge)
    {
        SCOPED_TRACE("merge " + std::to_string(merge));
        SetValue(0, "Price", std::to_string(merge) + ".25");
        Idle();
        EXPECT_EQ(besideOriginal(), 2u);
        EXPECT_EQ(Shown(copy), Shown(original));
        // The copy's first merge leaves the copied items (the user's now); no merge adds more.
        EXPECT_EQ(PageOf(m_live, m_cards).items.size(), duplicated + 2);
    }
}

// Every item on the pages that a design placed beside the item it anchored names an item that
// still exists.
void ExpectNoItemLeftByItsDesign(const UIDRef& document, const std::string& when)
{
    UIDList items(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        InterfacePtr<IKXSQLDesignItems> design(items.GetRef(i), UseDefaultIID());
        if (design == nullptr || design->PlacedWith() == kInvalidUID)
            continue;
        EXPECT_TRUE(ObjectStillExists(UIDRef(document.GetDataBase(), design->PlacedWith())))
            << when << ": item " << items[i].Get() << " stayed without its design";
    }
}

// A card whose story anchors inline designs, replaced by another design: the items its designs
// placed beside their anchors (a nested design's too) go with it, in the replace's one undo
// step, and the pages hold what a build of the other cards holds and the new designs' items,
// also once the document is saved and opened again.
TEST_F(KXSQLRefreshDesignsTest, AReplacedCardTakesTheItemsItsDesignsPlacedWithIt)
{
    BuildLive();
    const auto anchorsDesigns = [](std::size_t kind)
    {
        const char* story = Cards()[kind].story;
        return story != nullptr && std::string(story).find("<KXIM>") != std::string::npos;
    };
    InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
    const std::string designs = folder.Text("designs") + "/";
    std::size_t replaced = 0, beforeLast = 0;
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (anchorsDesigns(i % Cards().size()))
        {
            beforeLast = PageOf(m_live, {}).items.size();
            const int32 steps = UndoSteps();
            Remote()->RemoteReplaceItemsInList(doc.get(), UIDList(m_cards[i]), "scripted",
                                               designs.c_str(), "Quillmark");
            EXPECT_EQ(UndoSteps(), steps + 1);
            ++replaced;
        }
    ASSERT_EQ(replaced, 8u);
    std::vector<UIDRef> others;
    const UIDRef fresh = Build(others, [&](std::size_t kind) { return !anchorsDesigns(kind); });
    const std::size_t expected = PageOf(fresh, others).items.size() + replaced;
    Utils<IDocumentCommands>()->Close(fresh);
    EXPECT_EQ(PageOf(m_live, {}).items.size(), expected);
    ExpectNoItemLeftByItsDesign(m_live, "replaced");

    // Undone, the last card and its designs' items are back; done again, gone again.
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc.get()));
    EXPECT_EQ(PageOf(m_live, {}).items.size(), beforeLast);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc.get()));
    EXPECT_EQ(PageOf(m_live, {}).items.size(), expected);

    const fs::path file = folder.Path("replaced.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(file)), kSuccess);
    doc.reset();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(file)), kSuccess);
    EXPECT_EQ(PageOf(m_live, {}).items.size(), expected);
    ExpectNoItemLeftByItsDesign(m_live, "opened again");
}

// A card whose design anchors a second design (nested.idms, whose frame anchors multi.idms):
// the user deletes the frame of either design (the delete command leaves its anchor character,
// holding nothing) or types its anchor character away. The passes leave the page as the user
// left it; the card's next merge places its designs anew and the items the earlier placements
// put beside their anchored items go: the page holds what a fresh build holds, in the session
// and after the document was saved and opened in a new pagehost.
TEST_F(KXSQLRefreshDesignsTest, ADeletionInANestedDesignLeavesNoneOfItsItemsAtTheCardsNextMerge)
{
    ASSERT_EQ(std::string(Cards()[kNested].story),
              "Card: <KXIM><Design>nested.idms</Design></KXIM>");
    folder.Write("reopen.jsx", kReopenScript);
    int round = 0;
    for (const NestedDeletion& deletion : kNestedDeletions)
    {
        SCOPED_TRACE(deletion.what);
        m_records[0]["Price"] = "81.91";
        m_records[1]["Price"] = "12.5";
        WriteBase();
        BuildLive();
        Idle();
        const std::size_t built = PageOf(m_live, m_cards).items.size();
        // K2's card, merged in the session: the price its inner design's frame shows changes.
        DeleteInNestedDesign(m_cards[Cards().size() + kNested], deletion);
        ASSERT_FALSE(HasFatalFailure());
        const int32 steps = UndoSteps();
        Idle();
        Idle();
        EXPECT_EQ(UndoSteps(), steps) << "the deletion stays until the card's data changes";
        SetValue(1, "Price", std::to_string(++round) + ".75");
        Idle();
        ExpectAsAFreshBuild("K2 merged");
        ExpectNoItemLeftByItsDesign(m_live, "K2 merged");

        // K1's card, merged after the document was saved and opened in a new pagehost (which
        // changes nothing).
        DeleteInNestedDesign(m_cards[kNested], deletion);
        ASSERT_FALSE(HasFatalFailure());
        const fs::path saved = folder.Path("deleted.pgdoc"), after = folder.Path("after.pgdoc");
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
        m_live = UIDRef();
        const CommandResult reopened = RunPagehostScript(
            folder, "reopen.jsx", ShellQuote(saved.string()) + " " + ShellQuote(after.string()));
        ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
        EXPECT_EQ(reopened.out, "modified=false\nundo=false\n");
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(after)), kSuccess);
        for (UIDRef& card : m_cards)
            card = UIDRef(m_live.GetDataBase(), card.GetUID());
        SetValue(0, "Price", std::to_string(round) + ".25");
        Idle();
        ExpectAsAFreshBuild("K1 merged after the document was opened again");
        ExpectNoItemLeftByItsDesign(m_live, "K1 merged after the document was opened again");
        EXPECT_EQ(PageOf(m_live, m_cards).items.size(), built);
        Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
    }
}

// Every road other than the refresh that merges a card again or replaces it, taken after the
// user deleted a frame of the card's nested design or typed its anchor away (or after an earlier
// version, which kept no lists of a design's items, saved it): the page holds what the same road
// makes of a fresh build, none of the items that the card's earlier placement put beside its
// anchored frame left on it.
TEST_F(KXSQLRefreshDesignsTest,
       EveryRoadThatMergesOrReplacesACardTakesTheItemsOfItsDeletedPlacements)
{
    ASSERT_EQ(std::string(Cards()[kNested].story),
              "Card: <KXIM><Design>nested.idms</Design></KXIM>");
    struct Road
    {
        const char* what;
        std::function<void(IDocument*, const UIDRef& card)> take;
    };
    const std::string designs = folder.Text("designs") + "/";
    const auto givenRecord = [this](const std::string& key, bool relink)
    {
        return [this, key, relink](IDocument* document, const UIDRef& card)
        {
            std::string header;
            const std::string record = FetchRecord(settings, key, "Quillmark", &header);
            Remote()->RemoteUpdateItemsInListNewID(
                document, UIDList(card), WideString(header.c_str()), WideString(record.c_str()),
                key.c_str(), settings.c_str(), relink, "Quillmark");
        };
    };
    const std::vector<Road> roads = {
        {"replaced by the same design",
         [&](IDocument* document, const UIDRef& card)
         {
             Remote()->RemoteReplaceItemsInList(document, UIDList(card), "nested", designs.c_str(),
                                                "Quillmark");
         }},
        {"replaced by another design",
         [&](IDocument* document, const UIDRef& card)
         {
             Remote()->RemoteReplaceItemsInList(document, UIDList(card), "scripted",
                                                designs.c_str(), "Quillmark");
         }},
        {"its own record given", givenRecord("K1", false)},
        {"another record given and linked", givenRecord("K2", true)},
        {"a line of records given",
         [&](IDocument* document, const UIDRef& card)
         {
             Remote()->RemoteUpdateItemsInListNewIDServer(
                 document, UIDList(card), WideString("Code\tName\tPrice\tImage\tEAN"),
                 WideString("K2\tDesk\t3\tB\t978020137962\r"), "", settings.c_str(), true,
                 "Quillmark");
         }},
        {"the palette's update, from a file base chosen for the run",
         [&](IDocument* document, const UIDRef&)
         {
             UIDList items(::GetDataBase(document));
             GetUpdatePageItemList(::GetDataBase(document), items);
             releaseGroup(items);
             Remote()->RemoteUpdateItemsInList(document, items, true,
                                               folder.Text("chosen.txt").c_str(), "Kestrix");
         }},
    };
    // What the user deleted of the card's designs, or an earlier version that kept no lists of
    // the items placed beside a design's anchored item.
    std::vector<std::pair<std::string, std::function<void(const UIDRef& card)>>> edits;
    for (const NestedDeletion& deletion : kNestedDeletions)
        edits.emplace_back(deletion.what, [&deletion](const UIDRef& card)
                           { DeleteInNestedDesign(card, deletion); });
    edits.emplace_back(
        "saved by a version that kept no lists of the designs' items",
        [](const UIDRef& card)
        {
            UIDList items(card.GetDataBase());
            GetPageItemList(card.GetDataBase(), items);
            for (int32 i = 0; i < items.Length(); ++i)
                if (InterfacePtr<IKXSQLDesignItems> design(items.GetRef(i), UseDefaultIID());
                    design != nullptr)
                    design->SetPlacedWith(kInvalidUID);
        });
    fs::copy_file(folder.Path("items.txt"), folder.Path("chosen.txt"));
    DateBack(folder.Path("chosen.txt"));
    // K1's card, in a document of the two records' cards of nested.idms.
    const auto nestedOnly = [](std::size_t kind) { return kind == kNested; };
    for (const Road& road : roads)
        for (const auto& [what, edit] : edits)
        {
            SCOPED_TRACE(std::string(road.what) + ", " + what);
            // Built first: a build's refresh looks at every open document.
            std::vector<UIDRef> freshCards, cards;
            const UIDRef fresh = Build(freshCards, nestedOnly);
            m_live = Build(cards, nestedOnly);
            edit(cards[0]);
            ASSERT_FALSE(HasFatalFailure());
            for (const auto& [document, card] :
                 {std::pair(m_live, cards[0]), std::pair(fresh, freshCards[0])})
            {
                InterfacePtr<IDocument> taking(document, UseDefaultIID());
                road.take(taking.get(), card);
            }
            const Page built = PageOf(fresh, {});
            Utils<IDocumentCommands>()->Close(fresh);
            const Page taken = PageOf(m_live, {});
            EXPECT_EQ(taken.items.size(), built.items.size()) << "items on the pages";
            EXPECT_EQ(taken.items, built.items);
            ExpectNoItemLeftByItsDesign(m_live, "taken");
            Utils<IDocumentCommands>()->Close(m_live);
            m_live = UIDRef();
        }
}

// A card whose design's frame runs an item script, its anchored frame deleted, replaced by
// another design: the replace looks for what the deleted placement left as the card's merge
// does, and runs none of the item scripts of the card that goes.
TEST_F(KXSQLRefreshDesignsTest, AReplacedCardRunsNoneOfTheItemScriptsOfTheDesignsItTakesAway)
{
    constexpr std::size_t kScripted = 1;
    ASSERT_EQ(std::string(Cards()[kScripted].story),
              "Card: <KXIM><Design>scripted.idms</Design></KXIM>");
    m_live = Build(m_cards, [](std::size_t kind) { return kind == kScripted; });
    const std::vector<UIDRef> anchored = ItemsAnchoredIn(GetTextModelFromFrame(m_cards[0]));
    ASSERT_EQ(anchored.size(), 1u);
    ASSERT_EQ(DeletePageItem(anchored.front()), kSuccess);
    kx::ClearRecordedAlerts();
    InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
    Remote()->RemoteReplaceItemsInList(doc.get(), UIDList(m_cards[0]), "multi",
                                       (folder.Text("designs") + "/").c_str(), "Quillmark");
    EXPECT_EQ(Alerts(), std::vector<std::string>());
    EXPECT_FALSE(ObjectStillExists(m_cards[0]));
    ExpectNoItemLeftByItsDesign(m_live, "replaced");
}

} // namespace
