/*
 * Writes page items to snippet files that carry their place on the page, and brings such files
 * back in at a place the caller gives. An export goes to a scratch file first, then its items are
 * measured, the position block is spliced into its text and the result is saved to the target
 * path. An import lists the items around the target before and after, takes the difference as the
 * new ones and shifts them by the distance between where they landed and where they should be.
 * Both directions measure with GetSnippetPositionOnPage, which keeps their coordinates comparable.
 */
#include "KXSQLSnippetHandler.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IMargins.h"
#include "IPageItems.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLMoveItems.h"
#include "KXSQLSharedUtils.h"
#include "StreamUtil.h"
#include "Utils.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <unistd.h>

namespace
{

IDFile FileOf(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}

// A scratch file of its own in the preference folder, removed when it goes out of scope: two
// hosts exporting at the same time never share one.
class ScratchSnippet
{
public:
    ScratchSnippet()
    {
        // mkstemps replaces the six X's in this buffer and creates the file in the same step; the
        // 5 is the length of the suffix ".inds".
        std::string name = (PrefLocation() + PMString("temp-XXXXXX.inds")).GetUTF8String();
        const int fd = ::mkstemps(name.data(), 5);
        // The descriptor is closed at once because the export opens the file again by its path. On
        // failure m_path stays empty, which the destructor and ExportToFile both take as no file.
        if (fd >= 0)
        {
            ::close(fd);
            m_path = PMString(name);
        }
    }
    ~ScratchSnippet()
    {
        if (!m_path.empty())
            ::unlink(m_path.GetUTF8String().c_str());
    }
    // A copy would unlink the path while the other object still uses it.
    ScratchSnippet(const ScratchSnippet&) = delete;
    ScratchSnippet& operator=(const ScratchSnippet&) = delete;
    const PMString& Path() const { return m_path; }

private:
    PMString m_path;
};

bool IsNoPosition(PMReal value)
{
    // Doubles of this size lie about 2e-6 apart, so the tolerance takes in the constant itself and
    // not a neighbour: a sentinel changed by arithmetic counts as a real position.
    return std::abs(value - kKXSQLNoPosition) < 1e-8;
}

PMString Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    return text;
}

bool StartsAt(const std::u16string& text, std::size_t at, std::u16string_view tag)
{
    // compare clips the piece to what is left of the text, so a tag cut off by the end is simply
    // unequal.
    return text.compare(at, tag.size(), tag) == 0;
}

UIDList AllPageItems(IDataBase* db)
{
    UIDList items(db);
    GetPageItemList(db, items);
    return items;
}

// The items an import under target can add: those on the target's spread (the children of its
// layers), or every page item when the target stands on no spread. A build imports once per
// record, so a walk of the whole document each time would grow with the square of the records.
UIDList ItemsBesideTarget(const UIDRef& target)
{
    IDataBase* db = target.GetDataBase();
    InterfacePtr<IHierarchy> node(target, UseDefaultIID());
    const UID spreadUID = node != nullptr ? node->GetSpreadUID() : kInvalidUID;
    InterfacePtr<IHierarchy> spread(db, spreadUID, UseDefaultIID());
    // A target without a hierarchy or spread falls back to the whole document, so the before and
    // after lists of an import can still be compared.
    if (spreadUID == kInvalidUID || spread == nullptr)
        return AllPageItems(db);
    UIDList items(db);
    // Only the direct children of each layer are listed; an item nested inside one of them is not
    // listed by itself.
    for (int32 l = 0; l < spread->GetChildCount(); ++l)
        if (InterfacePtr<IHierarchy> layer(spread->QueryChild(l)); layer != nullptr)
            for (int32 c = 0; c < layer->GetChildCount(); ++c)
                items.Append(layer->GetChildUID(c));
    return items;
}

} // namespace

void InsertPosDataToSnippet(WideString& snippet, PMString block, bool snippetRoot)
{
    const std::u16string closing = snippetRoot ? u"</SnippetRoot>" : u"</Document>";
    const std::u16string& text = snippet.GetUTF16String();
    // Stopping at an old block as well as at the closing tag means a second export replaces the
    // position. With "<a></Document>" the match is at 3 and the result is "<a>", the block, CR and
    // "</Document>".
    for (std::size_t at = 1; at < text.size(); ++at)
        if (StartsAt(text, at, closing) || StartsAt(text, at, u"<DorvelInfo>"))
        {
            std::u16string result = text.substr(0, at);
            result += block.GetUTF16String();
            result += u'\r';
            result += closing;
            snippet = WideString(std::move(result));
            return;
        }
}

void GetSpreadInfo(const UIDList& items, PMRect& pageBounds, PMReal& leftMargin,
                   PMReal& topMargin, PMReal& rightMargin, PMReal& bottomMargin)
{
    IDataBase* db = items.GetDataBase();
    // On this and the later early returns the output arguments keep what the caller put in them.
    if (db == nullptr || items.IsEmpty())
        return;
    UID spreadUID = items.First();
    FindSpreadUID(spreadUID, db);
    InterfacePtr<ISpread> spread(db, spreadUID, UseDefaultIID());
    if (spread == nullptr || spread->GetNumPages() == 0)
        return;
    const UIDRef page(db, spread->GetNthPageUID(0));
    InterfacePtr<IGeometry> geometry(page, UseDefaultIID());
    InterfacePtr<IMargins> margins(page, UseDefaultIID());
    if (geometry == nullptr || margins == nullptr)
        return;
    pageBounds = geometry->GetPathBoundingBox();
    margins->GetMargins(&leftMargin, &topMargin, &rightMargin, &bottomMargin);
}

void GetSnippetPositionOnPage(const UIDList& items, PMReal& left, PMReal& top, int pageMode)
{
    IDataBase* db = items.GetDataBase();
    if (db == nullptr || items.IsEmpty())
        return;
    const UIDRef documentRef(db, db->GetRootUID());
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    UID spread = items.First();
    FindSpreadUID(spread, db);
    InterfacePtr<IPageSetupPrefs> setup(
        static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, document)));
    InterfacePtr<ISpreadList> spreads(documentRef, UseDefaultIID());
    Utils<IGeometryFacade> geometry;
    if (document == nullptr || setup == nullptr || spreads == nullptr || geometry == nullptr ||
        InterfacePtr<ISpread>(db, spread, UseDefaultIID()) == nullptr)
        return;
    PMRect page;
    PMReal leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    // The margins start at zero because GetSpreadInfo may return without setting them.
    GetSpreadInfo(items, page, leftMargin, topMargin, rightMargin, bottomMargin);

    const int32 pagesPerSpread = setup->GetPagesPerSpread();
    // Spread coordinates: one-page spreads are centred on the origin; facing pages meet there.
    const PMRect bounds = geometry->GetItemsBounds(items, 1, 0);
    // A negative index counts as the first spread.
    const int32 spreadIndex = std::max(spreads->GetSpreadIndex(spread), int32(0));
    const PMReal width = page.Right() - page.Left();

    // Each branch turns a spread coordinate into a distance from the margin. On a centred page 600
    // wide with a left margin of 50, bounds starting at -200 give 300 - 50 - 200 = 50. A page that
    // begins at the origin needs no width, so 80 gives 30. A page that ends at the origin adds its
    // full width and subtracts the right margin: 600 - 50 - 500 = 50.
    if (pagesPerSpread <= 1)
        left = (width * 0.5 + page.Left() - leftMargin) + bounds.Left();
    else if (spreadIndex == 0 || pageMode == 2)
        left = (page.Left() - leftMargin) + bounds.Left();
    else
        left = (width + page.Left() - rightMargin) + bounds.Left();
    // Vertically the page is centred on the origin in every case: height 800, top margin 40 and
    // bounds from -300 give 400 - 40 - 300 = 60.
    top = (page.Top() + (page.Bottom() - page.Top()) * 0.5 - topMargin) + bounds.Top();
}

void ExportToFile(const UIDList& items, PMString path, bool snippetRoot)
{
    ScratchSnippet scratch;
    if (scratch.Path().empty())
        return;
    {
        // The inner scope releases the stream before the scratch file is read back below.
        InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(FileOf(scratch.Path())));
        if (out == nullptr || out->GetStreamState() != kStreamStateGood)
            return;
        Utils<ISnippetExport> exporter;
        const ErrorCode exported =
            exporter != nullptr ? exporter->ExportPageItems(out, items) : kFailure;
        out->Flush();
        out->Close();
        if (exported != kSuccess)
        {
            // Half a snippet would replace a good design: the target keeps its content.
            CAlert::InformationAlert("Snippet Export failed");
            return;
        }
    }
    // Zero is what gets written when the position cannot be worked out.
    PMReal left = 0, top = 0;
    GetSnippetPositionOnPage(items, left, top, 0);
    PMString block("<DorvelInfo>\r<LeftPos>");
    block.Append(Number(left));
    block.Append("</LeftPos>\r<TopPos>");
    block.Append(Number(top));
    block.Append("</TopPos>\r</DorvelInfo>");

    WideString snippet;
    DorvelReadSnippet(scratch.Path(), snippet);
    InsertPosDataToSnippet(snippet, block, snippetRoot);
    DorvelSaveSnippet(path, snippet);
}

void ImportToElement(const UIDRef& target, PMString snippet, UIDList& placed, PMReal left,
                     PMReal top, int pageMode)
{
    IDataBase* db = target.GetDataBase();
    if (db == nullptr)
        return;
    // Emptied before anything can fail, so a caller that reuses its list does not see items of an
    // earlier import.
    placed = UIDList(db);
    // Must be taken before the import, since new items are recognised only by their absence from
    // this list.
    const UIDList before = ItemsBesideTarget(target);

    InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(FileOf(snippet)));
    if (in == nullptr)
    {
        CAlert::InformationAlert("stream Failure");
        return;
    }
    if (in->GetStreamState() != kStreamStateGood)
    {
        CAlert::InformationAlert("Can't Read Stream");
        return;
    }
    InterfacePtr<IDOMElement> element(target, UseDefaultIID());
    Utils<ISnippetImport> importer;
    if (element == nullptr || importer == nullptr)
    {
        CAlert::InformationAlert("xmlFragment");
        return;
    }
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode imported = importer->ImportToElement(in, element, kInvalidClass, 0, 0);
    if (imported != kSuccess)
    {
        CAlert::InformationAlert("Import Failure");
        // Aborting rolls back whatever the import had already added, so a failure leaves no
        // partial design.
        CmdUtils::AbortCommandSequence(sequence);
        return;
    }
    CmdUtils::EndCommandSequence(sequence);

    // One pass with a set: a catalogue build imports once per record into a growing document.
    std::unordered_set<uint32> earlier;
    earlier.reserve(static_cast<std::size_t>(before.Length()));
    for (UID uid : before)
        earlier.insert(uid.Get());
    UIDList added(db);
    for (UID uid : ItemsBesideTarget(target))
        if (earlier.count(uid.Get()) == 0)
            added.Append(uid);
    // One coordinate without a position is enough to skip the move; the items are never shifted
    // along a single axis.
    if (!IsNoPosition(left) && !IsNoPosition(top) && !added.IsEmpty())
    {
        PMReal currentLeft = 0, currentTop = 0;
        GetSnippetPositionOnPage(added, currentLeft, currentTop, pageMode);
        // The vertical distance comes first. Items that landed at left 30 and belong at 100 move
        // by 70, all by the same amount, so their arrangement is kept.
        MoveItemsBy(added, top - currentTop, left - currentLeft);
    }
    placed = added;
}
