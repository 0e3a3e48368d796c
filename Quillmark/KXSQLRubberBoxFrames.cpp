// Frame measures, fitting a text frame's height to its text and balancing its columns.
#include "KXSQLRubberBox.h"

#include "CmdUtils.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKXSQLFacade.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxRun.h"
#include "KXSQLScale.h"
#include "KXSQLSharedUtils.h"
#include "PMString.h"
#include "Utils.h"

#include <algorithm>

namespace
{

constexpr int32 kMaxBoundsSteps = 100;

PMRect ItemBounds(UIDRef const& item, int32 coordinateSpace)
{
    Utils<IGeometryFacade> geometry;
    return geometry ? geometry->GetItemsBounds(UIDList(item), coordinateSpace, 0) : PMRect();
}

// The column sizer, the multi-column frame and the story of a text frame; all nil when one
// of them is missing.
struct TextFrameObjects
{
    InterfacePtr<ITextColumnSizer> sizer;
    InterfacePtr<IMultiColumnTextFrame> columns;
    InterfacePtr<ITextModel> story;

    TextFrameObjects(IDataBase* db, UIDRef const& frame)
    {
        InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
        if (db == nullptr || hierarchy == nullptr || hierarchy->GetChildCount() == 0)
            return;
        sizer = InterfacePtr<ITextColumnSizer>(db, hierarchy->GetChildUID(0), UseDefaultIID());
        if (sizer != nullptr)
            columns = InterfacePtr<IMultiColumnTextFrame>(sizer, UseDefaultIID());
        if (columns != nullptr)
            story = InterfacePtr<ITextModel>(columns->QueryTextModel());
    }
    // The story is fetched last and only through the column frame, so a story in hand proves that
    // the other two members are set as well.
    bool Complete() const { return story != nullptr; }
};

// A character the merge placed gets a data tag with an empty Field: the next restore of the
// story removes it, so that every merge places it afresh instead of adding to the old ones.
void TagAsPlaced(ITextModel* story, TextIndex at, const WideString& placed)
{
    Utils<IKXSQLFacade> facade;
    if (facade == nullptr)
        return;
    int32 position = at;
    PMString number;
    number.AppendNumber(at);
    facade->ApplyTag(story, position, placed.NumUTF16TextChars(),
                     K2Vector<PMString>{PMString(), PMString(), PMString(), PMString(placed), number});
}

} // namespace

void GetTopPosition(UIDRef const& item, PMReal& top)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    // The geometry is only a test: the value itself comes from the facade, and without geometry
    // the caller's value stays.
    if (geometry != nullptr)
        top = ItemBounds(item, 0).Top();
}

void GetBottomPosition(UIDRef const& item, PMReal& bottom)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (geometry != nullptr)
        bottom = ItemBounds(item, 0).Bottom();
}

void GetTextInset(UIDRef const& item, PMReal& left, PMReal& top, PMReal& right, PMReal& bottom)
{
    InterfacePtr<ITextInset> inset(item, UseDefaultIID());
    const PMRect insets = inset != nullptr ? inset->GetInset() : PMRect();
    left = insets.Left();
    top = insets.Top();
    right = insets.Right();
    bottom = insets.Bottom();
}

// Resizes about a corner on the edge opposite the moving one. With height 100 and amount 20 the
// new height is 80: with topEdge the bottom-left corner is held and the top moves down by 20. The
// box is read afresh on each call, so repeated calls add up.
void ChangeObjectBounds(UIDRef& item, PMReal amount, bool topEdge)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    Utils<IGeometryFacade> facade;
    if (geometry == nullptr || !facade)
        return;
    const PMRect box = facade->GetItemsBounds(UIDList(item), 2, 0);
    const PMPoint fixed = topEdge ? PMPoint(box.Left(), box.Bottom()) : PMPoint(box.Left(), box.Top());
    facade->ResizeItems(UIDList(item), 2, 0, fixed, box.Width(), box.Height() - amount);
}

void ReportLines(ITextModel* story, PMString& report)
{
    if (story == nullptr)
        return;
    InterfacePtr<IWaxStrand> wax(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    if (wax == nullptr || frames == nullptr)
        return;
    // Line origins and heights are valid only for composed text, so damaged frames are composed
    // first; an index of -1 means that none is damaged.
    if (frames->GetFirstDamagedFrameIndex() != -1)
    {
        InterfacePtr<IFrameListComposer> composer(frames, UseDefaultIID());
        if (composer == nullptr)
            return;
        composer->RecomposeThruLastFrame();
    }
    report = PMString();
    const int32 total = story->TotalLength();
    for (int32 n = 0; n < wax->GetLineCount(); ++n)
    {
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        if (line == nullptr || line->GetTextOrigin() >= total)
            break;
        report.AppendNumber(int32(line->GetTextOrigin()));
        report.Append('-');
        report.AppendNumber(PMReal(line->GetTextSpan()), -1);
        report.Append('-');
        // Part 3, the line height, is what HandleObjectBounds adds up; BalanceLines reads part 1.
        // The baseline stands last, so a minus sign in it cannot shift the parts before it.
        report.AppendNumber(line->GetBottom() - line->GetTop(), -1);
        report.Append('-');
        report.AppendNumber(line->GetBaseline(), -1);
        report.Append(PlatformChar(0x0D));
    }
}

// Computes a height from the line heights, jumps to it, then corrects in small steps, asking after
// each one whether the text still fits. That test recomposes the thread, so it sees the new size.
void HandleObjectBounds(IDataBase* db, UIDRef& frame, bool enable, bool topEdge)
{
    if (!enable)
        return;
    const TextFrameObjects objects(db, frame);
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (!objects.Complete() || geometry == nullptr)
        return;
    const PMRect box = ItemBounds(frame, 0);
    const PMReal height = box.Bottom() - box.Top();
    // A frame counts as overset when the story does not end in it. Past this test a first frame
    // holds the whole story, so the story's line report measures just this frame.
    if (KxIsTextFrameOverset(objects.columns))
        return;
    if (!IsFirstFrameInTextThread(frame))
    {
        FitFrameToContent(frame);
        return;
    }
    PMString report;
    ReportLines(objects.story.get(), report);
    PMReal linesHeight = 0;
    const int32 entries = CountNumber(report, PlatformChar(0x0D)) + 1;
    for (int32 i = 1; i <= entries; ++i)
        linesHeight += myGetLine(myGetLine(report, PlatformChar(0x0D), i), '-', 3).GetAsDouble();
    PMReal insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    GetTextInset(frame, insetLeft, insetTop, insetRight, insetBottom);
    const int32 columnCount = objects.sizer->GetNumberOfColumns();
    // Insets count once per column, and the sum is shared out over the columns. Insets of 5 and 5,
    // two columns and lines of 200 in total give (10 x 2 + 200) / 2 = 110.
    PMReal needed = (insetTop + insetBottom) * columnCount + linesHeight;
    if (columnCount != 0)
        needed /= columnCount;
    if (needed < 0.99999999)
        return;
    const PMReal delta = height - needed;
    // A height of 200 and a need of 150 give a delta of 50 and a step of 0.5. If the text is
    // overset at 150, the frame grows back by 0.5 at a time, and a hundred steps at most restore
    // the old 200.
    const PMReal step = delta / 100;
    ChangeObjectBounds(frame, delta, topEdge);
    if (KxIsTextFrameOverset(objects.columns))
    {
        for (int32 i = 0; i < kMaxBoundsSteps; ++i)
        {
            ChangeObjectBounds(frame, -step, topEdge);
            if (!KxIsTextFrameOverset(objects.columns))
                break;
        }
        return;
    }
    // When delta is positive the frame shrinks on until the text is overset; the step that went
    // too far is then taken back.
    for (int32 i = 0; i < kMaxBoundsSteps; ++i)
    {
        ChangeObjectBounds(frame, step, topEdge);
        if (KxIsTextFrameOverset(objects.columns))
        {
            ChangeObjectBounds(frame, -step, topEdge);
            break;
        }
    }
}

void myBalanceTextColumns(IDataBase* db, UIDRef& frame, PMString)
{
    const TextFrameObjects objects(db, frame);
    if (!objects.Complete())
        return;
    PMString report;
    ReportLines(objects.story.get(), report);
    BalanceLines(objects.story.get(), objects.sizer->GetNumberOfColumns(), report);
}

void BalanceLines(ITextModel* story, int32 columns, PMString report)
{
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    if (cmds == nullptr || columns < 2)
        return;
    // Every entry ends with CR: the lines are the CRs (no empty entry after the last).
    const int32 lines = CountNumber(report, PlatformChar(0x0D));
    const int32 perColumn = lines / columns;
    int32 rest = lines - columns * perColumn;
    int32 extra = 0;
    for (int32 c = 1; c < columns; ++c)
    {
        if (rest > 0)
        {
            ++extra;
            --rest;
        }
        const int32 firstLine = extra + perColumn * c + 1;
        if (firstLine > lines)
            return;
        const PMString entry = myGetLine(report, PlatformChar(0x0D), firstLine);
        // Each break inserted before moves the text on by one character.
        const TextIndex at = std::max<TextIndex>(myGetLine(entry, '-', 1).GetAsNumber() + (c - 1), 0);
        const WideString columnBreak(std::u16string(1, char16_t(kTextChar_ColumnBreak)));
        InterfacePtr<ICommand> insert(cmds->InsertCmd(at, std::make_shared<WideString>(columnBreak)));
        // A failed insertion ends the loop, because the shift of c - 1 counts on the earlier
        // breaks being in place.
        if (insert == nullptr || CmdUtils::ProcessCommand(insert) != kSuccess)
            return;
        TagAsPlaced(story, at, columnBreak);
    }
}
