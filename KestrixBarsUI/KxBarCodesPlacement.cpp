#include "KxBarCodesPlacement.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "ILayoutUtils.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLMoveItems.h"
#include "KXSQLRubberBox.h"
#include "PMRect.h"
#include "Utils.h"

#include <cmath>

namespace
{

// Below this an angle counts as no rotation.
constexpr double kNoRotation = 1e-8;

PMRect PasteboardBounds(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry != nullptr ? geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry))
                               : PMRect();
}

// The page that the front layout window shows, pasteboard bounds; empty without one.
PMRect FrontPageBounds()
{
    Utils<ILayoutUIUtils> layoutUtils;
    InterfacePtr<ILayoutControlData> layout(layoutUtils ? layoutUtils->QueryFrontLayoutData()
                                                        : nullptr);
    if (layout == nullptr)
        return PMRect();
    InterfacePtr<ISpread> spread(layout->GetSpreadRef(), UseDefaultIID());
    if (spread == nullptr)
        return PMRect();
    InterfacePtr<IGeometry> page(UIDRef(::GetUIDRef(spread).GetDataBase(), layout->GetPage()),
                                 UseDefaultIID());
    return page != nullptr ? page->GetPathBoundingBox(InnerToPasteboardMatrix(page)) : PMRect();
}

PMString Points(PMReal value)
{
    PMString text;
    text.AppendNumber(int32(std::ceil(ToDouble(value))));
    text.Append(" pt");
    return text;
}

} // namespace

PMString KeepNewBarcodeOnPage(const UIDRef& item, const PMString& name)
{
    const PMRect page = FrontPageBounds();
    const PMRect barcode = PasteboardBounds(item);
    if (!(page.Right() > page.Left()) || barcode.Right() <= page.Right())
        return PMString();
    if (barcode.Width() > page.Width())
        return "The " + name + " is " + Points(barcode.Width()) +
               " wide and does not fit the page, " + Points(page.Width()) +
               " wide: make it from fewer characters, or select a frame of the width it may "
               "take and press Create to draw it into that frame.";
    MoveItemsBy(UIDList(item), 0, page.Right() - barcode.Right());
    return PMString();
}

void GetSelectionInfo(PMReal& left, PMReal& top, PMReal& right, PMReal& bottom, UIDRef& parent,
                      UIDRef item, IDocument*, PMPoint& centre, PMReal& rotation)
{
    IDataBase* dataBase = item.GetDataBase();
    InterfacePtr<IDocument> document(
        dataBase != nullptr
            ? static_cast<IDocument*>(dataBase->Instantiate(dataBase->GetRootUID(), IID_IDOCUMENT))
            : nullptr);
    if (document == nullptr)
        return;
    const PMRect bounds = PasteboardBounds(item);
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    const double angle = transform != nullptr ? ToDouble(transform->GetItemRotationAngle()) : 0.0;
    rotation = std::isfinite(angle) && std::abs(angle) >= kNoRotation ? PMReal(angle) : PMReal(0);
    centre = PMPoint((bounds.Right() - bounds.Left()) * 0.5 + bounds.Left(),
                     (bounds.Bottom() - bounds.Top()) * 0.5 + bounds.Top());
    if (rotation != 0)
        CreateAndProcessRotateItemCmd(item, centre, rotation);
    const PMRect upright = PasteboardBounds(item);
    left = upright.Left();
    top = upright.Top();
    right = upright.Right();
    bottom = upright.Bottom();
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy != nullptr)
        parent = UIDRef(dataBase, hierarchy->GetParentUID());
}

void GetNoSelectionInfo(PMReal& left, PMReal& top, PMReal& right, PMReal& bottom, UIDRef& parent,
                        IDocument*)
{
    Utils<ILayoutUIUtils> layoutUtils;
    InterfacePtr<ILayoutControlData> layout(layoutUtils ? layoutUtils->QueryFrontLayoutData()
                                                        : nullptr);
    if (layout == nullptr)
        return;
    InterfacePtr<ISpread> spread(layout->GetSpreadRef(), UseDefaultIID());
    InterfacePtr<IDocumentLayer> documentLayer(layout->QueryActiveLayer());
    InterfacePtr<IHierarchy> spreadLayer(spread != nullptr && documentLayer != nullptr
                                             ? spread->QueryLayer(documentLayer)
                                             : nullptr);
    if (spreadLayer == nullptr)
        return;
    parent = ::GetUIDRef(spreadLayer);
    const PMRect box = FrontPageBounds();
    if (!(box.Right() > box.Left()))
        return;
    left = (box.Right() - box.Left()) * 0.5 + box.Left();
    top = (box.Bottom() - box.Top()) * 0.5 - 37.5 + box.Top();
    right = box.Right();
    bottom = top + 100;
}
