/*
 * Builds the two texts that travel with an upload, as CR-ended lines that each hold one tagged
 * value. CreateJobTicket first stores the merge field shown in the dialog into the shared table,
 * then JobTicketText reads that table and the grid globals; run the other way round, the ticket
 * would miss the last edits. CreateISTfile works from its arguments alone. Both put their values
 * through AppendElement, which escapes them, and leave the enclosing element to literal text.
 */
#include "KxULJobTexts.h"

#include "DorvelTextHandlers.h"
#include "DorvelXML.h"
#include "KxULDroplist.h"
#include "KxULGetSetDialog.h"
#include "KxULGlobals.h"

namespace
{

// Only the value is escaped; the tag is written as it stands, so it has to be a valid XML element
// name.
void AppendElement(PMString& text, const char* tag, const PMString& value)
{
    text += "<";
    text += tag;
    text += ">";
    text += EscapedValue(value);
    text += "</";
    text += tag;
    text += ">\r";
}

PMString Number(int32 value)
{
    PMString text;
    text.AppendNumber(value);
    return text;
}

PMString Number(PMReal value)
{
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    return text;
}

// "<tag-n>" ... "</tag-n>": the row number after the hyphen in both tags.
void AppendRowElement(PMString& text, const char* tag, int32 row, const PMString& value)
{
    const std::string name = std::string(tag) + "-" + std::to_string(row);
    AppendElement(text, name.c_str(), value);
}

// The element names for one kind of merge field: `count` is written once per kind, the other four
// once per row with the row number added.
struct KindTags
{
    const char* count;
    const char* name;
    const char* content;
    const char* max;
    const char* hidden;
};

// The index is the same `kind` that JobTicketText hands to MergeKindAt, so the order here has to
// follow the order there. An entry left out would hold null tags, which the compiler does not
// report.
constexpr KindTags kKindTags[kMergeKindCount] = {
    {"JobNumOfTextFrames", "JobTextFrame", "JobTextFrameContent", "JobTextFrameMax",
     "JobTextFrameHidden"},
    {"JobNumOfImageFrames", "JobImageFrame", "JobImageFrameContent", "JobImageFrameMax",
     "JobImageFrameHidden"},
    {"JobNumOfBarcodes", "JobBarFrame", "JobBarFrameContent", "JobBarFrameMax",
     "JobBarFrameHidden"},
    {"JobNumOfButtons", "JobButtonFrame", "JobButtonFrameContent", "JobButtonFrameMax",
     "JobButtonFrameHidden"},
};

} // namespace

// The settings file writes its values through this function too, and its reader decodes them
// again, so a change here affects both formats.
PMString EscapedValue(const PMString& value)
{
    return PMString(EncodeXMLEntities(WideString(value)));
}

// A row of n cells has n - 1 gutters between them. With area 200, count 3 and gutter 10 the cells
// share 200 - 20 = 180, so each is 60; a single cell takes the whole area whatever the gutter.
PMReal TileSize(PMReal area, int32 count, PMReal gutter)
{
    // A grid not yet filled in may have a count of 0, which would otherwise divide by zero.
    if (count < 1)
        return area;
    const double cells = double(count);
    return PMReal((ToDouble(area) - (cells - 1) * ToDouble(gutter)) / cells);
}

PMString JobTicketText(const PMString& jobName, const PMString& jobDescription,
                       const PMString& documentName, const PMString& jobHeight,
                       const PMString& jobWidth, PMReal textAreaHeight, PMReal textAreaWidth)
{
    PMString ticket("<ItemInfo>\r");
    AppendElement(ticket, "JobName", jobName);
    AppendElement(ticket, "JobDescription", jobDescription);
    AppendElement(ticket, "JobTemplate", documentName);
    AppendElement(ticket, "JobItemDesign", PMString());
    // Horizontal and vertical belong to different measures: nAntalH goes with the columns gutter
    // and the width, nAntalV with the rows gutter and the height.
    AppendElement(ticket, "JobHorizontal", Number(nAntalH));
    AppendElement(ticket, "JobVertical", Number(nAntalV));
    AppendElement(ticket, "JobColumnsGutter", Number(nColumnsGutter));
    AppendElement(ticket, "JobRowsGutter", Number(nRowsGutter));
    // The job's height and width are passed through as the text the caller gave, while the tile
    // sizes below are worked out and formatted here.
    AppendElement(ticket, "JobHeight", jobHeight);
    AppendElement(ticket, "JobWidth", jobWidth);
    // A text area 290 high with nAntalV 3 and a rows gutter of 10 gives (290 - 20) / 3 = 90.
    AppendElement(ticket, "JobTileHeight", Number(TileSize(textAreaHeight, nAntalV, nRowsGutter)));
    AppendElement(ticket, "JobTileWidth", Number(TileSize(textAreaWidth, nAntalH, nColumnsGutter)));
    for (int kind = 0; kind < kMergeKindCount; ++kind)
    {
        const MergeKind lists = MergeKindAt(kind);
        const KindTags& tags = kKindTags[kind];
        // The names list alone decides how many rows a kind has. With a count of 0 the count
        // element is still written, followed by no rows.
        const int32 count = CountNumber(lists.names, PlatformChar('\r'));
        AppendElement(ticket, tags.count, Number(count));
        const std::vector<PMString> names = SplitLines(lists.names), data = SplitLines(lists.data),
                                    max = SplitLines(lists.maxCharacters),
                                    hidden = SplitLines(lists.hidden);
        // Rows are numbered from 1 and the vectors from 0. A list shorter than the names gives an
        // empty value instead of reading past its end: with three names and one maximum, rows 2
        // and 3 get an empty maximum element.
        const auto line = [](const std::vector<PMString>& lines, int32 row)
        { return std::size_t(row - 1) < lines.size() ? lines[std::size_t(row - 1)] : PMString(); };
        for (int32 row = 1; row <= count; ++row)
        {
            AppendRowElement(ticket, tags.name, row, line(names, row));
            AppendRowElement(ticket, tags.content, row, line(data, row));
            AppendRowElement(ticket, tags.max, row, line(max, row));
            AppendRowElement(ticket, tags.hidden, row, line(hidden, row));
        }
    }
    ticket += "</ItemInfo>\r";
    return ticket;
}

void CreateJobTicket(IPanelControlData* panel, PMString& ticket, PMString jobName,
                     PMString jobDescription, PMString documentName, PMString jobHeight,
                     PMString jobWidth, PMReal textAreaHeight, PMReal textAreaWidth)
{
    PMString name, data, sort, maxCharacters, hidden;
    // When no field can be read from the panel the table is left as it is and the ticket is built
    // from what was stored before.
    if (GetListInfoFromPalette(panel, name, data, sort, maxCharacters, hidden))
        SetDataToList(name, TableValue(data), TableValue(sort), TableValue(maxCharacters), hidden);
    ticket = JobTicketText(jobName, jobDescription, documentName, jobHeight, jobWidth,
                           textAreaHeight, textAreaWidth);
}

// The margins arrive as left, top, right, bottom but are written as top, bottom, left, right. With
// so many arguments of type PMReal in a row the compiler cannot notice two that were swapped.
void CreateISTfile(PMString& text, int32 rows, int32 columns, PMReal columnsGutter,
                   PMReal rowsGutter, PMReal leftMargin, PMReal topMargin, PMReal rightMargin,
                   PMReal bottomMargin, PMReal pageHeight, PMReal pageWidth)
{
    // Assigned, not appended: whatever the caller's text held before is dropped.
    text = "<PageInfo>\r";
    AppendElement(text, "PageHeight", Number(pageHeight));
    AppendElement(text, "PageWidth", Number(pageWidth));
    AppendElement(text, "TopMargins", Number(topMargin));
    AppendElement(text, "BottomMargins", Number(bottomMargin));
    AppendElement(text, "LeftMargins", Number(leftMargin));
    AppendElement(text, "RightMargins", Number(rightMargin));
    AppendElement(text, "NumOfRows", Number(rows));
    AppendElement(text, "NumOfColumns", Number(columns));
    AppendElement(text, "ColumnsGutter", Number(columnsGutter));
    AppendElement(text, "RowsGutter", Number(rowsGutter));
    // No CR here, because ServerInfoBlock adds its own between this text and its closing tag.
    text += "</PageInfo>";
}
