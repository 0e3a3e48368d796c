// Stories: the closing character, the story list, iteration by character, and the text
// commands with their undo (images of the ranges they change).

#include "IStoryList.h"
#include "document/UndoRecorder.h"
#include "text/TextFixture.h"
#include "text/TextStory.h"

#include <functional>

namespace kx::test {
namespace {

using StoryTest = TextFixture;

// A story with no text still has length 1, because the closing CR counts as a character. The rest
// of the test reaches the story by two routes, the document's story list and the frame's column
// object, and expects both to lead to the same one.
TEST_F(StoryTest, NewFrameHasAnEmptyStoryListedInTheDocument)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("", story);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->TotalLength(), 1);
    EXPECT_EQ(Text(story), "\r");
    InterfacePtr<IStoryList> stories(m_document, UseDefaultIID());
    ASSERT_EQ(stories->GetUserAccessibleStoryCount(), 1);
    EXPECT_EQ(stories->GetNthUserAccessibleStoryUID(0), ::GetUIDRef(story));
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // The text is not asked of the frame itself: the frame's first child in the hierarchy carries
    // the columns, and that child knows the story it shows.
    InterfacePtr<IMultiColumnTextFrame> columns(UIDRef(DataBase(), node->GetChildUID(0)), UseDefaultIID());
    InterfacePtr<ITextModel> shown(columns->QueryTextModel());
    // Raw pointers are compared, so both queries must hand out the same interface object, not
    // merely equal ones.
    EXPECT_EQ(shown.get(), story.get());
}

// The image is taken before NewFrame, so one undo has to remove the frame, the story and its text
// together. If NewFrame left the text as a step of its own, the bytes would still differ after the
// single undo.
TEST_F(StoryTest, FrameWithTextIsOneUndoStep)
{
    const std::vector<uint8> before = Image();
    InterfacePtr<ITextModel> story;
    NewFrame("Chair", story);
    EXPECT_EQ(Text(story), "Chair\r");
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(Image(), before);
}

// Each edit, then its undo and redo, compared with the saved bytes of the document.
struct EditCase {
    const char* name;
    TextIndex position;
    // Counted in text units from position; inserts ignore it.
    int32 length;
    const char* text; // nullptr: delete
    // Looked at only when text is not null. An empty string with replace set still goes through
    // ReplaceCmd, which is a different case from a null text, which deletes.
    bool replace;
    const char* expected;
};

// Positions refer to "red chair\r": the space is at 3, "chair" at 4 to 8 and the closing CR at 9.
// Inserting at 9 therefore lands in front of the CR, and deleting 6 from 3 removes units 3 to 8
// and stops just short of it.
constexpr EditCase kEdits[] = {
    {"insert at start", 0, 0, "A ", false, "A red chair\r"},
    {"insert before closing CR", 9, 0, "s", false, "red chairs\r"},
    {"insert paragraphs", 4, 0, "big\r", false, "red big\rchair\r"},
    {"delete word", 3, 6, nullptr, false, "red\r"},
    {"delete all but the closing CR", 0, 9, nullptr, false, "\r"},
    {"replace", 0, 3, "blue", true, "blue chair\r"},
    {"replace by nothing", 3, 1, "", true, "redchair\r"},
};

TEST_F(StoryTest, EditsUndoAndRedoExactly)
{
    for (const EditCase& edit : kEdits) {
        SCOPED_TRACE(edit.name);
        // A new document for each case keeps the undo steps and bytes of one edit from mixing with
        // those of the next.
        NewDocument(1);
        InterfacePtr<ITextModel> story;
        NewFrame("red chair", story);
        // Makes "chair" a 20 pt run before the first image is taken, so the images cover run
        // boundaries too. "delete word", for example, takes the 12 pt space together with the
        // whole larger run.
        ApplyPointSize(story, 4, 5, 20);
        const std::vector<uint8> before = Image();
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        // The null test has to come first, since the other two branches build a WideString from
        // the text.
        ICommand* command = edit.text == nullptr ? cmds->DeleteCmd(edit.position, edit.length)
            : edit.replace ? cmds->ReplaceCmd(edit.position, edit.length, std::make_shared<WideString>(edit.text))
                           : cmds->InsertCmd(edit.position, std::make_shared<WideString>(edit.text));
        ASSERT_EQ(Process(command), kSuccess);
        EXPECT_EQ(Text(story), edit.expected);
        // Saved before the undo, as this is the state the redo must reproduce.
        const std::vector<uint8> after = Image();
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(Text(story), "red chair\r");
        ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
        EXPECT_EQ(Image(), after);
    }
}

TEST_F(StoryTest, EditsOutsideTheStoryFailAndChangeNothing)
{
    InterfacePtr<ITextModel> story;
    NewFrame("abc", story);
    const std::vector<uint8> before = Image();
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // "abc\r" has units 0 to 3, so a delete of 4 from 0 would take the CR at 3. The next call aims
    // at the CR alone.
    EXPECT_EQ(Process(cmds->DeleteCmd(0, 4)), kFailure); // the closing CR stays
    EXPECT_EQ(Process(cmds->DeleteCmd(3, 1)), kFailure);
    EXPECT_EQ(Process(cmds->DeleteCmd(-1, 1)), kFailure);
    // An empty delete counts as a failure, not as a command that succeeds and does nothing.
    EXPECT_EQ(Process(cmds->DeleteCmd(1, 0)), kFailure);
    // Index 3, in front of the CR, is the last place text can go; 4 would put it behind the
    // closing character.
    EXPECT_EQ(Process(Insert(story, 4, "x")), kFailure);
    EXPECT_EQ(Process(Insert(story, -1, "x")), kFailure);
    EXPECT_EQ(Process(cmds->ReplaceCmd(2, 2, std::make_shared<WideString>("x"))), kFailure);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(Text(story), "abc\r");
}

TEST_F(StoryTest, InsertedTextTakesTheAttributesBeforeIt)
{
    InterfacePtr<ITextModel> story;
    NewFrame("abcd", story);
    ASSERT_EQ(ApplyPointSize(story, 1, 2, 30), kSuccess); // "bc"
    // The new text goes between "c" at 2 and "d" at 3 and takes the size of the "c", giving
    // "abcXYd".
    ASSERT_EQ(Process(Insert(story, 3, "XY")), kSuccess);  // after "c": 30 pt
    // Index 1 lies on the border between the 12 pt "a" and the 30 pt "b". The character before
    // decides, so "Z" gets 12 and the larger run moves one to the right.
    ASSERT_EQ(Process(Insert(story, 1, "Z")), kSuccess);   // after "a": 12 pt
    EXPECT_EQ(Text(story), "aZbcXYd\r");
    const double expected[] = {12, 12, 30, 30, 30, 30, 12, 12};
    for (TextIndex at = 0; at < 8; ++at)
        EXPECT_EQ(PointSizeAt(story, at), expected[at]) << "at " << at;
    InterfacePtr<IStrand> runs(static_cast<IStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_ISTRAND)));
    // The inserted text joins the run it took its attributes from instead of making a new one. The
    // runs are "aZ", "bcXY" and "d" with the CR, of lengths 2, 4 and 2.
    EXPECT_EQ(runs->CountRuns(), 3);
    TextIndex start = -1;
    // Index 4 is inside the run that covers 2 to 5. The length returned is that of the whole run,
    // 4, not the 2 units left from the index, and the start comes back through the pointer.
    EXPECT_EQ(runs->GetRunLength(4, &start), 4);
    EXPECT_EQ(start, 2);
}

TEST_F(StoryTest, IteratorWalksByCharacter)
{
    InterfacePtr<ITextModel> story;
    // U+1F600 needs a surrogate pair, so the units are "a" at 0, the pair at 1 and 2, "b" at 3 and
    // the CR at 4. The literal is split because "b" is a hex digit and would otherwise be read as
    // part of the escape.
    NewFrame("a\xF0\x9F\x98\x80" "b", story); // a, U+1F600, b
    EXPECT_EQ(story->TotalLength(), 5);
    std::vector<uint32> seen;
    // The walk ends after the closing CR, which is visited like other characters: five units give
    // four values.
    for (TextIterator it(story, 0); !it.IsNull(); ++it)
        seen.push_back((*it).GetValue());
    EXPECT_EQ(seen, (std::vector<uint32>{'a', 0x1F600, 'b', '\r'}));
    // Starts on the CR at 4. The first step back reaches "b" at 3; the second must skip the low
    // surrogate at 2 and stop at 1, where the pair begins.
    TextIterator back(story, 4);
    --back;
    --back;
    EXPECT_EQ((*back).GetValue(), 0x1F600u);
    EXPECT_EQ(back.Position(), 1);
}

TEST_F(StoryTest, InsertLockRefusesEditsUntilUnlocked)
{
    InterfacePtr<ITextModel> story;
    NewFrame("abc", story);
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    ASSERT_EQ(Process(cmds->SetLockCmd(kTrue, kFalse)), kSuccess);
    InterfacePtr<IItemLockData> locks(story, UseDefaultIID());
    EXPECT_TRUE(locks->GetInsertLock());
    EXPECT_EQ(Process(Insert(story, 0, "x")), kFailure);
    EXPECT_EQ(Process(cmds->DeleteCmd(0, 1)), kFailure);
    EXPECT_EQ(ApplyPointSize(story, 0, 1, 9), kSuccess); // attributes are not locked
    // This undoes the point size and the next call undoes the lock. The refused insert and delete
    // left no steps behind, otherwise two undos would not reach the lock.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_FALSE(locks->GetInsertLock());
    EXPECT_EQ(Process(Insert(story, 0, "x")), kSuccess);
}

// A long story of numbered paragraphs, every third word larger.
std::string LongText(int paragraphs)
{
    // Each paragraph has 38 units plus the digits of its number, so 2000 of them make 82,890 units
    // before the closing CR. The positions used below rely on a story of about that length.
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
        text += "Paragraph " + std::to_string(i) + " of a long catalogue story.\r";
    return text;
}

// Each text command keeps an undo image of the range it changes, not of the story, and still
// undoes and redoes exactly.
TEST_F(StoryTest, TextEditsKeepUndoImagesOfTheRangesTheyChange)
{
    InterfacePtr<ITextModel> story;
    NewFrame(LongText(2000).c_str(), story);
    // Sets 21 separate runs, one every 3880 units and the last at 77600, so the run list also has
    // entries throughout the story.
    for (TextIndex at = 0; at < 2000; at += 97)
        ASSERT_EQ(ApplyPointSize(story, at * 40, 9, 14), kSuccess);
    // Two bytes for each UTF-16 unit, text only; used in the failure message.
    const std::size_t storyBytes = std::size_t(story->TotalLength()) * 2;
    UndoRecorder& recorder = UndoRecorder::Instance();
    DocumentDataBase* dataBase = DocumentDataBase::Of(DataBase());
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    auto align = MakeAttribute<ITextAttrAlign>(kTextAttrAlignmentBoss);
    align->SetAlignment(ParagraphAlignment::kCenter);
    const struct {
        const char* name;
        // A function rather than a finished command, so each command is built when its turn comes,
        // against the story as the earlier edits left it.
        std::function<ICommand*()> command;
    } edits[] = {
        {"insert", [&] { return Insert(story, 40000, "new "); }},
        {"delete across paragraphs", [&] { return cmds->DeleteCmd(39990, 30); }},
        {"replace", [&] { return cmds->ReplaceCmd(20000, 9, std::make_shared<WideString>("Replaced")); }},
        {"character attribute", [&] { return Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 30000, 12, MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss), kCharAttrStrandBoss); }},
        {"paragraph attribute", [&] { return Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 50005, 50, align, kParaAttrStrandBoss); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::vector<uint8> before = Image();
        ASSERT_EQ(Process(edit.command()), kSuccess);
        // The limit is a fixed number of bytes, while the text alone takes over 160,000. An image
        // of the whole story would exceed it many times over.
        EXPECT_LT(recorder.UndoImageBytes(dataBase), 2000u) << "of a story of " << storyBytes << " bytes";
        const std::vector<uint8> after = Image();
        ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
        EXPECT_EQ(Image(), before);
        // The redo leaves the edit in place, so the edits pile up and the next "before" image
        // includes this one.
        ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
        EXPECT_EQ(Image(), after);
    }
}

// Many edits of one story in one step, overlapping, with an anchored item, a marker and a whole
// change of the story object (its lock) between them; a nested sequence; a failed sequence.
TEST_F(StoryTest, SequenceOfRangeEditsUndoesAndRedoesExactly)
{
    InterfacePtr<ITextModel> story;
    NewFrame("red chair\rblue table\rgreen lamp", story);
    ASSERT_EQ(ApplyPointSize(story, 4, 5, 20), kSuccess);
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    auto align = MakeAttribute<ITextAttrAlign>(kTextAttrAlignmentBoss);
    align->SetAlignment(ParagraphAlignment::kRight);
    const UIDRef picture = Utils<IPathUtils>()->CreateRectangleSpline(LayerOfSpread(0), PMRect(0, 0, 50, 50),
        IPathUtils::kGraphicFrame);
    std::vector<std::vector<uint8>> states = {Image()};

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Gives "red big\rold chair\r" at the front of the story, a new paragraph border inside the
    // ranges formatted next.
    ASSERT_EQ(Process(Insert(story, 3, " big\rold")), kSuccess);
    ASSERT_EQ(ApplyPointSize(story, 1, 10, 9), kSuccess);
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 2, 12, align, kParaAttrStrandBoss)), kSuccess);
    // The anchor character lands between the "b" and the "i" of "big". The next delete removes
    // "red " and so moves it from 5 to 1.
    ASSERT_EQ(Anchor(story, 5, picture), kSuccess);
    ASSERT_EQ(Process(cmds->SetLockCmd(kFalse, kFalse)), kSuccess); // the whole story object
    ASSERT_EQ(Process(cmds->DeleteCmd(0, 4)), kSuccess);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    // The text now starts "b", anchor, "ig\rold chair". Nine units from 2 are "ig\rold ch", so the
    // result starts "b", anchor, "X\rYair": a paragraph border is removed and another put in,
    // while the anchor just before the range stays.
    ASSERT_EQ(Process(cmds->ReplaceCmd(2, 9, std::make_shared<WideString>("X\rY"))), kSuccess);
    ASSERT_EQ(ApplyPointSize(story, 0, 6, 30), kSuccess);
    // Ending the inner sequence adds no undo step. Its edits belong to the outer one, which is why
    // a single image is saved for both.
    ASSERT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    states.push_back(Image());

    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Process(Insert(story, 0, "Lamps\r")), kSuccess);
    // Removes units 3 to 12 of "Lamps\rb", anchor, "X\rYair", which include the anchor at 7.
    // Undoing this step therefore has to restore the anchored item as well as text and runs.
    ASSERT_EQ(Process(cmds->DeleteCmd(3, 10)), kSuccess);
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    states.push_back(Image());

    // A failing step after edits leaves the story as it was.
    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Process(Insert(story, 2, "gone")), kSuccess);
    ASSERT_EQ(ApplyPointSize(story, 0, 8, 5), kSuccess);
    EXPECT_EQ(Process(cmds->DeleteCmd(0, 1000)), kFailure);
    // One failed command makes the whole sequence fail and roll back, including the two edits that
    // had succeeded. No step is added, so the first undo below still belongs to the second
    // sequence.
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kFailure);
    EXPECT_EQ(Image(), states.back());

    // The runs stay merged and the caches in step through edits, undo and redo.
    const auto consistent = [&] { return StoryOf(story.get())->Data().IsConsistent(); };
    EXPECT_TRUE(consistent());
    // The second round shows that undo and redo leave usable images behind them, not just a
    // correct document.
    for (int round = 0; round < 2; ++round) {
        // The index is tested before it is decremented, so the unsigned value cannot wrap inside
        // the loop. With three states the body sees 1 and then 0.
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
            EXPECT_EQ(Image(), states[i]) << "undone to state " << i;
            EXPECT_TRUE(consistent());
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
            EXPECT_EQ(Image(), states[i]) << "redone to state " << i;
            EXPECT_TRUE(consistent());
        }
    }
}

// Adding and removing stories, and adding a spread, keep an undo image of the change, not of
// the document's story list (a long document makes thousands of stories), and still undo, redo
// and roll back exactly, the list's order included.
TEST_F(StoryTest, StoryListChangesKeepImagesOfTheChangeAndUndoExactly)
{
    constexpr int kStories = 1500;
    std::vector<UIDRef> frames;
    InterfacePtr<ITextModel> story;
    ICommandSequence* many = CmdUtils::BeginCommandSequence();
    for (int i = 0; i < kStories; ++i)
        frames.push_back(NewFrame("x", story, PMRect(36, 36 + i % 500, 136, 56 + i % 500)));
    // All the frames form one step, and the first state is saved after it, so the undo loops below
    // stop before reaching their creation.
    ASSERT_EQ(CmdUtils::EndCommandSequence(many), kSuccess);
    UndoRecorder& recorder = UndoRecorder::Instance();
    DocumentDataBase* dataBase = DocumentDataBase::Of(DataBase());
    // The space the UIDs of the list alone would take. A bound of half of it rules out an image
    // that copies the list.
    const std::size_t listBytes = kStories * sizeof(UID);
    std::vector<std::vector<uint8>> states = {Image()};
    // The new spread is also where the later frames go, through LayerOfSpread(1), away from the
    // layer that holds the 1500 others.
    ASSERT_EQ(AddSpread(), kSuccess);
    EXPECT_LT(recorder.UndoImageBytes(dataBase), listBytes / 2) << "a new spread";
    states.push_back(Image());
    const auto remove = [](const UIDRef& frame) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        command->SetItemList(UIDList(frame));
        return CmdUtils::ProcessCommand(command);
    };

    // A story added last, on an empty spread; one removed from the middle of the list.
    const UIDRef added = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(1), PMRect(36, 36, 136, 56),
        WideString("new"));
    EXPECT_LT(recorder.UndoImageBytes(dataBase), listBytes / 2) << "a new story on an empty spread";
    states.push_back(Image());
    ASSERT_EQ(remove(added), kSuccess);
    EXPECT_LT(recorder.UndoImageBytes(dataBase), listBytes / 2) << "a story removed";
    states.push_back(Image());
    ASSERT_EQ(remove(frames[kStories / 2]), kSuccess);
    states.push_back(Image());

    // Stories added and removed in one step, in another order than they were made.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(remove(frames[3]), kSuccess);
    const UIDRef first = Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(1), PMRect(36, 36, 136, 56),
        WideString("a"));
    Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(1), PMRect(36, 86, 136, 106), WideString("b"));
    // Removes the older of the two stories just added while the newer stays, so undo cannot simply
    // cut entries off the end of the list.
    ASSERT_EQ(remove(first), kSuccess);
    ASSERT_EQ(remove(frames[kStories - 1]), kSuccess);
    Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(1), PMRect(36, 136, 136, 156), WideString("c"));
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    states.push_back(Image());

    // A failing step after stories were added and removed leaves the list as it was.
    sequence = CmdUtils::BeginCommandSequence();
    Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(1), PMRect(36, 186, 136, 206), WideString("d"));
    ASSERT_EQ(remove(frames[10]), kSuccess);
    InterfacePtr<ITextModel> kept(Utils<ITextUtils>()->QueryTextModel(frames[0]));
    InterfacePtr<ITextModelCmds> cmds(kept, UseDefaultIID());
    // The story of frames[0] was not removed by earlier steps and holds just "x" and its CR, so
    // this delete is out of range and makes the sequence fail.
    EXPECT_EQ(Process(cmds->DeleteCmd(0, 1000)), kFailure);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kFailure);
    EXPECT_EQ(Image(), states.back());

    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
            EXPECT_EQ(Image(), states[i]) << "undone to state " << i;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(CmdUtils::RedoLastStep(Document()));
            EXPECT_EQ(Image(), states[i]) << "redone to state " << i;
        }
    }
    InterfacePtr<IStoryList> stories(m_document, UseDefaultIID());
    // The last round ends with every step redone. From 1500, the added story came and went and one
    // from the middle was removed; the sequence then removed three and added three, leaving 1499.
    EXPECT_EQ(stories->GetAllTextModelCount(), kStories - 1);
}

} // namespace
} // namespace kx::test
