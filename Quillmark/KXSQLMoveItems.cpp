/*
 * Moves page items with one transform command per call. MoveItemsTo only turns a target corner
 * into distances and leaves the move to MoveItemsBy.
 */
#include "KXSQLMoveItems.h"

#include "CmdUtils.h"
#include "IPageItems.h"
#include "InterfacePtr.h"
#include "Utils.h"

void MoveItemsBy(UIDList items, PMReal vertical, PMReal horizontal)
{
    if (items.IsEmpty())
        return;
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
    InterfacePtr<ITransformCmdData> data(move, UseDefaultIID());
    if (move == nullptr || data == nullptr)
        return;
    // The matrix takes horizontal before vertical, the reverse of this function's parameters.
    data->SetTransformData(PMMatrix(1, 0, 0, 1, horizontal, vertical), PMPoint(0, 0),
                           kPasteboardCoordinates);
    move->SetItemList(items);
    CmdUtils::ProcessCommand(move);
}

void MoveItemsTo(UIDList items, PMReal top, PMReal left)
{
    Utils<IGeometryFacade> geometry;
    if (items.IsEmpty() || geometry == nullptr)
        return;
    const PMRect bounds = geometry->GetItemsBounds(items, 0, 0);
    // With bounds at top 20, a target top of 50 moves the items down by 30.
    MoveItemsBy(items, top - bounds.Top(), left - bounds.Left());
}
