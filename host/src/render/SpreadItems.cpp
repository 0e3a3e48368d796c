/*
 * Answers what a page shows by walking the document's hierarchy: the items on a spread's layers,
 * the master spread behind a page, and the way an item is to be drawn. The functions keep no
 * state. A missing interface gives an empty list or an empty PageMaster instead of an error, so
 * callers test the result.
 */
#include "render/SpreadItems.h"

#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "render/PageRenderer.h"

#include <algorithm>
#include <cmath>

namespace kx {

std::vector<UIDRef> SpreadItems(const UIDRef& spreadRef)
{
    std::vector<UIDRef> items;
    IDataBase* dataBase = spreadRef.GetDataBase();
    InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
    InterfacePtr<IHierarchy> spreadNode(spread, UseDefaultIID());
    if (spread == nullptr || spreadNode == nullptr)
        return items;
    InterfacePtr<IHierarchy> pagesLayer(spread->QueryPagesLayer());
    const UID pagesLayerUID = ::GetUID(pagesLayer);
    for (int32 layer = 0; layer < spreadNode->GetChildCount(); ++layer) {
        const UID layerUID = spreadNode->GetChildUID(layer);
        // The pages layer is a child of the spread like the item layers, so it is told apart by
        // its UID; without this its children would be listed as items.
        if (layerUID == pagesLayerUID)
            continue;
        InterfacePtr<IHierarchy> layerNode(dataBase, layerUID, UseDefaultIID());
        for (int32 i = 0; layerNode != nullptr && i < layerNode->GetChildCount(); ++i) {
            const UID child = layerNode->GetChildUID(i);
            if (dataBase->GetClass(child) != kGuideItemBoss)
                items.emplace_back(dataBase, child);
        }
    }
    return items;
}

PageMaster MasterOfPage(const UIDRef& pageRef)
{
    IDataBase* dataBase = pageRef.GetDataBase();
    InterfacePtr<IMasterPage> masterPage(pageRef, UseDefaultIID());
    InterfacePtr<IHierarchy> node(pageRef, UseDefaultIID());
    if (masterPage == nullptr || node == nullptr || masterPage->GetMasterSpreadUID() == kInvalidUID)
        return {};
    const UIDRef masterRef(dataBase, masterPage->GetMasterSpreadUID());
    InterfacePtr<ISpread> master(masterRef, UseDefaultIID());
    InterfacePtr<ISpread> spread(dataBase, node->GetSpreadUID(), UseDefaultIID());
    // A page whose master is its own spread gets none, as its items would otherwise be shown
    // twice.
    if (master == nullptr || spread == nullptr || master->GetNumPages() == 0 || masterRef.GetUID() == node->GetSpreadUID())
        return {};
    // Pages pair with master pages by position, and surplus ones take the last: index 2 with a
    // two-page master gives 1. A negative index becomes 0 below.
    const int32 index = std::min(spread->GetPageIndex(pageRef.GetUID()), master->GetNumPages() - 1);
    return {masterRef, PageBoundsOnPasteboard(UIDRef(dataBase, master->GetNthPageUID(std::max(index, 0))))};
}

ItemKind ItemKindOf(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    const ClassID itemClass = dataBase != nullptr ? dataBase->GetClass(item.GetUID()) : kInvalidClass;
    if (dataBase == nullptr || itemClass == kGuideItemBoss || itemClass == kMultiColumnItemBoss)
        return ItemKind::kNone;
    // Images are settled by class before the path test, so one that also has path geometry still
    // counts as an image.
    if (itemClass == kImageItemBoss)
        return ItemKind::kImage;
    InterfacePtr<IPathGeometry> path(item, UseDefaultIID());
    return path != nullptr ? ItemKind::kPath : ItemKind::kChildren;
}

bool Invertible(const PMMatrix& m)
{
    // The absolute value lets mirrored items through. A scale of 1e-7 both ways has determinant
    // 1e-14 and counts as flat.
    return std::isfinite(m.Determinant()) && std::abs(m.Determinant()) > 1e-12 && std::isfinite(m.Tx())
        && std::isfinite(m.Ty());
}

} // namespace kx
