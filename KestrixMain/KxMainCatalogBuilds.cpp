// The catalogue calculation: records packed into a cell grid page by page, then built by the
// pre-defined build; placement types hand on to the coordinate and rubber-band builds.
#include "KxMainCatalogBuilds.h"

#include "CAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelUniCode.h"
#include "KXSQLSharedConnect.h"
#include "KestrixMainLoop.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainBuildReport.h"
#include "KxMainCalcPacking.h"
#include "KxMainCalcStyle.h"
#include "StreamUtil.h"


// Runs one calculation: reads the style, hands placement types on, fetches the records, packs them
// into pages and passes the resulting texts to MainLoopFloat. With showProgress 1 the alerts here
// are replaced by noted stop reasons. The result is kBuildRefused when the run ends before packing
// and kBuildIncomplete when a record stopped it.
int32 MainCalcLoop(IDocument* document, int32 showProgress, int32 page, PMString calcStyle,
                   PMString logPath, PMReal horizontalScale, PMReal verticalScale, ITextModel* story,
                   PMString databaseSettings)
{
    const kxmain::BuildSettings settings = kxmain::ReadBuildSettings(databaseSettings);
    DorvelLogFile(logPath, "**Start MainCalcLoop**");
    DorvelLogFile(logPath, "**Start GetCalcStyle**");
    kxmain::PackingInput input;
    PMString designPath;
    GetCalcStyle(calcStyle, input.rows, input.columns, input.columnGap, input.rowGap,
                 input.savePagesOnly, input.fillFreeCells, input.markPageSide,
                 input.minimumExtent, input.continuationExtra, input.heightTemplate,
                 input.widthTemplate, input.keywordTemplate, input.itemTemplate,
                 input.calculationType, designPath);
    const PMString& type = input.calculationType;
    // Placement types use no packing grid, so they leave before the grid check and get the style
    // record unparsed.
    if (type == PMString("Chess Position Placement") || type == PMString("XY Position Placement") ||
        type == PMString("Custom Script Placement"))
        return MainLoopCoords(document, showProgress, page, calcStyle, logPath, horizontalScale,
                              verticalScale, databaseSettings);
    if (type == PMString("Measure Placement") || type == PMString("Measure Placement-Inline"))
        return MainLoopRubber(document, showProgress, page, calcStyle, logPath, horizontalScale,
                              verticalScale, story, databaseSettings);
    if (type.empty() || type == PMString("Select a Calculation Type"))
    {
        DorvelLogFile(logPath, "Error:No CalcStyle define");
        if (showProgress != 1)
            CAlert::InformationAlert("Please select a calculation type!");
        else
            kxmain::NoteCalculationStop("Please select a calculation type!", true);
        return kBuildRefused;
    }
    // The grid is sized from the style, and refused before anything is fetched.
    CellGrid grid;
    DorvelLogFile(logPath, "**Creating Array**");
    // The cell sizes further down divide by rows and columns, so this check has to stay ahead of
    // them.
    if (!grid.Reset(input.rows, input.columns) || page < 1 || page > kxmain::kMaxBuildPage)
    {
        DorvelLogFile(logPath, "Error:Calc style grid needs 1 to 31999 cells");
        return kBuildRefused;
    }
    DorvelLogFile(logPath, "**Creating Array**");
    input.adFolder = ExtractPathFromImageName(designPath);
    const PMString adFile = ExtractImageNameFromPath(designPath);
    // The ad name ends at the first dash and the extension is the second dot-separated part:
    // ad-1.abc gives ad and abc.
    input.adName = myGetLine(adFile, '-', 1);
    input.adExtension = myGetLine(adFile, '.', 2);
    input.designFolder = settings.designFolder;
    input.document = document;
    input.showProgress = showProgress;
    input.logPath = logPath;

    const WideString wordStyling = kxmain::ReadWordStyling(settings.wordStylingFile);
    WideString data;
    kxmain::FetchBuildData(data, input.header, databaseSettings, wordStyling);
    if (kxmain::RefusedForKeyField(input.header, databaseSettings, logPath))
        return kBuildRefused;
    if (kxmain::RefusedForNoRecord(logPath))
        return kBuildRefused;
    // The name of the log file switches the debug copies of the data and the catalogue text on.
    const bool debugFiles = ExtractImageNameFromPath(logPath) == PMString("DEBUGLogCalc.txt");
    if (debugFiles)
        DorvelLogFile(settings.designFolder + "DEBUGDataCalc.txt", PMString(data));
    // Makes the header a single line, since it becomes the first line of the data text and is
    // ended there by one CR.
    SearchReplaceUnicode(input.header, WideString(u"\r"), WideString(u"\t"));
    if (settings.connectionType != PMString("Custom"))
        kxmain::RunScriptSetting(settings.preScript, settings, "pre-script");
    input.records = kxmain::RecordLines(data);
    if (input.records.empty())
    {
        DorvelLogFile(logPath, "Error:MainLoop No Text");
        return kBuildRefused;
    }
    const kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    input.marginHeight = area.height;
    input.marginWidth = area.width;
    // The gaps between cells are taken off before the area is shared out: height 700, 7 rows and a
    // gap of 7 give 100 - 6 = 94, and 7 cells of 94 plus 6 gaps make 700 again. The width works
    // the same way.
    input.cellHeight = area.height / input.rows - (input.rows - 1) * input.rowGap / input.rows;
    input.cellWidth =
        area.width / input.columns - (input.columns - 1) * input.columnGap / input.columns;

    kxmain::PackingOutput output;
    output.dataText = input.header;
    output.dataText.Append(WideString(u"\r"));
    bool packed = false;
    {
        // A page file per page: flushed to disk once for the whole calculation.
        StreamUtil::WholeFileWriteBatch pageFiles;
        DorvelLogFile(logPath, "**Start Calc Main Loop**");
        packed = kxmain::PackRecords(input, grid, output);
        DorvelLogFile(logPath, "**End Calc Main Loop**");
        // Saves the last, partly filled page, also when a record stopped the packing, so the items
        // placed before it are kept. A page completed inside PackRecords has left pageLines empty
        // and is not written twice.
        if (!output.pageLines.empty())
            kxmain::FinishPage(input, grid, output, PMString());
    }
    // The alerts the palette's calculation keeps quiet: why the packing stopped is told once,
    // after what was packed before it is built, or alone when nothing was.
    const bool nothingPacked = output.catalogueText.empty() && output.pageNames.empty();
    if (showProgress == 1 && !output.stopReason.empty())
        kxmain::NoteCalculationStop(output.stopReason, nothingPacked);
    // A first record too short to pack counts as packed, so that case goes on with the header
    // alone.
    if (!packed && nothingPacked)
        return kBuildIncomplete;
    // The page names follow the page lines, so nothingPacked is worked out before the two texts
    // are joined.
    output.catalogueText += output.pageNames;
    if (debugFiles)
        DorvelSaveFile(settings.designFolder + "tempName-Cat.dkc", output.catalogueText, "DKC4");
    if (input.savePagesOnly)
    {
        if (showProgress != 1)
        {
            // The page number already points to the next page, hence the subtraction; filler pages
            // are counted too.
            PMString message("Number of pages calculated ");
            message.AppendNumber(output.pageNumber - 1);
            CAlert::InformationAlert(message);
        }
        return packed ? kBuildDone : kBuildIncomplete;
    }
    DorvelLogFile(logPath, "**Leaving Calc Main Loop**");
    // Pages packed before a stop are still built, but the caller then gets kBuildIncomplete
    // whatever the build returns.
    const int32 built = MainLoopFloat(document, showProgress, PMString(), output.catalogueText,
                                      output.dataText, page, logPath, horizontalScale,
                                      verticalScale, databaseSettings);
    return packed ? built : kBuildIncomplete;
}
