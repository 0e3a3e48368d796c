#include "document/PageTable.h"

#include "HostIDs.h"
#include "IHierarchy.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace kx {

namespace {

// Counts the pages of the document's spreads from the n-th on into `table`, which holds those
// of the spreads before it.
void CountPagesFrom(IDataBase* dataBase, ISpreadList* spreads, int32 first, PageTable& table)
{
    for (int32 s = first; spreads != nullptr && s < spreads->GetSpreadCount(); ++s) {
        const UID spreadUID = spreads->GetNthSpreadUID(s);
        table.spreads.push_back(spreadUID);
        table.pagesBefore.emplace(spreadUID, static_cast<int32>(table.pages.size()));
        InterfacePtr<ISpread> spread(dataBase, spreadUID, UseDefaultIID());
        for (int32 p = 0; spread != nullptr && p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            table.pageIndex.emplace(page, static_cast<int32>(table.pages.size()));
            table.pages.push_back(page);
        }
    }
}

// The spread of the table whose pages hold index `page`.
UID SpreadOfPageIndex(const PageTable& table, int32 page)
{
    auto after = std::upper_bound(table.spreads.begin(), table.spreads.end(), page,
        [&](int32 index, UID spread) { return index < table.pagesBefore.at(spread); });
    return after == table.spreads.begin() ? kInvalidUID : *(after - 1);
}

// The spreads whose pages the changed objects may have changed: a spread itself, the spread of
// a layer or page (where it was when the object is gone). A gone object's change is also its
// parent's, which is still there.
std::unordered_set<UID> SpreadsChanged(IDataBase* dataBase, const PageTable& table, const std::vector<UID>& changed)
{
    std::unordered_set<UID> spreads;
    for (UID uid : changed) {
        const ClassID classID = dataBase->GetClass(uid);
        if (classID == kSpreadBoss) {
            spreads.insert(uid);
            continue;
        }
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        const UID spread = node != nullptr ? node->GetSpreadUID() : kInvalidUID;
        if (spread != kInvalidUID)
            spreads.insert(spread);
        const auto wasPage = table.pageIndex.find(uid);
        if (wasPage != table.pageIndex.end())
            spreads.insert(SpreadOfPageIndex(table, wasPage->second));
    }
    return spreads;
}

// Brings `table`, counted at an earlier state of the database, up to date: the spreads before
// the first one that changed or moved keep their count.
void RecountChanged(IDataBase* dataBase, const std::vector<UID>& changed, PageTable& table)
{
    InterfacePtr<ISpreadList> spreads(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    const std::unordered_set<UID> spreadsChanged = SpreadsChanged(dataBase, table, changed);
    const int32 spreadCount = spreads != nullptr ? spreads->GetSpreadCount() : 0;
    int32 first = 0;
    while (first < spreadCount && first < static_cast<int32>(table.spreads.size())
        && table.spreads[static_cast<std::size_t>(first)] == spreads->GetNthSpreadUID(first)
        && !spreadsChanged.contains(spreads->GetNthSpreadUID(first)))
        ++first;
    if (first < static_cast<int32>(table.spreads.size())) {
        const int32 firstPage = table.pagesBefore.at(table.spreads[static_cast<std::size_t>(first)]);
        for (auto page = table.pages.begin() + firstPage; page != table.pages.end(); ++page)
            table.pageIndex.erase(*page);
        table.pages.resize(static_cast<std::size_t>(firstPage));
        for (auto spread = table.spreads.begin() + first; spread != table.spreads.end(); ++spread)
            table.pagesBefore.erase(*spread);
        table.spreads.resize(static_cast<std::size_t>(first));
    }
    CountPagesFrom(dataBase, spreads, first, table);
}

} // namespace

std::shared_ptr<const PageTable> PageTableOf(IDataBase* dataBase)
{
    // A few databases at a time: a build places snippets through databases of their own between
    // the compositions of the document. Layout stamps are unique to the process, so a database
    // made again at the address of an earlier one never finds that one's table.
    struct Entry {
        IDataBase* dataBase = nullptr;
        uint64 stamp = 0;
        std::shared_ptr<PageTable> table;
    };
    constexpr std::size_t kEntries = 4;
    thread_local std::array<Entry, kEntries> cache; // most recently used first
    thread_local std::vector<UID> changed;
    if (dataBase == nullptr)
        return std::make_shared<const PageTable>();
    const DocumentDataBase* document = DocumentDataBase::Of(dataBase);
    const uint64 stamp = document->LayoutStamp();
    auto found = std::find_if(cache.begin(), cache.end(),
        [&](const Entry& entry) { return entry.dataBase == dataBase && entry.table != nullptr; });
    if (found == cache.end()) {
        found = cache.end() - 1;
        *found = Entry{dataBase, stamp, std::make_shared<PageTable>()};
        InterfacePtr<ISpreadList> spreads(dataBase, dataBase->GetRootUID(), UseDefaultIID());
        CountPagesFrom(dataBase, spreads, 0, *found->table);
    } else if (found->stamp != stamp) {
        // Pages added to a long document one spread at a time: only the new ones are counted.
        // A table still in a caller's hands stays as it was.
        if (found->table.use_count() > 1)
            found->table = std::make_shared<PageTable>(*found->table);
        if (document->LayoutChangesSince(found->stamp, changed))
            RecountChanged(dataBase, changed, *found->table);
        else {
            *found->table = PageTable();
            InterfacePtr<ISpreadList> spreads(dataBase, dataBase->GetRootUID(), UseDefaultIID());
            CountPagesFrom(dataBase, spreads, 0, *found->table);
        }
        found->stamp = stamp;
    }
    std::rotate(cache.begin(), found, found + 1);
    return cache.front().table;
}

} // namespace kx
