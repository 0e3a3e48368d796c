// Brackets typed into the fixed text of merged frames and cards: what the user typed stays as
// typed, whatever merge field or design block comes after it in the same story, a "[" ... "]"
// pair too (a footnote mark, a unit, a note). The refresh
// merges nothing for it (no undo step), a change of a value shows in its place with the typed
// text around it, as a fresh build with the same typing shows, and so does the document saved
// and opened again. The digest kept for earlier versions is that of the frame as typed.
#include "KXSQLDesignPages.h"

#include "IKXSQLMergeDigest.h"
#include "ISelectionManager.h"
#include "ITableModel.h"
#include "KXSQLIdleTask.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTextItems.h"
#include "PagehostRun.h"

#include <optional>

using namespace kxsql::test;

namespace
{

constexpr const char* kPlain = "Item [Name] - [Price] EUR";
constexpr const char* kCard = "Card [Name] <KXIM><Design>set.idms</Design></KXIM> grp [Code] "
                              "<KXIM><Design>set.idms</Design></KXIM> at [Price] EUR";

// Where a typing goes in a story as its merge left it.
struct Place
{
    enum Kind
    {
        kBeforeValue, // the start of the n-th merged value (not a design's anchor)
        kBeforeBlock, // the n-th design's anchor
        kAfterBlock,  // right after the n-th design block's close
        kBeforeEUR,   // before the last word
    } kind;
    int n = 0;
};

struct Typing
{
    Place place;
    std::u16string typed;
};

struct Case
{
    const char* what;
    const char* story;
    std::vector<Typing> typings; // typed one after the other
};

const std::vector<Case>& Cases()
{
    using P = Place;
    static const std::vector<Case> cases = {
        {"\"[was \" before the price", kPlain, {{{P::kBeforeValue, 1}, u"[was "}}},
        {"\"[was \" before the first field", kPlain, {{{P::kBeforeValue, 0}, u"[was "}}},
        {"\"x] \" between the fields", kPlain, {{{P::kBeforeValue, 1}, u"x] "}}},
        {"\"[x \" after the last field", kPlain, {{{P::kBeforeEUR}, u"[x "}}},
        {"\"[\" before the fields, \"]\" after them", kPlain,
         {{{P::kBeforeValue, 0}, u"["}, {{P::kBeforeEUR}, u"]"}}},
        {"\"[was \" before a design block", kCard, {{{P::kBeforeBlock, 0}, u"[was "}}},
        {"\" [x \" after the first design block", kCard, {{{P::kAfterBlock, 0}, u" [x "}}},
        {"\" [x \" after the last design block", kCard, {{{P::kAfterBlock, 1}, u" [x "}}},
        {"\" x]\" between the design blocks", kCard, {{{P::kAfterBlock, 0}, u" x]"}}},
        {"\"[was \" before the card's last field", kCard, {{{P::kBeforeValue, 2}, u"[was "}}},
        {"\"[\" before the card's fields, \"]\" after its blocks", kCard,
         {{{P::kBeforeValue, 0}, u"["}, {{P::kBeforeEUR}, u"]"}}},
        // Pairs typed into one stretch of fixed text, at once or one bracket after the other.
        {"\"[- ]\" before the price", kPlain, {{{P::kBeforeValue, 1}, u"[- ]"}}},
        {"\"[new] \" before the first field", kPlain, {{{P::kBeforeValue, 0}, u"[new] "}}},
        {"\"(see [1]) \" after the last field", kPlain, {{{P::kBeforeEUR}, u"(see [1]) "}}},
        {"\"[\" and then \"]\" around \" grp \"", kCard,
         {{{P::kAfterBlock, 0}, u"["}, {{P::kBeforeValue, 1}, u"]"}}},
        {"\"[note] \" before a design block", kCard, {{{P::kBeforeBlock, 0}, u"[note] "}}},
        {"\" Size [cm]\" between the design blocks", kCard, {{{P::kAfterBlock, 0}, u" Size [cm]"}}},
        {"\" [was \" and then \" ] \" after the last block", kCard,
         {{{P::kAfterBlock, 1}, u" [was "}, {{P::kBeforeEUR}, u" ] "}}},
    };
    return cases;
}

// The story position of the place, as the story stands.
int32 PositionOf(ITextModel* story, const Place& place)
{
    const std::u16string text = StoryUnits(story);
    int seen = 0;
    switch (place.kind)
    {
    case Place::kBeforeValue:
        for (const SeenTag& tag : TagsOfStory(story))
            if (!tag.field.empty() && seen++ == place.n)
                return tag.start;
        break;
    case Place::kBeforeBlock:
    case Place::kAfterBlock:
        for (std::size_t at = 0; at < text.size(); ++at)
        {
            const bool here = place.kind == Place::kBeforeBlock
                                  ? text[at] == u'\uFFFC'
                                  : text.compare(at, 7, u"</KXIM>") == 0;
            if (here && seen++ == place.n)
                return int32(at) + (place.kind == Place::kAfterBlock ? 7 : 0);
        }
        break;
    case Place::kBeforeEUR:
        return int32(text.rfind(u"EUR"));
    }
    ADD_FAILURE() << "no such place in " << PMString(text).GetUTF8String();
    return 0;
}

class KXSQLRefreshTypedBracketsTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        settings = CatalogueFolderSettings(folder).Text();
        SetPrice("81.91");
        // set.idms: a text frame "[Name] set" (anchored in the card) and "[Price] each" beside.
        fs::create_directories(folder.Path("designs"));
        const UIDRef scratch = NewDocument();
        UIDList set(
            NewFrame(scratch, PMRect(0, 0, 120, 30), IPathUtils::kTextFrame, 0, "[Name] set"));
        set.Append(
            NewFrame(scratch, PMRect(130, 40, 250, 70), IPathUtils::kTextFrame, 0, "[Price] each")
                .GetUID());
        ExportToFile(set, folder.Text("designs/set.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    void SetPrice(const std::string& price) const
    {
        folder.Write("items.txt", "Code\tName\tPrice\rK1\tChair\t" + price + "\rK2\tTable\t12.5");
    }
    static void Idle() { RefreshOpenDocuments(); }

    // A frame of each case's story, linked to K1 and merged by one refresh.
    UIDRef Build(std::vector<UIDRef>& frames) const
    {
        const UIDRef document = NewDocument();
        std::vector<const char*> stories;
        for (const Case& c : Cases())
            stories.push_back(c.story);
        frames = LinkedFrames(document, stories);
        return document;
    }
    // A frame of each story in the document, linked to K1 and merged by one refresh.
    std::vector<UIDRef> LinkedFrames(const UIDRef& document,
                                     const std::vector<const char*>& stories) const
    {
        std::vector<UIDRef> frames;
        for (const char* story : stories)
        {
            const PMReal top = 200 + 60 * PMReal(int32(frames.size()));
            frames.push_back(NewFrame(document, PMRect(20, top, 420, top + 50),
                                      IPathUtils::kTextFrame, 0, story));
            SetKXSQLData(frames.back(), "kKXSQLDefaultStringKey", "K1", settings.c_str(), "", "",
                         "");
        }
        Idle();
        return frames;
    }
    // Each case's typings as steps of kTypeStepsScript: their places found in the frames as
    // they stand, each later one moved by the text typed before it.
    static std::vector<TypeStep> StepsFor(const std::vector<UIDRef>& frames)
    {
        std::vector<TypeStep> steps;
        for (std::size_t c = 0; c < Cases().size(); ++c)
        {
            ITextModel* story = GetTextModelFromFrame(frames[c]);
            std::vector<int32> at;
            for (const Typing& typing : Cases()[c].typings)
                at.push_back(PositionOf(story, typing.place));
            for (std::size_t t = 0; t < at.size(); ++t)
            {
                int32 moved = 0;
                for (std::size_t before = 0; before < t; ++before)
                    if (at[before] <= at[t])
                        moved += int32(Cases()[c].typings[before].typed.size());
                steps.push_back(TypeStep{frames[c].GetUID(), at[t] + moved, 0,
                                         Cases()[c].typings[t].typed});
            }
        }
        return steps;
    }
    // The steps typed in this process, as a user types them.
    static void TypeInProcess(const UIDRef& document, const std::vector<TypeStep>& steps)
    {
        for (const TypeStep& step : steps)
        {
            ITextModel* story =
                GetTextModelFromFrame(UIDRef(document.GetDataBase(), step.id));
            Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story),
                                                                            step.at, step.at);
            Insert(story, step.at, step.typed);
            Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
        }
    }
    // The live document against one built fresh from the file as it stands, the same typed.
    void ExpectAsBuiltAndTyped(const std::string& when) const
    {
        std::vector<UIDRef> frames;
        const UIDRef fresh = Build(frames);
        TypeInProcess(fresh, StepsFor(frames));
        const Page built = PageOf(fresh, frames);
        Utils<IDocumentCommands>()->Close(fresh);
        const Page live = PageOf(m_live, m_frames);
        for (std::size_t c = 0; c < Cases().size(); ++c)
            EXPECT_EQ(live.cards[c], built.cards[c]) << when << ": " << Cases()[c].what;
        EXPECT_EQ(live.items, built.items) << when;
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(doc.get());
    }

    std::string settings;
    UIDRef m_live;
    std::vector<UIDRef> m_frames;
};

// Typed in a new pagehost through app.ui and refreshed there: no merge, no undo step but the
// typing's; opened here, refreshed again: nothing changes; then K1's price changes: each frame
// shows it with the typed text where it was typed, as a fresh build with the same typing does.
TEST_F(KXSQLRefreshTypedBracketsTest, BracketsTypedAroundFieldsAndDesignBlocksStayAsTyped)
{
    m_live = Build(m_frames);
    const std::vector<TypeStep> steps = StepsFor(m_frames);
    const fs::path built = folder.Path("built.pgdoc"), typed = folder.Path("typed.pgdoc"),
                   after = folder.Path("after.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(built)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    m_live = UIDRef();
    folder.Write("type.jsx", kTypeStepsScript);
    const CommandResult typing =
        RunPagehostScript(folder, "type.jsx",
                          ShellQuote(built.string()) + " " + ShellQuote(typed.string()) + " " +
                              ShellQuote(JSONOf(steps)));
    ASSERT_EQ(typing.exitCode, 0) << typing.err;
    EXPECT_EQ(typing.out, "added=0\nundo=" + std::to_string(steps.size()) + "\n")
        << "the typing alone";

    folder.Write("reopen.jsx", kReopenScript);
    const CommandResult reopened = RunPagehostScript(
        folder, "reopen.jsx", ShellQuote(typed.string()) + " " + ShellQuote(after.string()));
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, "modified=false\nundo=false\n") << "opened again";
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(after)), kSuccess);
    for (UIDRef& frame : m_frames)
        frame = UIDRef(m_live.GetDataBase(), frame.GetUID());
    Idle();
    EXPECT_EQ(UndoSteps(), 0);
    ExpectAsBuiltAndTyped("typed, saved and opened again");

    SetPrice("5.25");
    Idle();
    EXPECT_EQ(UndoSteps(), 1);
    ExpectAsBuiltAndTyped("K1's price changed");
    for (const UIDRef& frame : m_frames)
        EXPECT_NE(Shown(frame).find("5.25"), std::string::npos) << Shown(frame);
}

// After the typing, the digest kept for earlier versions (which read every untagged character,
// the typed text too) is the one their form gives each frame as the user left it, held by the
// pass that found the frame as merged without a change of the document, and saved with it.
TEST_F(KXSQLRefreshTypedBracketsTest, TheDigestKeptForEarlierVersionsReadsTheTypedText)
{
    m_live = Build(m_frames);
    TypeInProcess(m_live, StepsFor(m_frames));
    const int32 typed = UndoSteps();
    Idle();
    EXPECT_EQ(UndoSteps(), typed);
    const auto expectEveryCharacterAsItStands = [&](const std::string& when)
    {
        Utils<IPageItemTypeUtils> types;
        std::string header;
        const std::string record = FetchRecord(settings, "K1", "Quillmark", &header);
        for (std::size_t c = 0; c < Cases().size(); ++c)
        {
            const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(m_frames[c]);
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->fixedText, KXSQLFixedText::kAsTheMergeReads);
            EXPECT_EQ(stored->everyCharacter,
                      MergeDigestOf(m_frames[c], GetTextModelFromFrame(m_frames[c]), nullptr,
                                    WideString(header.c_str()), WideString(record.c_str()), "K1",
                                    settings.c_str(), &stored->tableFields, true,
                                    KXSQLFixedText::kEveryCharacter, *types, nullptr, nullptr))
                << when << ": " << Cases()[c].what;
        }
    };
    expectEveryCharacterAsItStands("typed");
    InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc.get()));
    Idle();
    expectEveryCharacterAsItStands("the last typing undone");
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc.get()));
    Idle();
    const fs::path saved = folder.Path("saved.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(saved)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_live), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_live, IDFile(saved)), kSuccess);
    for (UIDRef& frame : m_frames)
        frame = UIDRef(m_live.GetDataBase(), frame.GetUID());
    expectEveryCharacterAsItStands("saved and opened again");
}

// Text typed right after a table (the caret past its anchor, before the closing code's marker,
// which shows nothing) is fixed text after the table, a "[" in it too: the refresh merges nothing
// for it, and once the price changes the table holds the record's values alone and the typed text
// still follows it.
TEST_F(KXSQLRefreshTypedBracketsTest, TextTypedRightAfterATableStaysAfterIt)
{
    m_live = NewDocument();
    const char* kTableStory = "T [Name] <KXTB TableStyle=\"\" HeaderRow=\"false\" "
                              "FooterRow=\"false\">[Name]\t[Price]</KXTB> at [Price] EUR";
    const std::vector<std::u16string> typings = {u"[was ", u"was ", u"x] "};
    m_frames = LinkedFrames(m_live, std::vector<const char*>(typings.size(), kTableStory));
    std::vector<TypeStep> steps;
    for (std::size_t f = 0; f < typings.size(); ++f)
    {
        const std::u16string text = StoryUnits(GetTextModelFromFrame(m_frames[f]));
        ASSERT_NE(text.find(u'\u0016'), std::u16string::npos) << "a table";
        steps.push_back(
            TypeStep{m_frames[f].GetUID(), int32(text.find(u'\u0016')) + 1, 0, typings[f]});
    }
    TypeInProcess(m_live, steps);
    const int32 typed = UndoSteps();
    // The story as it shows (the table's markers show nothing) and the table's cells.
    const auto shown = [&](const UIDRef& frame)
    {
        ITextModel* story = GetTextModelFromFrame(frame);
        std::u16string text = StoryUnits(story);
        InterfacePtr<ITableModel> table(
            Utils<ITableUtils>()->GetTableModel(story, TextIndex(text.find(u'\u0016'))),
            UseDefaultIID());
        std::erase(text, u'\uFEFF');
        text.erase(text.find_last_not_of(u'\r') + 1);
        std::string cells;
        for (int32 column = 0; table != nullptr && column < 2; ++column)
            cells += " |" + table->GetCellText(0, column).GetUTF8String();
        return PMString(text).GetUTF8String() + cells;
    };
    Idle();
    EXPECT_EQ(UndoSteps(), typed) << "the typing alone";
    SetPrice("5.25");
    Idle();
    for (std::size_t f = 0; f < typings.size(); ++f)
        EXPECT_EQ(shown(m_frames[f]), "T Chair \u0016" + PMString(typings[f]).GetUTF8String() +
                                          " at 5.25 EUR |Chair |5.25");
    const int32 merged = UndoSteps();
    Idle();
    EXPECT_EQ(UndoSteps(), merged) << "settled as merged";
}

} // namespace
