/*
 * Turns or slants one page item about a pasteboard point: both calls build a matrix from the
 * negated angle, and a shared helper applies it through the host's transform facade, doing nothing
 * without a database or a facade.
 */
#include "KXSQLRubberBox.h"

#include "IPageItems.h"
#include "ITransformFacade.h"
#include "PMMatrix.h"
#include "Utils.h"

namespace
{

void TransformOneItem(UIDRef const& item, const PMMatrix& matrix, const PMPoint& centre)
{
    if (item.GetDataBase() == nullptr)
        return;
    Utils<ITransformFacade> transform;
    if (transform)
        transform->TransformItems(UIDList(item), matrix, centre, kPasteboardCoordinates);
}

} // namespace

void CreateAndProcessRotateItemCmd(UIDRef const& item, PMPoint centre, PMReal angle)
{
    PMMatrix rotation;
    rotation.Rotate(-angle);
    TransformOneItem(item, rotation, centre);
}

void CreateAndProcessSkewItemCmd(UIDRef const& item, PMPoint centre, PMReal angle)
{
    PMMatrix skew;
    skew.Skew(-angle);
    TransformOneItem(item, skew, centre);
}
