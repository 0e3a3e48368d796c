/*
 * Reads the current page's margins and box through the front layout view, and hands them to the
 * caller only once every lookup has succeeded.
 */
#include "KxUICreateItemVariations.h"

#include "IDocument.h"
#include "IGeometry.h"
#include "ILayoutControlData.h"
#include "IMargins.h"
#include "Utils.h"

void GetPageSizeNew(PMReal& top, PMReal& bottom, PMReal& left, PMReal& right, PMReal& height,
                    PMReal& width)
{
    Utils<ILayoutUIUtils> layoutUtils;
    IDocument* document = layoutUtils != nullptr ? layoutUtils->GetFrontDocument() : nullptr;
    IDataBase* dataBase = document != nullptr ? ::GetDataBase(document) : nullptr;
    if (dataBase == nullptr)
        return;
    InterfacePtr<ILayoutControlData> layout(layoutUtils->QueryFrontLayoutData());
    // The page UID below is resolved in the front document's database, so a view showing another
    // document would make it name an unrelated object.
    if (layout == nullptr || layout->GetDocument() != document)
        return;
    InterfacePtr<IGeometry> geometry(dataBase, layout->GetPage(), UseDefaultIID());
    InterfacePtr<IMargins> margins(dataBase, layout->GetPage(), UseDefaultIID());
    if (geometry == nullptr || margins == nullptr)
        return;
    const PMRect box = geometry->GetPathBoundingBox();
    PMReal marginLeft, marginTop, marginRight, marginBottom;
    margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    // GetMargins fills left, top, right, bottom, while the parameters here run top, bottom, left,
    // right.
    top = marginTop;
    bottom = marginBottom;
    left = marginLeft;
    right = marginRight;
    height = box.Bottom() - box.Top();
    width = box.Right() - box.Left();
}
