// The job ticket and the page-info text, byte for byte.
#include "KxULJobTexts.h"
#include "KxULDroplist.h"
#include "KxULGlobals.h"
#include "KxULTestSupport.h"

#include <gtest/gtest.h>

using kxul::test::U8;

namespace
{

// Fixture for the two text builders. The grid counts, the gutters and the merge-field table are
// globals that JobTicketText reads, so a test sets them first and calls Ticket() afterwards.
class JobTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        // Resets the shared globals before each test; a grid or a row left over from another test
        // would change the tile sizes and counts expected here.
        ClearMergeFieldTable();
        nAntalH = 1;
        nAntalV = 1;
        nColumnsGutter = 0;
        nRowsGutter = 0;
    }
    void TearDown() override { ClearMergeFieldTable(); }

    // Builds a ticket with fixed texts around the values under test. The "297 mm" and "210 mm"
    // texts are written as given, while the numeric height and width are the text area from which
    // the tile sizes are worked out.
    static std::string Ticket(const char* name = "Job", PMReal height = 700, PMReal width = 500)
    {
        return U8(
            JobTicketText(name, "Desc", "Leaflet.final.indd", "297 mm", "210 mm", height, width));
    }
    // Cuts one line out of the ticket, from its opening tag up to the CR, which is left off. The
    // ">" is part of the search, so "JobTextFrame-1" does not match "JobTextFrame-10". A missing
    // tag gives an empty string, which fails the comparison instead of making substr throw.
    static std::string Line(const std::string& text, const std::string& tag)
    {
        const std::size_t at = text.find("<" + tag + ">");
        return at == std::string::npos ? "" : text.substr(at, text.find('\r', at) - at);
    }
};

TEST_F(JobTexts, ADesignWithoutFieldsGivesEighteenLinesEachEndedByCR)
{
    // With an empty table the four counts are 0 and no numbered row lines follow them, which
    // leaves sixteen elements between the opening and closing ItemInfo lines.
    const std::string ticket = Ticket();
    EXPECT_EQ(
        ticket,
        "<ItemInfo>\r<JobName>Job</JobName>\r<JobDescription>Desc</JobDescription>\r"
        "<JobTemplate>Leaflet.final.indd</JobTemplate>\r<JobItemDesign></JobItemDesign>\r"
        "<JobHorizontal>1</JobHorizontal>\r<JobVertical>1</JobVertical>\r"
        "<JobColumnsGutter>0</JobColumnsGutter>\r<JobRowsGutter>0</JobRowsGutter>\r"
        "<JobHeight>297 mm</JobHeight>\r<JobWidth>210 mm</JobWidth>\r"
        "<JobTileHeight>700</JobTileHeight>\r<JobTileWidth>500</JobTileWidth>\r"
        "<JobNumOfTextFrames>0</JobNumOfTextFrames>\r<JobNumOfImageFrames>0</JobNumOfImageFrames>\r"
        "<JobNumOfBarcodes>0</JobNumOfBarcodes>\r<JobNumOfButtons>0</JobNumOfButtons>\r"
        "</ItemInfo>\r");
    EXPECT_EQ(std::count(ticket.begin(), ticket.end(), '\r'), 18);
    EXPECT_EQ(ticket.find('\n'), std::string::npos);
}

TEST_F(JobTexts, ValuesAreWrittenWithEntities)
{
    // The ampersand has to be replaced before the angle brackets: in the other order "<" would end
    // up as "&amp;lt;". Double quotes stay as they are.
    MergeTextNameList = "A&B\r";
    MergeTextDataList = "<b>\r";
    const std::string ticket = Ticket("R&D <new> \"x\"");
    EXPECT_EQ(Line(ticket, "JobName"), "<JobName>R&amp;D &lt;new&gt; \"x\"</JobName>");
    EXPECT_EQ(Line(ticket, "JobTextFrame-1"), "<JobTextFrame-1>A&amp;B</JobTextFrame-1>");
    EXPECT_EQ(Line(ticket, "JobTextFrameContent-1"),
              "<JobTextFrameContent-1>&lt;b&gt;</JobTextFrameContent-1>");
}

TEST_F(JobTexts, TileSizesFollowTheGridAndACountBelowOneGivesTheTextArea)
{
    // A tile is the text area less the gutters between tiles, divided by the count. With a single
    // tile there is no gutter to subtract, so 500 and 700 come back whole although gutters are
    // set.
    const struct
    {
        int32 across, down;
        double columnGutter, rowGutter;
        const char* tileWidth;
        const char* tileHeight;
    } cases[] = {
        {2, 3, 10, 5, "245", "230"}, // (500 - 10) / 2, (700 - 2 * 5) / 3
        {1, 1, 10, 5, "500", "700"},
        {0, 0, 10, 5, "500", "700"}, // no division by zero
        {-1, 0, 10, 5, "500", "700"},
    };
    for (const auto& c : cases)
    {
        nAntalH = c.across;
        nAntalV = c.down;
        nColumnsGutter = c.columnGutter;
        nRowsGutter = c.rowGutter;
        const std::string ticket = Ticket();
        EXPECT_EQ(Line(ticket, "JobTileWidth"),
                  std::string("<JobTileWidth>") + c.tileWidth + "</JobTileWidth>");
        EXPECT_EQ(Line(ticket, "JobTileHeight"),
                  std::string("<JobTileHeight>") + c.tileHeight + "</JobTileHeight>");
        // The count itself is written unchanged, even 0 or -1; only the tile size falls back to
        // the whole area.
        EXPECT_EQ(Line(ticket, "JobHorizontal"),
                  "<JobHorizontal>" + std::to_string(c.across) + "</JobHorizontal>");
    }
}

TEST_F(JobTexts, RowsOfEachKindAreNumberedFromOne)
{
    // The names must be in the lists before SetDataToList is called, because it stores values on
    // the rows that already carry the name.
    MergeTextNameList = "A\rB\r";
    MergeImageNameList = "Logo\r";
    SetDataToList("A", "x", "", "20", "kFalse");
    SetDataToList("B", "", "", "", "kTrue");
    const std::string ticket = Ticket();
    // A text row takes four lines: name, content, maximum and hidden flag. An empty value still
    // gets its line, and numbering restarts for each kind, so Logo is image frame 1 after two text
    // frames.
    const std::string textBlock =
        "<JobNumOfTextFrames>2</JobNumOfTextFrames>\r"
        "<JobTextFrame-1>A</JobTextFrame-1>\r<JobTextFrameContent-1>x</JobTextFrameContent-1>\r"
        "<JobTextFrameMax-1>20</JobTextFrameMax-1>\r<JobTextFrameHidden-1>kFalse</"
        "JobTextFrameHidden-1>\r"
        "<JobTextFrame-2>B</JobTextFrame-2>\r<JobTextFrameContent-2></JobTextFrameContent-2>\r"
        "<JobTextFrameMax-2></JobTextFrameMax-2>\r<JobTextFrameHidden-2>kTrue</"
        "JobTextFrameHidden-2>\r"
        "<JobNumOfImageFrames>1</JobNumOfImageFrames>\r<JobImageFrame-1>Logo</JobImageFrame-1>\r";
    EXPECT_NE(ticket.find(textBlock), std::string::npos) << ticket;
}

TEST_F(JobTexts, PageInfoHasTwelveLinesInElementOrder)
{
    // The text starts filled to show that the call replaces the content instead of appending to
    // it.
    PMString text("old content");
    // The arguments run left, top, right, bottom, but the elements come out as top, bottom, left,
    // right. Each number is different, so two swapped values would show.
    CreateISTfile(text, 3, 2, 10, 5.5, /*left*/ 36, /*top*/ 40, /*right*/ 30, /*bottom*/ -12, 842,
                  595.5);
    // Unlike the job ticket, the last line has no CR: twelve lines, eleven line ends.
    EXPECT_EQ(U8(text),
              "<PageInfo>\r<PageHeight>842</PageHeight>\r<PageWidth>595.5</PageWidth>\r"
              "<TopMargins>40</TopMargins>\r<BottomMargins>-12</BottomMargins>\r"
              "<LeftMargins>36</LeftMargins>\r<RightMargins>30</RightMargins>\r"
              "<NumOfRows>3</NumOfRows>\r<NumOfColumns>2</NumOfColumns>\r"
              "<ColumnsGutter>10</ColumnsGutter>\r<RowsGutter>5.5</RowsGutter>\r</PageInfo>");
}

} // namespace
