/*
 * Finds pages, spreads, masters and margins of a document and draws or deletes ruler guides on the
 * spread in front. DrawGuideGrid is the centre of the guide code: it takes the active page, its
 * spread and its margin box, lets a callback remove old guides, then creates one guide per band
 * edge. CreateGuidesCmd and ReplaceOwnedGuidesCmd differ in that callback: the first clears the
 * spread's guides, the second only those recorded in a DorvelOwnedGuides. Page and spread numbers
 * count from 1 here, while the lists of the host count from 0.
 */
#include "DorvelLayoutHandlers.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelHeldDocument.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IMargins.h"
#include "IPageItemTypeUtils.h"
#include "ISpreadList.h"
#include "Utils.h"

#include <algorithm>
#include <functional>

namespace {

constexpr PMReal kNoGutter = 1e-8;   // gutters up to this draw one guide per band edge
constexpr int32 kGuideColorIndex = 6;

// May be null, so callers test it before use. The pointer takes over the reference that the query
// returned.
InterfacePtr<ILayoutControlData> FrontLayoutData()
{
    Utils<ILayoutUIUtils> layout;
    return InterfacePtr<ILayoutControlData>(layout != nullptr ? layout->QueryFrontLayoutData() : nullptr);
}

// Pages per spread from the page set-up preference; `missing` when there is none.
int32 PagesPerSpread(const IDocument* document, int32 missing)
{
    InterfacePtr<IPageSetupPrefs> setup(static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, document)));
    return setup != nullptr ? setup->GetPagesPerSpread() : missing;
}

// A command that could not be created also gives null data, so the one test covers both.
ErrorCode NewSpreadAtEnd(IDataBase* dataBase)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
    InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return kFailure;
    data->Set(dataBase, 1, -1, 1, kFalse, kFalse, kFalse);
    return CmdUtils::ProcessCommand(command);
}

ErrorCode NewPageAtEnd(const UIDRef& spread)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
    InterfacePtr<INewPageCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return kFailure;
    data->Set(spread, 1, -1, kFalse, kFalse);
    return CmdUtils::ProcessCommand(command);
}

// The margin box of page n: false when it cannot be measured.
bool MarginBox(IDocument* document, long pageNumber, PMReal& top, PMReal& left, PMReal& height, PMReal& width)
{
    // The page list, not a walk over the spreads: builds ask for every new page.
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Rejecting numbers outside 1 to the page count keeps the index below, pageNumber - 1, within
    // the list.
    if (document == nullptr || pages == nullptr || pageNumber < 1 || pageNumber > pages->GetPageCount())
        return false;
    IDataBase* dataBase = ::GetDataBase(document);
    // Without the preference this is 0, which the left-hand test below treats like a facing
    // set-up, since it only excludes 1.
    const int32 pagesPerSpread = PagesPerSpread(document, 0);

    const UID page = pages->GetNthPageUID(static_cast<int32>(pageNumber - 1));
    InterfacePtr<IHierarchy> pageNode(dataBase, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(dataBase, pageNode != nullptr ? pageNode->GetSpreadUID() : kInvalidUID,
        UseDefaultIID());
    if (spread == nullptr)
        return false;
    const int32 indexInSpread = spread->GetPageIndex(page);
    const int32 pagesInSpread = spread->GetNumPages();
    InterfacePtr<IGeometry> geometry(dataBase, page, UseDefaultIID());
    InterfacePtr<IMargins> margins(dataBase, page, UseDefaultIID());
    if (geometry == nullptr || margins == nullptr)
        return false;
    // The matrix puts the box in pasteboard coordinates, so top and left are pasteboard positions;
    // DrawGuideGrid shifts top to the spread's own y afterwards.
    const PMRect box = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
    PMReal marginLeft, marginTop, marginRight, marginBottom;
    margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);

    top = box.Top() + marginTop;
    // The first page of a facing spread is a left-hand page: its outside margin is the right
    // value. Page 1 alone on its spread is a right-hand page and keeps the left value.
    const bool leftHand = indexInSpread == 0 && pagesPerSpread != 1 && !(pageNumber == 1 && pagesInSpread == 1);
    // With a left value of 36 and a right value of 54 on a two-page spread, the first page's box
    // starts 54 from its left edge and the second page's 36.
    left = box.Left() + (leftHand ? marginRight : marginLeft);
    height = box.Height() - marginTop - marginBottom;
    // Both margins come off whichever side each lies on, so the width needs no left-hand case.
    width = box.Width() - marginLeft - marginRight;
    return true;
}

// The guides of the current spread, as delete commands would take them.
std::vector<UIDRef> GuidesOfCurrentSpread(ILayoutControlData* layout)
{
    // The guides are gathered into a list of their own, so a caller can delete them without
    // changing what is being walked.
    std::vector<UIDRef> guides;
    const UIDRef spreadRef = layout->GetSpreadRef();
    InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
    Utils<IPageItemTypeUtils> types;
    if (spread == nullptr || types == nullptr)
        return guides;
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
        UIDList items(spreadRef.GetDataBase());
        spread->GetItemsOnPage(i, &items, kFalse, kTrue, kTrue);
        for (int32 n = 0; n < items.Length(); ++n)
            if (types->IsGuide(items.GetRef(n)))
                guides.push_back(items.GetRef(n));
    }
    return guides;
}

} // namespace

// The page comes from the front layout but is looked up in `document`, so pass the document shown
// there. Without a layout or page list the answer is 1; an index of -1 from the list becomes 0,
// which DrawGuideGrid takes as no page.
int GetActivePageNumber(const IDocument* document)
{
    InterfacePtr<ILayoutControlData> layout = FrontLayoutData();
    if (layout == nullptr)
        return 1;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (pages == nullptr)
        return 1;
    return pages->GetPageIndex(layout->GetPage()) + 1;
}

// Compares UIDs only, without the database, so `document` has to be the one in front. The answer 1
// means the first spread or that none could be determined.
int GetCurrentSpread(const IDocument* document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (spreads == nullptr)
        return 1;
    InterfacePtr<ILayoutControlData> layout = FrontLayoutData();
    if (layout == nullptr)
        return 1;
    const UID current = layout->GetSpreadRef().GetUID();
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
        if (spreads->GetNthSpreadUID(i) == current)
            return i + 1;
    return 1;
}

// Gives in `out` the spread that holds the page, adding pages at the end until the page exists. On
// failure `out` keeps its value, so a caller should pass an empty reference and test it, as
// DrawGuideGrid does through its spread pointer.
void GetCurrentPageSpreadParent(UIDRef& out, int pageNumber, IDocument* document)
{
    if (pageNumber < 1 || document == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(document);
    // Without the preference a spread counts as full with one page, so each added page gets a
    // spread of its own.
    const int32 pagesPerSpread = PagesPerSpread(document, 1);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (spreads == nullptr || spreads->GetSpreadCount() == 0)
        return;
    // The page list, not a walk over the spreads: builds ask for every new page, and documents
    // have many.
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    if (pages == nullptr)
        return;
    int32 counted = pages->GetPageCount();
    if (pageNumber <= counted) {
        InterfacePtr<IHierarchy> page(dataBase, pages->GetNthPageUID(pageNumber - 1), UseDefaultIID());
        if (page != nullptr)
            out = UIDRef(dataBase, page->GetSpreadUID());
        return;
    }

    // Page n is not there yet: pages are added at the end one at a time, so it lies on the last
    // spread once the count reaches it.
    while (counted < pageNumber) {
        // Read again on each round, because the round before may have added a spread. With 3
        // pages, two per spread and the last spread full, asking for page 5 first adds a spread
        // for page 4, then puts page 5 beside it.
        const int32 spreadCount = spreads->GetSpreadCount();
        const UIDRef last(dataBase, spreads->GetNthSpreadUID(spreadCount - 1));
        InterfacePtr<ISpread> lastSpread(last, UseDefaultIID());
        if (lastSpread == nullptr)
            return;
        const int32 pagesInLast = lastSpread->GetNumPages();
        ErrorCode result;
        // A full last spread calls for a new one. The second condition covers a document of one
        // page asked for page 2 in a two-page set-up: page 1 stays alone on its spread and page 2
        // opens the next.
        if (pagesInLast >= pagesPerSpread || (pageNumber == 2 && pagesPerSpread == 2)) {
            result = NewSpreadAtEnd(dataBase);
        } else {
            result = NewPageAtEnd(last);
            // The master of the spread's first page is applied to all pages of the spread, the new
            // one included, so they share one master. A failed page command skips this.
            InterfacePtr<IMasterPage> first(dataBase, lastSpread->GetNthPageUID(0), UseDefaultIID());
            if (result == kSuccess && first != nullptr) {
                const UIDRef master(dataBase, first->GetMasterSpreadUID());
                for (int32 p = 0; p < lastSpread->GetNumPages(); ++p)
                    CreateAndProcessApplyMasterSpreadCmd(UIDRef(dataBase, lastSpread->GetNthPageUID(p)), master, UIDRef(), UIDRef());
            }
        }
        // Counts the pages really gained rather than trusting the command: the old size of the
        // last spread is subtracted, then the pages of that spread and of those after it are
        // added. A full spread of 2 followed by a new spread of 1 gives -2 + 2 + 1 = 1.
        int32 added = -pagesInLast;
        for (int32 i = spreadCount - 1; i < spreads->GetSpreadCount(); ++i) {
            InterfacePtr<ISpread> spread(spreads->QueryNthSpread(i));
            added += spread != nullptr ? spread->GetNumPages() : 0;
        }
        // A host that refuses the page would have the lookup go round for ever.
        if (result != kSuccess || added <= 0)
            return;
        counted += added;
    }
    // The page was the last one added, so its spread is the last in the list, which may have grown
    // since the loop read its length.
    out = UIDRef(dataBase, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1));
}

// The last two references are ignored; they are unnamed and callers here pass empty ones. The
// result of the command is not reported.
void CreateAndProcessApplyMasterSpreadCmd(const UIDRef& page, UIDRef masterSpread, UIDRef, UIDRef)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return;
    command->SetItemList(UIDList(page));
    data->SetApplyMasterCmdData(masterSpread, 1);
    CmdUtils::ProcessCommand(command);
}

// Looks at the first spread only. When its pages have different masters, the name from the last
// such page wins.
void GetMasterName(IDocument* document, PMString& name)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (spreads == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(document);
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    if (spread == nullptr)
        return;
    // Cleared only once a spread is found: before that a failure leaves the caller's text,
    // afterwards an empty name means that no master was found.
    name.Clear();
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
        InterfacePtr<IMasterPage> page(dataBase, spread->GetNthPageUID(i), UseDefaultIID());
        if (page == nullptr || page->GetMasterSpreadUID() == kInvalidUID)
            continue;
        InterfacePtr<IMasterSpread> master(dataBase, page->GetMasterSpreadUID(), UseDefaultIID());
        if (master != nullptr)
            name = master->GetName();
    }
}

// `dataBase` must be that of `document`, because UIDs from the document's list are resolved in it.
// `out` is written only on an exact name match, so initialise it to tell a miss; of several
// masters with the same name the last one is given.
void GetMasterUID(IDocument* document, IDataBase* dataBase, UID& out, PMString name)
{
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    if (masters == nullptr)
        return;
    for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i) {
        InterfacePtr<IMasterSpread> master(dataBase, masters->GetNthMasterSpreadUID(i), UseDefaultIID());
        if (master != nullptr && master->GetName() == name)
            out = masters->GetNthMasterSpreadUID(i);
    }
}

// The caller's four values change together or not at all, so defaults set beforehand survive a
// page that cannot be measured.
void GetCurrentPagePos(IDocument* document, long pageNumber, PMReal& top, PMReal& left, PMReal& height, PMReal& width)
{
    PMReal t, l, h, w;
    if (!MarginBox(document, pageNumber, t, l, h, w))
        return;
    top = t, left = l, height = h, width = w;
}

// Fills its results in stages: page count and spread corner, then pages per spread, then page
// size, then margins and centre. Each early return leaves the later results as the caller set
// them, so initialise them all.
void GetPageSize(int spreadNumber, IDocument* document, int& pagesPerSpread, int& pagesInSpread, PMReal& height,
    PMReal& width, PMReal& topMargin, PMReal& bottomMargin, PMReal& leftMargin, PMReal& rightMargin, PMReal& centreY,
    PMReal& centreX, PMReal& spreadTop, PMReal& spreadLeft)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (document == nullptr || spreads == nullptr)
        return;
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadNumber - 1));
    if (spread == nullptr)
        return;
    pagesInSpread = spread->GetNumPages();
    const PMRect bounds = spread->GetPagesBounds(0);
    spreadTop = bounds.Top();
    spreadLeft = bounds.Left();
    InterfacePtr<IPageSetupPrefs> setup(static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, document)));
    if (setup != nullptr)
        pagesPerSpread = setup->GetPagesPerSpread();
    IDataBase* dataBase = ::GetDataBase(document);
    InterfacePtr<IGeometry> geometry(dataBase, spread->GetNthPageUID(0), UseDefaultIID());
    if (geometry == nullptr)
        return;
    // No pasteboard matrix is passed here, unlike in MarginBox, so the centre worked out below is
    // in the page's own coordinates, while spreadTop and spreadLeft come from the spread's bounds.
    const PMRect box = geometry->GetPathBoundingBox();
    height = box.Bottom() - box.Top();
    width = box.Right() - box.Left();
    InterfacePtr<IMargins> margins(geometry, UseDefaultIID());
    if (margins == nullptr)
        return;
    // Left and right are handed out as stored, without MarginBox's exchange for a left-hand page.
    margins->GetMargins(&leftMargin, &topMargin, &rightMargin, &bottomMargin);
    centreY = box.Top() + height * 0.5;
    centreX = box.Left() + width * 0.5;
}

namespace {

// Draws the grid; removeOld runs once everything the grid needs has been found, so old guides go
// only when new ones can be drawn.
int DrawGuideGrid(IDocument* document, int rows, int columns, PMReal columnGutter, PMReal rowGutter,
    const std::function<void(ILayoutControlData*)>& removeOld)
{
    const int page = GetActivePageNumber(document);
    InterfacePtr<ILayoutControlData> layout = FrontLayoutData();
    if (page == 0 || layout == nullptr)
        return 0;
    UIDRef spreadRef;
    // The active page already exists, so this only looks up its spread and adds nothing.
    GetCurrentPageSpreadParent(spreadRef, page, document);
    PMReal top, left, height, width;
    InterfacePtr<ISpread> spread(spreadRef, UseDefaultIID());
    InterfacePtr<IDocumentLayer> activeLayer(layout->QueryActiveLayer());
    // MarginBox stands last because it fills the four measures used below; its failure ends the
    // drawing like a missing spread or layer.
    if (spread == nullptr || activeLayer == nullptr || !MarginBox(document, page, top, left, height, width))
        return 0;
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(activeLayer, 0, kTrue));
    if (spreadLayer == nullptr)
        return 0;
    const UIDRef parent = ::GetUIDRef(spreadLayer);
    const UID guidePage = layout->GetPage();

    // Everything that can return 0 lies above this call, so a result of 0 means that the old
    // guides are still there.
    removeOld(layout);

    // The gutters between the rows come off the height before it is shared out. A height of 700
    // with 3 rows and a gutter of 20 gives (700 - 2 * 20) / 3 = 220. Zero rows give 0 instead of a
    // division by zero, and the loop below then draws nothing.
    const PMReal rowHeight = rows > 0 ? height / rows - (rows - 1) * rowGutter / rows : 0;
    const PMReal columnWidth = columns > 0 ? width / columns - (columns - 1) * columnGutter / columns : 0;
    const PMRect bounds = spread->GetPagesBounds(0);
    // Puts y = 0 at the middle of the spread's height. With a top of 100 and a height of 800 the
    // offset is -500, so the top edge becomes -400 and the middle, at 500, becomes 0.
    const PMReal offset = -(bounds.Height() * 0.5) - bounds.Top(); // pasteboard y to spread y
    for (int i = 1; i <= rows; ++i) {
        const PMReal start = (i - 1) * (rowHeight + rowGutter);
        CreateSingleGuide(parent, 1, start + top + offset, guidePage);
        // A real gutter needs a guide at the end of each row too: rows of 220 with a gutter of 20
        // get guides at 0, 220, 240, 460, 480 and 700 from the top margin. Without a gutter a
        // row's end is the next row's start, and a second guide would lie on top of the first.
        if (rowGutter > kNoGutter)
            CreateSingleGuide(parent, 1, start + rowHeight + top + offset, guidePage);
    }
    // Same scheme across the page, but only y needs the offset: left is used as it came from
    // MarginBox.
    for (int j = 1; j <= columns; ++j) {
        const PMReal start = (j - 1) * (columnWidth + columnGutter);
        CreateSingleGuide(parent, 0, start + left, guidePage);
        if (columnGutter > kNoGutter)
            CreateSingleGuide(parent, 0, start + columnWidth + left, guidePage);
    }
    return 1;
}


} // namespace

// Clears the guides of the current spread whoever drew them; use ReplaceOwnedGuidesCmd to keep
// those the user placed.
int CreateGuidesCmd(IDocument* document, int rows, int columns, PMReal columnGutter, PMReal rowGutter)
{
    return DrawGuideGrid(document, rows, columns, columnGutter, rowGutter,
        [](ILayoutControlData*) { CreateAndProcessDeleteGuidesCmd(); });
}

// Replaces the guides recorded in `owned` on the current spread and records the new ones. Owned
// guides on other spreads stay, both in the document and in the record.
int ReplaceOwnedGuidesCmd(IDocument* document, int rows, int columns, PMReal columnGutter,
                          PMReal rowGutter, DorvelOwnedGuides& owned)
{
    // One grid change is one undo step, however many guides it has.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Returning here leaves both the document and the record as they were.
    if (sequence == nullptr)
        return 0;
    sequence->SetName("Grid Guides");
    IDataBase* dataBase = ::GetDataBase(document);
    // UIDs mean something only within their own database, so a record from another document, or
    // from a closed one, is emptied before its numbers are compared with this document's guides.
    if (!IsSameDataBase(dataBase, owned.dataBase, owned.stamp))
        owned = DorvelOwnedGuides{dataBase, 0, {}};
    // CreateSingleGuide returns no UID, so new guides are told by difference. If 11 is owned and
    // 12 is not, 11 is deleted and 12 goes in here; when the spread then holds 12, 20 and 21, only
    // 20 and 21 are added to the record.
    std::unordered_set<uint32> others;
    const int drawn = DrawGuideGrid(document, rows, columns, columnGutter, rowGutter,
                                    [&](ILayoutControlData* layout)
                                    {
                                        UIDList replaced(dataBase);
                                        for (const UIDRef& guide : GuidesOfCurrentSpread(layout))
                                            if (owned.guides.count(guide.GetUID().Get()) != 0)
                                                replaced.Append(guide.GetUID());
                                            else
                                                others.insert(guide.GetUID().Get());
                                        // On a first drawing the list is empty, which
                                        // DeletePageItems accepts. The deleted UIDs stay in the
                                        // record, so a guide that an undo brings back still counts
                                        // as owned.
                                        DeletePageItems(replaced);
                                    });
    // Needed because `others` is filled only when the drawing got as far as the callback. After a
    // 0 it is empty, and every guide on the spread would be recorded as owned.
    if (drawn != 0)
        for (const UIDRef& guide : GuidesOfCurrentSpread(FrontLayoutData()))
            if (others.count(guide.GetUID().Get()) == 0)
                owned.guides.insert(guide.GetUID().Get());
    CmdUtils::EndCommandSequence(sequence);
    // Taken even when nothing was drawn, because a reset record still carries stamp 0 and the next
    // call recognises the database by this value.
    owned.stamp = GetChangeStamp(dataBase);
    return drawn;
}

// Removes the recorded guides, on whatever spread they lie, unless their document is `keep`, in
// which case guides and record stay untouched.
void DeleteOwnedGuidesOutside(const IDocument* keep, DorvelOwnedGuides& owned)
{
    IDocument* holder = OpenDocumentOf(owned.dataBase, owned.stamp);
    // The document has been closed and its guides went with it, so only the record is left to
    // empty.
    if (holder == nullptr)
    {
        owned = DorvelOwnedGuides{};
        return;
    }
    if (holder == keep)
        return;
    IDataBase* dataBase = ::GetDataBase(holder);
    UIDList guides(dataBase);
    // An undo may have taken some away.
    for (const uint32 guide : owned.guides)
        if (dataBase->IsValidUID(UID(guide)))
            guides.Append(UID(guide));
    // Safe to empty at this point because the UIDs still valid have been copied to `guides`; the
    // return below then leaves no stale record either.
    owned = DorvelOwnedGuides{};
    if (guides.IsEmpty())
        return;
    // The sequence only gives the undo step its name, so unlike in ReplaceOwnedGuidesCmd the work
    // goes on without one.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence != nullptr)
        sequence->SetName("Delete Grid Guides");
    DeletePageItems(guides);
    if (sequence != nullptr)
        CmdUtils::EndCommandSequence(sequence);
}

// `position` is a y in the spread's coordinates when `horizontal` is 1 and an x when it is 0, as
// DrawGuideGrid passes them. A failure is not reported to the caller.
void CreateSingleGuide(UIDRef parent, int horizontal, PMReal position, UID page)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewGuideCmdBoss));
    InterfacePtr<INewGuideCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return;
    data->Set(parent, static_cast<int16>(horizontal), position, page, kFalse, kDefaultViewThreshold, kGuideColorIndex);
    CmdUtils::ProcessCommand(command);
}

void CreateAndProcessDeleteGuidesCmd()
{
    Utils<ILayoutUIUtils> layoutUtils;
    // With no document in front there is nothing to delete, so this ends without an alert.
    if (layoutUtils == nullptr || layoutUtils->GetFrontDocument() == nullptr)
        return;
    InterfacePtr<ILayoutControlData> layout = FrontLayoutData();
    if (layout == nullptr) {
        CAlert::InformationAlert("serviceRegistry is layoutControlData");
        return;
    }
    // The whole list is gathered before the first deletion. Each guide goes in a command of its
    // own, so one that fails does not stop the rest.
    for (const UIDRef& guide : GuidesOfCurrentSpread(layout))
        DeletePageItems(UIDList(guide));
}

ErrorCode DeletePageItems(const UIDList& items)
{
    // Nothing to delete counts as success and runs no command, so callers may pass an empty list.
    if (items.Length() == 0)
        return kSuccess;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (command == nullptr)
        return kFailure;
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}
