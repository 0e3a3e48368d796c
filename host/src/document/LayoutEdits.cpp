// Spreads and pages: queries of a spread, and the edits that commands and new documents make.

#include "CreateObject.h"
#include "ICommandData.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"

#include <algorithm>

namespace kx {

namespace {

// Answers queries about a spread's pages, layers and items, and makes the edits that add spreads,
// pages and layers, delete item trees and place pages on the pasteboard. Child 0 of a spread holds
// its pages; the children after it belong to document layers. AddSpread and AddPage first build
// the objects, then run the layout, which works out page and spread transforms from the page
// sizes. A layout leaves its running positions in a record kept per thread, so that AddSpread can
// resume from there when the database's layout stamp has not moved since.
constexpr PMReal kSpreadGap = 36; // pasteboard between spreads, vertically

// Hands on the reference that QueryChild gives, which callers in this file hold in an
// InterfacePtr.
IHierarchy* SpreadChild(const IPMUnknown* spread, int32 index)
{
    InterfacePtr<IHierarchy> hierarchy(spread, UseDefaultIID());
    return hierarchy != nullptr ? hierarchy->QueryChild(index) : nullptr;
}

// Where the last layout of a database stood before each of its document's spreads (and after the
// last one), while nothing that shapes pages has changed since (its layout stamp is the one the
// layout left): a spread added after them lays out only itself, the spreads after it and the
// masters, from the very values a whole layout would reach there.
struct LayoutProgress {
    // Serves as a key to compare with; nothing is called through this pointer.
    IDataBase* dataBase = nullptr;
    uint64 stamp = 0;
    // Page positions depend on this setting, so a record made with the other one is not resumed.
    bool facing = false;
    std::vector<UID> spreads;
    // Top of each spread: two spreads 800 high give 0, 836 and 1672, the last being where the
    // spreads end, before the extra gap above the masters.
    std::vector<PMReal> y;            // one more than spreads
    // Count of pages before each spread: spreads of 1 and 2 pages give 0, 1 and 3.
    std::vector<int32> pageNumber;    // likewise
};

// One record per thread, for one database: laying out another database replaces it, and the next
// layout of the first one starts from the top.
LayoutProgress& LastLayout()
{
    thread_local LayoutProgress progress;
    return progress;
}

// Must be asked before an edit begins, since the edit itself may move the stamp.
bool LaidOutSinceLastChange(IDataBase* dataBase)
{
    const LayoutProgress& last = LastLayout();
    return dataBase != nullptr && last.dataBase == dataBase
        && last.stamp == DocumentDataBase::Of(dataBase)->LayoutStamp();
}

// Declared ahead because AddSpread and LayoutSpreads call it before its definition.
void LayoutSpreadsFrom(IDataBase* dataBase, int32 firstChanged);

} // namespace

int32 SpreadImpl::GetNumPages() const
{
    InterfacePtr<IHierarchy> pages(QueryPagesLayer());
    return pages != nullptr ? pages->GetChildCount() : 0;
}

UID SpreadImpl::GetNthPageUID(int32 index) const
{
    InterfacePtr<IHierarchy> pages(QueryPagesLayer());
    return pages != nullptr ? pages->GetChildUID(index) : kInvalidUID;
}

// Gives -1 when the spread has no pages layer.
int32 SpreadImpl::GetPageIndex(UID page) const
{
    InterfacePtr<IHierarchy> pages(QueryPagesLayer());
    return pages != nullptr ? pages->GetChildIndex(page) : -1;
}

IHierarchy* SpreadImpl::QueryPagesLayer() const { return SpreadChild(this, 0); }

// Finds the spread's layer for a document layer; the other two arguments have no effect. The
// result is null when there is none.
IHierarchy* SpreadImpl::QueryLayer(const IDocumentLayer* documentLayer, int32, bool16) const
{
    const UID wanted = ::GetUID(documentLayer);
    InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
    if (hierarchy == nullptr || wanted == kInvalidUID)
        return nullptr;
    // Starts at 1 because child 0 is the pages layer, which AddSpread ties to no document layer.
    for (int32 i = 1; i < hierarchy->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> child(hierarchy->QueryChild(i));
        InterfacePtr<ISpreadLayer> spreadLayer(child.get(), UseDefaultIID());
        // forget() passes the reference to the caller; without it the InterfacePtr would release
        // the child on return.
        if (spreadLayer != nullptr && spreadLayer->GetDocLayerUID() == wanted)
            return child.forget();
    }
    return nullptr;
}

// Looks at the direct children of the spread's layers, so a group is listed as one item and its
// members are not.
void SpreadImpl::GetItemsOnPage(int32 pageIndex, UIDList* items, bool16 includePage, bool16 includePasteboard,
    bool16 includeGuides) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    const UID page = GetNthPageUID(pageIndex);
    if (items == nullptr || page == kInvalidUID)
        return;
    // A list without a database is replaced by an empty one on this database; otherwise the items
    // are appended to what the list already holds.
    if (items->GetDataBase() == nullptr)
        *items = UIDList(dataBase);
    if (includePage)
        items->Append(page);
    InterfacePtr<IHierarchy> pageNode(dataBase, page, UseDefaultIID());
    // Page and items are compared in pasteboard coordinates, because their own coordinates differ.
    const PMRect pageBounds = PasteboardBounds(pageNode);
    InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
    for (int32 layer = 1; hierarchy != nullptr && layer < hierarchy->GetChildCount(); ++layer) {
        InterfacePtr<IHierarchy> spreadLayer(hierarchy->QueryChild(layer));
        for (int32 i = 0; spreadLayer != nullptr && i < spreadLayer->GetChildCount(); ++i) {
            const UID item = spreadLayer->GetChildUID(i);
            InterfacePtr<IGuideData> guide(dataBase, item, UseDefaultIID());
            // A guide belongs to the page it names, wherever it lies, so it skips the bounds test
            // below whether or not it was asked for.
            if (guide != nullptr) {
                if (includeGuides && guide->GetPage() == page)
                    items->Append(item);
                continue;
            }
            InterfacePtr<IHierarchy> node(dataBase, item, UseDefaultIID());
            const PMRect bounds = PasteboardBounds(node);
            // The corner test covers items without area, such as a level line, whose intersection
            // with the page can count as empty.
            const bool meets = !bounds.Intersection(pageBounds).IsEmpty() || pageBounds.PointIn(bounds.LeftTop());
            // Items that meet no page of the spread are reported with page 0 alone, so asking page
            // by page does not list them twice.
            if (meets || (includePasteboard && pageIndex == 0 && bounds.Intersection(GetPagesBounds(0)).IsEmpty()))
                items->Append(item);
        }
    }
}

// Space 0 gives pasteboard coordinates, any other value those of the page's parent. A spread
// without pages gives a default rectangle.
PMRect SpreadImpl::GetPagesBounds(int32 coordinateSpace) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    PMRect bounds;
    bool first = true;
    for (int32 i = 0; i < GetNumPages(); ++i) {
        InterfacePtr<IGeometry> page(dataBase, GetNthPageUID(i), UseDefaultIID());
        if (page == nullptr)
            continue;
        PMMatrix matrix = InnerToParentMatrix(page);
        if (coordinateSpace == 0)
            matrix = InnerToPasteboardMatrix(page);
        const PMRect pageBounds = page->GetPathBoundingBox(matrix);
        // The first page sets the bounds outright, so the default rectangle does not take part in
        // the union.
        bounds = first ? pageBounds : bounds.Union(pageBounds);
        first = false;
    }
    return bounds;
}

// The document is the root object of its database. Callers own the reference they get, as the
// InterfacePtr around each call here shows.
IDocument* QueryDocument(IDataBase* dataBase)
{
    return dataBase != nullptr ? static_cast<IDocument*>(dataBase->Instantiate(dataBase->GetRootUID(), IID_IDOCUMENT))
                               : nullptr;
}

UIDRef WorkspaceOf(IDataBase* dataBase)
{
    InterfacePtr<IDocument> document(QueryDocument(dataBase));
    return document != nullptr ? document->GetDocWorkSpace() : UIDRef();
}

// Does nothing when the parent has no hierarchy.
void AttachChild(const UIDRef& parent, UID child, int32 index)
{
    InterfacePtr<IHierarchy> hierarchy(parent, UseDefaultIID());
    if (hierarchy != nullptr)
        hierarchy->AddChild(child, index);
}

namespace {

// Built on first use, so code that registers a fixup while static objects are still being set up
// finds the list ready.
std::vector<DeleteFixup>& DeleteFixups()
{
    static std::vector<DeleteFixup> fixups;
    return fixups;
}

} // namespace

// Null and functions already in the list are ignored, so registering twice still means one call
// per delete. Fixups run in the order they were added.
void AddDeleteFixup(DeleteFixup fixup)
{
    if (fixup != nullptr && std::find(DeleteFixups().begin(), DeleteFixups().end(), fixup) == DeleteFixups().end())
        DeleteFixups().push_back(fixup);
}

// Removes an item and all it holds in a fixed order: collect the tree, run the fixups, detach from
// the parent, delete the objects.
void DeleteItemTree(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    // An object without a hierarchy has no tree to collect and no parent to leave, so it is
    // deleted directly and no fixup runs.
    if (node == nullptr) {
        if (dataBase != nullptr)
            dataBase->DeleteUID(item.GetUID());
        return;
    }
    UIDList descendants(dataBase);
    node->GetDescendents(&descendants);
    UIDList tree(item);
    for (UID uid : descendants)
        tree.Append(uid);
    // Fixups come before the first removal, while the tree is whole and still attached. They get
    // the item first, then its descendants.
    for (DeleteFixup fixup : DeleteFixups())
        fixup(dataBase, tree);
    // Detached before it is deleted, so the parent does not list a child that no longer exists.
    InterfacePtr<IHierarchy> parent(node->QueryParent());
    if (parent != nullptr)
        parent->RemoveChild(item.GetUID());
    // Lets go of the item's interface before the object behind it is deleted.
    node.reset();
    for (UID uid : descendants)
        dataBase->DeleteUID(uid);
    dataBase->DeleteUID(item.GetUID());
}

// AddSpread passes kInvalidUID as the document layer to make the layer that holds the pages.
UID NewSpreadLayer(IDataBase* dataBase, const UIDRef& spread, UID documentLayer)
{
    const UID layer = dataBase->NewUID(kSpreadLayerBoss);
    InterfacePtr<ISpreadLayer> data(dataBase, layer, UseDefaultIID());
    if (data != nullptr)
        data->SetDocLayerUID(documentLayer);
    AttachChild(spread, layer);
    return layer;
}

namespace {

// A page added to the spread; the caller lays the spreads out.
UID AddPageUnlaid(const UIDRef& spread, int32 position)
{
    IDataBase* dataBase = spread.GetDataBase();
    InterfacePtr<ISpread> spreadData(spread, UseDefaultIID());
    if (spreadData == nullptr)
        return kInvalidUID;
    InterfacePtr<IHierarchy> pagesLayer(spreadData->QueryPagesLayer());
    const UID page = dataBase->NewUID(kPageBoss);
    if (pagesLayer == nullptr || page == kInvalidUID)
        return kInvalidUID;
    InterfacePtr<IPageSetupPrefs> setup(static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, spreadData)));
    InterfacePtr<IGeometry> geometry(dataBase, page, UseDefaultIID());
    InterfacePtr<IMargins> margins(dataBase, page, UseDefaultIID());
    if (setup != nullptr && geometry != nullptr && margins != nullptr) {
        const PMRect size = setup->GetPageSizePref();
        // The page's box starts at 0, 0 and carries its size alone; where the page stands is the
        // business of its transform, set by the layout.
        geometry->SetPathBoundingBox(PMRect(0, 0, size.Width(), size.Height()));
        PMReal left, top, right, bottom;
        setup->GetMarginPref(&left, &top, &right, &bottom);
        margins->SetMargins(left, top, right, bottom);
    }
    pagesLayer->AddChild(page, position);
    return page;
}

} // namespace

UID AddSpread(IDataBase* dataBase, int32 position, int32 pages, bool master)
{
    // Asked before the first change below, which could move the stamp and hide that the other
    // spreads still stand as laid out. A new master leads to a whole layout.
    const bool laidOut = !master && LaidOutSinceLastChange(dataBase);
    InterfacePtr<IPMUnknown> documentObject(QueryDocument(dataBase));
    if (documentObject == nullptr)
        return kInvalidUID;
    const UID spread = dataBase->NewUID(master ? kMasterPagesBoss : kSpreadBoss);
    if (spread == kInvalidUID)
        return kInvalidUID;
    const UIDRef spreadRef(dataBase, spread);
    // Must be the first layer made, because the rest of this file finds the pages in child 0.
    NewSpreadLayer(dataBase, spreadRef, kInvalidUID);
    InterfacePtr<ILayerList> layers(documentObject, UseDefaultIID());
    // A new spread gets a layer for each document layer, in list order, so QueryLayer can find
    // them all.
    for (int32 i = 0; layers != nullptr && i < layers->GetCount(); ++i)
        NewSpreadLayer(dataBase, spreadRef, layers->GetNthLayerUID(i));
    if (master) {
        InterfacePtr<IMasterSpreadList> list(documentObject, UseDefaultIID());
        if (auto* impl = dynamic_cast<MasterSpreadListImpl*>(list.get()))
            impl->Insert(spread, position, kMasterSpreadListImpl);
    } else {
        InterfacePtr<ISpreadList> list(documentObject, UseDefaultIID());
        if (auto* impl = dynamic_cast<SpreadListImpl*>(list.get()))
            impl->Insert(spread, position, kSpreadListImpl);
    }
    // One layout for the whole spread, from the new spread on when the others stand as laid out.
    for (int32 i = 0; i < pages; ++i)
        AddPageUnlaid(spreadRef, -1);
    InterfacePtr<ISpreadList> spreads(documentObject, UseDefaultIID());
    // A spread that lands at index 5 of a laid-out document starts the layout at 5. An index of
    // -1, for a spread not in the list, becomes 0.
    LayoutSpreadsFrom(dataBase, laidOut && spreads != nullptr ? std::max(spreads->GetSpreadIndex(spread), 0) : 0);
    return spread;
}

// Starts the layout at the first spread, since the page may have gone into any of them and shifts
// the page numbers after it.
UID AddPage(const UIDRef& spread, int32 position)
{
    const UID page = AddPageUnlaid(spread, position);
    if (page != kInvalidUID)
        LayoutSpreads(spread.GetDataBase());
    return page;
}

void LayoutSpreads(IDataBase* dataBase)
{
    LayoutSpreadsFrom(dataBase, 0);
}

namespace {

// Lays out the document's spreads from index `firstChanged` on, and the masters; the spreads
// before it must stand as the last layout left them (LaidOutSinceLastChange).
void LayoutSpreadsFrom(IDataBase* dataBase, int32 firstChanged)
{
    InterfacePtr<IPMUnknown> documentObject(QueryDocument(dataBase));
    InterfacePtr<IPageSetupPrefs> setup(static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, documentObject)));
    InterfacePtr<ISpreadList> spreads(documentObject, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(documentObject, UseDefaultIID());
    if (setup == nullptr || spreads == nullptr || masters == nullptr)
        return;
    const bool facing = setup->GetPagesPerSpread() == 2;
    std::vector<UID> all;
    all.reserve(static_cast<std::size_t>(spreads->GetSpreadCount() + masters->GetMasterSpreadCount()));
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
        all.push_back(spreads->GetNthSpreadUID(i));
    // Indexes below this count are document spreads, those from it on are masters.
    const std::size_t spreadCount = all.size();
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i)
        all.push_back(masters->GetNthMasterSpreadUID(i));

    LayoutProgress& last = LastLayout();
    // Kept between 0 and the spread count; at the count itself, just the masters are laid out.
    std::size_t first = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(firstChanged, 0)), 0, spreadCount);
    // The spreads before the first changed one are those the last layout passed, in its order.
    if (first > 0
        && (last.dataBase != dataBase || last.facing != facing || last.spreads.size() < first
            || !std::equal(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first), last.spreads.begin())))
        first = 0;
    LayoutProgress progress{dataBase, 0, facing, {}, {}, {}};
    PMReal y = 0;
    int32 pageNumber = 0; // of the document's pages, from 0
    if (first > 0) {
        // Taken over, not copied: a build adds spreads one at a time to a long document.
        y = last.y[first];
        // Both start values are read before the vectors are moved away. These hold one entry more
        // than the spreads, so index `first` exists even when the new spread is the last.
        pageNumber = last.pageNumber[first];
        progress.spreads = std::move(last.spreads);
        progress.y = std::move(last.y);
        progress.pageNumber = std::move(last.pageNumber);
        // Cuts the record back to the spreads that are kept; the loop adds the entry for `first`
        // again.
        progress.spreads.resize(first);
        progress.y.resize(first);
        progress.pageNumber.resize(first);
    }
    for (std::size_t s = first; s < all.size(); ++s) {
        // With <= the first master also records an entry, which is the one after the last spread.
        // It is taken before the masters' gap is added, so a spread appended later starts at the
        // right height.
        if (s <= spreadCount) {
            progress.y.push_back(y);
            progress.pageNumber.push_back(pageNumber);
            if (s < spreadCount)
                progress.spreads.push_back(all[s]);
        }
        InterfacePtr<ISpread> spread(dataBase, all[s], UseDefaultIID());
        // The entries are already recorded by now, so skipping a spread keeps the indexes in step.
        if (spread == nullptr)
            continue;
        const bool isMaster = s >= spreadCount;
        PMReal height = 0, totalWidth = 0, firstWidth = 0;
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            InterfacePtr<IGeometry> page(dataBase, spread->GetNthPageUID(p), UseDefaultIID());
            if (page != nullptr) {
                height = std::max(height, page->GetPathBoundingBox().Height());
                totalWidth += page->GetPathBoundingBox().Width();
                if (p == 0)
                    firstWidth = page->GetPathBoundingBox().Width();
            }
        }
        // Facing pages: the spine is at x = 0, and a spread that starts with a left page (every
        // spread after the one of page 1) has that page end at it. Single pages: the spread's
        // pages are centred on x = 0.
        PMReal x = -totalWidth / 2;
        if (facing) {
            // pageNumber counts from 0, so page 1 has 0 and starts right of the spine. The next
            // spread has 1, which is odd: with pages 600 wide they stand at -600 and 0. Masters
            // have no page number and go by their page count.
            const bool startsLeft = isMaster ? spread->GetNumPages() > 1 : pageNumber % 2 == 1;
            x = startsLeft ? -firstWidth : 0;
        }
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            InterfacePtr<ITransform> page(dataBase, spread->GetNthPageUID(p), UseDefaultIID());
            InterfacePtr<IGeometry> pageGeometry(page.get(), UseDefaultIID());
            if (page == nullptr || pageGeometry == nullptr)
                continue;
            // Centres the page vertically on the spread's origin: a page 800 high runs from -400
            // to 400.
            const PMMatrix placed(1, 0, 0, 1, x, -pageGeometry->GetPathBoundingBox().Height() / 2);
            // Written just when it differs, so a layout that moves nothing sets no transforms.
            if (!(page->GetInnerToParentMatrix() == placed))
                page->SetInnerToParentMatrix(placed);
            x += pageGeometry->GetPathBoundingBox().Width();
        }
        // Masters are not counted among the document's pages.
        if (!isMaster)
            pageNumber += spread->GetNumPages();
        // Comes on top of the gap already added after the last spread: 144 + 36 puts the masters
        // 180 below it.
        if (s == spreadCount)
            y += kSpreadGap * 4; // masters below the document's spreads
        InterfacePtr<ITransform> spreadTransform(spread.get(), UseDefaultIID());
        // The spread's origin lies at the middle of its tallest page, which matches the centring
        // above: with y at 836 and a height of 800 the origin is at 1236 and that page's top at
        // 836.
        const PMMatrix position(1, 0, 0, 1, 0, y + height / 2);
        if (spreadTransform != nullptr && !(spreadTransform->GetInnerToParentMatrix() == position))
            spreadTransform->SetInnerToParentMatrix(position);
        y += height + kSpreadGap;
    }
    // Without masters the loop ends before it reaches this index, so the entry after the last
    // spread is added here.
    if (all.size() == spreadCount) {
        progress.y.push_back(y);
        progress.pageNumber.push_back(pageNumber);
    }
    // Read after the last transform is set, so that the layout's own writes do not count as a
    // later change.
    progress.stamp = DocumentDataBase::Of(dataBase)->LayoutStamp();
    last = std::move(progress);
}

} // namespace

} // namespace kx

// Any object of the database will do as context: the preferences come from the workspace of its
// document.
IPMUnknown* QueryPreferences(PMIID interfaceID, const IPMUnknown* context)
{
    IDataBase* dataBase = ::GetDataBase(context);
    return kx::WorkspaceOf(dataBase).Instantiate(interfaceID);
}
