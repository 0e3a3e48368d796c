// The coordinate build: each record's item placed at a page and position that the record (or a
// placement script) gives: XY offsets, a chess cell, or the script's answer.
#include "KxMainCatalogBuilds.h"

#include "CAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDocument.h"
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
#include "TextExcerpt.h"

#include <optional>

namespace
{

using kxmain::NumberText;

// Asks GetAsNumber only for its error flag and drops the value. The page check of the build uses
// this test; the offsets get the stricter one below, which decides only what the log names.
bool IsWholeNumber(const PMString& text)
{
    bool16 error = kFalse;
    text.GetAsNumber(&error);
    return !error;
}

// A whole number and nothing else (spaces around it aside): what GetAsNumber reads exactly. An
// empty text, "12.5" or "12 cm" is read as 0, 12 and 12.
bool IsExactlyWholeNumber(const PMString& text)
{
    const std::string s = text.GetUTF8String();
    const std::size_t first = s.find_first_not_of(' ');
    const std::size_t last = s.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    // The search for a non-digit starts after an optional sign and must find nothing up to the
    // last character that is not a space. " -7 " passes, as only the closing space is found;
    // "12.5" fails at the point, and a lone "+" fails because no digit position is left.
    const std::size_t digits = first + (s[first] == '+' || s[first] == '-' ? 1 : 0);
    return digits <= last && IsWholeNumber(text) &&
           s.find_first_not_of("0123456789", digits) > last;
}

// The records placed at a position that was not a whole number, as the build's summary line
// in its log names them (at most kNamedRecords, then how many more).
class InexactPositions
{
public:
    // keyOf() gives the record's key; it is asked only for a record the entry names.
    template <typename KeyOf>
    void Check(int32 record, const KeyOf& keyOf, const char* axis, const PMString& value)
    {
        if (IsExactlyWholeNumber(value))
            return;
        // Only the first ten values get a text, so the log entry stays short however many records
        // are inexact; the rest are just counted.
        if (m_named.size() < kNamedRecords)
        {
            PMString named = "record " + NumberText(record);
            if (const PMString key = keyOf(); !key.empty())
                named += " (" + key + ")";
            named += PMString(": ") + axis + " \"" + PMString(kx::Excerpt(value.GetUTF8String())) +
                     "\" as " + NumberText(value.GetAsNumber());
            m_named.push_back(named);
        }
        // Counts values, not records: a record with both X and Y inexact adds two.
        ++m_count;
    }
    // "Note:Positions that are not whole numbers, placed as read: record 2 (K2): X "" as 0, ..."
    void Log(const PMString& logPath) const
    {
        if (m_count == 0)
            return;
        PMString entry("Note:Positions that are not whole numbers, placed as read: ");
        for (std::size_t i = 0; i < m_named.size(); ++i)
        {
            if (i > 0)
                entry.Append(", ");
            entry.Append(m_named[i]);
        }
        // With 12 inexact values, ten are named and the entry ends in ", and 2 more".
        if (m_count > m_named.size())
            entry.Append(", and " + NumberText(int32(m_count - m_named.size())) + " more");
        DorvelLogFile(logPath, entry);
    }

private:
    static constexpr std::size_t kNamedRecords = 10;
    std::vector<PMString> m_named;
    std::size_t m_count = 0;
};

} // namespace

// Refusals return kBuildRefused before any record is placed. After that, each record gives an
// item, a page and a position, the item's design file is looked up, and the design is placed
// relative to the area of that page. A record that cannot be placed is mostly skipped and turns
// the result into kBuildIncomplete, while the loop goes on.
int32 MainLoopCoords(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                     PMString logPath, PMReal horizontalScale, PMReal verticalScale,
                     PMString databaseSettings)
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
    PMReal columnGap = 0, rowGap = 0;
    bool savePagesOnly = false, fillFreeCells = false, markPageSide = false;
    PMString xTemplate, yTemplate, pageTemplate, itemTemplate, type, path, name, extension;
    GetCalcData(calcStyle, rows, columns, columnGap, rowGap, savePagesOnly, fillFreeCells,
                markPageSide, minimumExtent, continuationExtra, xTemplate, yTemplate,
                pageTemplate, itemTemplate, type, path, name, extension);
    const bool chess = type == PMString("Chess Position Placement");
    const bool scripted = type == PMString("Custom Script Placement");
    // Rows and columns are checked only for chess, and before they divide the page area below; the
    // other types do not use them.
    if ((chess && (rows < 1 || columns < 1)) || page < 1 || page > kxmain::kMaxBuildPage)
    {
        DorvelLogFile(logPath, "Error:MainLoopCoords grid or start page out of range");
        return kBuildRefused;
    }
    const kxmain::PageArea start = kxmain::PageAreaOf(document, page);
    // The gaps are taken off before dividing: height 700, 8 rows, gap 4 gives (700 - 28) / 8 = 84.
    // The start page sets the cell size for the whole build, also for records on pages of another
    // size.
    const PMReal cellHeight = chess ? (start.height - (rows - 1) * rowGap) / rows : PMReal(0);
    const PMReal cellWidth = chess ? (start.width - (columns - 1) * columnGap) / columns : PMReal(0);

    WideString data;
    WideString header;
    kxmain::FetchBuildData(data, header, databaseSettings, wordStyling);
    if (kxmain::RefusedForKeyField(header, databaseSettings, logPath))
        return kBuildRefused;
    SearchReplaceUnicode(header, WideString(u"\r"), WideString(u"\t"));
    // With scripted placement the same setting names the placement script, so it is not run here
    // as a pre-script.
    if (!settings.preScript.empty() && settings.connectionType != PMString("Custom") && !scripted)
        kxmain::RunScriptSetting(settings.preScript, settings, "pre-script");
    WideString positions;
    // The placement script gets the header and all the data in one call, before the loop. If no
    // script file results, positions stays empty.
    if (scripted && !settings.preScript.empty())
    {
        PMString scriptPath;
        PMString arguments;
        HandleScriptName(settings.preScript, scriptPath, arguments);
        scriptPath = kxmain::BuildScriptFile(scriptPath, settings, "placement script");
        if (!scriptPath.empty())
            GetCustomPositionPlacementFromScript(scriptPath, header, data, positions);
    }
    std::vector<WideString> records;
    CreateLineArray(data, records);
    const int32 count = static_cast<int32>(records.size());

    // Only the low byte of showProgress counts: 1 gives true, 256 gives false.
    RangeProgressBar progress("Creating Coords Placed Catalog", 0, count,
                              static_cast<bool16>((showProgress & 0xFF) != 0), kTrue, nullptr, 0);
    // Held in an optional so that the step can be ended at a chosen point, after the post-script.
    std::optional<kxmain::BuildStep> buildStep(std::in_place, "Create Coords Placed Catalog");
    int32 result = kBuildDone;
    // The last placed record's frames and its threading text wait here until another record is
    // placed, because a link needs the frames of both.
    UIDList previous(dataBase);
    PMString pendingThreading;
    const PMString keyTemplate = "[" + myGetLine(databaseSettings, ';', 7) + "]";
    const int32 keyColumn = kxmain::KeyColumn(header, databaseSettings);
    InexactPositions inexact;
    kxmain::RefusedDesigns refusedDesigns;
    for (int32 i = 0; i < count; ++i)
    {
        // Tested before each record, so i records have been handled by now. Cancelling replaces an
        // earlier kBuildIncomplete, and items already placed are not removed here.
        if (progress.WasCancelled())
        {
            kxmain::NoteCancelled(i, count);
            result = kBuildCancelled;
            break;
        }
        progress.SetPosition(i);
        progress.SetTaskText("Creating Item " + NumberText(i) + " of " + NumberText(count), kTrue);
        const WideString& record = records[static_cast<std::size_t>(i)];
        // A record this short ends the loop, so later records are not read; the result keeps its
        // value.
        if (record.CharCount() < 2)
            break;
        PMString item, pageText, x, y;
        if (scripted)
        {
            // Line i + 1 of the answer belongs to record i, so the script has to return one line
            // per record in data order. Fields are item, page, X and Y, split by tabs: "Chair",
            // "3", "40", "120" asks for Chair on page 3.
            WideString line;
            GetUnicodeItem(line, positions, u'\r', i + 1);
            const PMString answer(line);
            item = myGetLine(answer, '\t', 1);
            pageText = myGetLine(answer, '\t', 2);
            x = myGetLine(answer, '\t', 3);
            y = myGetLine(answer, '\t', 4);
        }
        else
        {
            // Without a script, the four templates of the calc style are merged with the record to
            // give the same four texts.
            WideString merged;
            ReadContentToBox(merged, record, header, itemTemplate, false);
            item = PMString(merged);
            ReadContentToBox(merged, record, header, pageTemplate, false);
            pageText = PMString(merged);
            ReadContentToBox(merged, record, header, xTemplate, false);
            x = PMString(merged);
            ReadContentToBox(merged, record, header, yTemplate, false);
            y = PMString(merged);
        }
        // A missing item or page stops the whole build with an alert, unlike a page out of range
        // below, which costs only its own record.
        if (item.empty())
        {
            kxmain::ProductAlert("Exiting Calculation, No Item Found!");
            result = kBuildIncomplete;
            break;
        }
        if (pageText.empty())
        {
            kxmain::ProductAlert("Exiting Calculation, No Page Found!");
            result = kBuildIncomplete;
            break;
        }
        // Skips the record without marking the build incomplete. The page test comes first, so a
        // jump record needs a page text too.
        if (item == PMString("Jump Item"))
            continue;
        const int32 recordPage = pageText.GetAsNumber();
        // A page from data or a script: whole numbers 1 to 9999 only. Offsets are read as
        // whole numbers (empty reads 0), as they always were; the summary names the inexact.
        if (!IsWholeNumber(pageText) || recordPage < 1 || recordPage > kxmain::kMaxBuildPage)
        {
            DorvelLogFile(logPath, "Error:MainLoopCoords page out of range:" + item +
                                       "\t" + pageText + "\t" + x + "\t" + y);
            result = kBuildIncomplete;
            continue;
        }
        PMString snippetPath;
        if (!kxmain::FindItemDesign(item, settings.designFolder,
                                    kxmain::RecordName(record.GetUTF16String(), keyColumn, i + 1),
                                    logPath, nullptr, snippetPath))
        {
            result = kBuildIncomplete;
            continue;
        }
        // A design noted as refused is not tried again: if 500 records use it, the later ones are
        // skipped here.
        if (refusedDesigns.Knows(snippetPath))
        {
            result = kBuildIncomplete;
            continue;
        }
        // Read per record, as the offsets below are added to the top and left of the record's own
        // page.
        const kxmain::PageArea area = kxmain::PageAreaOf(document, recordPage);
        PMReal vertical = 0;
        PMReal horizontal = 0;
        if (chess)
        {
            // Chess: Y is the row number and X a column letter, both counted from 1. Row 3 with
            // height 84 and gap 4 starts at 2 x 84 + 2 x 4 = 176.
            const int32 row = y.GetAsNumber();
            const int32 column = GetLetterAsNumber(x);
            vertical = (row - 1) * cellHeight + (row - 1) * rowGap;
            horizontal = (column - 1) * cellWidth + (column - 1) * columnGap;
        }
        else
        {
            vertical = y.GetAsNumber();
            horizontal = x.GetAsNumber();
        }
        {
            // A key field that the header lacks reads as U+FEFF: no key to name.
            const auto keyOf = [&]
            {
                WideString key;
                ReadContentToBox(key, record, header, keyTemplate, false);
                return key.IndexOfCharacter(0xFEFF) >= 0 ? PMString() : PMString(key);
            };
            // In chess X is a letter, so only Y is tested for being a whole number.
            if (!chess)
                inexact.Check(i + 1, keyOf, "X", x);
            inexact.Check(i + 1, keyOf, "Y", y);
        }
        UIDList placed(dataBase);
        PMString threading;
        {
            kxmain::PlacementStep placement;
            CreateCS4SnippetItem(document, area.spread, dataBase, record, header,
                                 area.top + vertical, area.left + horizontal, placed, snippetPath,
                                 threading, logPath, horizontalScale, verticalScale,
                                 databaseSettings, wordStyling);
            // When the step does not finish, the list is emptied, so the frames are neither linked
            // nor kept as previous.
            if (!placement.Finish())
                placed = UIDList(dataBase);
        }
        if (placed.IsEmpty())
        {
            refusedDesigns.NoteIfRefused(snippetPath);
            result = kBuildIncomplete;
            continue;
        }
        // A record's threading is applied when the next one is placed. If record 2 fails, record 1
        // is linked with record 3, since skipped records leave both variables alone.
        if (!pendingThreading.empty() && !previous.IsEmpty())
            HandleTextFrameLink(placed, previous, pendingThreading, logPath);
        previous = placed;
        pendingThreading = threading;
    }
    // Reached after a cancel or an early stop too, so the positions met so far are still logged.
    inexact.Log(logPath);
    // Inside the build's step, as the other builds run it.
    if (result != kBuildCancelled && !progress.WasCancelled())
        kxmain::RunScriptSetting(settings.postScript, settings, "post-script");
    // Ends the step before the progress bar is closed; left to the end of the function, it would
    // stay open through Abort.
    buildStep.reset();
    progress.Abort();
    return result;
}
