// Page-item utilities: stacking order, lists with deleted items, document observers told of
// page-item changes, and the page-item data-exchange handler by its class.

#include "Arranger.h"
#include "IDragDropController.h"
#include "IPageItemUtils.h"
#include "ISubject.h"
#include "document/LayoutCommandFixture.h"
#include "document/PlainObserver.h"

#include <string>

namespace kx::test {
namespace {

using PageItemUtilsTest = LayoutCommandFixture;

// Page items are made on the layers of real spreads, then their UIDs go into a shuffled or partly
// stale UIDList for the utilities to work on. Sorting and removal change that list in place, so
// those tests compare the list itself with an expected vector. The notification test makes no
// items: it attaches an observer to the document's subject, sends messages and reads what the
// observer logged. The last test makes an object from its class ID and asks it for a further
// interface.
TEST_F(PageItemUtilsTest, ItemsSortBackToFrontBySpreadLayerAndHierarchy)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(NewLayer("Front").GetUID(), kInvalidUID);
    const UIDRef back = Rectangle(SpreadLayer(0, 0), PMRect(0, 0, 10, 10));
    const UIDRef member1 = Rectangle(SpreadLayer(0, 0), PMRect(20, 0, 30, 10));
    const UIDRef member2 = Rectangle(SpreadLayer(0, 0), PMRect(40, 0, 50, 10));
    const UIDRef middle = Rectangle(SpreadLayer(0, 0), PMRect(60, 0, 70, 10));
    const UIDRef frontLayer = Rectangle(SpreadLayer(0, 1), PMRect(0, 20, 10, 30));
    const UIDRef nextSpread = Rectangle(SpreadLayer(1, 0), PMRect(0, 0, 10, 10));
    UIDList members(member1);
    members.Append(member2.GetUID());
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    group->SetItemList(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(group), kSuccess);
    // Read after processing: by then the command's item list starts with the new group instead of
    // member1.
    const UID groupUID = group->GetItemList()->First();
    // A group takes the place of its front member: `middle` stays in front of it.

    UIDList items(DataBase());
    // Listed far from stacking order, with the group after its own members and a last UID that
    // belongs to no item.
    for (UID uid : {nextSpread.GetUID(), frontLayer.GetUID(), middle.GetUID(), member2.GetUID(), back.GetUID(),
             member1.GetUID(), groupUID, UID(999999)})
        items.Append(uid);
    Arranger::SortItemsBackToFront(&items);

    // Spread decides first, then layer, then place in the hierarchy. The group comes before its
    // own members, and the unknown UID is kept at the end, not dropped.
    std::vector<UID> expected = {back.GetUID(), groupUID, member1.GetUID(), member2.GetUID(), middle.GetUID(),
        frontLayer.GetUID(), nextSpread.GetUID(), UID(999999)};
    EXPECT_EQ(std::vector<UID>(items.begin(), items.end()), expected);

    Arranger::SortItemsBackToFront(nullptr); // nothing to sort
    UIDList empty;
    Arranger::SortItemsBackToFront(&empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(PageItemUtilsTest, DeletedAndRepeatedEntriesAreRemovedInOrder)
{
    const UIDRef a = Rectangle(SpreadLayer(0, 0), PMRect(0, 0, 10, 10));
    const UIDRef b = Rectangle(SpreadLayer(0, 0), PMRect(20, 0, 30, 10));
    const UIDRef gone = Rectangle(SpreadLayer(0, 0), PMRect(40, 0, 50, 10));
    ASSERT_EQ(RunWithItems(kDeleteCmdBoss, UIDList(gone)), kSuccess);
    // The list becomes b, gone, a, b, invalid. Removal drops the deleted item, the second b and
    // the invalid UID, which leaves b, a in the order of their first appearance.
    UIDList items(b);
    for (UID uid : {gone.GetUID(), a.GetUID(), b.GetUID(), kInvalidUID})
        items.Append(uid);
    Utils<IPageItemUtils>()->RemoveDeletedItems(items);
    EXPECT_EQ(std::vector<UID>(items.begin(), items.end()), (std::vector<UID>{b.GetUID(), a.GetUID()}));
}

// Logs each call as "change/protocol;", so one string comparison checks the number of calls, their
// order and their arguments.
class ChangeLog : public PlainObserver {
public:
    void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void* changedBy) override
    {
        log += std::to_string(theChange.Get()) + "/" + std::to_string(protocol.Get())
            + (changedBy == this ? " by me" : "") + ";";
    }
    std::string log;
};

TEST_F(PageItemUtilsTest, DocumentObserversHearOfPageItemChanges)
{
    InterfacePtr<ISubject> subject(Document(), UseDefaultIID());
    ChangeLog observer;
    // The observer lives on the stack and does not count references, so it must be detached before
    // the test ends.
    subject->AttachObserver(&observer, IID_IPAGEITEMCHANGEPROTOCOL);
    Utils<IPageItemUtils> utils;
    utils->NotifyDocumentObservers(DataBase(), kPageItemChangedMessage, IID_IPAGEITEMCHANGEPROTOCOL, &observer);
    utils->NotifyDocumentObservers(DataBase(), kPageItemChangedMessage, IID_IDOCUMENT, nullptr); // other protocol
    utils->NotifyDocumentObservers(nullptr, kPageItemChangedMessage, IID_IPAGEITEMCHANGEPROTOCOL, nullptr);
    subject->DetachObserver(&observer, IID_IPAGEITEMCHANGEPROTOCOL);
    // Only the first call may leave an entry: the second uses another protocol and the third has
    // no database. The hex literals pin the numeric IDs, so renumbering the message or the
    // protocol fails here.
    EXPECT_EQ(observer.log, std::to_string(0x2CCF) + "/" + std::to_string(0x2C1F) + " by me;");
}

TEST_F(PageItemUtilsTest, DataExchangeHandlerIsMadeByItsClass)
{
    InterfacePtr<IPMUnknown> handler(
        static_cast<IPMUnknown*>(CreateObject(ClassID(0xF01), PMIID(0x7505))));
    EXPECT_NE(handler, nullptr);
    // The typed interface is asked of the object just made, which shows that the class really
    // carries it.
    InterfacePtr<IDataExchangeHandler> typed(handler, UseDefaultIID());
    EXPECT_NE(typed, nullptr);
}

} // namespace
} // namespace kx::test
