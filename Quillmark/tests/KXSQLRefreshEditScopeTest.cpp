// After an edit the idle refresh checks only the linked items the edit touched (their stories,
// frames, anchored and grouped items, items deleted, restored or placed) and keeps every other
// item as the last pass found it.
#include "KXSQLTextMergeFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "ITableModel.h"
#include "ITextStyles.h"
#include "ITextMarkers.h"
#include "KXSQLIdleTask.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

class KXSQLRefreshEditScopeTest : public TextMergeTest
{
protected:
    static constexpr int32 kLinked = 10;

    void SetUp() override
    {
        TextMergeTest::SetUp();
        folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana\rC\tCherry");
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        settings = s.Text();
        for (int32 i = 0; i < kLinked; ++i)
            linked.push_back(Place(i % 2 ? "B" : "A", 440 + 40 * i));
        Settle();
        ASSERT_EQ(Shown(), "Apple Banana Apple Banana Apple Banana Apple Banana Apple Banana");
    }

    UIDRef Place(const char* key, int32 top)
    {
        const UIDRef item = NewFrame(document, PMRect(20, top, 420, top + 30), IPathUtils::kTextFrame);
        Insert(Story(item), 0, u"[Name]");
        SetKXSQLData(item, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "");
        return item;
    }
    // Merges what is new, then finds every item current.
    void Settle()
    {
        RefreshOpenDocuments();
        RefreshOpenDocuments();
        ASSERT_EQ(ItemsReadByARefresh(), 0u);
    }
    static std::uint64_t ItemsReadByARefresh()
    {
        const std::uint64_t before = KXSQLItemsExamined();
        RefreshOpenDocuments();
        return KXSQLItemsExamined() - before;
    }
    std::string Shown() const
    {
        std::string shown;
        for (const UIDRef& item : linked)
            shown += (shown.empty() ? "" : " ") + U8(TextOf(Story(item)));
        return shown;
    }

    // The first page item anchored in the story.
    UIDRef AnchoredFrame(ITextModel* anchoring) const
    {
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            anchoring->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, anchoring->TotalLength(), &entries);
        for (const OwnedItemData& entry : entries)
            if (entry.fClassID == kInlineBoss)
                if (InterfacePtr<IHierarchy> inlineObject(document.GetDataBase(), entry.fUID,
                                                          UseDefaultIID());
                    inlineObject != nullptr && inlineObject->GetChildCount() > 0)
                    return UIDRef(document.GetDataBase(), inlineObject->GetChildUID(0));
        return UIDRef(document.GetDataBase(), kInvalidUID);
    }

    std::string settings;
    std::vector<UIDRef> linked;
};

TEST_F(KXSQLRefreshEditScopeTest, TypingInOneLinkedStoryOfManyReadsOnlyThatItem)
{
    Insert(Story(linked[3]), 2, u"x"); // inside the value: the item stays current
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(U8(TextOf(Story(linked[3]))), "Baxnana");
}

TEST_F(KXSQLRefreshEditScopeTest, AnItemLinkedToAnotherRecordIsTheOneReadAndMerged)
{
    SetKXSQLData(linked[4], "kKXSQLDefaultStringKey", "C", settings.c_str(), "", "", "");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(Shown(), "Apple Banana Apple Banana Cherry Banana Apple Banana Apple Banana");
    EXPECT_EQ(ItemsReadByARefresh(), 1u); // the pass after a merge: the item it merged
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
}

TEST_F(KXSQLRefreshEditScopeTest, AnEditInAnAnchoredFrameReadsTheItemItIsAnchoredIn)
{
    const UIDRef anchoring = NewFrame(document, PMRect(20, 20, 420, 60), IPathUtils::kTextFrame);
    Insert(Story(anchoring), 0, u"[Name] ");
    const UIDRef anchored = NewFrame(document, PMRect(500, 20, 590, 40), IPathUtils::kTextFrame);
    Insert(Story(anchored), 0, u"in [Name]");
    InterfacePtr<ICommand> take(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
    take->SetItemList(UIDList(anchored));
    ASSERT_EQ(CmdUtils::ProcessCommand(take), kSuccess);
    Anchor(Story(anchoring), 7, anchored);
    SetKXSQLData(anchoring, "kKXSQLDefaultStringKey", "C", settings.c_str(), "", "", "");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    Settle();
    const UIDRef shown = AnchoredFrame(Story(anchoring));
    ASSERT_NE(shown.GetUID(), kInvalidUID);
    ASSERT_EQ(U8(TextOf(Story(shown))), "in Cherry");

    // Fixed text typed into the anchored frame: its item is read, and current (no merge reads
    // that text); a field typed there: its item is merged again.
    Insert(Story(shown), 0, u"x");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(U8(TextOf(Story(shown))), "xin Cherry");
    Insert(Story(shown), 0, u"[Code] ");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(ItemsReadByARefresh(), 1u); // the pass after a merge: the item it merged
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(U8(TextOf(Story(AnchoredFrame(Story(anchoring))))), "C xin Cherry");
}

TEST_F(KXSQLRefreshEditScopeTest, AChangedTableReadsTheItemOfTheStoryItStandsIn)
{
    const UIDRef item = Place("C", 20);
    Insert(Story(item), 6, u"\ra\tb\rc\td\r");
    const UIDRef table = Utils<ITableUtils>()->ConvertTextToTable(
        Story(item), RangeData(7, 15), WideString("\t"), WideString("\r"), 1, kInvalidUID);
    ASSERT_NE(table.GetDataBase(), nullptr);
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    Settle();

    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ITableCommands> commands(model, UseDefaultIID());
    ASSERT_EQ(commands->ConvertToHeaderRows(RowRange(0, 1)), kSuccess);
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(U8(TextOf(Story(item))).substr(0, 6), "Cherry");
}

TEST_F(KXSQLRefreshEditScopeTest, GroupingReadsTheMembersAndAnEditInAMemberReadsThatMember)
{
    UIDList members(linked[7]);
    members.Append(linked[8].GetUID());
    Group(members);
    EXPECT_EQ(ItemsReadByARefresh(), 2u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    SetKXSQLData(linked[8], "kKXSQLDefaultStringKey", "C", settings.c_str(), "", "", "");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(U8(TextOf(Story(linked[8]))), "Cherry");
}

TEST_F(KXSQLRefreshEditScopeTest, ADeletedItemIsForgottenAndItsUndoReadsItAgain)
{
    ASSERT_EQ(DeletePageItem(linked[5]), kSuccess);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(Shown(), "Apple Banana Apple Banana Apple Banana Apple Banana Apple Banana");
}

TEST_F(KXSQLRefreshEditScopeTest, AnUndoneAndRedoneEditReadsItsItemEachTime)
{
    SetKXSQLData(linked[2], "kKXSQLDefaultStringKey", "C", settings.c_str(), "", "", "");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    ASSERT_EQ(U8(TextOf(Story(linked[2]))), "Cherry");
    Settle();
    // The refresh's merge undone: the item shows Apple again though linked to C.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    ASSERT_EQ(U8(TextOf(Story(linked[2]))), "Apple");
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(U8(TextOf(Story(linked[2]))), "Cherry");
    Settle();
    // The refresh's merge undone and redone: current again, read once.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    ASSERT_TRUE(CmdUtils::RedoLastStep(Doc()));
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
    EXPECT_EQ(U8(TextOf(Story(linked[2]))), "Cherry");
}

TEST_F(KXSQLRefreshEditScopeTest, ANewLinkedItemIsReadAndMerged)
{
    const UIDRef placed = Place("C", 20);
    EXPECT_EQ(ItemsReadByARefresh(), 1u);
    EXPECT_EQ(U8(TextOf(Story(placed))), "Cherry");
    EXPECT_EQ(ItemsReadByARefresh(), 1u); // the pass after a merge: the item it merged
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
}

// What the tracing cannot follow to the items it touches is taken to touch every item.
TEST_F(KXSQLRefreshEditScopeTest, ANewCharacterStyleBringsTheFullCheckBack)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateCharStyleCmdBoss));
    InterfacePtr<IStyleInfo> info(create, UseDefaultIID());
    info->SetName("Strong");
    create->SetItemList(UIDList(doc->GetDocWorkSpace()));
    ASSERT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
    EXPECT_EQ(ItemsReadByARefresh(), std::uint64_t(kLinked));
    EXPECT_EQ(ItemsReadByARefresh(), 0u);
}

// A changed file base after an edit: the edited item and the items of the changed records.
TEST_F(KXSQLRefreshEditScopeTest, AChangedFileAfterAnEditReadsTheEditedItemAndThoseOfChangedRecords)
{
    Insert(Story(linked[3]), 2, u"x");
    folder.Write("items.txt", "Code\tName\rA\tApricot\rB\tBanana");
    EXPECT_EQ(ItemsReadByARefresh(), std::uint64_t(kLinked / 2 + 1));
    EXPECT_EQ(Shown(),
              "Apricot Banana Apricot Baxnana Apricot Banana Apricot Banana Apricot Banana");
}

} // namespace
