// Page previews: coloured, labelled text frames where the items of a page will go.
#include "KestrixMainLoop.h"

#include "DorvelFileHandlers.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainLabels.h"
#include "KxMainPreviewFrames.h"

namespace
{

// Labels the frames 1-Preview, 2-Preview, ... and shows their labels.
void LabelPreviewFrames(const UIDList& frames)
{
    // The number counts the frames that were made, not the cells: a frame that could not be
    // created leaves no gap in the labels.
    for (int32 i = 0; i < frames.Length(); ++i)
    {
        PMString label = kxmain::NumberText(i + 1);
        label.Append("-Preview");
        InsertPersistentDataOneObject(frames.GetRef(i), label);
    }
    ShowBuiltOrderPersist(frames);
}

// The prefix counts only at the very start of the name: "Ad-12" is red, while "New Ad-12" is blue
// like any other item.
const char* PreviewSwatch(const PMString& name)
{
    if (name == PMString("Skip Item"))
        return "PreviewGreen";
    if (name.IndexOfString("Ad-") == 0)
        return "PreviewRed";
    return "PreviewBlue";
}

} // namespace

// Uses the same cell sizes and the same filling order as MainLoop, so the frames lie where a build
// with these values puts its cells. A change to the grid arithmetic has to be made in both places.
void CreateNewPagePreviewCmd(int32 page, IDocument* document, int32 rows, int32 columns,
                             PMReal columnGap, PMReal rowGap, bool columnFirst, PMString)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    // A grid needs a row and a column; pages beyond the build limit are not added.
    if (dataBase == nullptr || rows < 1 || columns < 1 || page < 1 ||
        page > kxmain::kMaxBuildPage)
        return;
    kxmain::BuildStep step("Create Page Preview");
    const kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    const PMReal height = area.height / rows - (rows - 1) * rowGap / rows;
    const PMReal width = area.width / columns - (columns - 1) * columnGap / columns;
    UIDList frames(dataBase);
    int32 row = 0;
    int32 column = 0;
    // n only counts the cells; row and column carry the position.
    for (int32 n = 1; n <= rows * columns; ++n)
    {
        const PMReal top = area.top + row * (height + rowGap);
        const PMReal left = area.left + column * (width + columnGap);
        UIDRef frame;
        CreateBasicTextFrame(document, area.spread, top, left, top + height, left + width, frame,
                             1, 0);
        // No database in the reference means that no frame was made. The walk below still goes on,
        // so the later frames keep their own cells.
        if (frame.GetDataBase() != nullptr)
        {
            GetAndApplyColorUID(document, frame, "PreviewGreen");
            ReplaceFrameText(frame, "Skip Item");
            frames.Append(frame.GetUID());
        }
        // With 2 rows, 3 columns and columnFirst the order is (0,0), (1,0), (0,1), and so on. The
        // slow counter needs no wrap, since the loop ends with the last cell.
        int32& first = columnFirst ? row : column;
        int32& second = columnFirst ? column : row;
        if (++first == (columnFirst ? rows : columns))
        {
            first = 0;
            ++second;
        }
    }
    LabelPreviewFrames(frames);
}

// Each line holds TAB-separated name, left, top, width and height, with the position measured from
// the corner of the page area. The sixth field of the first line gives the number of items on the
// page.
void CreatePagePreviewCmd(int32 page, IDocument* document, int32, PMString pageFile, PMString)
{
    IDataBase* dataBase = document != nullptr ? document->GetDocumentDataBase() : nullptr;
    if (dataBase == nullptr || page < 1 || page > kxmain::kMaxBuildPage)
        return;
    PMString text;
    DorvelReadFileFast(pageFile, text);
    // Only lines that end with CR count, so a file without any CR draws nothing.
    const std::vector<PMString> lines = kxmain::ItemLines(text);
    if (lines.empty())
        return;
    // Only the lines there are: a count beyond them draws what the file holds.
    const int32 count =
        std::min(myGetLine(lines[0], '\t', 6).GetAsNumber(), static_cast<int32>(lines.size()));
    // Leaves before the step is opened, so a page without items adds no empty step.
    if (count < 1)
        return;
    kxmain::BuildStep step("Create Page Preview");
    const kxmain::PageArea area = kxmain::PageAreaOf(document, page);
    UIDList frames(dataBase);
    for (int32 n = 0; n < count; ++n)
    {
        const PMString& line = lines[static_cast<std::size_t>(n)];
        const PMString name = myGetLine(line, '\t', 1);
        const PMReal left = area.left + myGetLine(line, '\t', 2).GetAsDouble();
        const PMReal top = area.top + myGetLine(line, '\t', 3).GetAsDouble();
        const PMReal width = myGetLine(line, '\t', 4).GetAsDouble();
        const PMReal height = myGetLine(line, '\t', 5).GetAsDouble();
        UIDRef frame;
        CreateBasicTextFrame(document, area.spread, top, left, top + height, left + width, frame,
                             1, 0);
        if (frame.GetDataBase() == nullptr)
            continue;
        GetAndApplyColorUID(document, frame, PreviewSwatch(name));
        ReplaceFrameText(frame, name);
        frames.Append(frame.GetUID());
    }
    LabelPreviewFrames(frames);
}
