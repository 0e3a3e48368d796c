// The page items standing on one page of a document.
#include "IDataBase.h"
#include "IPageItemTypeUtils.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

// Pages are numbered from 1 through all spreads in order, whatever their page labels say. A number
// below 1 or beyond the last page appends nothing.
void GetItemsOnPage(IDataBase* db, UIDList& items, int32 pageNumber)
{
    if (db == nullptr)
        return;
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    Utils<IPageItemTypeUtils> types;
    if (spreads == nullptr || types == nullptr)
        return;
    int32 counted = 0;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
    {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (spread == nullptr)
            return;
        for (int32 p = 0; p < spread->GetNumPages(); ++p)
        {
            // The counter runs on across spreads: with spreads of 1, 2 and 2 pages, number 4 is
            // the first page of the third spread.
            if (++counted != pageNumber)
                continue;
            UIDList onPage(db);
            spread->GetItemsOnPage(p, &onPage, kFalse, kTrue, kTrue);
            for (int32 i = 0; i < onPage.Length(); ++i)
            {
                const UIDRef item = onPage.GetRef(i);
                // Other kinds of items are dropped; a group stays one entry.
                if (types->IsGraphicFrame(item) || types->IsTextFrame(item) ||
                    types->IsGroup(item) || types->IsSplineItem(item))
                    items.Append(item.GetUID());
            }
        }
    }
}
