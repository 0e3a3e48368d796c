/*
 * Works out where a barcode goes and checks the result against the page. Before drawing, the area
 * and parent come either from a selected item, which is first turned upright, or from the page and
 * active layer of the front layout view. After drawing, the bounds including quiet zones are
 * compared with the page: a barcode that fits but sticks out is moved, and one that is too large
 * yields a sentence for the user. An empty page rectangle means that there is no page, and the
 * checks then answer with an empty string.
 */
#include "KxBarCodesPlacement.h"

#include "DorvelPageBounds.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKxBarsRemote.h"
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

// "105.4 x 98.7 pt"
PMString SizeText(const PMRect& bounds)
{
    return PMString(PointsText(bounds.Width()) + " x " + PointsText(bounds.Height()) + " pt");
}

// The shift that brings the span inner (from, to) inside outer, the least way.
PMReal ShiftInto(PMReal innerFrom, PMReal innerTo, PMReal outerFrom, PMReal outerTo)
{
    // The leading edge is tested first, so it wins if the span is slightly longer than the outer
    // one. With an outer span of 0 to 612, an inner span of -5 to 90 gives 5, and 590 to 620 gives
    // -8.
    if (innerFrom < outerFrom)
        return outerFrom - innerFrom;
    if (innerTo > outerTo)
        return outerTo - innerTo;
    return 0;
}

bool LargerThan(const PMRect& bounds, const PMRect& page)
{
    // Absorbs rounding in the measured bounds: on a page 612 wide, 612.005 still fits and 612.02
    // does not.
    constexpr PMReal kTolerance = 0.01;
    return bounds.Width() > page.Width() + kTolerance ||
           bounds.Height() > page.Height() + kTolerance;
}

// What to do about a replacement that does not fit its page.
constexpr const char* kSmallerItem =
    "make the item smaller, or select another, and press Create again.";

// What to do about a new barcode larger than its page. Drawn into a frame, a barcode takes the
// frame's width and at most its height, and its quiet zones grow with its modules: the widest
// frame is the page's width in the proportion of the barcode's bounds to those it needs to be
// read (rounded down to a tenth of a point). A symbology of any length may take fewer
// characters; PostNet is drawn at its own size in any frame.
PMString NewBarcodeAdvice(const PMRect& bounds, const PMRect& readable, const PMRect& page,
                          const BarcodeToPlace& barcode)
{
    // When only the height is too large, fewer characters are not suggested, since that advice is
    // meant for the width.
    const bool tooWide = readable.Width() > page.Width();
    const bool fewerCharacters = tooWide && !barcode.fixedLength;
    if (barcode.symbology == PMString("PostNet"))
        return fewerCharacters ? "make it from fewer characters." : "make the page larger.";
    // For a page 200 wide, bounds 300 wide and readable bounds 330 wide, 200 * 300 / 330 is
    // 181.81, given as 181.8. Rounding up could name a frame whose quiet zones pass the page edge.
    // The caller has already ruled out a readable width of zero.
    const double widest =
        std::floor(ToDouble(page.Width() * bounds.Width() / readable.Width()) * 10) / 10;
    return PMString(std::string(fewerCharacters ? "make it from fewer characters, or " : "") +
                    "select a frame of at most " + PointsText(widest) + " x " +
                    PointsText(page.Height()) +
                    " pt on the page and press Create to draw the barcode into that frame.");
}

} // namespace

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
    // The layout gives only the page's UID, so the database is taken from its spread.
    InterfacePtr<IGeometry> page(UIDRef(::GetUIDRef(spread).GetDataBase(), layout->GetPage()),
                                 UseDefaultIID());
    return page != nullptr ? page->GetPathBoundingBox(InnerToPasteboardMatrix(page)) : PMRect();
}

PMString ReplacedItemTooLarge(const UIDRef& old, const PMRect& page, const PMString& name)
{
    const PMRect bounds = PasteboardBounds(old);
    // Written as a negated comparison so that an empty page rectangle ends the check here.
    if (!(page.Width() > 0) || !LargerThan(bounds, page))
        return PMString();
    return "The " + name + " drawn into the selected item would be " + SizeText(bounds) +
           " and does not fit its page, " + SizeText(page) + ": " + kSmallerItem;
}

PMString KeepBarcodeOnPage(IKxBarsRemote& remote, const UIDRef& item, const PMRect& page,
                           const BarcodeToPlace& barcode)
{
    const PMRect readable = remote.GetReadableBounds(item);
    // A barcode already inside the page returns here, so no move command is issued for it.
    if (!(page.Width() > 0) || !(readable.Width() > 0) || LiesInside(readable, page))
        return PMString();
    // Size is checked before moving because no shift can bring a larger barcode onto the page.
    if (LargerThan(readable, page))
    {
        const bool replacement = barcode.replacement;
        PMString why = "The " + barcode.name +
                       (replacement ? " drawn into the selected item" : "") + " is " +
                       SizeText(readable) +
                       " with the quiet zones a scanner needs beside its bars, and does not fit " +
                       (replacement ? "its" : "the") + " page, " + SizeText(page) + ": ";
        why.Append(replacement ? PMString(kSmallerItem)
                               : NewBarcodeAdvice(PasteboardBounds(item), readable, page, barcode));
        return why;
    }
    // Each axis is shifted on its own, so a barcode that passes only the right edge gets a
    // vertical shift of 0.
    MoveItemsBy(UIDList(item),
                ShiftInto(readable.Top(), readable.Bottom(), page.Top(), page.Bottom()),
                ShiftInto(readable.Left(), readable.Right(), page.Left(), page.Right()));
    return PMString();
}

void GetSelectionInfo(PMReal& left, PMReal& top, PMReal& right, PMReal& bottom, UIDRef& parent,
                      UIDRef item, IDocument*, PMPoint& centre, PMReal& rotation)
{
    // The document is looked up through the item's own database; the unnamed parameter is not
    // used.
    IDataBase* dataBase = item.GetDataBase();
    InterfacePtr<IDocument> document(
        dataBase != nullptr
            ? static_cast<IDocument*>(dataBase->Instantiate(dataBase->GetRootUID(), IID_IDOCUMENT))
            : nullptr);
    if (document == nullptr)
        return;
    // These bounds enclose the item as it is still turned, so they serve only to find the centre.
    const PMRect bounds = PasteboardBounds(item);
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    const double angle = transform != nullptr ? ToDouble(transform->GetItemRotationAngle()) : 0.0;
    rotation = std::isfinite(angle) && std::abs(angle) >= kNoRotation ? PMReal(angle) : PMReal(0);
    centre = PMPoint((bounds.Right() - bounds.Left()) * 0.5 + bounds.Left(),
                     (bounds.Bottom() - bounds.Top()) * 0.5 + bounds.Top());
    // Nothing is turned for a rotation of 0, which spares the caller's sequence a needless
    // command.
    if (rotation != 0)
        CreateAndProcessRotateItemCmd(item, centre, rotation);
    // Measured again because turning changes the enclosing rectangle: an item of 100 x 50 turned
    // by 90 degrees measures 50 x 100 before this step and 100 x 50 after it.
    const PMRect upright = PasteboardBounds(item);
    left = upright.Left();
    top = upright.Top();
    right = upright.Right();
    bottom = upright.Bottom();
    // Without a hierarchy the parent stays as the caller passed it, although the bounds are
    // already set.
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
    // Either a missing spread or a missing active layer ends here, before any output is written.
    if (spreadLayer == nullptr)
        return;
    // Set before the page is measured, so the caller can receive a parent together with unchanged
    // coordinates.
    parent = ::GetUIDRef(spreadLayer);
    const PMRect box = FrontPageBounds();
    if (!(box.Right() > box.Left()))
        return;
    // For a page from 0 to 600 across and 0 to 800 down, the area is left 300, top 362.5, right
    // 600 and bottom 462.5.
    left = (box.Right() - box.Left()) * 0.5 + box.Left();
    top = (box.Bottom() - box.Top()) * 0.5 - 37.5 + box.Top();
    right = box.Right();
    bottom = top + 100;
}
