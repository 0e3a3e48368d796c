// Tables in text frames on the page: cell rules and cell text where composition put them, on
// our own raster and in the PDF (read back by pdftotext).
#include "ITableModel.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "WideString.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"
#include "text/TextFrameModel.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

class TableDrawingTest : public RenderFixture {
protected:
    // A text frame at (50, 50) on the page whose whole text becomes a table.
    UIDRef TableFrame(const char* text)
    {
        const UIDRef frame =
            Utils<ITextUtils>()->CreateTextFrame(LayerOfSpread(0), OnPage(PMRect(50, 50, 350, 250)), WideString(text));
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
        EXPECT_NE(Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(0, story->TotalLength() - 1),
                      WideString("\t"), WideString("\r"), 1, kInvalidUID),
            UIDRef());
        return frame;
    }
    static constexpr double kScale = 4; // pixels per point: the 0.5 pt rules are two pixels wide
};

TEST_F(TableDrawingTest, CellRulesAndTextAppearWhereTheCellsStand)
{
    const UIDRef frame = TableFrame("Alpha\tBeta\rGamma\tDelta");
    const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
    ASSERT_NE(composed, nullptr);
    ASSERT_EQ(composed->tables.size(), 1u);
    const ComposedTable& table = composed->tables[0];
    ASSERT_EQ(table.rows.size(), 2u);
    Raster page(RenderPageImage(Page(), kScale));
    ASSERT_TRUE(page.Valid());
    const auto px = [](double points) { return int(points * kScale); };
    // Frame inner (0, 0) stands at page (50, 50).
    const double left = 50 + table.left, top = 50 + table.top, right = left + table.width;
    const double rowBottom = top + table.rows[0].height, bottom = top + table.height;
    const double middle = 50 + table.rows[0].cells[1].left;

    const auto dark = [&](double x, double y) { return Near(page.Pixel(px(x), px(y)), 0x000000, 96); };
    for (double y : {top + 3, rowBottom + 3, bottom - 3}) {
        EXPECT_TRUE(dark(left, y)) << "left rule at " << y;
        EXPECT_TRUE(dark(middle, y)) << "middle rule at " << y;
        EXPECT_TRUE(dark(right, y)) << "right rule at " << y;
    }
    for (double x : {left + 2, middle - 2, right - 2}) {
        EXPECT_TRUE(dark(x, top)) << "top rule at " << x;
        EXPECT_TRUE(dark(x, rowBottom)) << "row rule at " << x;
        EXPECT_TRUE(dark(x, bottom)) << "bottom rule at " << x;
    }
    // Ink of each cell's text inside its insets; paper beside it and below the table.
    for (const ComposedTableRow& row : table.rows)
        for (const ComposedTableCell& cell : row.cells) {
            int ink = 0, beside = 0;
            for (int y = px(50 + row.top + 4); y < px(50 + row.top + row.height - 4); ++y) {
                for (int x = px(50 + cell.left + 4); x < px(50 + cell.left + 4 + cell.lines[0].width); ++x)
                    ink += page.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
                for (int x = px(50 + cell.left + 8 + cell.lines[0].width); x < px(50 + cell.left + cell.width - 4); ++x)
                    beside += page.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
            }
            EXPECT_GT(ink, 200) << "row " << row.row << " column " << cell.column;
            EXPECT_EQ(beside, 0) << "row " << row.row << " column " << cell.column;
        }
    EXPECT_EQ(page.Pixel(px(left + 20), px(bottom + 10)), 0xFFFFFFu);
}

TEST_F(TableDrawingTest, PdfShowsTheCellText)
{
    TableFrame("Article\tPrice\rLantern\t12.50\rCompass\t8.90");
    const std::string pdf = m_folder.file("table.pdf");
    ASSERT_EQ(WritePagesPDF({Page()}, pdf, PDFSettings{}), kSuccess);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext -layout '" + pdf + "' -", &text), 0);
    for (const char* cell : {"Article", "Price", "Lantern", "12.50", "Compass", "8.90"})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << " in\n" << text;
    // Rows keep their order and the cells of a row stand on one line.
    const std::size_t lantern = text.find("Lantern"), compass = text.find("Compass");
    EXPECT_LT(text.find("Article"), lantern);
    EXPECT_LT(lantern, compass);
    EXPECT_EQ(text.find('\n', lantern), text.find('\n', text.find("12.50")));
}

} // namespace
} // namespace kx::test
