// The document database: UIDs, classes, deletion, lists and object locations.

#include "CPMUnknown.h"
#include "document/DocumentFixture.h"

#include <algorithm>

namespace kx::test {
namespace {

using DataBaseTest = DocumentFixture;

// Makes, deletes, undoes and restores objects in a document's database, then asks both the
// database and object pointers still held what they now know. A UID is looked up in the database
// each time, so it finds whatever object is there at the moment, while a held pointer stays with
// one object and reports no database once that object is removed. Changes also move a stamp
// forward, and the later tests use stamps to ask which objects changed since. Most tests go
// through commands; some reach below them through DocumentDataBase to make or restore objects
// directly, and the last uses bare databases with no document.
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
    // The root is added as an entry that outlives the guide, so the checks below see one dead and
    // one living entry in the same list.
    list.Append(guide.GetDataBase()->GetRootUID());
    EXPECT_EQ(DataBase()->GetClass(guide.GetUID()), kGuideItemBoss);

    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(guide));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);

    EXPECT_EQ(DataBase()->GetClass(guide.GetUID()), kInvalidClass);
    EXPECT_FALSE(guide.ExistsInDB());
    // Deleting an object does not shorten lists that name it: a dead entry keeps its place and
    // gives a null interface, so users of a UIDList must check what they query.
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
    // A command is an object too, but it lives in no database, so asking where it is gives null
    // and the invalid UID instead of failing.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    EXPECT_EQ(::GetDataBase(command), nullptr);
    EXPECT_EQ(::GetUID(command), kInvalidUID);
}

// Deletes one item as a single undoable step, which the caller can take back with one
// UndoLastStep.
ErrorCode DeleteItem(const UIDRef& item)
{
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(remove);
}

TEST_F(DataBaseTest, AnObjectHeldPastItsDeletionLivesNowhereAndItsUIDFindsWhatUndoPutsBack)
{
    IDataBase* dataBase = DataBase();
    const UIDRef guide = AddGuide(true, 10);
    // This reference keeps the object in memory after the deletion, so the checks below can still
    // ask it where it lives.
    InterfacePtr<IGuideData> held(guide, UseDefaultIID());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(DeleteItem(guide), kSuccess);

    EXPECT_EQ(::GetUIDRef(held), UIDRef());
    EXPECT_EQ(::GetDataBase(held), nullptr);
    EXPECT_EQ(dataBase->GetClass(guide.GetUID()), kInvalidClass);
    EXPECT_EQ(InterfacePtr<IGuideData>(guide, UseDefaultIID()), nullptr);
    // A change announced by what no database holds changes no database.
    const uint64 stamp = GetChangeStamp(dataBase);
    PreDirtyObject(held);
    EXPECT_EQ(GetChangeStamp(dataBase), stamp);

    InterfacePtr<IDocument> document = Document();
    ASSERT_TRUE(CmdUtils::UndoLastStep(document));
    InterfacePtr<IGuideData> restored(guide, UseDefaultIID());
    ASSERT_NE(restored, nullptr);
    // Undo puts a new object under the old UID and does not revive the held one. Both are cast to
    // IPMUnknown so that the comparison is between the objects themselves.
    EXPECT_NE(static_cast<IPMUnknown*>(restored), static_cast<IPMUnknown*>(held));
    EXPECT_EQ(restored->GetPosition(), 10);
    EXPECT_EQ(::GetUIDRef(restored), guide);
    EXPECT_EQ(::GetUIDRef(held), UIDRef());

    ASSERT_TRUE(CmdUtils::RedoLastStep(document));
    // Redo cuts off the restored object in its turn, so after an undo or redo a pointer has to be
    // queried again from its UIDRef.
    EXPECT_EQ(::GetUIDRef(restored), UIDRef());
    EXPECT_EQ(InterfacePtr<IGuideData>(guide, UseDefaultIID()), nullptr);
    EXPECT_FALSE(guide.ExistsInDB());
}

TEST_F(DataBaseTest, AnUndoneCreationGivesItsUIDToTheNextObject)
{
    const UIDRef first = AddGuide(true, 10);
    InterfacePtr<IGuideData> held(first, UseDefaultIID());
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_FALSE(first.ExistsInDB());
    EXPECT_EQ(::GetUIDRef(held), UIDRef());

    const UIDRef second = AddGuide(false, 20);
    // Undoing the creation also gives back its UID, so a UIDRef kept from before now names a
    // different object.
    EXPECT_EQ(second, first);
    InterfacePtr<IGuideData> found(second, UseDefaultIID());
    ASSERT_NE(found, nullptr);
    // The position is 20, not 10: the UID leads to the second guide.
    EXPECT_EQ(found->GetPosition(), 20);
    EXPECT_EQ(::GetUIDRef(found), second);
    // The first guide must not seem to be in the database again just because its old UID is in
    // use.
    EXPECT_EQ(::GetUIDRef(held), UIDRef());
}

TEST_F(DataBaseTest, UIDsAtTheTopOfTheRangeAreFoundAndTheLastIsNeverGiven)
{
    DocumentDataBase* dataBase = DocumentDataBase::Of(DataBase());
    const UIDRef guide = AddGuide(true, 10);
    // Copies the guide's content, so that it can be put back below under a UID of the test's
    // choosing while the guide itself stays.
    const std::optional<ObjectImage> image = dataBase->Capture(guide.GetUID());
    ASSERT_TRUE(image);
    // A file may name any UID below its next one.
    const UID far(0xFFFFFFFEu);
    ASSERT_TRUE(dataBase->Restore(far, image));
    EXPECT_EQ(dataBase->GetClass(far), kGuideItemBoss);
    InterfacePtr<IGuideData> farGuide(dataBase, far, UseDefaultIID());
    ASSERT_NE(farGuide, nullptr);
    EXPECT_EQ(farGuide->GetPosition(), 10);
    EXPECT_EQ(::GetUIDRef(farGuide), UIDRef(dataBase, far));
    // Restoring at a UID moves the next one past it: 0xFFFFFFFE + 1 is 0xFFFFFFFF.
    EXPECT_EQ(dataBase->NextUID(), 0xFFFFFFFFu);
    // That last value is never handed out. Creation fails with the invalid UID, where going on
    // would wrap the counter round to 0.
    EXPECT_EQ(dataBase->NewUID(kGuideItemBoss), kInvalidUID);
    const std::vector<UID> uids = dataBase->UIDs();
    EXPECT_EQ(uids.back(), far);
    EXPECT_TRUE(std::is_sorted(uids.begin(), uids.end()));

    // Restoring with no image means that the object should not exist, so this removes it.
    ASSERT_TRUE(dataBase->Restore(far, std::nullopt));
    EXPECT_EQ(dataBase->GetClass(far), kInvalidClass);
    EXPECT_EQ(::GetUIDRef(farGuide), UIDRef());
    // With the far object gone, the guide has the highest UID again.
    EXPECT_EQ(dataBase->UIDs().back(), guide.GetUID());
}

// The UIDs of the changes after `stamp`, once each in order of first change.
std::vector<UID> ChangedSince(IDataBase* dataBase, uint64 stamp)
{
    std::vector<DataBaseChange> changes;
    // The stamp must be recent enough for the log still to cover it; otherwise the test fails here
    // and the result is empty.
    EXPECT_TRUE(GetChangesSince(dataBase, stamp, changes));
    std::vector<UID> uids;
    // An object changed several times is listed once, at its first change: changes to 8, 9, 8 give
    // 8, 9.
    for (const DataBaseChange& change : changes)
        if (std::find(uids.begin(), uids.end(), change.uid) == uids.end())
            uids.push_back(change.uid);
    return uids;
}

TEST_F(DataBaseTest, ChangesSinceAStampNameTheObjectsMadeDeletedAndRestored)
{
    IDataBase* dataBase = DataBase();
    const uint64 start = GetChangeStamp(dataBase);
    EXPECT_TRUE(ChangedSince(dataBase, start).empty());

    const UIDRef guide = AddGuide(true, 10);
    const std::vector<UID> made = ChangedSince(dataBase, start);
    // Looks for the guide instead of comparing the whole list, since making it may change other
    // objects as well.
    EXPECT_NE(std::find(made.begin(), made.end(), guide.GetUID()), made.end());
    const uint64 afterMade = GetChangeStamp(dataBase);
    EXPECT_TRUE(ChangedSince(dataBase, afterMade).empty());

    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(guide));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    // The deleted object is still named by its UID, although the database no longer has a class
    // for it.
    const std::vector<UID> deleted = ChangedSince(dataBase, afterMade);
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), guide.GetUID()), deleted.end());

    const uint64 afterDeleted = GetChangeStamp(dataBase);
    // Undo does not turn the stamp back: putting the guide back is a further change, found after
    // the stamp taken once it was deleted.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document().get()));
    EXPECT_TRUE(guide.ExistsInDB());
    const std::vector<UID> restored = ChangedSince(dataBase, afterDeleted);
    EXPECT_NE(std::find(restored.begin(), restored.end(), guide.GetUID()), restored.end());
}

TEST_F(DataBaseTest, ChangesSinceAStampTooOldOrOfNilAreUnknown)
{
    // Starts with an entry in it, so the check below proves that a failed call empties the vector
    // and leaves no old changes to be taken for an answer.
    std::vector<DataBaseChange> changes{{UID(1), kInvalidImpl}};
    EXPECT_FALSE(GetChangesSince(nullptr, 0, changes));
    EXPECT_TRUE(changes.empty());
    IDataBase* dataBase = DataBase();
    const uint64 start = GetChangeStamp(dataBase);
    // More objects made than the log keeps: the changes after the start are no longer known.
    auto* host = DocumentDataBase::Of(dataBase);
    // Makes 65,538 objects (65,536 + 2) directly in the database, without a command for each.
    for (int i = 0; i < (1 << 16) + 2; ++i)
        host->NewUID(kGuideItemBoss);
    EXPECT_FALSE(GetChangesSince(dataBase, start, changes));
    EXPECT_TRUE(changes.empty());
    // It is still the database that had the start's stamp.
    EXPECT_TRUE(ExistedAtChangeStamp(dataBase, start));
    // A fresh stamp works again at once; only stamps from before the overflow are lost, and a
    // caller holding one has to read everything anew.
    const uint64 now = GetChangeStamp(dataBase);
    EXPECT_TRUE(GetChangesSince(dataBase, now, changes));
    host->NewUID(kGuideItemBoss);
    EXPECT_TRUE(GetChangesSince(dataBase, now, changes));
    // Making one object logs exactly one change.
    EXPECT_EQ(changes.size(), 1u);
}

// A database made later did not exist at an earlier stamp of any database, wherever it lies.
TEST_F(DataBaseTest, ADataBaseExistsFromItsFirstStampOn)
{
    const uint64 first = GetChangeStamp(DataBase());
    EXPECT_TRUE(ExistedAtChangeStamp(DataBase(), first));
    EXPECT_FALSE(ExistedAtChangeStamp(nullptr, first));
    // Replaces the fixture's document, so from here DataBase() gives another database than the one
    // the stamp came from.
    NewDocument(1);
    EXPECT_FALSE(ExistedAtChangeStamp(DataBase(), first));
    EXPECT_TRUE(ExistedAtChangeStamp(DataBase(), GetChangeStamp(DataBase())));
}

TEST(UIDListTest, AppendRemoveReplaceAndOtherDataBases)
{
    DocumentDataBase a, b;
    UIDList list(&a);
    list.Append(UID(3));
    list.Append(UID(5));
    list.Insert(UID(4), 1);
    // A list belongs to one database, here `a`, and refuses a reference into another without
    // changing.
    EXPECT_FALSE(list.Append(UIDRef(&b, UID(9))));
    list.Replace(2, UID(6));
    list.Remove(0);
    // The list went from 3, 5 to 3, 4, 5 with the insertion, then to 3, 4, 6 with the replacement,
    // and to 4, 6 once the first entry was removed.
    ASSERT_EQ(list.Length(), 2);
    EXPECT_EQ(list[0], UID(4));
    EXPECT_EQ(list[1], UID(6));
    EXPECT_EQ(list.Location(UID(6)), 1);
    // At accepts an index past the end and answers with the invalid UID.
    EXPECT_EQ(list.At(7), kInvalidUID);
}

} // namespace
} // namespace kx::test
