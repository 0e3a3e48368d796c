// The document database: UIDs, classes, deletion, lists and object locations.

#include "document/DocumentFixture.h"

namespace kx::test {
namespace {

using DataBaseTest = DocumentFixture;

TEST_F(DataBaseTest, NewDocumentHasRootWorkspaceSpreadPageAndMaster)
{
    IDataBase* dataBase = DataBase();
    EXPECT_EQ(dataBase->GetClass(dataBase->GetRootUID()), kDocBoss);
    InterfacePtr<IDocument> document = Document();
    EXPECT_EQ(dataBase->GetClass(document->GetDocWorkSpace().GetUID()), kDocWorkspaceBoss);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    ASSERT_EQ(pages->GetPageCount(), 1);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    InterfacePtr<IMasterSpread> master(dataBase, masters->GetNthMasterSpreadUID(0), UseDefaultIID());
    EXPECT_EQ(master->GetName(), PMString("A-Master"));
    InterfacePtr<IMasterPage> page(dataBase, pages->GetNthPageUID(0), UseDefaultIID());
    EXPECT_EQ(page->GetMasterSpreadUID(), masters->GetNthMasterSpreadUID(0));
    EXPECT_FALSE(document->IsModified());
}

TEST_F(DataBaseTest, DeletedUIDHasNoClassAndListsKeepTheirEntries)
{
    const UIDRef guide = AddGuide(true, 10);
    ASSERT_NE(guide.GetUID(), kInvalidUID);
    UIDList list(guide);
    list.Append(guide.GetDataBase()->GetRootUID());
    EXPECT_EQ(DataBase()->GetClass(guide.GetUID()), kGuideItemBoss);

    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(guide));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);

    EXPECT_EQ(DataBase()->GetClass(guide.GetUID()), kInvalidClass);
    EXPECT_FALSE(guide.ExistsInDB());
    ASSERT_EQ(list.Length(), 2);
    InterfacePtr<IGuideData> gone(list.GetRef(0), UseDefaultIID());
    EXPECT_EQ(gone, nullptr);
    InterfacePtr<IDocument> root(list.GetRef(1), UseDefaultIID());
    EXPECT_NE(root, nullptr);
}

TEST_F(DataBaseTest, ObjectsKnowTheirDataBaseAndUID)
{
    InterfacePtr<ISpread> spread(SpreadRef(0), UseDefaultIID());
    EXPECT_EQ(::GetUIDRef(spread), SpreadRef(0));
    EXPECT_EQ(::GetDataBase(spread), DataBase());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    EXPECT_EQ(::GetDataBase(command), nullptr);
    EXPECT_EQ(::GetUID(command), kInvalidUID);
}

TEST(UIDListTest, AppendRemoveReplaceAndOtherDataBases)
{
    DocumentDataBase a, b;
    UIDList list(&a);
    list.Append(UID(3));
    list.Append(UID(5));
    list.Insert(UID(4), 1);
    EXPECT_FALSE(list.Append(UIDRef(&b, UID(9))));
    list.Replace(2, UID(6));
    list.Remove(0);
    ASSERT_EQ(list.Length(), 2);
    EXPECT_EQ(list[0], UID(4));
    EXPECT_EQ(list[1], UID(6));
    EXPECT_EQ(list.Location(UID(6)), 1);
    EXPECT_EQ(list.At(7), kInvalidUID);
}

} // namespace
} // namespace kx::test
