// The walk of a merged story's anchored items on the loaded plug-in: an anchored barcode is
// rebuilt by the barcode engine and anchored again at its place in one undoable step.
#include "QuillmarkFixture.h"

#include "IHierarchy.h"
#include "IInlineData.h"
#include "IKxBarsRemote.h"
#include "KXSQLInlineGraphics.h"
#include "DorvelTextHandlers.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";

class KXSQLInlineGraphicsTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};
    UIDRef frame = NewFrame(document, PMRect(0, 0, 400, 400), IPathUtils::kTextFrame, 0, "ab");
    InterfacePtr<ITextModel> story = Story(frame);

    static InterfacePtr<IKxBarsRemote> Engine()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    UIDRef AnchoredBarcode(TextIndex at, const char* digits)
    {
        UIDRef made, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, digits, 10, 10, 110, 50, made, where, 1, "");
        SetKXSQLData(made, "[EAN]", "7", "mySQL;;;;", "", "", "");
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(made));
        EXPECT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
        Anchor(story, at, made);
        return made;
    }
    void Walk(const char* digits)
    {
        GetInlineGraphics(doc.get(), frame, story, WideString("EAN\r"),
                          WideString((std::string(digits) + "\r").c_str()), "7", "mySQL;;;;",
                          false, "Quillmark", false, "");
    }
    // The page items anchored in the story, by anchor index.
    std::vector<std::pair<TextIndex, UID>> Anchored() const
    {
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, story->TotalLength(), &entries);
        std::vector<std::pair<TextIndex, UID>> items;
        for (const OwnedItemData& entry : entries)
        {
            InterfacePtr<IHierarchy> inlineObject(db, entry.fUID, UseDefaultIID());
            items.emplace_back(entry.fAt, inlineObject->GetChildCount() > 0
                                              ? inlineObject->GetChildUID(0)
                                              : kInvalidUID);
        }
        return items;
    }
    static std::string Digits(UID uid, IDataBase* db)
    {
        PMString data;
        Engine()->GetPersistBarVarData(UIDRef(db, uid), data);
        return myGetLine(data, ';', 10).GetUTF8String();
    }
};

TEST_F(KXSQLInlineGraphicsTest, AChangedBarcodeIsAnchoredAgainAtItsPlaceInOneUndoStep)
{
    const UIDRef old = AnchoredBarcode(1, "400638133393");
    const UIDRef second = AnchoredBarcode(3, "400638133393");
    const int32 length = story->TotalLength();
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);

    Walk("978020137962");
    EXPECT_EQ(story->TotalLength(), length);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 2u);
    EXPECT_EQ(anchored[0].first, 1);
    EXPECT_EQ(anchored[1].first, 3);
    EXPECT_EQ(db->GetClass(old.GetUID()), kInvalidClass);
    EXPECT_EQ(db->GetClass(second.GetUID()), kInvalidClass);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
    EXPECT_EQ(Digits(anchored[1].second, db), "978020137962");
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 2); // one per barcode
    const std::vector<uint8> after = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), after);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLInlineGraphicsTest, UnchangedDigitsAnotherRecordOrNothingAnchoredChangeNothing)
{
    {
        const std::vector<uint8> before = Image(document);
        Walk("978020137962"); // nothing anchored
        EXPECT_EQ(Image(document), before);
    }
    AnchoredBarcode(1, "400638133393");
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);
    Walk("400638133393");
    GetInlineGraphics(doc.get(), frame, story, WideString("EAN\r"), WideString("978020137962\r"),
                      "8", "mySQL;;;;", false, "Quillmark", false, "");
    GetInlineGraphics(doc.get(), frame, nullptr, WideString("EAN\r"),
                      WideString("978020137962\r"), "7", "mySQL;;;;", false, "Quillmark", false,
                      "");
    EXPECT_EQ(Image(document), before);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLInlineGraphicsTest, ABarcodeAfterAnEmptyFrameDeletedByTheWalkIsAnchoredWhereItNowStands)
{
    // An empty anchored frame whose object settings ask that it go when empty.
    const UIDRef empty = NewFrame(document, PMRect(0, 0, 20, 20));
    std::string objectSettings;
    for (int value = 1; value <= 28; ++value)
        objectSettings += (value == 26 ? "kTrue" : (value <= 2 || value == 5 || value == 6) ? "100" : value <= 4 ? "0" : "") + std::string(";");
    SetKXSQLData(empty, "kKXSQLDefaultStringKey", "7", "mySQL;;;;", objectSettings.c_str(), "", "");
    {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(empty));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Anchor(story, 1, empty);
    AnchoredBarcode(3, "400638133393"); // a<empty>b<barcode>
    const int32 length = story->TotalLength();

    Walk("978020137962");
    EXPECT_EQ(db->GetClass(empty.GetUID()), kInvalidClass);
    EXPECT_EQ(story->TotalLength(), length - 1);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 1u);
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
    InterfacePtr<ITextModel> outer = std::move(story);
    story = Story(inner);
    const UIDRef old = AnchoredBarcode(1, "400638133393"); // x<barcode>y, inside the anchored frame
    const int32 innerLength = story->TotalLength();
    InterfacePtr<ITextModel> innerStory = std::move(story);
    story = std::move(outer);

    Walk("978020137962");
    EXPECT_EQ(db->GetClass(old.GetUID()), kInvalidClass);
    EXPECT_EQ(innerStory->TotalLength(), innerLength);
    story = std::move(innerStory);
    const auto anchored = Anchored();
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(anchored[0].first, 1);
    EXPECT_EQ(Digits(anchored[0].second, db), "978020137962");
}

} // namespace
