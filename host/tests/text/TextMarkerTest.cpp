// Index page entries and hyperlink text destination markers owned by a story: made at an index,
// moved by edits, deleted with their character, undone, saved and opened.

#include "IClassIDData.h"
#include "ITextMarkers.h"
#include "text/TextFixture.h"

#include <filesystem>
#include <unistd.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Checks the life of zero-width markers in a story, from command to saved file. InsertMarker runs
// the insert command and returns the new object's reference. Owned reads back through the story's
// strand which objects stand at which index. The tests compare that list, and Image() snapshots
// taken before and after, so undo, redo, saving and refusal are held to exact equality rather than
// to matching text alone.
class TextMarkerTest : public TextFixture {
protected:
    // The marker made, or the empty reference when the command refuses.
    static UIDRef InsertMarker(const UIDList& story, TextIndex at, ClassID kind, const char* text)
    {
        InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kInsertTextMarkerCmdBoss));
        InterfacePtr<IRangeData> range(insert, UseDefaultIID());
        InterfacePtr<IClassIDData> markerClass(insert, UseDefaultIID());
        InterfacePtr<IStringData> name(insert, UseDefaultIID());
        range->Set(at, at);
        markerClass->Set(kind);
        name->Set(text);
        // The item list carries the story in and, after processing, the new marker out.
        insert->SetItemList(story);
        if (CmdUtils::ProcessCommand(insert) != kSuccess)
            return UIDRef();
        return insert->GetItemList()->GetRef(0);
    }
    static OwnedItemDataList Owned(const ITextModel* story)
    {
        InterfacePtr<IOwnedItemStrand> strand(
            static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList items;
        // The range runs from 0 to the story's full length, so a marker just before the closing
        // character is found too.
        strand->CollectOwnedItems(0, story->TotalLength(), &items);
        return items;
    }
};

TEST_F(TextMarkerTest, MarkersStandAtTheirCharacterAndMoveWithTheText)
{
    InterfacePtr<ITextModel> story;
    NewFrame("Pens and ink", story);
    const UIDList storyList(::GetUIDRef(story));
    const std::vector<uint8> before = Image();
    const UIDRef destination = InsertMarker(storyList, 0, kHyperlinkTextDestinationMarkerBoss, "pens");
    // Index 10 counts the first marker: one character for it and nine for "Pens and ", which puts
    // the entry right before "ink".
    const UIDRef entry = InsertMarker(storyList, 10, kIndexPageEntryBoss, "Ink");
    ASSERT_NE(destination.GetUID(), kInvalidUID);
    ASSERT_NE(entry.GetUID(), kInvalidUID);
    EXPECT_EQ(Text(story), "\xEF\xBB\xBFPens and \xEF\xBB\xBFink\r");
    EXPECT_EQ(Owned(story), (OwnedItemDataList{{0, destination.GetUID(), kHyperlinkTextDestinationMarkerBoss},
                                {10, entry.GetUID(), kIndexPageEntryBoss}}));
    EXPECT_EQ(InterfacePtr<IHyperlinkMarkerData>(destination, UseDefaultIID())->GetName(), PMString("pens"));
    EXPECT_EQ(InterfacePtr<IIndexPageEntryData>(entry, UseDefaultIID())->GetTopic(), PMString("Ink"));
    EXPECT_EQ(InterfacePtr<IHyperlinkMarkerData>(entry, UseDefaultIID()), nullptr);

    ASSERT_EQ(Process(Insert(story, 1, "Red ")), kSuccess);
    // Four characters put in at 1 shift the entry from 10 to 14, while the destination at 0 stays.
    EXPECT_EQ(Owned(story)[1].fAt, 14);
    const std::vector<uint8> marked = Image();
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // Index 13 is the space after "and" and 14 is the marker's own character.
    ASSERT_EQ(Process(cmds->DeleteCmd(13, 2)), kSuccess); // " \uFEFF": the index entry goes
    EXPECT_FALSE(DataBase()->IsValidUID(entry.GetUID()));
    EXPECT_EQ(Owned(story).size(), 1u);

    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), marked);
    // Three steps go back: the insertion of "Red " and the two markers. The frame was made before
    // the first snapshot, so it stays.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), before);
    // The deletion is not redone, so three steps end at the marked state.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
    EXPECT_EQ(Image(), marked);
}

TEST_F(TextMarkerTest, MarkersAreSavedAndOpenedWithTheirStory)
{
    InterfacePtr<ITextModel> story;
    NewFrame("ab", story);
    const UIDList storyList(::GetUIDRef(story));
    const UIDRef destination = InsertMarker(storyList, 1, kHyperlinkTextDestinationMarkerBoss, "d\u00e9j\u00e0");
    // With the first marker at 1 the text is a, marker, b, closing character, so 3 lies between
    // "b" and the closing character.
    const UIDRef entry = InsertMarker(storyList, 3, kIndexPageEntryBoss, "Topic");
    const UID storyUID = ::GetUID(story);
    // The story's interface is let go before its document is closed.
    story.reset();
    const std::vector<uint8> before = Image();
    // The process id keeps test runs at the same time from sharing one file.
    const fs::path file = fs::temp_directory_path() / ("pagehost-markers-" + std::to_string(::getpid()) + ".pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
    // The file goes before the comparisons, so a failed one does not leave it behind.
    fs::remove(file);
    EXPECT_EQ(Image(), before);
    // The UIDs outlast saving, but the old references name the closed document's database, so new
    // ones are built on the reopened one.
    InterfacePtr<ITextModel> reread(UIDRef(DataBase(), storyUID), UseDefaultIID());
    EXPECT_EQ(Owned(reread), (OwnedItemDataList{{1, destination.GetUID(), kHyperlinkTextDestinationMarkerBoss},
                                 {3, entry.GetUID(), kIndexPageEntryBoss}}));
    InterfacePtr<IHyperlinkMarkerData> name(UIDRef(DataBase(), destination.GetUID()), UseDefaultIID());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetName(), PMString("d\u00e9j\u00e0"));
}

TEST_F(TextMarkerTest, RefusedMarkersChangeNothing)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("ab", story);
    const std::vector<uint8> before = Image();
    struct Case {
        const char* name;
        UIDList target;
        TextIndex at;
        ClassID kind;
    };
    const UIDList storyList(::GetUIDRef(story));
    // The story is "ab" plus its closing character, three in all: index 3 is already past the end
    // and 2 is the last place allowed.
    const Case cases[] = {
        {"not a marker class", storyList, 1, kInlineBoss},
        {"before the story", storyList, -1, kIndexPageEntryBoss},
        {"after its closing character", storyList, 3, kIndexPageEntryBoss},
        {"a frame, not a story", UIDList(frame), 0, kHyperlinkTextDestinationMarkerBoss},
        {"no story", UIDList(DataBase()), 0, kHyperlinkTextDestinationMarkerBoss},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InsertMarker(c.target, c.at, c.kind, "x").GetUID(), kInvalidUID) << c.name;
        // Each case is compared with the same first snapshot, so a change left by one refusal
        // would show in the later cases too.
        EXPECT_EQ(Image(), before) << c.name;
    }
    // The closing character may have a marker before it.
    EXPECT_NE(InsertMarker(storyList, 2, kIndexPageEntryBoss, "end").GetUID(), kInvalidUID);
}

} // namespace
} // namespace kx::test
