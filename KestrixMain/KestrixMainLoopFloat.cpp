// The pre-defined build: item lines placed page by page, each design with the next record.
#include "KestrixMainLoop.h"

#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "KXSQLSharedConnect.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "KxMainPreviewFrames.h"
#include "ProgressBar.h"
#include "SDKUtilities.h"

#include <memory>
#include <optional>

namespace
{

using kxmain::NumberText;

} // namespace

// Walks the item lines once, keeping two positions: the line number n and recordIndex, which moves
// only on lines that take a record. Each design line is placed relative to the current page's
// area, then threaded to the placement before it. Refusals return before anything is placed; once
// the loop has started, cancelling or stopping early only leaves the loop, so the labelling, the
// post-script and the closing of the undo step still run.
int32 MainLoopFloat(IDocument* document, int32 flag, PMString catalogueFile,
                    PMString catalogueText, WideString data, int32 page, PMString logPath,
                    PMReal horizontalScale, PMReal verticalScale, PMString databaseSettings)
{
    DorvelLogFile(logPath, "**Start MainLoopFloat**");
    const kxmain::BuildSettings settings = kxmain::ReadBuildSettings(databaseSettings);
    if (document == nullptr || page < 1 || page > kxmain::kMaxBuildPage)
    {
        DorvelLogFile(logPath, "Error:MainLoopFloat start page out of range:" + NumberText(page));
        return kBuildRefused;
    }
    IDataBase* dataBase = kxmain::BuildDataBase(document, logPath);
    if (dataBase == nullptr)
        return kBuildRefused;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (spreads == nullptr)
        return kBuildRefused;

    // A named file is read into catalogueText, so the rest of the build has one source of item
    // lines.
    if (!catalogueFile.empty())
        DorvelReadFileFast(catalogueFile, catalogueText);
    const WideString wordStyling = kxmain::ReadWordStyling(settings.wordStylingFile);

    // Records are placed by their line's position: a line that is no record (blank, without a
    // key, or with a key an earlier line holds) keeps its place, which stays empty.
    constexpr auto keepPlaces = DorvelTable::NonRecordLines::KeepTheirPlace;
    WideString header;
    if (!data.empty())
    {
        // The header is copied out before its line is removed; in the other order the first record
        // would be taken for the header.
        GetUnicodeItem(header, data, u'\r', 1);
        RemoveFirstLine(data);
        kxmain::NoteBuildData(header, data, databaseSettings);
        kxmain::LeaveOutNonRecords(data, header, databaseSettings, keepPlaces);
    }
    else
        kxmain::FetchBuildData(data, header, databaseSettings, wordStyling, keepPlaces);
    // Checked before the pre-script and the undo step, so a refusal here has run no script and
    // changed no page.
    if (kxmain::RefusedForKeyField(header, databaseSettings, logPath))
        return kBuildRefused;

    // Runs before the page area is read, so the build sees the document as the script leaves it.
    // The records are already fetched by then. A "Custom" connection skips this script but not the
    // post-script.
    if (settings.connectionType != PMString("Custom"))
        kxmain::RunScriptSetting(settings.preScript, settings, "pre-script");

    // The build is one undo step; the scripts run outside it.
    std::optional<kxmain::BuildStep> buildStep(std::in_place, "Create Pre-Defined Catalog");
    kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    // The views point into data, so data must stay alive and unchanged until the loop is done.
    const std::vector<std::u16string_view> records = kxmain::RecordLineViews(data);
    const int32 keyColumn = kxmain::KeyColumn(header, databaseSettings);
    const std::vector<PMString> lines = kxmain::ItemLines(catalogueText);
    if (lines.empty())
    {
        DorvelLogFile(logPath, "Error:myFastLookupPageList Error");
        return kBuildRefused;
    }
    const int32 lineCount = static_cast<int32>(lines.size());

    // Only the low byte of flag counts: 1 switches the option on, 256 does not.
    RangeProgressBar progress("Creating Pre-Defined Catalog", 0, lineCount - 1,
                              static_cast<bool16>((flag & 0xFF) != 0), kTrue, nullptr, 0);
    // Field 6 of a page's first line tells how many lines belong to that page; on the page's other
    // lines it is not read.
    int32 pageLineCount = myGetLine(lines[0], '\t', 6).GetAsNumber();
    DorvelLogFile(logPath, "**Start MainLoopFloat Loop**");

    int32 result = kBuildDone;
    int32 handledOnPage = 1;
    std::size_t recordIndex = 0;
    UIDList current(dataBase);
    UIDList previous(dataBase);
    PMString pendingThreading;
    kxmain::RefusedDesigns refusedDesigns;
    for (int32 n = 1; n <= lineCount; ++n)
    {
        // Tested before a line is begun, so a cancel never leaves a placement half done.
        if (progress.WasCancelled())
        {
            kxmain::NoteCancelled(static_cast<int32>(recordIndex),
                                  static_cast<int32>(records.size()));
            result = kBuildCancelled;
            break;
        }
        progress.SetTaskText("Creating Item " + NumberText(n) + " of " + NumberText(lineCount));
        progress.SetPosition(n);
        const PMString& line = lines[static_cast<std::size_t>(n - 1)];
        // An empty line, or one without a name, ends the whole build instead of being skipped,
        // because the lines after it are not tried.
        if (line.empty())
        {
            DorvelLogFile(logPath, "Error:MainLoopFloat Design Line empthy");
            result = kBuildIncomplete;
            break;
        }
        const PMString name = myGetLine(line, '\t', 1);
        if (name.empty())
        {
            result = kBuildIncomplete;
            break;
        }
        // A "Skip Item" line takes no record and leaves pendingThreading alone, but it still
        // counts as one of the page's lines below.
        if (name != PMString("Skip Item"))
        {
            const PMReal x = myGetLine(line, '\t', 2).GetAsDouble();
            const PMReal y = myGetLine(line, '\t', 3).GetAsDouble();
            const PMReal width = myGetLine(line, '\t', 4).GetAsDouble();
            const PMReal height = myGetLine(line, '\t', 5).GetAsDouble();
            const PMReal top = area.top + y;
            const PMReal left = area.left + x;
            // The image path is what follows the three characters: "Ad-logo.tif" gives "logo.tif".
            // Such a line uses no record either, so the next design gets the record it would have
            // had, and threading carries on past the image.
            if (name.IndexOfString("Ad-") == 0)
            {
                UIDRef frame;
                std::unique_ptr<PMString> imagePath(name.Substring(3));
                CreateBasicImageFrame(document, area.spread, top, left, top + height,
                                      left + width, frame, *imagePath);
            }
            else if (recordIndex < records.size() && records[recordIndex].empty())
            {
                DorvelLogFile(logPath,
                              "Note:Record place left empty (blank, no key, or a repeated key):" +
                                  NumberText(static_cast<int32>(recordIndex) + 1));
                // The line uses up the empty record, so later designs keep their own records.
                // Clearing the threading stops the earlier text from flowing across the gap.
                ++recordIndex;
                pendingThreading.clear();
            }
            else
            {
                // Once the records run out, designs are still placed, with an empty record.
                const std::u16string_view recordLine =
                    recordIndex < records.size() ? records[recordIndex] : std::u16string_view();
                const WideString record =
                    recordIndex < records.size() ? kxmain::RecordOfLine(recordLine) : WideString();
                // Raised before RecordName is called, so the number passed there counts from 1:
                // the record at index 2 is given as 3.
                ++recordIndex;
                PMString snippetPath;
                UIDList placed(dataBase);
                PMString threading;
                // A design that is not there is logged and told with its records by the report.
                const bool found = kxmain::FindItemDesign(
                    name, settings.designFolder,
                    kxmain::RecordName(recordLine, keyColumn, static_cast<int32>(recordIndex)),
                    logPath, "Error:Snippet does not exist Main:", snippetPath);
                // A design already refused is not imported again for each further record; placed
                // stays empty, so the build still ends as incomplete.
                if (found && refusedDesigns.Knows(snippetPath))
                    DorvelLogFile(logPath, "Error:Item design refused before:" + snippetPath);
                else if (found)
                {
                    kxmain::PlacementStep placement;
                    CreateCS4SnippetItem(document, area.spread, dataBase, record, header, top,
                                         left, placed, snippetPath, threading, logPath,
                                         horizontalScale, verticalScale, databaseSettings,
                                         wordStyling);
                    // When the placement does not finish, its items are dropped from the list, so
                    // the line counts as having placed nothing and no threading touches them.
                    if (!placement.Finish())
                        placed = UIDList(dataBase);
                    if (placed.IsEmpty())
                        refusedDesigns.NoteIfRefused(snippetPath);
                }
                if (placed.IsEmpty())
                    result = kBuildIncomplete;
                else
                {
                    // current and previous change only on success, so after a failed line they
                    // still hold the last good placement.
                    current = placed;
                    // Only a line that placed items continues the previous placement's text.
                    if (!pendingThreading.empty() && !previous.IsEmpty())
                        HandleTextFrameLink(current, previous, pendingThreading, logPath);
                    previous = current;
                }
                // Kept for the next design line. After a failure it is emptied, which prevents
                // that line from being threaded to the older items still in previous.
                pendingThreading = placed.IsEmpty() ? PMString() : threading;
            }
        }
        // Page accounting: the first line of the next page gives that page's line count.
        if (handledOnPage == pageLineCount)
        {
            const PMString nextLine =
                n < lineCount ? lines[static_cast<std::size_t>(n)] : PMString();
            pageLineCount = myGetLine(nextLine, '\t', 6).GetAsNumber();
            ++page;
            if (page > kxmain::kMaxBuildPage)
            {
                DorvelLogFile(logPath, "Error:MainLoopFloat page out of range:" + NumberText(page));
                result = kBuildIncomplete;
                break;
            }
            // With a count of 0 the area stays that of the earlier page, and as handledOnPage
            // starts at 1 it never matches, so any remaining lines go there without a further page
            // change.
            if (pageLineCount > 0)
                area = kxmain::PageAreaOf(document, page);
            handledOnPage = 1;
        }
        else
            ++handledOnPage;
    }

    DorvelLogFile(logPath, "**End MainLoopFloat Loop**");
    // current holds just the last successful placement, or nothing; the empty text gives its items
    // empty labels.
    TagXMLelements(current, UIDRef(dataBase, dataBase->GetRootUID()), PMString());
    // Inside the build's step: what the post-script changes is undone with the build, and it
    // cannot undo the build itself.
    kxmain::RunScriptSetting(settings.postScript, settings, "post-script");
    // Ends the undo step here instead of at the function's return; the refusal for missing item
    // lines leaves that to the destructor.
    buildStep.reset();
    DorvelLogFile(logPath, "**End MainLoopFloat Tag XML elements**");
    progress.Abort();
    return result;
}
