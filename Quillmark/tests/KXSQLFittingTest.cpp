// Fitting merged text to its frame through the loaded plug-in's remote interface: column
// balancing, the frame's height, and text scaling by size, kerning and leading.
#include "QuillmarkFixture.h"

#include "DorvelTextHandlers.h"
#include "IFrameList.h"
#include "ITextAttributes.h"
#include "IWaxRun.h"
#include "KXSQLRubberBox.h"
#include "KXSQLScale.h"
#include "KXSQLSharedUtils.h"

#include <cmath>
#include <set>

using namespace kxsql::test;

namespace
{

std::string Paragraphs(int count, const char* prefix = "Line ")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::string(i > 1 ? "\r" : "") + prefix + std::to_string(i);
    return text;
}

class KXSQLFittingTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    // Members are initialised in the order of their declaration, so this must stay below the
    // document it reads.
    IDataBase* db = document.GetDataBase();

    UIDRef TextFrame(const PMRect& bounds, const std::string& text, int32 columns = 1)
    {
        return Utils<ITextUtils>()->CreateTextFrame(SpreadLayer(document), bounds,
                                                    WideString(text.c_str()), columns, 12);
    }
    static bool Overset(const UIDRef& frame) { return KxIsTextFrameOverset(MultiColumnFrameOf(frame)); }
    static PMRect Bounds(const UIDRef& item) { return Utils<IGeometryFacade>()->GetItemsBounds(UIDList(item)); }
    // The copy runs to the total length and so takes in the story's closing character. The tests
    // therefore look at single positions, counts or a leading part, not at the whole string.
    static std::u16string Text(const UIDRef& frame)
    {
        InterfacePtr<ITextModel> story = Story(frame);
        WideString text;
        story->CopyRange(0, story->TotalLength(), text);
        return text.GetUTF16String();
    }
    // Reads the report that has one entry per text line, closed by 0x0D, with its fields parted by
    // "-"; the first field is the text index where the line starts. For Paragraphs(10) the origins
    // are 0, 7, 14 and so on up to 63.
    static std::vector<TextIndex> LineOrigins(const UIDRef& frame)
    {
        PMString report;
        ReportLines(Story(frame).get(), report);
        std::vector<TextIndex> origins;
        for (int32 n = 1; n <= CountNumber(report, 0x0D); ++n)
            origins.push_back(myGetLine(myGetLine(report, 0x0D, n), '-', 1).GetAsNumber());
        return origins;
    }
    // Text lines per column, told apart by the lines' left edges (a line that holds only the
    // column break is not counted).
    static std::vector<int> LinesPerColumn(const UIDRef& frame)
    {
        InterfacePtr<IWaxStrand> wax(Story(frame).get(), UseDefaultIID());
        const std::u16string text = Text(frame);
        std::vector<std::pair<PMReal, int>> columns;
        for (int32 n = 0; n < wax->GetLineCount(); ++n)
        {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            if (text[line->GetTextOrigin()] == char16_t(kTextChar_ColumnBreak))
                continue;
            // A line is compared with the latest column only, so the lines must come column by
            // column. A left edge more than 1 point away opens a new column, which means an
            // indented line would be counted as one too.
            if (columns.empty() || std::abs(columns.back().first - line->GetXPosition()) > 1)
                columns.push_back({line->GetXPosition(), 0});
            ++columns.back().second;
        }
        std::vector<int> counts;
        for (const auto& column : columns)
            counts.push_back(column.second);
        return counts;
    }
    static PMReal Attribute(const UIDRef& frame, ClassID attributeClass)
    {
        // The value starts at 0, so an attribute that the call does not write reads as 0.
        PMReal value = 0;
        GetTextAttrib(Story(frame).get(), attributeClass.Get(), value);
        return value;
    }
};

// One row of the balancing test. The number of breaks and their places are checked for each row,
// perColumn only where there are several columns and at least one line for each.
struct BalanceCase
{
    int lines;
    int columns;
    std::vector<int> breakBeforeLine; // counted from 1, in the report made before balancing
    std::vector<int> perColumn;
};

TEST_F(KXSQLFittingTest, ColumnBreaksSpreadTheLinesEvenly)
{
    const BalanceCase cases[] = {
        {10, 3, {5, 8}, {4, 3, 3}},
        {9, 2, {6}, {5, 4}},
        {10, 1, {}, {10}},
        {2, 3, {2}, {1, 1}},
    };
    for (const BalanceCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.lines) + " lines in " + std::to_string(c.columns));
        UIDRef frame = TextFrame(PMRect(36, 36, 536, 736), Paragraphs(c.lines), c.columns);
        // The origins have to be read before balancing, because each inserted break moves the text
        // after it.
        const std::vector<TextIndex> origins = LineOrigins(frame);
        ASSERT_EQ(origins.size(), size_t(c.lines));
        EXPECT_EQ(Remote()->BalanceTextColumns(db, frame, ""), 1);
        const std::u16string text = Text(frame);
        EXPECT_EQ(std::count(text.begin(), text.end(), char16_t(kTextChar_ColumnBreak)),
                  std::ptrdiff_t(c.breakBeforeLine.size()));
        for (size_t k = 0; k < c.breakBeforeLine.size(); ++k)
            EXPECT_EQ(text[origins[c.breakBeforeLine[k] - 1] + k], char16_t(kTextChar_ColumnBreak));
        if (c.columns > 1 && c.lines >= c.columns)
        {
            EXPECT_EQ(LinesPerColumn(frame), c.perColumn);
        }
    }
}

TEST_F(KXSQLFittingTest, FrameTakesTheHeightOfItsText)
{
    for (bool topEdge : {false, true})
    {
        SCOPED_TRACE(topEdge ? "top edge moves" : "bottom edge moves");
        UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), Paragraphs(3));
        const PMRect before = Bounds(frame);
        PMString report;
        ReportLines(Story(frame).get(), report);
        PMReal linesHeight = 0;
        // The third field of a report entry is the line's height. The sum is taken before the fit
        // and serves as the lower bound for the new height and as the base of the upper one.
        for (int32 n = 1; n <= 3; ++n)
            linesHeight += myGetLine(myGetLine(report, 0x0D, n), '-', 3).GetAsDouble();

        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        EXPECT_EQ(Remote()->FitFrame(doc.get(), frame, topEdge), 0);
        const PMRect fitted = Bounds(frame);
        EXPECT_FALSE(Overset(frame));
        // The lines, the stroke and at most one correction step of (100 - lines) / 100.
        EXPECT_LT(fitted.Height(), linesHeight + 2 + 1);
        EXPECT_GE(fitted.Height(), linesHeight);
        // The edge that is not asked to move must stay exactly where it was: the bottom when the
        // top edge moves, the top otherwise.
        EXPECT_DOUBLE_EQ(topEdge ? fitted.Bottom() : fitted.Top(),
                         topEdge ? before.Bottom() : before.Top());
        // One point less and the text no longer fits: the frame is as small as it can be.
        ChangeObjectBounds(frame, 1, topEdge);
        EXPECT_TRUE(Overset(frame));
    }
}

TEST_F(KXSQLFittingTest, OversetAndThreadedFramesKeepTheirHeight)
{
    UIDRef overset = TextFrame(PMRect(36, 36, 236, 56), Paragraphs(12));
    UIDRef first = TextFrame(PMRect(36, 100, 236, 130), Paragraphs(8));
    UIDRef second = TextFrame(PMRect(36, 200, 236, 500), "");
    // Eight lines do not fit in the 30 points of the first frame, so the text runs on into the
    // second. That one has 300 points and room to shrink, which leaves the threading as the reason
    // to keep its height.
    Link(first, second);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // Taken after the linking, so that the comparison covers only what the two fits do.
    const std::vector<uint8> before = Image(document);
    Remote()->FitFrame(doc.get(), overset, false);
    Remote()->FitFrame(doc.get(), second, false);
    EXPECT_EQ(Image(document), before);
}

TEST_F(KXSQLFittingTest, NeutralOrSkippedLimitsChangeNothing)
{
    UIDRef frame = TextFrame(PMRect(36, 36, 236, 56), Paragraphs(6));
    // The text must be overset here, otherwise a call that changes nothing would prove little
    // about the limits.
    ASSERT_TRUE(Overset(frame));
    const std::vector<uint8> before = Image(document);
    // Each row holds the smallest and largest size, kerning and leading, in the order in which
    // ScaleTextItem takes them. Size and leading are percentages with 100 as neutral, kerning is
    // in thousandths with 0 as neutral.
    const PMReal limits[][6] = {
        {100, 100, 0, 0, 100, 100}, // neutral
        {100, 100, 20, 0, 100, 100}, // overset but minimum kerning above 0: no step
        {100, 100, 0, 0, 80, 100},   // one leading limit 100: leading skipped
    };
    // The rows run one after another on the same frame and the document is compared once at the
    // end, so a difference there does not tell which row made it. The call returns 1 even when it
    // changes nothing.
    for (const auto& l : limits)
        EXPECT_EQ(Remote()->ScaleTextItem(db, frame, l[0], l[1], l[2], l[3], l[4], l[5], ""), 1);
    EXPECT_EQ(Image(document), before);
}

TEST_F(KXSQLFittingTest, OversetTextShrinksByTenthsUntilItFits)
{
    UIDRef frame = TextFrame(PMRect(36, 36, 236, 80), Paragraphs(5));
    ASSERT_TRUE(Overset(frame));
    const PMReal start = Attribute(frame, kTextAttrPointSizeBoss);
    // Only the size has room to move, from 100 down to 50 percent; kerning and leading are
    // neutral.
    Remote()->ScaleTextItem(db, frame, 50, 100, 0, 0, 100, 100, "");
    EXPECT_FALSE(Overset(frame));
    // Each step multiplies the size by 0.9, so the logarithm gives back the number of steps: a
    // size of 0.729 times the start is 3 steps. It must be a whole number from 1 to 5, 5 being the
    // tenths between 100 and 50 percent.
    const PMReal steps = std::log(Attribute(frame, kTextAttrPointSizeBoss) / start) / std::log(0.9);
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_GE(std::round(steps), 1);
    EXPECT_LE(std::round(steps), 5);
}

TEST_F(KXSQLFittingTest, ShortTextGrowsUpToTheLargestSize)
{
    UIDRef frame = TextFrame(PMRect(36, 36, 536, 536), "Chair");
    const PMReal start = Attribute(frame, kTextAttrPointSizeBoss);
    Remote()->ScaleTextItem(db, frame, 100, 150, 0, 0, 100, 100, "");
    // The range from 100 to 150 percent gives five steps, each a tenth of the size reached so far,
    // so the expected end is 1.1 to the fifth power, about 1.61 times the start and not 1.5 times.
    EXPECT_NEAR(Attribute(frame, kTextAttrPointSizeBoss), start * std::pow(1.1, 5), 1e-6);
    EXPECT_FALSE(Overset(frame));
}

TEST_F(KXSQLFittingTest, KerningTightensInFiveThousandths)
{
    // Just overset: one line too many for the frame.
    UIDRef frame = TextFrame(PMRect(36, 36, 136, 56), "Wide words here and there");
    ASSERT_TRUE(Overset(frame));
    Remote()->ScaleTextItem(db, frame, 100, 100, -50, 50, 100, 100, "");
    const PMReal kerning = Attribute(frame, kTextAttrKerningBoss);
    EXPECT_LT(kerning, 0);
    // The limit of -50 thousandths is -0.050 in the attribute. The small allowance covers rounding
    // when steps of 0.005 are added up.
    EXPECT_GE(kerning, -0.050 - 1e-9);
    EXPECT_NEAR(kerning / 0.005, std::round(kerning / 0.005), 1e-6);
}

TEST_F(KXSQLFittingTest, UndoOfAFitGivesBackTheDocument)
{
    UIDRef frame = TextFrame(PMRect(36, 36, 236, 136), Paragraphs(3));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::vector<uint8> before = Image(document);
    const int32 steps = CmdUtils::UndoStepCount(doc);
    Remote()->FitFrame(doc.get(), frame, false);
    // A fit may leave more than one undo step, so as many are undone as were added since the count
    // was taken.
    for (int32 n = CmdUtils::UndoStepCount(doc); n > steps; --n)
        ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), before);
}

// Balancing through the object settings of a refresh: the breaks carry a tag with an empty
// Field, so that the restore of the next merge removes them instead of adding to them.
TEST_F(KXSQLFittingTest, ARefreshOfBalancedColumnsKeepsColumnsMinusOneBreaks)
{
    // Gives "100;100;0;0;100;100;;;kTrue;" and then empty entries. The first six are the neutral
    // scaling limits, so position 9, which turns balancing on, is the only setting that changes
    // the text.
    std::string objectSettings;
    for (int n = 1; n <= 28; ++n)
        objectSettings += std::string(n == 1 || n == 2 || n == 5 || n == 6 ? "100"
                                      : n == 3 || n == 4 ? "0" : n == 9 ? "kTrue" : "") + ";";
    SettingsValues settings;
    // Position 7 names the key column, so the item's key "A" finds the record whose Code is A in
    // the file given at position 12.
    settings[7] = "Code";
    settings[10] = "File";
    settings[12] = folder.Text("items.txt");
    // The field and nine paragraphs make 10 lines in 3 columns, which is why 4, 3 and 3 are
    // expected after each merge.
    UIDRef frame = TextFrame(PMRect(36, 36, 536, 736), "[Name]\r" + Paragraphs(9, "Text "), 3);
    SetKXSQLData(frame, "kKXSQLDefaultStringKey", "A", settings.Text().c_str(),
                 objectSettings.c_str(), "", "");
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const auto refresh = [&]
    { Remote()->RemoteUpdateItemsInList(doc.get(), UIDList(frame), false, PMString(), "Quillmark"); };
    const auto breaks = [&]
    {
        const std::u16string text = Text(frame);
        return std::count(text.begin(), text.end(), char16_t(kTextChar_ColumnBreak));
    };

    folder.Write("items.txt", "Code\tName\rA\tApple");
    refresh();
    EXPECT_EQ(breaks(), 2);
    EXPECT_EQ(LinesPerColumn(frame), (std::vector<int>{4, 3, 3}));
    const int32 steps = CmdUtils::UndoStepCount(doc);
    refresh(); // nothing changed: the balanced frame is left alone
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    folder.Write("items.txt", "Code\tName\rA\tApricot");
    refresh();
    EXPECT_EQ(Text(frame).substr(0, 7), u"Apricot");
    // If the breaks of the first merge had stayed in the text, there would be 4 now.
    EXPECT_EQ(breaks(), 2);
    EXPECT_EQ(LinesPerColumn(frame), (std::vector<int>{4, 3, 3}));
}

} // namespace
