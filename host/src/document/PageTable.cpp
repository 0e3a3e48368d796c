#include "document/PageTable.h"

#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "document/DocumentDataBase.h"

#include <algorithm>
#include <array>

namespace kx {

namespace {

std::shared_ptr<const PageTable> CountPages(IDataBase* dataBase)
{
    auto table = std::make_shared<PageTable>();
    InterfacePtr<ISpreadList> spreads(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    for (int32 s = 0; spreads != nullptr && s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (spread == nullptr)
            continue;
        table->pagesBefore.emplace(spreads->GetNthSpreadUID(s), static_cast<int32>(table->pages.size()));
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            table->pageIndex.emplace(page, static_cast<int32>(table->pages.size()));
            table->pages.push_back(page);
        }
    }
    return table;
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
        std::shared_ptr<const PageTable> table;
    };
    constexpr std::size_t kEntries = 4;
    thread_local std::array<Entry, kEntries> cache; // most recently used first
    if (dataBase == nullptr)
        return std::make_shared<const PageTable>();
    const uint64 stamp = DocumentDataBase::Of(dataBase)->LayoutStamp();
    auto found = std::find_if(cache.begin(), cache.end(),
        [&](const Entry& entry) { return entry.dataBase == dataBase && entry.table != nullptr; });
    if (found == cache.end())
        found = cache.end() - 1;
    if (found->dataBase != dataBase || found->stamp != stamp)
        *found = Entry{dataBase, stamp, CountPages(dataBase)};
    std::rotate(cache.begin(), found, found + 1);
    return cache.front().table;
}

} // namespace kx
