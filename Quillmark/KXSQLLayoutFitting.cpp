#include "KXSQLLayoutFitting.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "ITransformFacade.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <cmath>

namespace
{
bool IsUsablePercent(PMReal percent)
{
    const double value = ::ToDouble(percent);
    return std::isfinite(value) && value > 0;
}
} // namespace

void ScaleObjectsBounds(UIDList items, PMReal horizontalPercent, PMReal verticalPercent,
                        PMReal top, PMReal left)
{
    if (items.IsEmpty() || !IsUsablePercent(horizontalPercent) ||
        !IsUsablePercent(verticalPercent))
        return;
    if (horizontalPercent == 100 && verticalPercent == 100)
        return;
    releaseGroup(items);
    Utils<ITransformFacade> transform;
    if (transform == nullptr)
        return;
    transform->ScaleItems(items, horizontalPercent / 100, verticalPercent / 100,
                          PMPoint(left, top));
}

ErrorCode TextLinkCmd(IDataBase* dataBase, UID from, UID to)
{
    if (dataBase == nullptr || from == kInvalidUID || to == kInvalidUID || from == to)
        return kFailure;
    InterfacePtr<ICommand> link(CmdUtils::CreateCommand(kTextLinkCmdBoss));
    if (link == nullptr)
        return kFailure;
    UIDList items(dataBase, from);
    items.Append(to);
    link->SetItemList(items);
    return CmdUtils::ProcessCommand(link);
}
