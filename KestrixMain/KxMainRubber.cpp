// The rubber-band build: each record's item placed below the previous one in the column of the
// margin box, each taking the height it needs; the next column, then the next page, when it
// does not fit. Overset text continues in copies placed the same way.
#include "KxMainCatalogBuilds.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextTarget.h"
#include "KXSQLLayoutFitting.h"
#include "KxMainPreviewFrames.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "KxMainCalcStyle.h"
#include "LocaleSetting.h"
#include "ProgressBar.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <algorithm>
#include <optional>

namespace
{

using kxmain::NumberText;

// A record's continuation copies end after this many.
constexpr int32 kMaxContinuationCopies = 1000;

void MoveItemsTo(const UIDList& items, PMReal top, PMReal left)
{
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote != nullptr)
        remote->RemoteMoveItemsTo(items, top, left);
}

// The characters of the items' stories that their frames show.
int32 ShownText(UIDList items)
{
    // The list is taken by value, so opening the groups here does not change the list that the
    // caller goes on to move and duplicate.
    releaseGroup(items);
    int32 shown = 0;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        InterfacePtr<IMultiColumnTextFrame> columns = MultiColumnFrameOf(items.GetRef(i));
        if (columns != nullptr)
            shown += columns->TextSpan();
    }
    return shown;
}

// The inline mode: each record's items anchored as one object per paragraph of a story.
class InlineFlow
{
public:
    // The story given, or one made in a frame over the margin box; false when none.
    bool SetUp(IDocument* document, ITextModel* story, const kxmain::PageArea& area,
               int32 columns, PMReal gutter)
    {
        // With a story from the caller m_lastFrame stays empty, and ChainOverset takes that as the
        // sign to add no pages.
        if (story != nullptr)
        {
            m_story.reset(story);
            // reset takes over a reference without adding one, and InterfacePtr releases it at the
            // end. The caller keeps its own reference, so one has to be added here; QueryTextModel
            // below already returns one.
            story->AddRef();
            return true;
        }
        CreateBasicTextFrame(document, area.spread, area.top, area.left, area.top + area.height,
                             area.left + area.width, m_lastFrame, columns, gutter);
        Utils<ITextUtils> textUtils;
        if (m_lastFrame.GetDataBase() == nullptr || textUtils == nullptr)
            return false;
        m_story.reset(textUtils->QueryTextModel(m_lastFrame));
        return m_story != nullptr;
    }

    // Anchors the record's items (grouped when several); false when the record loop must end.
    bool Place(UIDList& items, const PMString& breakText, const kxmain::PageArea& area,
               const PMString& logPath, BaseProgressBar& progress)
    {
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        if (items.IsEmpty() || remote == nullptr)
            return true;
        // Each anchored record advances the position by two: m_count 1 gives 0, 2 gives 2, 3 gives
        // 4. The count moves on only after a record is anchored, so an empty list leaves no hole
        // in the sequence.
        const int32 anchorAt = 2 * m_count - 2;
        InsertTextAt(m_story.get(), anchorAt, WideString(u"\r\r"));
        // Only the first item of the list is anchored below, so several items must first become
        // one group. The caller's list is replaced by that group, which then stands for the record
        // when frames are linked.
        if (items.Length() > 1)
        {
            InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
            if (group != nullptr)
                group->SetItemList(items);
            if (group == nullptr || CmdUtils::ProcessCommand(group) != kSuccess ||
                group->GetItemList()->IsEmpty())
            {
                CAlert::InformationAlert("GroupCmd failed");
                return false;
            }
            items = UIDList(group->GetItemList()->GetRef(0));
        }
        const PMRect bounds = Utils<IGeometryFacade>()->GetItemsBounds(items, 2, 0);
        // The box may exceed the area by a tenth of a point plus rounding: in an area 100 wide,
        // 100.1 passes and 100.2 is refused. A refusal closes the progress bar and ends the build,
        // not just this record.
        if (bounds.Width() > area.width + 0.1 + 1e-8 || bounds.Height() > area.height + 0.1 + 1e-8)
        {
            PMString line("Rubberband:Group bigger than the inline frame:BoxWidth:");
            line.AppendNumber(bounds.Width(), -1, kFalse, kFalse);
            line += " / WorkAreaWidth:";
            line.AppendNumber(area.width, -1, kFalse, kFalse);
            line += " / BoxHeight:";
            line.AppendNumber(bounds.Height(), -1, kFalse, kFalse);
            line += " / WorkAreaHeight:";
            line.AppendNumber(area.height, -1, kFalse, kFalse);
            DorvelLogFile(logPath, line);
            CAlert::InformationAlert("Objects bigger than the inline frame\rTry to make the design "
                                     "smaller than the working area");
            progress.Abort();
            return false;
        }
        UIDRef anchored = items.GetRef(0);
        remote->RemoteHandleInlineBarCode(m_story.get(), anchored, anchorAt);
        // HandleTextBreaks adds one to the position it is given, so anchorAt - 1 makes the break
        // fall on the paragraph of this record's anchor. For the first record that is -1, which
        // becomes 0.
        HandleTextBreaks(m_story.get(), anchorAt - 1, WideString(breakText));
        ++m_count;
        return true;
    }

    // Pages and threaded frames added while the story made here overflows (at most 1,000).
    void ChainOverset(IDocument* document, IDataBase* dataBase, int32& page, int32 columns,
                      PMReal gutter)
    {
        if (m_lastFrame.GetDataBase() == nullptr)
            return;
        // Overset is tested on the newest frame each time, since that is the end of the thread.
        // Text still left over after the last permitted page or frame stays overset.
        for (int32 added = 0; added < 1000 && HasPageItemTextFrameOversetText(m_lastFrame, dataBase);
             ++added)
        {
            if (page + 1 > kxmain::kMaxBuildPage)
                return;
            const kxmain::PageArea area = kxmain::PageAreaOf(document, ++page);
            UIDRef frame;
            CreateBasicTextFrame(document, area.spread, area.top, area.left,
                                 area.top + area.height, area.left + area.width, frame, columns,
                                 gutter);
            if (frame.GetDataBase() == nullptr)
                return;
            // The link runs from the old last frame to the new one, so it has to be made before
            // m_lastFrame moves on.
            TextLinkCmd(dataBase, m_lastFrame.GetUID(), frame.GetUID());
            m_lastFrame = frame;
        }
    }

private:
    InterfacePtr<ITextModel> m_story;
    UIDRef m_lastFrame;
    int32 m_count = 1;
};

} // namespace

void HandleTextBreaks(ITextModel* story, int32 position, WideString text)
{
    const PMString breakText(text);
    const bool nextColumn = breakText == PMString("NEXTC");
    // Only "NEXTC" and "NEXTP" change the paragraph; other text, an empty break template's result
    // included, leaves its start setting alone.
    if (story == nullptr || (!nextColumn && breakText != PMString("NEXTP")))
        return;
    InterfacePtr<ITextTarget> target(
        static_cast<ITextTarget*>(::CreateObject(kTextTargetBoss, IID_ITEXTTARGET)));
    InterfacePtr<IParaStartTarget> start(target, UseDefaultIID());
    if (target == nullptr || start == nullptr)
        return;
    const int32 at = std::max(position + 1, int32(0));
    target->SetTextFocus(::GetUIDRef(story), RangeData(at, at), 1);
    start->SetParagraphStart(nextColumn ? kParaStartNextColumn : kParaStartNextPage);
}

// Places the records one after another in a cursor made of page, column and two offsets from the
// margin box. An item is first placed at the cursor and measured there, because its height is
// known only once its content is in; if it does not fit, it is moved. A record that cannot be
// placed marks the result incomplete and the loop goes on, while an empty item name or a failed
// inline placement ends it.
int32 MainLoopRubber(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     ITextModel* story, PMString databaseSettings)
{
    const kxmain::BuildSettings settings = kxmain::ReadBuildSettings(databaseSettings);
    const WideString wordStyling = kxmain::ReadWordStyling(settings.wordStylingFile);
    IDataBase* dataBase = kxmain::BuildDataBase(document, logPath);
    if (dataBase == nullptr)
        return kBuildRefused;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (spreads == nullptr)
        return kBuildRefused;
    int32 rows = 0, columns = 0, minimumExtent = 0, continuationExtra = 0;
    PMReal gutter = 0, gap = 0;
    bool savePagesOnly = false, fillFreeCells = false, markPageSide = false;
    PMString heightTemplate, widthTemplate, breakTemplate, itemTemplate, type, path, name, ext;
    GetCalcData(calcStyle, rows, columns, gutter, gap, savePagesOnly, fillFreeCells, markPageSide,
                minimumExtent, continuationExtra, heightTemplate, widthTemplate, breakTemplate,
                itemTemplate, type, path, name, ext);
    if (page < 1 || page > kxmain::kMaxBuildPage)
    {
        DorvelLogFile(logPath, "Error:MainLoopRubber start page out of range:" + NumberText(page));
        return kBuildRefused;
    }
    // Fewer than one column flows like one column.
    columns = std::max(columns, int32(1));
    kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    // The gutters are shared out over the columns: 500 wide with 3 columns and a gutter of 10
    // gives 166.67 - 6.67 = 160, and 3 * 160 + 2 * 10 is 500 again.
    const PMReal columnWidth = area.width / columns - (columns - 1) * gutter / columns;
    const bool inlineMode = type == PMString("Measure Placement-Inline");
    InlineFlow inlineFlow;
    if (inlineMode && !inlineFlow.SetUp(document, story, area, columns, gutter))
        return kBuildRefused;

    WideString data;
    WideString header;
    kxmain::FetchBuildData(data, header, databaseSettings, wordStyling);
    if (kxmain::RefusedForKeyField(header, databaseSettings, logPath))
        return kBuildRefused;
    // Names that stand on separate lines in the header become tab-separated fields of one line,
    // the form in which the header is merged with each record.
    SearchReplaceUnicode(header, WideString(u"\r"), WideString(u"\t"));
    // The data has been fetched by now, so a pre-script cannot alter the records of this build. It
    // also runs before the build step is opened, unlike the post-script.
    if (settings.connectionType != PMString("Custom"))
        kxmain::RunScriptSetting(settings.preScript, settings, "pre-script");
    std::vector<WideString> records;
    CreateLineArray(data, records);
    const int32 count = static_cast<int32>(records.size());
    const int32 keyColumn = kxmain::KeyColumn(header, databaseSettings);

    // Only the low byte of showProgress counts: 1 shows the bar, 256 does not.
    RangeProgressBar progress("Creating Rubberband Placed Catalog", 0, count,
                              static_cast<bool16>((showProgress & 0xFF) != 0), kTrue, nullptr, 0);
    // Held in an optional so that the step can be ended by hand once the post-script has run;
    // leaving the function earlier would end it too.
    std::optional<kxmain::BuildStep> buildStep(std::in_place, "Create Rubberband Catalog");
    PMReal verticalOffset = 0;
    PMReal horizontalOffset = 0;
    int32 column = 1;
    int32 result = kBuildDone;
    UIDList previous(dataBase);
    PMString previousThreading;
    kxmain::RefusedDesigns refusedDesigns;
    for (int32 r = 0; r < count; ++r)
    {
        if (progress.WasCancelled())
        {
            kxmain::NoteCancelled(r, count);
            result = kBuildCancelled;
            break;
        }
        progress.SetPosition(r);
        progress.SetTaskText("Creating Item " + NumberText(r) + " of " + NumberText(count), kTrue);
        const WideString& record = records[static_cast<std::size_t>(r)];
        // A line of fewer than two characters ends the build rather than being skipped, so records
        // after a blank line are not placed.
        if (record.CharCount() < 2)
            break;
        WideString merged;
        ReadContentToBox(merged, record, header, itemTemplate, false, "[]");
        // Copied out at once, because the next call reuses merged for the break text.
        const PMString item(merged);
        ReadContentToBox(merged, record, header, breakTemplate, false, "[]");
        const PMString breakText(merged);
        if (item.empty())
        {
            kxmain::ProductAlert("Exiting Calculation, No Item Found!");
            result = kBuildIncomplete;
            break;
        }
        // Left out on purpose by the data, so the result is not marked incomplete. The previous
        // record is kept, and a text link can run across the gap.
        if (item == PMString("Jump Item"))
            continue;
        PMString snippetPath;
        if (!kxmain::FindItemDesign(item, settings.designFolder,
                                    kxmain::RecordName(record.GetUTF16String(), keyColumn, r + 1),
                                    logPath, nullptr, snippetPath))
        {
            result = kBuildIncomplete;
            continue;
        }
        // A design refused once is not tried again for later records that name it; each of them
        // still makes the result incomplete.
        if (refusedDesigns.Knows(snippetPath))
        {
            result = kBuildIncomplete;
            continue;
        }
        UIDList items(dataBase);
        PMString threading;
        {
            kxmain::PlacementStep placement;
            CreateCS4SnippetItem(document, area.spread, dataBase, record, header,
                                 area.top + verticalOffset, area.left + horizontalOffset, items,
                                 snippetPath, threading, logPath, horizontalScale, verticalScale,
                                 databaseSettings, wordStyling);
            // When the step does not finish, the list is emptied, so that the record takes the
            // path below for one that placed nothing and no reference to its items is used.
            if (!placement.Finish())
                items = UIDList(dataBase);
        }
        // A record that placed nothing is skipped like a missing design.
        if (items.IsEmpty())
        {
            refusedDesigns.NoteIfRefused(snippetPath);
            result = kBuildIncomplete;
            continue;
        }
        UIDList placed = items;
        // Inline, the story's composition places the items: no column flow.
        if (inlineMode)
        {
            if (!inlineFlow.Place(items, breakText, area, logPath, progress))
            {
                result = kBuildIncomplete;
                break;
            }
            placed = items;
            // An empty list keeps the column loop below from running; placed still holds the
            // anchored object for linking.
            items = UIDList(dataBase);
        }
        // Pass 0 handles the record's own items, and each later pass the copies that carry on its
        // overset text.
        for (int32 pass = 0; !items.IsEmpty(); ++pass)
        {
            if (progress.WasCancelled())
                break;
            const PMRect bounds = Utils<IGeometryFacade>()->GetItemsBounds(items, 2, 0);
            const PMReal height = bounds.Height();
            // The gap is added ahead for the next item and taken off again for the test, so it
            // need not fit below the last one. With height 700, gap 10 and offset 500, an item of
            // 150 gives 660 and fits at 650; a following one of 100 gives 770, and 760 is too
            // much.
            verticalOffset += height + gap;
            if (verticalOffset - gap > area.height + 1e-8)
            {
                ++column;
                horizontalOffset += columnWidth + gutter;
                // The item now heads the new column, so the offset is its height plus the gap. The
                // fit is not tested again, so an item taller than the area is placed all the same
                // instead of being sent on from page to page.
                verticalOffset = gap + height;
                if (column > columns)
                {
                    if (page + 1 > kxmain::kMaxBuildPage)
                    {
                        DorvelLogFile(logPath, "Error:MainLoopRubber page out of range");
                        result = kBuildIncomplete;
                        break;
                    }
                    const UIDRef before = area.spread;
                    area = kxmain::PageAreaOf(document, ++page);
                    // Two pages can share a spread, and then a change of position is enough; on a
                    // new spread the items need a new parent before they are positioned.
                    if (area.spread != before)
                        kxmain::MoveToSpread(items, area.spread);
                    column = 1;
                    horizontalOffset = 0;
                }
                MoveItemsTo(items, area.top, area.left + horizontalOffset);
            }
            else if (pass > 0)
                MoveItemsTo(items, area.top + verticalOffset - (height + gap),
                            area.left + horizontalOffset);
            // Checked after the move, so the last permitted copy is in its place when the chain
            // stops.
            if (pass == kMaxContinuationCopies)
            {
                DorvelLogFile(logPath, "Error:MainLoopRubber too many continuation copies");
                break;
            }
            // Counted before the items are duplicated. The chain is cut when this count and that
            // of the copies are both 0, so one copy without text is not enough to stop it.
            const int32 shownBefore = ShownText(items);
            UIDList copies(dataBase);
            // The usual way out: no copies means that there is nothing left to continue.
            if (!HandleDuplicationOfItem(items, copies, false) || copies.IsEmpty())
                break;
            // A copy that shows nothing new would be followed by more of the same.
            if (ShownText(copies) == 0 && shownBefore == 0)
            {
                DorvelLogFile(logPath, "Error:MainLoopRubber continuation shows no new text");
                break;
            }
            items = copies;
        }
        // The record's text ends in its last continuation copy: the link is made from there.
        const UIDList last = items.IsEmpty() ? placed : items;
        // Uses the threading text that came with the earlier record, not this one's. Both values
        // are empty for the first record, so nothing is linked then.
        if (!previousThreading.empty() && !previous.IsEmpty())
            HandleTextFrameLink(last, previous, previousThreading, logPath);
        // Records skipped above never reach this line, so previous is the last record that placed
        // something.
        previous = last;
        previousThreading = threading;
    }
    // A cancel during the last record is not seen at the head of the loop, so the bar is asked
    // once more before further work is done.
    const bool cancelled = result == kBuildCancelled || progress.WasCancelled();
    // Waits until every record is anchored, since only then is the full length of the story known.
    // The frames it adds belong to the same build step.
    if (inlineMode && !cancelled)
        inlineFlow.ChainOverset(document, dataBase, page, columns, gutter);
    // Inside the build's step, as the other builds run it.
    if (!cancelled)
        kxmain::RunScriptSetting(settings.postScript, settings, "post-script");
    buildStep.reset();
    progress.Abort();
    return result;
}
