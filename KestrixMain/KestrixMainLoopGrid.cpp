// The step-and-repeat build: one item design per record, cell by cell over a grid of the margin
// area, page after page; overset text continues in copies placed in the following cells.
#include "KestrixMainLoop.h"

#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLRemote.h"
#include "IPageItems.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "ProgressBar.h"

#include "DorvelLayoutHandlers.h"
#include <algorithm>
#include <optional>
#include <utility>

namespace
{

using kxmain::NumberText;

// A record's continuation copies end after this many (each fills one more cell).
constexpr int32 kMaxContinuationCopies = 1000;

// The grid walk: cell sizes from the start page, origin from the current page.
struct GridWalk
{
    // Rows and columns must be at least 1; MainLoop refuses smaller values before it builds the
    // walk and divides by them.
    int32 rows;
    int32 columns;
    PMReal columnGap;
    PMReal rowGap;
    bool columnFirst;
    // MainLoop sets both sizes once, after the braces have filled the members above. They then
    // stay the same on every page of the build.
    PMReal cellHeight = 0;
    PMReal cellWidth = 0;
    int32 row = 0;
    int32 column = 0;
    bool pageFull = false;

    // Rows count from 0. With area.top 36, cells 100 high and a gap of 10, row 2 starts at 36 + 2
    // * 110 = 256.
    PMReal Top(const kxmain::PageArea& area) const { return area.top + row * (cellHeight + rowGap); }
    PMReal Left(const kxmain::PageArea& area) const
    {
        return area.left + column * (cellWidth + columnGap);
    }
    // True before the first cell is used, and again once Advance has wrapped after the last cell
    // of a page.
    bool AtPageStart() const { return row == 0 && column == 0; }

    // Moves to the next cell; columnFirst makes the row the fast counter, so cells fill downwards.
    // With 2 rows, 3 columns and columnFirst false the order is (0,0), (0,1), (0,2), (1,0), (1,1),
    // (1,2), then back to (0,0) with pageFull set.
    void Advance()
    {
        int32& first = columnFirst ? row : column;
        int32& second = columnFirst ? column : row;
        const int32 firstCount = columnFirst ? rows : columns;
        const int32 secondCount = columnFirst ? columns : rows;
        if (++first < firstCount)
            return;
        first = 0;
        if (++second < secondCount)
            return;
        second = 0;
        // Only a flag: the walk knows no pages, so nextCell in MainLoop turns the page when a
        // further cell is really asked for.
        pageFull = true;
    }
};

// Whether a continuation copy shows any of the text threaded into it.
bool ContinuationShowsText(UIDList items)
{
    // The list came by value, so whatever releaseGroup does to it leaves the caller's list as it
    // was.
    releaseGroup(items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(items.GetRef(i));
        // A frame index above 0 means the frame continues a thread. A frame that starts its own
        // text is in every copy and would say nothing about the overset text.
        if (columns != nullptr && columns->GetFirstFrameIndex() > 0 && columns->TextSpan() > 0)
            return true;
    }
    return false;
}

} // namespace

// Returns kBuildRefused before any record is placed, kBuildCancelled when the user stops it and
// kBuildIncomplete when a record is not placed or the pages run out. One record that fails does
// not end the loop by itself, but the result stays incomplete even if all later ones succeed.
int32 MainLoop(IDocument* document, int32 flag, int32 rows, int32 columns, PMReal columnGap,
               PMReal rowGap, PMString itemDesign, int32 page, bool columnFirst, PMString logPath,
               PMReal horizontalScale, PMReal verticalScale, PMString databaseSettings)
{
    const kxmain::BuildSettings settings = kxmain::ReadBuildSettings(databaseSettings);
    DorvelLogFile(logPath, "MainLoop");
    if (rows < 1 || columns < 1)
    {
        DorvelLogFile(logPath, "Error:MainLoop grid needs at least one row and one column");
        return kBuildRefused;
    }
    if (page < 1 || page > kxmain::kMaxBuildPage)
    {
        DorvelLogFile(logPath, "Error:MainLoop start page out of range:" + NumberText(page));
        return kBuildRefused;
    }
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (dataBase == nullptr)
    {
        DorvelLogFile(logPath, "Error:MainLoop DB");
        return kBuildRefused;
    }
    const WideString wordStyling = kxmain::ReadWordStyling(settings.wordStylingFile);
    WideString data;
    WideString header;
    kxmain::FetchBuildData(data, header, databaseSettings, wordStyling);
    if (kxmain::RefusedForKeyField(header, databaseSettings, logPath))
        return kBuildRefused;
    if (kxmain::RefusedForNoRecord(logPath))
        return kBuildRefused;
    // The data dump is written only when the log path is exactly this file in the design folder:
    // header, CR, then the records.
    if (!logPath.empty() && logPath == settings.designFolder + "DEBUGLogCreateCatGrid.txt")
    {
        PMString entry(header);
        entry.Append("\r");
        entry.Append(data);
        DorvelLogFile(settings.designFolder + "DEBUGDataCreateCatGrid.txt", entry);
    }
    // Runs before buildStep is opened, so its changes are not part of that step, unlike those of
    // the post-script.
    if (settings.connectionType != PMString("Custom"))
        kxmain::RunScriptSetting(settings.preScript, settings, "pre-script");

    // The views point into data, so data must stay alive and unchanged until the record loop has
    // ended.
    const std::vector<std::u16string_view> records = kxmain::RecordLineViews(data);
    const int32 recordCount = static_cast<int32>(records.size());
    if (recordCount == 0)
    {
        DorvelLogFile(logPath, "Error:MainLoop No Text");
        return kBuildRefused;
    }

    RangeProgressBar progress("Creating Step and Repeat Catalog", 0, recordCount,
                              static_cast<bool16>(flag != 0), kTrue, nullptr, 0);
    // An optional, so that the step can be closed by hand after the post-script and before the
    // progress bar ends.
    std::optional<kxmain::BuildStep> buildStep(std::in_place, "Create Step and Repeat Catalog");
    kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    GridWalk grid{rows, columns, columnGap, rowGap, columnFirst};
    // The gaps are taken off before the height is shared out. For 700 high, 3 rows and a gap of
    // 20: 700 / 3 - 2 * 20 / 3 = 220, and 3 * 220 + 2 * 20 is 700 again.
    grid.cellHeight = area.height / rows - (rows - 1) * rowGap / rows;
    grid.cellWidth = area.width / columns - (columns - 1) * columnGap / columns;
    DorvelLogFile(logPath, "MainLoop Start loop");

    // A full page moves on only when another cell is needed: a build that ends on a full page
    // adds no empty page.
    auto nextCell = [&]() -> bool
    {
        if (!grid.pageFull)
            return true;
        // Tested before page changes, so after a refusal page, area and pageFull still describe
        // the full page and the next call refuses again.
        if (page + 1 > kxmain::kMaxBuildPage)
        {
            DorvelLogFile(logPath, "Error:MainLoop page out of range:" + NumberText(page + 1));
            return false;
        }
        ++page;
        const kxmain::PageArea next = kxmain::PageAreaOf(document, page);
        // Only the spread and the origin are taken over. Height and width stay those of the start
        // page, from which the cell sizes were worked out.
        area.spread = next.spread;
        area.top = next.top;
        area.left = next.left;
        grid.pageFull = false;
        return true;
    };

    int32 result = kBuildDone;
    // The items placed last, a record's first card or its latest kept copy; only these are handed
    // to TagXMLelements at the end.
    UIDList current(dataBase);
    kxmain::RefusedDesigns refusedDesigns;
    for (int32 k = 0; k < recordCount; ++k)
    {
        if (progress.WasCancelled())
        {
            kxmain::NoteCancelled(k, recordCount);
            result = kBuildCancelled;
            break;
        }
        progress.SetTaskText("Creating Item " + NumberText(k) + " of " + NumberText(recordCount));
        progress.SetPosition(k);
        WideString record = kxmain::RecordOfLine(records[static_cast<std::size_t>(k)]);
        // RecordOfLine always adds a CR, so an empty line gives one character and ends the build
        // here. It is tested first, so that such a line does not turn the page.
        if (record.CharCount() < 2 || !nextCell())
        {
            result = kBuildIncomplete;
            break;
        }
        UIDList placed(dataBase);
        PMString threading;
        {
            // The step has to be finished inside this block: only Finish tells whether the
            // placement was kept or rolled back.
            kxmain::PlacementStep placement;
            CreateCS4SnippetItem(document, area.spread, dataBase, std::move(record), header,
                                 grid.Top(area), grid.Left(area), placed, itemDesign, threading,
                                 logPath, horizontalScale, verticalScale, databaseSettings,
                                 wordStyling);
            // After a rollback the listed items are gone from the document, so the list must not
            // be used further.
            if (!placement.Finish())
                placed = UIDList(dataBase);
        }
        if (placed.IsEmpty())
        {
            result = kBuildIncomplete;
            // Every record places the same design: one the host refuses ends the build.
            if (refusedDesigns.NoteIfRefused(itemDesign))
            {
                DorvelLogFile(logPath, "MainLoop stops: the item design cannot be placed");
                break;
            }
            // The record still takes its cell.
            grid.Advance();
            continue;
        }
        current = placed;
        kxmain::NoteCardInCell(placed,
                               PMRect(grid.Left(area), grid.Top(area),
                                      grid.Left(area) + grid.cellWidth,
                                      grid.Top(area) + grid.cellHeight),
                               itemDesign);

        UIDList items = placed;
        // The first pass handles the card already placed: it uses up the cell and duplicates the
        // card. Each later pass moves the newest copy into the next cell, checks it and duplicates
        // that one in turn.
        for (int32 copies = 0; !items.IsEmpty();)
        {
            if (progress.WasCancelled())
            {
                // Record k already has its card here, so it counts as done, unlike in the check at
                // the top of the record loop.
                kxmain::NoteCancelled(k + 1, recordCount);
                result = kBuildCancelled;
                break;
            }
            if (copies > 0)
            {
                if (!nextCell())
                {
                    result = kBuildIncomplete;
                    break;
                }
                // For a copy this is true only when nextCell has just turned the page, the one
                // case where the spread can differ from that of the items it was made from.
                if (grid.AtPageStart())
                    kxmain::MoveToSpread(items, area.spread);
                InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
                if (remote != nullptr)
                    remote->RemoteMoveItemsTo(items, grid.Top(area), grid.Left(area));
                // A copy that takes no text would be followed by more of the same.
                if (!ContinuationShowsText(items))
                {
                    DorvelLogFile(logPath, "Error:MainLoop continuation shows no text");
                    // The grid has not advanced for this copy, so the next record takes the cell
                    // it leaves free.
                    DeletePageItems(items);
                    break;
                }
                current = items;
            }
            grid.Advance();
            // Tested before another copy is made: a record takes at most 1001 cells, its own card
            // and 1000 copies.
            if (copies == kMaxContinuationCopies)
            {
                DorvelLogFile(logPath, "Error:MainLoop too many continuation copies");
                break;
            }
            UIDList copiesMade(dataBase);
            if (!HandleDuplicationOfItem(items, copiesMade, false) || copiesMade.IsEmpty())
                break;
            items = copiesMade;
            ++copies;
        }
        // The breaks above leave only the copy loop. After a cancel the record loop must end too;
        // in the other cases the next record is still tried.
        if (result == kBuildCancelled)
            break;
    }

    // Reached after cancelled and incomplete builds as well, so the post-script runs for these
    // too.
    TagXMLelements(current, UIDRef(dataBase, dataBase->GetRootUID()), PMString());
    // Inside the build's step: what the post-script changes is undone with the build, and it
    // cannot undo the build itself.
    kxmain::RunScriptSetting(settings.postScript, settings, "post-script");
    buildStep.reset();
    progress.Abort();
    return result;
}
