// The walk of a merged story's anchored items on the loaded plug-in: an anchored barcode is
// rebuilt by the barcode engine and anchored again at its place in one undoable step.
#include "QuillmarkFixture.h"

#include "IHierarchy.h"
#include "IInlineData.h"
#include "IKxBarsRemote.h"
#include "ITextMarkers.h"
#include "KXSQLImageItem.h"
#include "KXSQLChangeToInline.h"
#include "KXSQLInlineGraphics.h"
#include "DorvelTextHandlers.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

// Nine values, each ended by ";". In the data that the engine keeps on the item the digits come
// after them, in tenth place, where Digits reads them.
const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";

// Fixture around a story "ab" in one large frame. AnchoredBarcode puts barcodes into the story,
// Walk runs the code under test with new digits, and Anchored, Owned and Digits tell what stands
// there afterwards.
class KXSQLInlineGraphicsTest : public QuillmarkTest
{
protected:
    // The members are initialised in the order they are declared and each builds on earlier ones:
    // the database on the document, the frame on the document, the story on the frame. Keep that
    // order.
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};
    UIDRef frame = NewFrame(document, PMRect(0, 0, 400, 400), IPathUtils::kTextFrame, 0, "ab");
    InterfacePtr<ITextModel> story = Story(frame);

    // Creates a new engine object at each call, so what Digits reads has to come from the page
    // item itself.
    static InterfacePtr<IKxBarsRemote> Engine()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    // Makes a barcode on the spread's layer, ties it to the field [EAN] and key 7, takes it off
    // the layer and anchors it at the given index. The returned reference lets a test check later
    // whether this very item survived the walk.
    UIDRef AnchoredBarcode(TextIndex at, const char* digits)
    {
        UIDRef made, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, digits, 10, 10, 110, 50, made, where, 1, "");
        // The walk matches this field with the EAN column of the record. The data is written
        // before the item is anchored.
        SetKXSQLData(made, "[EAN]", "7", "mySQL;;;;", "", "", "");
        // The barcode was created as a child of the layer and has to leave it before the story's
        // anchor can become its parent.
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(made));
        EXPECT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
        Anchor(story, at, made);
        return made;
    }
    // One walk from the outer frame, with a record of the single column EAN. Its key 7 is also the
    // barcodes' key; tests that need another key or more columns call GetInlineGraphics
    // themselves.
    void Walk(const char* digits)
    {
        GetInlineGraphics(doc.get(), frame, story, WideString("EAN\r"),
                          WideString((std::string(digits) + "\r").c_str()), "7", "mySQL;;;;",
                          false, "Quillmark", false, "");
    }
    // The page items anchored in the story (markers left out), by anchor index.
    std::vector<std::pair<TextIndex, UID>> Anchored() const
    {
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, story->TotalLength(), &entries);
        std::vector<std::pair<TextIndex, UID>> items;
        for (const OwnedItemData& entry : entries)
        {
            // Index entries and hyperlink destinations are owned items too, but of other classes.
            if (entry.fClassID != kInlineBoss)
                continue;
            InterfacePtr<IHierarchy> inlineObject(db, entry.fUID, UseDefaultIID());
            // The owned item is the anchor object and the page item is its first child. A
            // childless anchor is listed with kInvalidUID, so that it still counts in the size
            // checks.
            items.emplace_back(entry.fAt, inlineObject->GetChildCount() > 0
                                              ? inlineObject->GetChildUID(0)
                                              : kInvalidUID);
        }
        return items;
    }
    // Every owned item of the story: index, UID, class.
    std::vector<OwnedItemData> Owned() const
    {
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, story->TotalLength(), &entries);
        return {entries.begin(), entries.end()};
    }
    // Being static, it cannot use the fixture's db member and takes the database as an argument.
    static std::string Digits(UID uid, IDataBase* db)
    {
        PMString data;
        Engine()->GetPersistBarVarData(UIDRef(db, uid), data);
        // Tenth of the values parted by ";", after the nine of kEan13.
        return myGetLine(data, ';', 10).GetUTF8String();
    }
};

TEST_F(KXSQLInlineGraphicsTest, AChangedBarcodeIsAnchoredAgainAtItsPlaceInOneUndoStep)
{
    const UIDRef old = AnchoredBarcode(1, "400638133393");
    // Index 3 allows for the first anchor, which takes up a character: a at 0, barcode at 1, b at
    // 2, barcode at 3, then the story's final character.
    const UIDRef second = AnchoredBarcode(3, "400638133393");
    const int32 length = story->TotalLength();
    // Image gives the document as bytes, so comparing two of them catches any difference,
    // including ones no other check asks about.
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);

    Walk("978020137962");
    // One anchor character goes and one comes for each barcode, so the length and both indexes
    // hold.
    EXPECT_EQ(story->TotalLength(), length);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 2u);
    EXPECT_EQ(anchored[0].first, 1);
    EXPECT_EQ(anchored[1].first, 3);
    // The old items are deleted, not altered. Code that keeps a barcode's UID across a walk is
    // left with one that has no class.
    EXPECT_EQ(db->GetClass(old.GetUID()), kInvalidClass);
    EXPECT_EQ(db->GetClass(second.GetUID()), kInvalidClass);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
    EXPECT_EQ(Digits(anchored[1].second, db), "978020137962");
    // Two barcodes make two steps, which is why undo and redo are each called twice below.
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 2); // one per barcode
    const std::vector<uint8> after = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    // Redo has to give the same bytes as the walk did, not merely a similar barcode.
    EXPECT_EQ(Image(document), after);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLInlineGraphicsTest, UnchangedDigitsAnotherRecordOrNothingAnchoredChangeNothing)
{
    {
        // Its own scope keeps this image apart from the later one, which is taken with a barcode
        // in the story.
        const std::vector<uint8> before = Image(document);
        Walk("978020137962"); // nothing anchored
        EXPECT_EQ(Image(document), before);
    }
    AnchoredBarcode(1, "400638133393");
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);
    // Three calls follow that should do nothing: the same digits, the same digits under another
    // record's key, and new digits without a story. One comparison after them covers all three.
    Walk("400638133393");
    GetInlineGraphics(doc.get(), frame, story, WideString("EAN\r"), WideString("400638133393\r"),
                      "8", "mySQL;;;;", false, "Quillmark", false, "");
    // The digits do differ here, so it is the null story alone that stops the walk.
    GetInlineGraphics(doc.get(), frame, nullptr, WideString("EAN\r"),
                      WideString("978020137962\r"), "7", "mySQL;;;;", false, "Quillmark", false,
                      "");
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    EXPECT_TRUE(Alerts().empty());
}

// After a relink, or in a design saved from linked items, an anchored barcode's key is not its
// story's: it shows the story's record all the same.
TEST_F(KXSQLInlineGraphicsTest, AnAnchoredBarcodeOfAnotherKeyTakesTheDigitsOfTheStorysRecord)
{
    AnchoredBarcode(1, "400638133393");
    // The barcode carries key 7 and the walk is for key 8. Had the walk compared keys, the old
    // digits would still be there.
    GetInlineGraphics(doc.get(), frame, story, WideString("EAN\r"), WideString("978020137962\r"),
                      "8", "mySQL;;;;", false, "Quillmark", false, "");
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(anchored[0].first, 1);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
}

TEST_F(KXSQLInlineGraphicsTest, ABarcodeAfterAnEmptyFrameDeletedByTheWalkIsAnchoredWhereItNowStands)
{
    // An empty anchored frame whose object settings ask that it go when empty.
    const UIDRef empty = NewFrame(document, PMRect(0, 0, 20, 20));
    std::string objectSettings;
    // Builds 28 values, each ended by ";": 100, 100, 0, 0, 100, 100, then empty ones up to kTrue
    // in place 26, then two more empty ones. As the values are read by position, the empty ones
    // have to be written too.
    for (int value = 1; value <= 28; ++value)
        objectSettings += (value == 26 ? "kTrue" : (value <= 2 || value == 5 || value == 6) ? "100" : value <= 4 ? "0" : "") + std::string(";");
    SetKXSQLData(empty, "kKXSQLDefaultStringKey", "7", "mySQL;;;;", objectSettings.c_str(), "", "");
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(empty));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 1, empty);
    // The story is now a at 0, the empty frame at 1, b at 2 and the barcode at 3.
    AnchoredBarcode(3, "400638133393"); // a<empty>b<barcode>
    const int32 length = story->TotalLength();

    Walk("978020137962");
    EXPECT_EQ(db->GetClass(empty.GetUID()), kInvalidClass);
    // Only the empty frame's anchor is lost; the barcode's is replaced.
    EXPECT_EQ(story->TotalLength(), length - 1);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 1u);
    // With the frame's anchor gone, b moves to 1 and the barcode's place to 2. An index noted
    // before that deletion would be one too high, behind the story's final character.
    EXPECT_EQ(anchored[0].first, 2);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
    EXPECT_EQ(story->GetChar(1), UTF32TextChar('b'));
}

TEST_F(KXSQLInlineGraphicsTest, ABarcodeInAnAnchoredTextFrameIsRebuiltOnTheOuterFramesLayer)
{
    const UIDRef inner = NewFrame(document, PMRect(0, 0, 200, 100), IPathUtils::kTextFrame, 0, "xy");
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(inner));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 1, inner);
    // AnchoredBarcode and Anchored work on the story member, so the outer story is set aside while
    // the barcode goes into the inner one, and put back before the walk.
    InterfacePtr<ITextModel> outer = std::move(story);
    story = Story(inner);
    const UIDRef old = AnchoredBarcode(1, "400638133393"); // x<barcode>y, inside the anchored frame
    const int32 innerLength = story->TotalLength();
    InterfacePtr<ITextModel> innerStory = std::move(story);
    story = std::move(outer);

    // The walk is given the outer frame and story only. It has to reach the barcode through the
    // text frame anchored there.
    Walk("978020137962");
    EXPECT_EQ(db->GetClass(old.GetUID()), kInvalidClass);
    EXPECT_EQ(innerStory->TotalLength(), innerLength);
    // Swapped once more, so that Anchored lists the inner story.
    story = std::move(innerStory);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(anchored[0].first, 1);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
}

TEST_F(KXSQLInlineGraphicsTest, MarkersArePassedOverSilentlyAndTheWalkGoesOn)
{
    const UIDRef destination = InsertMarker(story, 0, kHyperlinkTextDestinationMarkerBoss, "top");
    AnchoredBarcode(2, "400638133393");                                  // <top>a<barcode>b
    // Each index counts what was inserted before it. The end state is marker 0, a 1, barcode 2,
    // entry 3, b 4, barcode 5.
    const UIDRef entry = InsertMarker(story, 3, kIndexPageEntryBoss, "Barcodes"); // ...a<barcode><entry>b
    const UIDRef last = AnchoredBarcode(5, "400638133393");
    const std::vector<uint8> unchanged = Image(document);
    // With the digits unchanged, not one byte may differ, although the walk has passed two
    // markers.
    Walk("400638133393");
    EXPECT_EQ(Image(document), unchanged);

    Walk("978020137962");
    const std::vector<OwnedItemData> owned = Owned();
    ASSERT_EQ(owned.size(), 4u);
    // Index, UID and class are all compared, so the marker has to be the same object and not a new
    // one like it.
    EXPECT_EQ(owned[0], (OwnedItemData{0, destination.GetUID(), kHyperlinkTextDestinationMarkerBoss}));
    EXPECT_EQ(owned[2], (OwnedItemData{3, entry.GetUID(), kIndexPageEntryBoss}));
    EXPECT_EQ(db->GetClass(last.GetUID()), kInvalidClass);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 2u);
    EXPECT_EQ(anchored[0].first, 2);
    EXPECT_EQ(anchored[1].first, 5);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
    EXPECT_EQ(Digits(anchored[1].second, db), "978020137962");
    EXPECT_EQ(InterfacePtr<IHyperlinkMarkerData>(destination, UseDefaultIID())->GetName(), PMString("top"));
    EXPECT_TRUE(Alerts().empty());
}

// A barcode that cannot be anchored again (its story is locked against insertion) stays as it
// was, the new one does not stay behind, the user is told, and the next item is still updated.
TEST_F(KXSQLInlineGraphicsTest, ABarcodeThatCannotBeAnchoredAgainStaysAndTheWalkGoesOn)
{
    // The sample pictures are looked for under KX_SOURCE_DIR, or under the current directory if
    // that variable is not set.
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path samples = fs::path(source != nullptr ? source : ".") / "host/tests/document/images";
    fs::create_directories(folder.Path("images"));
    // The copies are named after the record's Code values. Image folder, value and type from the
    // settings make up the path, so A1 leads to images/A1.png.
    fs::copy_file(samples / "rgb-40x30.png", folder.Path("images/A1.png"));
    fs::copy_file(samples / "photo-300x150-144dpi.png", folder.Path("images/B2.png"));
    std::string settings;
    // 22 values, of which three are filled: mySQL first, the image type png eighth and the image
    // folder, with its closing "/", ninth.
    for (int value = 1; value <= 22; ++value)
        settings += (value == 1 ? "mySQL" : value == 8 ? "png" : value == 9 ? folder.Text("images") + "/" : "") + std::string(";");

    const UIDRef old = AnchoredBarcode(1, "400638133393");
    const UIDRef picture = NewFrame(document, PMRect(0, 0, 60, 40));
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(picture));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 3, picture); // a<barcode>b<picture>
    SetKXSQLData(picture, "[Code]", "", "", "", "", "");
    UpdateImageItem(picture, WideString("Code\r"), WideString("A1\r"), db, doc.get(), "7", settings.c_str(),
                    false, "Quillmark", false, "");
    PMString linked;
    GetFirstImageName(picture, linked);
    // Makes sure that the picture starts on A1, so that B2 at the end can only come from the walk.
    ASSERT_EQ(linked.GetUTF8String(), folder.Text("images") + "/A1.png");
    InterfacePtr<ITextModelCmds> lock(story, UseDefaultIID());
    // Locked only now, since anchoring the barcode and the picture inserts characters itself.
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(lock->SetLockCmd(kTrue, kFalse)), kSuccess);
    // The list runs in text order: entry 0 is the barcode at index 1, entry 1 the picture at index
    // 3.
    const UID pictureInline = Owned()[1].fUID;
    const int32 length = story->TotalLength();
    // Number of page items before the walk. A replacement barcode made and then left on the layer
    // would add to it.
    const int32 items = [&] {
        UIDList all(db);
        GetPageItemList(db, all);
        return all.Length();
    }();

    // Both columns change. The barcode stands first and fails, so the picture after it shows that
    // the walk did not stop there.
    GetInlineGraphics(doc.get(), frame, story, WideString("EAN\rCode\r"), WideString("978020137962\rB2\r"), "7",
                      settings.c_str(), false, "Quillmark", false, "");
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 2u);
    // Same UID and, below, the same digits: the old barcode must not be given up before the new
    // one is in its place.
    EXPECT_EQ(anchored[0], (std::pair<TextIndex, UID>{1, old.GetUID()}));
    EXPECT_EQ(Digits(old.GetUID(), db), "400638133393");
    EXPECT_EQ(story->TotalLength(), length);
    UIDList after(db);
    GetPageItemList(db, after);
    EXPECT_EQ(after.Length(), items); // no new barcode left on the layer
    // A picture changes inside its frame and keeps its anchor, which is why the lock does not
    // hinder it.
    EXPECT_EQ(Owned()[1].fUID, pictureInline);
    GetFirstImageName(picture, linked);
    EXPECT_EQ(linked.GetUTF8String(), folder.Text("images") + "/B2.png");
    // The message counts characters from 1, so index 1 is reported as character 2.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The barcode anchored in the text at character 2 could not be "
                                                 "replaced by the barcode of the new record; it stays as it was."});
}

// Whether a walk would change anything, asked before the story is merged again.
TEST_F(KXSQLInlineGraphicsTest, AStoryIsVouchedForOnlyWhenEveryAnchoredItemShowsTheRecord)
{
    // Asks InlineItemsShowRecord with the digits as the EAN value. The callback is asked about the
    // stories of anchored text frames; here it gives a fixed answer, so a test can set that part
    // apart from the barcode's.
    const auto shows = [&](const char* digits, bool innerStoriesShow) {
        return InlineItemsShowRecord(story, WideString("EAN\r"), WideString((std::string(digits) + "\r").c_str()),
                                     "7", "mySQL;;;;", [&](ITextModel*) { return innerStoriesShow; });
    };
    EXPECT_TRUE(shows("978020137962", true)); // nothing anchored
    InsertMarker(story, 0, kIndexPageEntryBoss, "Entry");
    AnchoredBarcode(1, "400638133393");
    // The index entry at 0 does not count against the story: the barcode's digits decide.
    EXPECT_TRUE(shows("400638133393", true));
    EXPECT_FALSE(shows("978020137962", true));

    const UIDRef inner = NewFrame(document, PMRect(0, 0, 200, 100), IPathUtils::kTextFrame, 0, "[EAN]");
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(inner));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 3, inner);
    EXPECT_TRUE(shows("400638133393", true));
    // The barcode still shows the record, so the callback's answer alone turns the result.
    EXPECT_FALSE(shows("400638133393", false)); // the inner story would change

    const UIDList members = [&] {
        UIDList list(NewFrame(document, PMRect(0, 0, 20, 20)));
        list.Append(NewFrame(document, PMRect(30, 0, 50, 20)).GetUID());
        return list;
    }();
    const UIDRef group = Group(members);
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(group));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 5, group);
    // False even though the digits match and the callback answers true. A story with an anchored
    // group is therefore never skipped.
    EXPECT_FALSE(shows("400638133393", true)); // groups go member by member, every time
}

TEST_F(KXSQLInlineGraphicsTest, ChangeToInlineAnchorsAnItemOrLeavesItWhereItWas)
{
    const UIDRef emptyFrame = NewFrame(document, PMRect(0, 200, 100, 300), IPathUtils::kTextFrame);
    InterfacePtr<ITextModel> emptyStory = Story(emptyFrame);
    const UIDRef item = NewFrame(document, PMRect(0, 0, 20, 20));
    ChangeToInline(::GetUIDRef(emptyStory.get()), 0, item);
    // The story had just its final character, and the anchor makes two. Index 0 is thus a valid
    // place in an empty story.
    EXPECT_EQ(emptyStory->TotalLength(), 2);
    EXPECT_EQ(emptyStory->GetChar(0), UTF32TextChar(kTextChar_Inline));
    InterfacePtr<IHierarchy> anchored(item, UseDefaultIID());
    // The item has moved from the layer to an anchor object, which is now its parent.
    EXPECT_EQ(db->GetClass(anchored->GetParentUID()), kInlineBoss);

    InterfacePtr<ITextModelCmds> lock(emptyStory, UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(lock->SetLockCmd(kTrue, kFalse)), kSuccess);
    // A call that should be refused. With pageItem false, a story's reference is passed where the
    // page item belongs.
    struct Case
    {
        const char* name;
        UIDRef story;
        int32 at;
        bool pageItem;
    };
    const Case cases[] = {
        {"past the story's end", ::GetUIDRef(story.get()), 99, true},
        {"before the story", ::GetUIDRef(story.get()), -1, true},
        {"a story locked against insertion", ::GetUIDRef(emptyStory.get()), 0, true},
        {"no story", UIDRef(db, kInvalidUID), 0, true},
        {"not a page item", ::GetUIDRef(story.get()), 0, false},
    };
    for (const Case& c : cases)
    {
        // Made before the image is taken, so that the new frame itself does not count as a change.
        // Each case gets one of its own.
        const UIDRef free = NewFrame(document, PMRect(50, 0, 70, 20));
        const std::vector<uint8> before = Image(document);
        ChangeToInline(c.story, c.at, c.pageItem ? free : ::GetUIDRef(emptyStory.get()));
        // Equal bytes also mean that the item is still on its layer and not cut loose halfway.
        EXPECT_EQ(Image(document), before) << c.name;
    }
}

} // namespace
