// Tables composed as rows and cells in their frame column: cell places, row heights from the
// cells' text, header and footer rows repeated in every frame the table continues in, rows
// that move on to the next frame or stay overset.

#include "ITableModel.h"
#include "text/ComposeEngine.h"
#include "text/TextFixture.h"
#include "text/TextFrameModel.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// 12 pt DejaVu Sans with automatic leading, and 4 pt cell insets above and below.
constexpr double kLeading = 14.4;
constexpr double kRowHeight = 4 + kLeading + 4;
constexpr double kTolerance = 1e-6;

class ComposeTableTest : public TextFixture {
protected:
    static const ComposedFrame& Composed(const UIDRef& frame)
    {
        static const ComposedFrame none;
        const ComposedFrame* composed = ComposedFrameOf(MultiColumnItemOf(frame));
        EXPECT_NE(composed, nullptr);
        return composed != nullptr ? *composed : none;
    }
    static UIDRef Table(ITextModel* story, TextIndex start, int32 length)
    {
        return Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(start, start + length), WideString("\t"),
            WideString("\r"), 1, kInvalidUID);
    }
    // The model rows shown by each table part of the frame, e.g. "0 1 2 7".
    static std::string RowsOf(const ComposedFrame& frame)
    {
        std::string rows;
        for (const ComposedTable& table : frame.tables)
            for (const ComposedTableRow& row : table.rows)
                rows += (rows.empty() ? "" : " ") + std::to_string(row.row);
        return rows;
    }
};

TEST_F(ComposeTableTest, TableFromTextComposesItsCellsBelowTheLineBefore)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("Intro\rA\tB\rC\tD\rE\tF\rAfter", story);
    ASSERT_NE(Table(story, 6, 12).GetUID(), kInvalidUID);

    const ComposedFrame& composed = Composed(frame);
    ASSERT_EQ(composed.lines.size(), 2u);
    ASSERT_EQ(composed.tables.size(), 1u);
    const ComposedLine& intro = composed.lines[0];
    const ComposedTable& table = composed.tables[0];
    EXPECT_EQ(table.index, 6);
    EXPECT_TRUE(table.finished);
    EXPECT_NEAR(table.left, intro.columnLeft, kTolerance);
    EXPECT_NEAR(table.top, intro.top + intro.height, kTolerance);
    EXPECT_NEAR(table.width, intro.columnWidth, kTolerance);
    EXPECT_NEAR(table.height, 3 * kRowHeight, kTolerance);
    const double half = intro.columnWidth / 2;
    ASSERT_EQ(table.rows.size(), 3u);
    for (int32 r = 0; r < 3; ++r) {
        const ComposedTableRow& row = table.rows[std::size_t(r)];
        EXPECT_EQ(row.row, r);
        EXPECT_NEAR(row.top, table.top + r * kRowHeight, kTolerance) << r;
        EXPECT_NEAR(row.height, kRowHeight, kTolerance) << r;
        ASSERT_EQ(row.cells.size(), 2u);
        for (int32 c = 0; c < 2; ++c) {
            const ComposedTableCell& cell = row.cells[std::size_t(c)];
            EXPECT_NEAR(cell.left, table.left + c * half, kTolerance);
            EXPECT_NEAR(cell.width, half, kTolerance);
            ASSERT_EQ(cell.lines.size(), 1u);
            // One letter and the cell's end, inside the insets.
            EXPECT_EQ(cell.lines[0].span, 2);
            EXPECT_NEAR(cell.lines[0].originX, cell.left + 4, kTolerance);
            EXPECT_NEAR(cell.lines[0].top, row.top + 4, kTolerance);
            EXPECT_NEAR(cell.lines[0].height, kLeading, kTolerance);
            EXPECT_GT(cell.lines[0].width, 4);
            EXPECT_LT(cell.lines[0].width, 12);
        }
    }
    // The text after the table goes on below it; the frame shows all.
    EXPECT_EQ(composed.lines[1].textStart, 7);
    EXPECT_NEAR(composed.lines[1].top, table.top + table.height, kTolerance);
    EXPECT_EQ(composed.textStart + composed.textSpan, story->TotalLength());
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    EXPECT_FALSE(frames->IsOverset());
}

TEST_F(ComposeTableTest, TableInsideAParagraphStandsBetweenItsTextLines)
{
    // The shape the merge leaves: markers (U+FEFF) around the table in one paragraph.
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("x\xEF\xBB\xBF" "a\tb\xEF\xBB\xBFy", story);
    ASSERT_NE(Table(story, 2, 3).GetUID(), kInvalidUID);
    const ComposedFrame& composed = Composed(frame);
    ASSERT_EQ(composed.lines.size(), 2u);
    ASSERT_EQ(composed.tables.size(), 1u);
    EXPECT_EQ(composed.lines[0].textStart, 0);
    EXPECT_EQ(composed.lines[0].span, 2);
    EXPECT_NEAR(composed.tables[0].top, composed.lines[0].top + composed.lines[0].height, kTolerance);
    EXPECT_EQ(composed.lines[1].textStart, 3);
    EXPECT_NEAR(composed.lines[1].top, composed.tables[0].top + kRowHeight, kTolerance);
}

TEST_F(ComposeTableTest, TallCellMakesItsRowTall)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("A cell text long enough to wrap over several lines of its narrow cell\tB\rC\tD",
        story, PMRect(36, 36, 236, 436));
    ASSERT_NE(Table(story, 0, story->TotalLength() - 1).GetUID(), kInvalidUID);
    const ComposedFrame& composed = Composed(frame);
    ASSERT_EQ(composed.tables.size(), 1u);
    const auto& rows = composed.tables[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    const ComposedTableCell& tall = rows[0].cells[0];
    ASSERT_GE(tall.lines.size(), 3u);
    EXPECT_NEAR(rows[0].height, 8 + kLeading * double(tall.lines.size()), kTolerance);
    EXPECT_EQ(rows[0].cells[1].lines.size(), 1u);
    EXPECT_NEAR(rows[1].top, rows[0].top + rows[0].height, kTolerance);
    EXPECT_NEAR(rows[1].height, kRowHeight, kTolerance);
    // Lines follow each other and stay inside the cell's insets.
    for (std::size_t i = 0; i < tall.lines.size(); ++i) {
        EXPECT_NEAR(tall.lines[i].top, rows[0].top + 4 + kLeading * double(i), kTolerance);
        EXPECT_GE(tall.lines[i].originX, tall.left + 4 - kTolerance);
        EXPECT_LE(tall.lines[i].originX + tall.lines[i].width, tall.left + tall.width - 4 + kTolerance);
    }
}

TEST_F(ComposeTableTest, LongTableContinuesInTheNextFrameWithItsHeaderAndFooterRows)
{
    InterfacePtr<ITextModel> story, second;
    // Frame a takes four rows of 22.4 pt (89.6 of 100 pt).
    const UIDRef a = NewFrame("H\th\r1\ta\r2\tb\r3\tc\r4\td\r5\te\r6\tf\rF\tf", story, PMRect(36, 36, 336, 136));
    const UIDRef b = NewFrame("", second, PMRect(36, 300, 336, 500));
    const UIDRef table = Table(story, 0, story->TotalLength() - 1);
    ASSERT_NE(table.GetUID(), kInvalidUID);
    InterfacePtr<IFrameList> frames(story->QueryFrameList());

    // Alone, the frame shows the rows that fit; the rest is overset.
    EXPECT_EQ(RowsOf(Composed(a)), "0 1 2 3");
    EXPECT_FALSE(Composed(a).tables[0].finished);
    EXPECT_TRUE(frames->IsOverset());

    ASSERT_EQ(Link(a, b), kSuccess);
    EXPECT_EQ(RowsOf(Composed(a)), "0 1 2 3");
    EXPECT_EQ(RowsOf(Composed(b)), "4 5 6 7");
    EXPECT_FALSE(frames->IsOverset());

    // A header row and a footer row, as the merge makes them: repeated in both frames.
    InterfacePtr<ITableCommands> commands(table, UseDefaultIID());
    ASSERT_EQ(commands->ConvertToHeaderRows(RowRange(0, 1)), kSuccess);
    ASSERT_EQ(commands->ConvertToFooterRows(RowRange(7, 1)), kSuccess);
    EXPECT_EQ(RowsOf(Composed(a)), "0 1 2 7");
    EXPECT_EQ(RowsOf(Composed(b)), "0 3 4 5 6 7");
    const ComposedTable& continued = Composed(b).tables.at(0);
    EXPECT_NEAR(continued.rows[0].top, Composed(a).tables.at(0).top, kTolerance);
    EXPECT_NEAR(continued.rows[1].top, continued.rows[0].top + kRowHeight, kTolerance);
    EXPECT_NEAR(continued.rows.back().top, continued.rows[0].top + 5 * kRowHeight, kTolerance);
    EXPECT_TRUE(continued.finished);
    EXPECT_FALSE(frames->IsOverset());

    // Undo takes the footer row back to the body.
    ASSERT_TRUE(CmdUtils::UndoLastStep(Document()));
    EXPECT_EQ(RowsOf(Composed(a)), "0 1 2 3");
    EXPECT_EQ(RowsOf(Composed(b)), "0 4 5 6 7");
}

TEST_F(ComposeTableTest, RowTallerThanEveryFrameLeavesTheTableOverset)
{
    InterfacePtr<ITextModel> story;
    const UIDRef frame = NewFrame("Before\rA\tB\rC\tD", story, PMRect(36, 36, 336, 56));
    ASSERT_NE(Table(story, 7, story->TotalLength() - 8).GetUID(), kInvalidUID);
    const ComposedFrame& composed = Composed(frame);
    EXPECT_EQ(composed.lines.size(), 1u);
    EXPECT_TRUE(composed.tables.empty());
    EXPECT_EQ(composed.textStart + composed.textSpan, 7);
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    EXPECT_TRUE(frames->IsOverset());
}

// The composer on its own input: widths that the table gives, and a later edit of the text
// before the table.
TEST(ComposeTable, ColumnWidthsOfTheTableAreKeptAndAnEditBeforeItMovesIt)
{
    ComposeStory story;
    story.text = u"Top\r\x16\r";
    story.charRuns.push_back({0, int32(story.text.size()), {}});
    ComposeTable table;
    table.index = 4;
    table.rows = {{u"a", u"b"}, {u"c", u"d"}};
    table.columnWidths = {50, 120};
    story.tables.push_back(table);
    ComposeFrameShape shape;
    shape.key = 1, shape.width = 300, shape.height = 300;
    StoryComposer composer;
    composer.Compose(story, {shape});
    ASSERT_EQ(composer.Frames()[0].tables.size(), 1u);
    const ComposedTable& placed = composer.Frames()[0].tables[0];
    EXPECT_NEAR(placed.width, 170, kTolerance);
    EXPECT_NEAR(placed.rows[1].cells[1].left, 50, kTolerance);
    EXPECT_NEAR(placed.rows[1].cells[1].width, 120, kTolerance);

    // Two more lines before the table: the table moves down by two lines.
    story.text.insert(0, u"1\r2\r");
    story.charRuns[0].length = int32(story.text.size());
    story.tables[0].index += 4;
    const double before = placed.top;
    composer.Compose(story, {shape});
    ASSERT_EQ(composer.Frames()[0].tables.size(), 1u);
    EXPECT_EQ(composer.Frames()[0].tables[0].index, 8);
    EXPECT_NEAR(composer.Frames()[0].tables[0].top, before + 2 * kLeading, kTolerance);
}

// An edit after a table that continues in the next frame composes that frame again from the
// table's next row, the same as a composition from scratch.
TEST(ComposeTable, EditAfterAContinuedTableRecomposesOnlyTheLaterFrame)
{
    ComposeStory story;
    story.text = u"\x16tail\r";
    story.charRuns.push_back({0, int32(story.text.size()), {}});
    ComposeTable table;
    table.headerRows = 1;
    for (char16_t row = u'0'; row <= u'6'; ++row)
        table.rows.push_back({std::u16string(1, row), u"x"});
    story.tables.push_back(table);
    ComposeFrameShape a, b;
    a.key = 1, a.width = 300, a.height = 100;
    b.key = 2, b.width = 300, b.height = 300, b.page = 1;
    const auto rowsOf = [](const ComposedFrame& frame) {
        std::string rows;
        for (const ComposedTable& piece : frame.tables)
            for (const ComposedTableRow& row : piece.rows)
                rows += std::to_string(row.row);
        return rows;
    };
    StoryComposer composer;
    composer.Compose(story, {a, b});
    EXPECT_EQ(rowsOf(composer.Frames()[0]), "0123");
    EXPECT_EQ(rowsOf(composer.Frames()[1]), "0456");

    story.text.insert(5, u"s");
    story.charRuns[0].length += 1;
    composer.Compose(story, {a, b});
    EXPECT_EQ(composer.LastPass().firstFrame, 1);
    EXPECT_EQ(rowsOf(composer.Frames()[0]), "0123");
    EXPECT_EQ(rowsOf(composer.Frames()[1]), "0456");
    ASSERT_EQ(composer.Frames()[1].lines.size(), 1u);
    EXPECT_EQ(composer.Frames()[1].lines[0].span, 6);
    EXPECT_FALSE(composer.IsOverset());
}

} // namespace
} // namespace kx::test
