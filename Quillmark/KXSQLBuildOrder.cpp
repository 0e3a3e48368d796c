/*
 * Writes, clears and locates the stacking position of page items. Numbering and clearing both
 * expand groups first and then go item by item through one helper, which reads an item's whole
 * data string and writes it back with a single value replaced. The lookup does not use those
 * stored numbers: it climbs from the item to its spread and searches the document list, the
 * spreads and the items on each page for matching positions.
 */
#include "KXSQLBuildOrder.h"

#include "Arranger.h"
#include "CmdUtils.h"
#include "IApplication.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IHierarchyCmdData.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "KXSQLSharedUtils.h"

namespace
{

// Reads all six values before writing, because SetKXSQLData takes them together: the other five go
// back as they were read and only the build order is replaced. An empty number clears it.
void SetBuildOrder(const UIDRef& item, const PMString& number)
{
    PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    SetKXSQLData(item, carried, key, settings, objectSettings, number, dateStamp);
}

} // namespace

void InsertBuildOrderInfo(UIDList& items)
{
    releaseGroup(items);
    // Groups are released first, so the sort ranks the members themselves; of three resulting
    // items the backmost gets "1" and the frontmost "3".
    Arranger::SortItemsBackToFront(&items);
    for (int32 n = 0; n < items.Length(); ++n)
    {
        PMString number;
        number.AppendNumber(n + 1);
        SetBuildOrder(items.GetRef(n), number);
    }
}

void RemoveBuildOrderInfo(UIDList items)
{
    releaseGroup(items);
    for (int32 n = 0; n < items.Length(); ++n)
        SetBuildOrder(items.GetRef(n), PMString());
}

void AddToHierarchy(UIDRef const& parent, UIDRef const& child)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
    if (command == nullptr)
        return;
    InterfacePtr<IHierarchyCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return;
    data->SetParentList(UIDList(parent));
    data->SetIndexList(K2Vector<int32>{0});
    command->SetItemList(UIDList(child));
    CmdUtils::ProcessCommand(command);
}

// The outputs are set one by one as they are found, so an early return can leave document and
// spread set while page and item still hold the caller's values.
void GetDocSpreadPageItem(int32& document, int32& spread, int32& page, int32& item,
                          UIDRef pageItem)
{
    IDataBase* db = pageItem.GetDataBase();
    if (db == nullptr || db->GetRootUID() == kInvalidUID)
        return;
    InterfacePtr<IDocument> ownDocument(db, db->GetRootUID(), UseDefaultIID());
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                               : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (documents != nullptr && ownDocument != nullptr)
        for (int32 i = documents->GetDocCount() - 1; i >= 0; --i)
            if (documents->GetNthDoc(i) == ownDocument.get())
            {
                document = i;
                break;
            }

    InterfacePtr<IHierarchy> hierarchy(pageItem, UseDefaultIID());
    if (hierarchy == nullptr)
        return;
    InterfacePtr<IHierarchy> parent(db, hierarchy->GetParentUID(), UseDefaultIID());
    if (parent == nullptr)
        return;
    UID spreadUID = parent->GetParentUID();
    FindSpreadUID(spreadUID, db);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    if (spreads == nullptr)
        return;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
    {
        if (spreads->GetNthSpreadUID(s) != spreadUID)
            continue;
        spread = s;
        InterfacePtr<ISpread> spreadObject(spreads->QueryNthSpread(s));
        if (spreadObject == nullptr)
            return;
        // A match does not end this loop: an item listed on two pages ends with the higher page
        // index and its position there.
        for (int32 p = 0; p < spreadObject->GetNumPages(); ++p)
        {
            UIDList onPage(db);
            spreadObject->GetItemsOnPage(p, &onPage, kFalse, kFalse, kTrue);
            Arranger::SortItemsBackToFront(&onPage);
            releaseGroup(onPage);
            for (int32 i = onPage.Length() - 1; i >= 0; --i)
                if (onPage[i] == pageItem.GetUID())
                {
                    page = p;
                    item = i;
                }
        }
        return;
    }
}
