// Copied, duplicated and deleted text frames: each copy shows a story of its own, threaded
// frames copied together share one new story, deleting a story's last frame removes the story,
// and undo gives back the exact document.

#include "IDragDropController.h"
#include "IFrameList.h"
#include "IPageItemTypeUtils.h"
#include "IStoryList.h"
#include "ITableModel.h"
#include "document/LayoutCommandFixture.h"
#include "text/TextFixture.h"
#include "text/TextStory.h"

#include <filesystem>
#include <unistd.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Starts with two spreads and two layers: index 0 is the layer the tests draw on, index 1 is "B",
// the target of copies and moves. Helpers identify stories and frames by UID, because a UID can
// still be compared after its object has been deleted.
class TextFrameCopyTest : public TextFixtureOn<LayoutCommandFixture> {
protected:
    void SetUp() override
    {
        // The base opens the document, so it has to come before the spread and the layer are
        // added. A fatal failure in here makes GoogleTest skip the test body.
        TextFixtureOn::SetUp();
        ASSERT_EQ(AddSpread(), kSuccess);
        ASSERT_NE(NewLayer("B").GetUID(), kInvalidUID);
    }
    // A text frame on spread `spread` of layer `layer` (pasteboard coordinates of the spread's page).
    UIDRef FrameOn(int32 spread, int32 layer, const char* text, PMRect bounds = PMRect(36, 36, 336, 236))
    {
        InterfacePtr<ISpread> spreadData(SpreadRef(spread), UseDefaultIID());
        InterfacePtr<IGeometry> page(DataBase(), spreadData->GetNthPageUID(0), UseDefaultIID());
        const PMRect pageBounds = page->GetPathBoundingBox(InnerToPasteboardMatrix(page));
        // Shifts page-relative bounds by the page's corner in pasteboard space. With the default
        // bounds the frame therefore sits 36 points in from the left and top of the page on
        // whichever spread is chosen.
        bounds.MoveRel(pageBounds.Left(), pageBounds.Top());
        return Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(spread, layer), bounds, WideString(text));
    }
    static InterfacePtr<ITextModel> Story(const UIDRef& frame)
    {
        return InterfacePtr<ITextModel>(Utils<ITextUtils>()->QueryTextModel(frame));
    }
    static UID StoryUID(const UIDRef& frame) { return ::GetUID(Story(frame).get()); }
    static std::string TextOf(const UIDRef& frame) { return Text(Story(frame)); }
    // The text frames (spline items) of the story's thread, in order.
    std::vector<UID> Thread(UID story) const
    {
        InterfacePtr<IFrameList> frames(DataBase(), story, UseDefaultIID());
        std::vector<UID> thread;
        // A story without a frame list gives an empty thread instead of a null dereference.
        for (int32 i = 0; frames != nullptr && i < frames->GetFrameCount(); ++i) {
            InterfacePtr<ITextFrameColumn> frame(frames->QueryNthFrame(i));
            // The thread lists text columns, while tests hold the enclosing page items; mapping to
            // the item makes the UIDs comparable with those of the created frames.
            thread.push_back(frame->GetFrameItem().GetUID());
        }
        return thread;
    }
    std::vector<UID> Stories() const
    {
        // The story list sits on the database's root object. Its order is kept, so two results can
        // be compared as whole vectors to show that nothing was added, removed or reordered.
        InterfacePtr<IStoryList> list(DataBase(), DataBase()->GetRootUID(), UseDefaultIID());
        std::vector<UID> stories;
        for (int32 i = 0; i < list->GetAllTextModelCount(); ++i)
            stories.push_back(list->GetNthTextModelUID(i).GetUID());
        return stories;
    }
    bool Listed(UID story) const
    {
        const std::vector<UID> stories = Stories();
        return std::find(stories.begin(), stories.end(), story) != stories.end();
    }
    // Returned by value, so the result outlives the temporary story reference and can still be
    // read after the frame is deleted.
    std::vector<OwnedItem> OwnedItems(const UIDRef& frame) const { return kx::StoryOf(Story(frame))->Data().OwnedItems(); }
    ErrorCode Delete(const UIDRef& item) const { return RunWithItems(kDeleteCmdBoss, UIDList(item)); }
    std::vector<uint8> SaveCloseOpen()
    {
        // The process id in the name keeps test processes that run at the same time from writing
        // over each other's file.
        const fs::path file = fs::temp_directory_path() / ("pagehost-textcopy-" + std::to_string(::getpid()) + ".pgdoc");
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
        EXPECT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
        // The old reference names a closed document. `Open` fills in the new one, and callers must
        // rebuild their UIDRefs on `DataBase()` because the earlier ones point at the closed
        // database.
        m_document = UIDRef();
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
        fs::remove(file);
        return Image();
    }
};

TEST_F(TextFrameCopyTest, CopiesAndDuplicatesShowStoriesOfTheirOwn)
{
    struct Case {
        const char* name;
        ClassID command;
        // A function rather than a value, so the target is looked up when its case runs. An empty
        // UIDRef means that no target is given, as in the duplicate case.
        std::function<UIDRef()> target;
        PMPoint offset;
    };
    const Case cases[] = {
        {"copy to the next layer", kCopyCmdBoss, [&] { return SpreadLayer(0, 1); }, {}},
        {"copy to the next spread", kCopyCmdBoss, [&] { return SpreadRef(1); }, {}},
        {"duplicate", kDuplicateCmdBoss, [] { return UIDRef(); }, PMPoint(20, 20)},
    };
    // Formatting reaches the text in two ways in this test: 24 points through a paragraph style
    // and 18 points as a direct character attribute. A copy has to carry both.
    auto size = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
    size->SetRealNumber(24);
    const UID heading = NewStyle(kCreateParaStyleCmdBoss, "Heading", size);
    ASSERT_NE(heading, kInvalidUID);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const UIDRef frame = FrameOn(0, 0, "Prices\rChairs 12.50");
        InterfacePtr<ITextModel> story = Story(frame);
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        ASSERT_EQ(Process(cmds->ApplyStyleCmd(0, 1, heading, kParaAttrStrandBoss)), kSuccess);
        // "Prices\r" takes up 0 to 6, so start 7 and length 6 cover "Chairs", 7 to 12.
        ASSERT_EQ(ApplyPointSize(story, 7, 6, 18), kSuccess);
        // Taken again for each case, after the original is made, because frames and copies of
        // earlier cases stay in the document. The growth of one is then due to this copy alone.
        const std::vector<UID> storiesBefore = Stories();

        const UIDList copies = CopyItems(test.command, UIDList(frame), test.target(), test.offset);
        ASSERT_EQ(copies.Length(), 1);
        const UIDRef copy = copies.GetRef(0);
        const UID copyStory = StoryUID(copy);
        EXPECT_NE(copyStory, ::GetUID(story.get()));
        EXPECT_TRUE(Listed(copyStory));
        EXPECT_EQ(Stories().size(), storiesBefore.size() + 1);
        EXPECT_EQ(Thread(copyStory), std::vector<UID>{copy.GetUID()});
        // The source's thread must not have gained the copy as a second frame.
        EXPECT_EQ(Thread(::GetUID(story.get())), std::vector<UID>{frame.GetUID()});
        // Text, runs and paragraphs (styles and attribute data) as they were.
        const StoryData& original = kx::StoryOf(story)->Data();
        const StoryData& copied = kx::StoryOf(Story(copy))->Data();
        // Compares the complete story data, so it has to run before the edits below make the two
        // stories differ.
        EXPECT_TRUE(copied == original);
        // Both stories are in one document, so the copy refers to the same style object and not to
        // a second "Heading".
        EXPECT_EQ(Strand(Story(copy), kParaAttrStrandBoss)->GetStyleUID(0), heading);
        // Index 8 is the "h" of "Chairs", inside the 18-point range 7 to 12.
        EXPECT_EQ(PointSizeAt(Story(copy), 8), 18);

        // Editing the copy leaves the original as it was, and the other way round.
        ASSERT_EQ(Process(Insert(Story(copy), 0, "New ")), kSuccess);
        EXPECT_EQ(TextOf(copy), "New Prices\rChairs 12.50\r");
        EXPECT_EQ(Text(story), "Prices\rChairs 12.50\r");
        ASSERT_EQ(Process(Insert(story, 0, "Old ")), kSuccess);
        EXPECT_EQ(TextOf(copy), "New Prices\rChairs 12.50\r");
        // The four inserted characters move "Chairs" from 7-12 to 11-16, so index 12 is the "h"
        // that was at 8. The same holds for the copy on the next line.
        EXPECT_EQ(PointSizeAt(story, 12), 18);
        EXPECT_EQ(PointSizeAt(Story(copy), 12), 18);
    }
}

TEST_F(TextFrameCopyTest, AnchoredItemsAndTablesAreCopiedAsNewObjectsOfTheNewStory)
{
    const UIDRef frame = FrameOn(0, 0, "a\tb\rc\td\rend");
    InterfacePtr<ITextModel> story = Story(frame);
    // The range takes the first eight characters, "a\tb\rc\td\r". Tabs separate cells and returns
    // separate rows, which gives a table of two by two and leaves "end" as body text.
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, 8), WideString("\t"),
        WideString("\r"), 1, kInvalidUID);
    ASSERT_NE(table, UIDRef());
    const UIDRef picture = Rectangle(LayerOfSpread(0), PMRect(0, 0, 40, 30));
    // Index 1 is just behind the table's own character at 0, so the story owns two objects at
    // neighbouring positions.
    ASSERT_EQ(Anchor(story, 1, picture), kSuccess);
    // One character stands for the table, then come the three UTF-8 bytes of U+FFFC for the
    // anchored item. The literal is split because "e" is a hexadecimal digit and would otherwise
    // be read as part of the last escape.
    ASSERT_EQ(Text(story), "\x16\xEF\xBF\xBC" "end\r");

    const UIDList copies = CopyItems(kDuplicateCmdBoss, UIDList(frame), UIDRef(), PMPoint(0, 300));
    ASSERT_EQ(copies.Length(), 1);
    const UIDRef copy = copies.GetRef(0);
    // Entry 0 belongs to the table at index 0 and entry 1 to the anchored item at index 1; the
    // checks below rely on that order.
    const std::vector<OwnedItem> originalItems = OwnedItems(frame), copiedItems = OwnedItems(copy);
    ASSERT_EQ(copiedItems.size(), 2u);
    ASSERT_EQ(originalItems.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Position and class must match while the UID must differ: same kind of object in the same
        // place, but a new one.
        EXPECT_EQ(copiedItems[i].at, originalItems[i].at);
        EXPECT_EQ(copiedItems[i].classID, originalItems[i].classID);
        EXPECT_NE(copiedItems[i].uid, originalItems[i].uid);
    }
    InterfacePtr<ITableModel> copiedTable(Utils<ITableUtils>()->GetTableModel(Story(copy), 0), UseDefaultIID());
    ASSERT_NE(copiedTable, nullptr);
    // Row and column count from zero, so (1, 1) is the last cell of the two-by-two table.
    EXPECT_EQ(copiedTable->GetCellText(1, 1).GetUTF8String(), "d");
    EXPECT_EQ(copiedTable->GetAnchorIndex(), 0);
    InterfacePtr<ITextModel> tableStory(copiedTable->QueryTextModel());
    // The table's text model must be the copied story itself. A model still tied to the source
    // would let edits in the copy reach the original.
    EXPECT_EQ(::GetUID(tableStory.get()), StoryUID(copy));
    InterfacePtr<IInlineData> anchor(DataBase(), copiedItems[1].uid, UseDefaultIID());
    ASSERT_NE(anchor, nullptr);
    // The anchor keeps a link back to its story and position, and copying has to point this link
    // at the new story too.
    EXPECT_EQ(anchor->GetStoryUID(), StoryUID(copy));
    EXPECT_EQ(anchor->GetTextIndex(), 1);
    InterfacePtr<IHierarchy> anchorNode(anchor, UseDefaultIID());
    // The picture hangs below the anchor object in the hierarchy, so it is reached through the
    // anchor's only child.
    ASSERT_EQ(anchorNode->GetChildCount(), 1);
    const UID copiedPicture = anchorNode->GetChildUID(0);
    EXPECT_NE(copiedPicture, picture.GetUID());
    EXPECT_EQ(DataBase()->GetClass(copiedPicture), DataBase()->GetClass(picture.GetUID()));

    // Deleting the original frame takes its story, table and anchored item; the copy keeps its own.
    const UID originalStory = ::GetUID(story.get());
    // Lets go of the story before the delete removes it; the UID saved above is enough for the
    // checks that follow.
    story.reset();
    // The helper leaves the change redone, so the lines below look at the document with the frame
    // deleted.
    ExpectExactUndoRedo([&] { return Delete(frame); });
    // The picture is on the list because anchoring made it part of the story, so it goes when the
    // story goes.
    for (UID gone : {originalStory, table.GetUID(), originalItems[1].uid, picture.GetUID()})
        EXPECT_FALSE(DataBase()->IsValidUID(gone));
    EXPECT_FALSE(Listed(originalStory));
    for (UID kept : {copiedItems[0].uid, copiedItems[1].uid, copiedPicture})
        EXPECT_TRUE(DataBase()->IsValidUID(kept));
    EXPECT_EQ(TextOf(copy), "\x16\xEF\xBF\xBC" "end\r");
}

TEST_F(TextFrameCopyTest, AnAnchoredTextFrameIsCopiedWithAStoryOfItsOwn)
{
    const UIDRef frame = FrameOn(0, 0, "ab");
    const UIDRef note = FrameOn(0, 0, "note", PMRect(0, 0, 80, 40));
    ASSERT_EQ(Anchor(Story(frame), 1, note), kSuccess);
    const UIDList copies = CopyItems(kDuplicateCmdBoss, UIDList(frame), UIDRef(), PMPoint(0, 300));
    ASSERT_EQ(copies.Length(), 1);
    // The story has no table, so its first owned item is the anchor. `at(0)` throws if the list is
    // empty instead of reading past its end.
    InterfacePtr<IHierarchy> copiedAnchor(DataBase(), OwnedItems(copies.GetRef(0)).at(0).uid, UseDefaultIID());
    ASSERT_NE(copiedAnchor, nullptr);
    const UIDRef copiedNote(DataBase(), copiedAnchor->GetChildUID(0));
    EXPECT_NE(copiedNote.GetUID(), note.GetUID());
    // The copy has to go one level deeper here: the inner frame needs a story of its own as well,
    // or both notes would show the same text.
    EXPECT_NE(StoryUID(copiedNote), StoryUID(note));
    EXPECT_TRUE(Listed(StoryUID(copiedNote)));
    EXPECT_EQ(Thread(StoryUID(copiedNote)), std::vector<UID>{copiedNote.GetUID()});
    EXPECT_EQ(TextOf(copiedNote), "note\r");

    // Deleting the copy takes its anchored frame and that frame's story.
    const UID noteStory = StoryUID(copiedNote);
    ExpectExactUndoRedo([&] { return Delete(copies.GetRef(0)); });
    EXPECT_FALSE(DataBase()->IsValidUID(noteStory));
    EXPECT_FALSE(Listed(noteStory));
    // The original note must survive, which shows that the deleted copy did not share its story.
    EXPECT_EQ(TextOf(note), "note\r");
}

TEST_F(TextFrameCopyTest, MovingAThreadedFrameToAnotherSpreadKeepsItsStoryAndThread)
{
    const UIDRef first = FrameOn(0, 0, "One two three four five six", PMRect(36, 36, 136, 60));
    const UIDRef second = FrameOn(0, 0, "", PMRect(36, 136, 136, 160));
    // Linking puts the empty second frame into the first frame's story, so `story` and the list
    // saved below describe the threaded state.
    ASSERT_EQ(Link(first, second), kSuccess);
    const UID story = StoryUID(first);
    const std::vector<UID> stories = Stories();
    ExpectExactUndoRedo([&] {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToSpreadCmdBoss));
        InterfacePtr<IUIDData> spread(command, UseDefaultIID());
        // The destination spread travels in the command's UID data, and the item list names what
        // moves.
        spread->Set(SpreadRef(1));
        command->SetItemList(UIDList(second));
        return CmdUtils::ProcessCommand(command);
    });
    // The spread changes but the layer does not: the frame arrives on layer 0 of spread 1.
    EXPECT_EQ(ParentOf(second), SpreadLayer(1, 0).GetUID());
    EXPECT_EQ(StoryUID(second), story);
    EXPECT_EQ(Thread(story), (std::vector<UID>{first.GetUID(), second.GetUID()}));
    // Comparing the full lists also rules out a story that was replaced by a new one while the
    // count stayed the same.
    EXPECT_EQ(Stories(), stories);
}

TEST_F(TextFrameCopyTest, UndoAndRedoOfCopyAndDeleteGiveTheExactDocuments)
{
    const UIDRef frame = FrameOn(0, 0, "Tables and chairs");
    const UIDRef other = FrameOn(1, 0, "Lamps");
    // The changes run in this order on one document, each starting from the result of the one
    // before. The delete comes last because the first two still need `frame`.
    const struct {
        const char* name;
        std::function<ErrorCode()> change;
    } changes[] = {
        {"copy to the next layer", [&] { return CopyItems(kCopyCmdBoss, UIDList(frame), SpreadLayer(0, 1)).IsEmpty() ? kFailure : kSuccess; }},
        {"duplicate two frames", [&] {
             // The two frames lie on different spreads, so one command has to serve sources with
             // different parents.
             UIDList items(frame);
             items.Append(other.GetUID());
             // Fewer than two copies counts as a failure, so a partly done duplicate cannot pass.
             return CopyItems(kDuplicateCmdBoss, items, UIDRef(), PMPoint(10, 10)).Length() == 2 ? kSuccess : kFailure;
         }},
        {"delete", [&] { return Delete(frame); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        ExpectExactUndoRedo(change.change);
    }
    // After the last redo the frame is deleted: its story is gone from the list.
    EXPECT_FALSE(frame.ExistsInDB());
    // Two stories at the start, one from the copy, two from the duplicates, less the deleted one:
    // 2 + 1 + 2 - 1 = 4.
    EXPECT_EQ(Stories().size(), 4u); // the copy, the other frame and the two duplicates
}

TEST_F(TextFrameCopyTest, DeletingTheLastFrameRemovesTheStoryAndOneFrameOfAThreadReThreads)
{
    // Far more than one frame can show: 50 points of height hold three 14.4-point lines, and each
    // line is just 100 points wide. The text therefore has to run on into the later frames.
    const std::string body(400, 'x');
    const UIDRef first = FrameOn(0, 0, body.c_str(), PMRect(36, 36, 136, 86));
    const UIDRef second = FrameOn(0, 0, "", PMRect(36, 136, 136, 186));
    const UIDRef third = FrameOn(0, 0, "", PMRect(36, 236, 136, 286));
    ASSERT_EQ(Link(first, second), kSuccess);
    ASSERT_EQ(Link(second, third), kSuccess);
    const UID story = StoryUID(first);
    // Counted after linking, when the second and third frames have already given up their own
    // empty stories.
    const std::size_t stories = Stories().size();
    ASSERT_EQ(Thread(story), (std::vector<UID>{first.GetUID(), second.GetUID(), third.GetUID()}));

    // Taking out the middle frame must join its neighbours and keep the story.
    ExpectExactUndoRedo([&] { return Delete(second); });
    EXPECT_TRUE(Listed(story));
    EXPECT_EQ(Thread(story), (std::vector<UID>{first.GetUID(), third.GetUID()}));
    InterfacePtr<IHierarchy> thirdNode(third, UseDefaultIID());
    // Text positions are kept by the multi-column frame, which is the first child of the page
    // item, not by the item itself.
    InterfacePtr<IMultiColumnTextFrame> last(DataBase(), thirdNode->GetChildUID(0), UseDefaultIID());
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->TextStart(), 0); // the third frame now follows the first

    // Removing the head is a separate case: the story must pass to what is left of the thread
    // instead of going away with its first frame.
    ExpectExactUndoRedo([&] { return Delete(first); });
    EXPECT_EQ(Thread(story), std::vector<UID>{third.GetUID()});
    // The text is complete although a single small frame is left to show it; what does not fit
    // stays in the story.
    EXPECT_EQ(TextOf(third), body + "\r");
    ExpectExactUndoRedo([&] { return Delete(third); });
    EXPECT_FALSE(Listed(story));
    EXPECT_FALSE(DataBase()->IsValidUID(story));
    // Three frames were deleted but one story disappears, since they shared it.
    EXPECT_EQ(Stories().size(), stories - 1);
}

TEST_F(TextFrameCopyTest, ThreadedFramesCopiedTogetherShareOneNewStoryAndOneFrameAloneTakesTheWholeStory)
{
    const UIDRef first = FrameOn(0, 0, "One two three four five six seven eight nine ten", PMRect(36, 36, 136, 60));
    const UIDRef second = FrameOn(0, 0, "", PMRect(36, 136, 136, 160));
    ASSERT_EQ(Link(first, second), kSuccess);
    const UID story = StoryUID(first);

    // Listed the other way round: the copies keep the thread's order.
    UIDList both(second);
    // The list reads second, first, so `copies[0]` comes from the second frame and `copies[1]`
    // from the first.
    both.Append(first.GetUID());
    const UIDList copies = CopyItems(kCopyCmdBoss, both, SpreadLayer(0, 1));
    ASSERT_EQ(copies.Length(), 2);
    const UID copiedStory = StoryUID(copies.GetRef(0));
    EXPECT_NE(copiedStory, story);
    EXPECT_EQ(StoryUID(copies.GetRef(1)), copiedStory);
    // Thread order follows the source thread and not the list, which is why the indexes appear
    // reversed.
    EXPECT_EQ(Thread(copiedStory), (std::vector<UID>{copies[1], copies[0]}));
    EXPECT_EQ(Thread(story), (std::vector<UID>{first.GetUID(), second.GetUID()}));
    // Reading through either frame returns the text of the whole story, so the copy of the second
    // frame is compared with the first one.
    EXPECT_EQ(TextOf(copies.GetRef(0)), TextOf(first));

    // One frame of the thread copied alone shows the whole story's text in a thread of its own.
    const UIDList alone = CopyItems(kDuplicateCmdBoss, UIDList(second), UIDRef(), PMPoint(200, 0));
    ASSERT_EQ(alone.Length(), 1);
    const UID aloneStory = StoryUID(alone.GetRef(0));
    EXPECT_NE(aloneStory, story);
    EXPECT_NE(aloneStory, copiedStory);
    // The copied frame must stand alone in its thread, with no link to `first` or to the earlier
    // copies.
    EXPECT_EQ(Thread(aloneStory), std::vector<UID>{alone[0]});
    EXPECT_EQ(TextOf(alone.GetRef(0)), "One two three four five six seven eight nine ten\r");
    InterfacePtr<IFrameList> aloneFrames(DataBase(), aloneStory, UseDefaultIID());
    // The 48 characters do not fit: the frame is 100 points wide and 24 points high, with room for
    // a single 14.4-point line.
    EXPECT_TRUE(aloneFrames->IsOverset());
}

TEST_F(TextFrameCopyTest, SaveCloseOpenKeepsCopiedStoriesApart)
{
    const UIDRef frame = FrameOn(0, 0, "ab");
    const UIDRef picture = Rectangle(LayerOfSpread(0), PMRect(0, 0, 40, 30));
    ASSERT_EQ(Anchor(Story(frame), 1, picture), kSuccess);
    const UIDList copies = CopyItems(kCopyCmdBoss, UIDList(frame), SpreadRef(1));
    ASSERT_EQ(copies.Length(), 1);
    const UID original = StoryUID(frame), copied = StoryUID(copies.GetRef(0));
    // Taken once the copy exists, so the reopened document is compared with everything, both
    // stories and both anchors included.
    const std::vector<uint8> before = Image();

    EXPECT_EQ(SaveCloseOpen(), before);
    // UIDs are kept across saving, but the database object is a new one, so the references are
    // built again from it.
    const UIDRef reopenedFrame(DataBase(), frame.GetUID()), reopenedCopy(DataBase(), copies[0]);
    EXPECT_EQ(StoryUID(reopenedFrame), original);
    EXPECT_EQ(StoryUID(reopenedCopy), copied);
    EXPECT_EQ(Thread(copied), std::vector<UID>{copies[0]});
    // An edit after reopening shows that the two stories are still separate objects, and do not
    // just have different UIDs.
    ASSERT_EQ(Process(Insert(Story(reopenedCopy), 0, "z")), kSuccess);
    EXPECT_EQ(TextOf(reopenedFrame), "a\xEF\xBF\xBC" "b\r");
    EXPECT_EQ(TextOf(reopenedCopy), "za\xEF\xBF\xBC" "b\r");
}

// The catalogue palette's move of the active layer's text frames to the next layer, made of the
// host calls it uses: the front document and view, the spread's items on its first page, the
// page-item handler (class 0xF01, interface 0x7505), one copy command per spread and one delete
// command per frame.
void MoveTextFramesToTheNextLayer()
{
    IDocument* document = Utils<ILayoutUIUtils>()->GetFrontDocument();
    InterfacePtr<ILayoutControlData> view(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    if (document == nullptr || view == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> active(view->QueryActiveLayer());
    if (spreads == nullptr || layers == nullptr || active == nullptr)
        return;
    const int32 position = layers->GetLayerIndex(layers->FindByName(active->GetName()));
    // Stops when there is no layer behind the active one. With two layers, position 1 gives 2 > 1
    // and returns, while position 0 gives 1 > 1 and goes on.
    if (position + 1 > layers->GetCount() - 1)
        return;
    InterfacePtr<IDocumentLayer> next(layers->QueryLayer(position + 1));
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (spread == nullptr)
            return;
        // Frames are collected first and changed afterwards, so copying and deleting cannot
        // disturb the list being walked.
        UIDList onPage(dataBase), frames(dataBase);
        spread->GetItemsOnPage(0, &onPage, kFalse, kTrue, kTrue);
        for (int32 i = 0; i < onPage.Length(); ++i) {
            InterfacePtr<IPMUnknown> frameData(onPage.GetRef(i), IID_IGRAPHICFRAMEDATA);
            InterfacePtr<IHierarchy> node(onPage.GetRef(i), UseDefaultIID());
            // An item without a hierarchy node gets an invalid layer UID, so no layer is found and
            // the test below skips it.
            InterfacePtr<ISpreadLayer> layer(dataBase, node != nullptr ? node->GetSpreadLayerUID() : kInvalidUID,
                UseDefaultIID());
            // Layers are matched by name, because the item reports the spread's own layer object
            // and not the document layer that is active.
            if (frameData != nullptr && layer != nullptr && layer->GetName() == active->GetName()
                && Utils<IPageItemTypeUtils>()->IsTextFrame(onPage.GetRef(i)))
                frames.Append(onPage[i]);
        }
        if (frames.IsEmpty())
            continue;
        // A document layer has a separate node on each spread; the copies need the one on this
        // spread as their parent.
        InterfacePtr<IHierarchy> target(spread->QueryLayer(next));
        InterfacePtr<IDataExchangeHandler> handler(
            static_cast<IDataExchangeHandler*>(::CreateObject(ClassID(0xF01), PMIID(0x7505))));
        InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(ClassID(0xF04)));
        InterfacePtr<ICopyCmdData> data(copy, PMIID(0xF01));
        if (target == nullptr || handler == nullptr || copy == nullptr || data == nullptr)
            return;
        // The command gets its own heap copy of the list, so `frames` stays usable for the deletes
        // below.
        data->Set(copy, new UIDList(frames), ::GetUIDRef(target), handler);
        // Copying comes before deleting, so a failed copy returns while this spread's originals
        // are still in place. Spreads handled earlier stay moved.
        if (CmdUtils::ProcessCommand(copy) != kSuccess)
            return;
        for (int32 i = 0; i < frames.Length(); ++i) {
            InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(ClassID(0xF02)));
            remove->SetItemList(UIDList(frames.GetRef(i)));
            CmdUtils::ProcessCommand(remove);
        }
    }
}

TEST_F(TextFrameCopyTest, ThePaletteMovesTheActiveLayersTextFramesToTheNextLayer)
{
    const UIDRef one = FrameOn(0, 0, "one");
    const UIDRef two = FrameOn(1, 0, "two");
    // Lies on the same layer with the same bounds as the first text frame, so only its type can
    // keep it from being moved.
    const UIDRef picture = Rectangle(SpreadLayer(0, 0), PasteboardBoundsOf(one));
    const UIDRef onB = FrameOn(0, 1, "stays on B", PMRect(36, 300, 336, 400));
    const std::vector<UID> storiesBefore = Stories();
    const UID oneStory = StoryUID(one);
    // Taken before the window opens and the move runs; the undo at the end must lead back to
    // exactly these bytes.
    const std::vector<uint8> before = Image();
    Utils<ILayoutUIUtils>()->OpenLayoutWindow(Document());
    InterfacePtr<ILayoutControlData> view(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
    InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
    view->SetActiveLayer(layers->GetNthLayerUID(0));

    MoveTextFramesToTheNextLayer();
    EXPECT_FALSE(one.ExistsInDB());
    EXPECT_FALSE(two.ExistsInDB());
    EXPECT_TRUE(picture.ExistsInDB());
    // Just the rectangle is left on the first layer of spread 0.
    EXPECT_EQ(ChildCount(SpreadLayer(0, 0)), 1);
    std::vector<std::string> moved;
    for (int32 s = 0; s < 2; ++s) {
        InterfacePtr<IHierarchy> layerB(SpreadLayer(s, 1), UseDefaultIID());
        for (int32 i = 0; i < layerB->GetChildCount(); ++i)
            moved.push_back(TextOf(UIDRef(DataBase(), layerB->GetChildUID(i))));
    }
    // "stays on B" was there first, so the copy of "one" comes after it among the children of
    // spread 0; "two" follows from spread 1.
    EXPECT_EQ(moved, (std::vector<std::string>{"stays on B\r", "one\r", "two\r"}));
    EXPECT_TRUE(onB.ExistsInDB());
    // The sources' stories went with them; the copies' stories took their places.
    EXPECT_EQ(Stories().size(), storiesBefore.size());
    EXPECT_FALSE(Listed(oneStory));

    // With B active (the last layer) nothing moves.
    view->SetActiveLayer(layers->GetNthLayerUID(1));
    const std::vector<uint8> after = Image();
    MoveTextFramesToTheNextLayer();
    EXPECT_EQ(Image(), after);

    // Each copy and each delete is its own step.
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    // Two spreads with one frame each make two copies and two deletes, four steps in all. The
    // second call returned early and added none, or four undos would not reach the start.
    EXPECT_EQ(Image(), before);
}

} // namespace
} // namespace kx::test
