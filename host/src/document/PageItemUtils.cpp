// Page-item utilities: lists of page items, telling a document's observers, stacking order.

#include "Arranger.h"
#include "CPMUnknown.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemUtils.h"
#include "ISpreadList.h"
#include "ISubject.h"
#include "document/DocumentImpls.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <set>

namespace kx {

namespace {

// Cleans lists of page items, passes changes on to a document's subject, and sorts items by
// drawing order. For sorting, each item gets a key made by climbing from the item to its spread
// and noting the child index at each level; comparing the keys as sequences gives back-to-front
// order. Nothing is kept between calls: classes, parents and indices are read from the database
// each time.
constexpr int kMaxDepth = 256;

class PageItemUtils : public CPMUnknown<IPageItemUtils> {
public:
    using CPMUnknown::CPMUnknown;

    void RemoveDeletedItems(UIDList& items) override
    {
        IDataBase* dataBase = items.GetDataBase();
        std::set<UID> seen;
        UIDList kept(dataBase);
        // The class test comes first, so deleted UIDs never enter `seen`. Order is kept and the
        // first of any duplicates stays: 7, 9, 7 with 9 deleted gives 7. A null database gives an
        // empty list.
        for (UID uid : items)
            if (dataBase != nullptr && dataBase->GetClass(uid) != kInvalidClass && seen.insert(uid).second)
                kept.Append(uid);
        items = kept;
    }

    void NotifyDocumentObservers(IDataBase* dataBase, const ClassID& theChange, const PMIID& protocol,
        void* changedBy, void*) override
    {
        InterfacePtr<IDocument> document(QueryDocument(dataBase));
        InterfacePtr<ISubject> subject(document.get(), UseDefaultIID());
        // A document without a subject is passed over quietly; the caller gets no sign that
        // nothing was told.
        if (subject != nullptr)
            subject->Change(theChange, protocol, changedBy);
    }
};

// Where an item stands in the drawing order: the spread's rank (masters first), then the child
// index at each level from the spread down. Empty for an item outside any spread.
std::vector<int32> StackingKey(IDataBase* dataBase, UID uid)
{
    InterfacePtr<IDocument> document(QueryDocument(dataBase));
    InterfacePtr<ISpreadList> spreads(document.get(), UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document.get(), UseDefaultIID());
    if (spreads == nullptr || masters == nullptr)
        return {};
    std::vector<int32> key;
    // The limit ends the climb even if parent links form a loop; such an item then counts as
    // having no place.
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const ClassID classID = dataBase->GetClass(uid);
        if (classID == kSpreadBoss || classID == kMasterPagesBoss) {
            int32 rank = -1;
            for (int32 i = 0; i < masters->GetMasterSpreadCount() && rank < 0; ++i)
                if (masters->GetNthMasterSpreadUID(i) == uid)
                    rank = i;
            // Masters take the low ranks: with 2 masters, the spread at index 0 gets rank 2.
            if (rank < 0 && spreads->GetSpreadIndex(uid) >= 0)
                rank = masters->GetMasterSpreadCount() + spreads->GetSpreadIndex(uid);
            // An empty key here means the UID given was itself a spread, which has no place among
            // items. A negative rank means a spread found in neither list.
            if (rank < 0 || key.empty())
                return {};
            key.push_back(rank);
            // The climb collects the innermost index first, but comparison must start at the
            // spread: 3, 1, rank 2 becomes 2, 1, 3.
            std::reverse(key.begin(), key.end());
            return key;
        }
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        InterfacePtr<IHierarchy> parent(node != nullptr ? node->QueryParent() : nullptr);
        if (parent == nullptr)
            return {};
        const int32 index = parent->GetChildIndex(uid);
        if (index < 0)
            return {};
        key.push_back(index);
        uid = node->GetParentUID();
    }
    return {};
}

const std::vector<ImplementationFactory>& PageItemUtilsFactories()
{
    static const std::vector<ImplementationFactory> factories = {MakeFactory<PageItemUtils>(kPageItemUtilsImpl)};
    return factories;
}

constexpr InterfaceEntry kPageItemUtilsUtilsAddIns[] = {{IID_IPAGEITEMUTILS, kPageItemUtilsImpl}};
constexpr AddInDescription kPageItemUtilsAddIns[] = {{kUtilsBoss, kPageItemUtilsUtilsAddIns}};

const HostModuleRegistration pageItemUtilsRegistration{{PageItemUtilsFactories(), {}, kPageItemUtilsAddIns}};

} // namespace

} // namespace kx

// Reorders the caller's list in place. Each key is worked out once, before sorting, because it
// takes a climb through the database that the comparison would otherwise repeat.
void Arranger::SortItemsBackToFront(UIDList* items)
{
    if (items == nullptr || items->GetDataBase() == nullptr)
        return;
    IDataBase* dataBase = items->GetDataBase();
    std::vector<std::pair<std::vector<int32>, UID>> keyed;
    for (UID uid : *items)
        keyed.emplace_back(kx::StackingKey(dataBase, uid), uid);
    // Items with a place first, by place; the others after them, as they came.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Just one of the two has a place; the answer is true when that one is `a`. Two items
        // without a place fall through, compare equal, and keep their order through the stable
        // sort.
        if (a.first.empty() != b.first.empty())
            return b.first.empty();
        // A shorter key that begins a longer one is less, so a group (2, 1) comes before its own
        // child (2, 1, 0).
        return a.first < b.first;
    });
    UIDList sorted(dataBase);
    for (const auto& entry : keyed)
        sorted.Append(entry.second);
    *items = sorted;
}
