/*
 * Gathers from the document model what the composer works on, as plain values with no interfaces
 * in them. BuildComposeStory copies a story's text, turns its resolved character and paragraph
 * runs into composer styles, then marks the places of inline objects and tables in the copied
 * text. From the same character runs it fills the separate list of drawing styles. FrameShapeOf
 * describes the place the text flows into, either a frame with columns and insets or a path taken
 * as a single long line. Numbers are checked for being finite and mostly held within limits on the
 * way, so layout need not deal with NaN or infinity from them.
 */
#include "text/ComposeStoryInput.h"

#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "PMString.h"
#include "ISpreadList.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "ITextOnPath.h"
#include "ITextStrand.h"
#include "text/ComposeFonts.h"
#include "text/StoryAccess.h"
#include "document/PageTable.h"
#include "text/TextFrameColumns.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Both kinds of justified text become the same Justify, so the difference in their last lines is
// not passed on. A value outside the enumeration falls through to Left.
ComposeAlignment AlignmentOf(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::kCenter: return ComposeAlignment::Center;
    case ParagraphAlignment::kRight: return ComposeAlignment::Right;
    case ParagraphAlignment::kJustifyLeft:
    case ParagraphAlignment::kJustifyAll: return ComposeAlignment::Justify;
    case ParagraphAlignment::kLeft: break;
    }
    return ComposeAlignment::Left;
}

// Has to come before a clamp: std::clamp hands a NaN back unchanged, because its comparisons with
// NaN are false.
double Finite(PMReal value, double fallback)
{
    return std::isfinite(static_cast<double>(value)) ? static_cast<double>(value) : fallback;
}

// The table at `at` as the composer takes it; false when there is no such table.
bool ReadTable(IDataBase* dataBase, UID uid, int32 at, ComposeTable& table)
{
    InterfacePtr<ITableModel> model(dataBase, uid, UseDefaultIID());
    if (model == nullptr)
        return false;
    table.index = at;
    table.headerRows = model->GetHeaderRows();
    table.footerRows = model->GetFooterRows();
    const int32 columns = model->GetTotalCols();
    // A table without columns gets no rows at all, but still counts as read.
    for (int32 row = 0; columns > 0 && row < model->GetTotalRows(); ++row) {
        std::vector<std::u16string> cells;
        for (int32 column = 0; column < columns; ++column)
            cells.push_back(model->GetCellText(row, column).GetUTF16String());
        table.rows.push_back(std::move(cells));
    }
    return true;
}

// Needs input.text filled already, since it overwrites characters there. An object that cannot be
// read is skipped and its character stays as it was.
void AddOwnedItems(const ITextModel* story, ComposeStory& input)
{
    InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
        story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (owned == nullptr)
        return;
    OwnedItemDataList items;
    owned->CollectOwnedItems(0, story->TotalLength(), &items);
    IDataBase* dataBase = ::GetDataBase(story);
    for (const OwnedItemData& item : items) {
        // The position is used as an index into the copied text below, so one outside it is
        // dropped.
        if (item.fAt < 0 || item.fAt >= static_cast<int32>(input.text.size()))
            continue;
        ComposeInline object;
        object.index = item.fAt;
        if (item.fClassID == kInlineBoss) {
            InterfacePtr<IHierarchy> anchor(dataBase, item.fUID, UseDefaultIID());
            if (anchor == nullptr || anchor->GetChildCount() < 1)
                continue;
            InterfacePtr<IGeometry> geometry(dataBase, anchor->GetChildUID(0), UseDefaultIID());
            if (geometry == nullptr)
                continue;
            // Measured in the parent's space, so a turn or scale of the object counts: a box of 20
            // by 10 turned a quarter takes 10 across and 20 up.
            const PMRect bounds = geometry->GetPathBoundingBox(InnerToParentMatrix(geometry));
            object.width = Finite(bounds.Width(), 0);
            object.height = Finite(bounds.Height(), 0);
            object.key = item.fUID.Get();
            // The anchor character stands for the object in the line.
            input.text[static_cast<std::size_t>(item.fAt)] = kComposeInlineAnchor;
        } else if (item.fClassID == kTableModelBoss) {
            ComposeTable table;
            if (ReadTable(dataBase, item.fUID, item.fAt, table)) {
                // The layout ends a paragraph at this character, so it is set only once the table
                // has been read. Otherwise the text would break for a table that input.tables does
                // not hold.
                input.text[static_cast<std::size_t>(item.fAt)] = kComposeTableAnchor;
                input.tables.push_back(std::move(table));
            }
            // Tables stay out of input.inlines, whose entries take room within a line.
            continue;
        } else {
            continue;
        }
        input.inlines.push_back(object);
    }
    // LayOutParagraph and LineMeasures find the objects of a text range by binary search on the
    // index, which fails on an unsorted list.
    std::sort(input.inlines.begin(), input.inlines.end(),
        [](const ComposeInline& a, const ComposeInline& b) { return a.index < b.index; });
    std::sort(input.tables.begin(), input.tables.end(),
        [](const ComposeTable& a, const ComposeTable& b) { return a.index < b.index; });
}

// The page of a frame: its spread's pages counted over the document, the page under the
// frame's centre (the nearest when it stands beside them).
int32 PageOrdinalOf(const UIDRef& frame, IGeometry* geometry)
{
    InterfacePtr<IHierarchy> node(geometry, UseDefaultIID());
    InterfacePtr<ISpreadList> spreads(frame.GetDataBase(), frame.GetDataBase()->GetRootUID(), UseDefaultIID());
    // Without a place in the hierarchy or a spread list the frame counts as on the first page.
    if (node == nullptr || spreads == nullptr)
        return 0;
    const UID spreadUID = node->GetSpreadUID();
    const std::shared_ptr<const PageTable> table = PageTableOf(frame.GetDataBase());
    const auto before = table->pagesBefore.find(spreadUID);
    // Beside every spread of the document (on a master, say): after all its pages.
    if (before == table->pagesBefore.end())
        return static_cast<int32>(table->pages.size());
    const int32 ordinal = before->second;
    InterfacePtr<ISpread> spread(frame.GetDataBase(), spreadUID, UseDefaultIID());
    if (spread == nullptr)
        return ordinal;
    // The frame and the pages each have their own inner space, so both are taken to the pasteboard
    // before they are compared.
    const PMPoint centre = InnerToPasteboardMatrix(geometry).TransformPoint(geometry->GetPathBoundingBox().GetCenter());
    int32 best = 0;
    double bestDistance = -1;
    for (int32 p = 0; p < spread->GetNumPages(); ++p) {
        InterfacePtr<IGeometry> page(frame.GetDataBase(), spread->GetNthPageUID(p), UseDefaultIID());
        if (page == nullptr)
            continue;
        const PMRect bounds = page->GetPathBoundingBox(InnerToPasteboardMatrix(page));
        // The gap between the centre and the page along one axis, 0 when the centre is within it.
        // For a page from 0 to 600, a centre at 650 gives 50 and one at 300 gives 0.
        const double dx = std::max({bounds.Left() - centre.X(), PMReal(0), centre.X() - bounds.Right()});
        const double dy = std::max({bounds.Top() - centre.Y(), PMReal(0), centre.Y() - bounds.Bottom()});
        const double distance = dx * dx + dy * dy;
        // A negative bestDistance means no page has been measured yet. On a tie the earlier page
        // stays. With 3 pages before the spread and its second page nearest, the result is 3 + 1 =
        // 4, counted from 0.
        if (bestDistance < 0 || distance < bestDistance)
            best = p, bestDistance = distance;
    }
    return ordinal + best;
}

} // namespace

ComposeStory BuildComposeStory(const ITextModel* story, std::vector<DrawingStyleRun>& drawingStyles)
{
    ComposeStory input;
    const int32 length = story->TotalLength();
    WideString text;
    story->CopyRange(0, length, text);
    input.text = text.GetUTF16String();

    const std::vector<ResolvedCharacterRun> runs = ResolveCharacterRuns(story, 0, length);
    for (const ResolvedCharacterRun& run : runs) {
        ComposeCharStyle style;
        style.family = run.fontFamily.empty() ? std::string(kComposeDefaultFamily) : run.fontFamily.GrabCString();
        style.style = run.fontStyle.empty() ? std::string("Regular") : run.fontStyle.GrabCString();
        style.pointSize = std::clamp(Finite(run.pointSize, 12), 0.1, 10000.0);
        // -1 stands for automatic leading. An explicit value is held at 0 or more, so the two
        // cannot be confused.
        style.leading = run.autoLeading ? -1 : std::clamp(Finite(run.leading, 0), 0.0, 10000.0);
        // Tracking and kerning add up to one spacing in thousandths of the point size: 0.02 and
        // 0.005 give 25, which the layout turns into 0.3 points at 12 point type.
        style.tracking = std::clamp(Finite(run.tracking + run.kerning, 0) * 1000, -1000.0, 10000.0);
        style.position = run.position == kPositionSuperscript ? ComposePosition::Superscript
                         : run.position == kPositionSubscript ? ComposePosition::Subscript
                                                              : ComposePosition::Normal;
        style.baselineShift = std::clamp(Finite(run.baselineShift, 0), -10000.0, 10000.0);
        style.underline = run.underline;
        input.charRuns.push_back({run.start, run.length, std::move(style)});
    }
    const std::vector<ResolvedParagraph> paragraphs = ResolveParagraphs(story, 0, length);
    for (const ResolvedParagraph& paragraph : paragraphs) {
        ComposeParaStyle style;
        style.alignment = AlignmentOf(paragraph.alignment);
        // The clamp comes before the cast so that a stray number cannot become a value outside the
        // enumeration. The order of the values counts too, as StartRequirement takes the larger of
        // two.
        style.start = static_cast<ComposeParagraphStart>(std::clamp<int32>(paragraph.paragraphStart, 0, 3));
        input.paraRuns.push_back({paragraph.start, paragraph.length, style});
    }
    // Each mark replaces one unit by one unit, so the run positions taken above still fit the
    // text.
    AddOwnedItems(story, input);

    // Runs that carry plug-in attributes: their reports add adornments to the run's drawing style.
    drawingStyles.clear();
    for (const ResolvedCharacterRun& run : runs) {
        // A run without reports gets no entry, so drawingStyles may leave gaps in the story.
        if (!run.hasReports)
            continue;
        // Finds the first paragraph starting after the run; the one before it holds the run's
        // start. With paragraphs at 0, 40 and 90, a run at 55 finds 90 and steps back to 40. A run
        // reaching over several paragraphs takes the alignment of the one it starts in.
        const auto paragraph = std::upper_bound(paragraphs.begin(), paragraphs.end(), run.start,
            [](TextIndex at, const ResolvedParagraph& p) { return at < p.start; });
        const ParagraphAlignment alignment =
            paragraph != paragraphs.begin() ? std::prev(paragraph)->alignment : ParagraphAlignment::kLeft;
        InterfacePtr<ICompositionStyle> composition(NewCompositionStyle(run.pointSize, run.leading, alignment));
        DrawingStyleRun styled{run.start, run.length, InterfacePtr<IDrawingStyle>(CreateDrawingStyle())};
        TellComposition(story, run.start, composition, styled.style);
        drawingStyles.push_back(std::move(styled));
    }
    return input;
}

// The key is set before anything can fail, so a shape returned early still tells which item it
// belongs to; its other fields keep their defaults.
ComposeFrameShape FrameShapeOf(const UIDRef& multiColumnItem)
{
    ComposeFrameShape shape;
    shape.key = multiColumnItem.GetUID().Get();
    InterfacePtr<IMultiColumnTextFrame> columns(multiColumnItem, UseDefaultIID());
    const UIDRef frame = FrameItemOf(multiColumnItem);
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (columns == nullptr || geometry == nullptr)
        return shape;
    InterfacePtr<ITOPFrameData> onPath(multiColumnItem, UseDefaultIID());
    if (onPath != nullptr) {
        // One line as long as the path.
        shape.width = std::max(Finite(onPath->GetPathLength(), 0), 0.0);
        // Tall enough that height does not decide whether the line fits; maxLines is what stops
        // the text after one line. Columns, gutter and insets are left at their defaults by the
        // early return.
        shape.height = 1e6;
        shape.maxLines = 1;
        shape.page = PageOrdinalOf(frame, geometry);
        return shape;
    }
    // Taken in the frame's own inner space, unlike the size of an inline object, so turning or
    // scaling the frame does not change how its text breaks.
    const PMRect bounds = geometry->GetPathBoundingBox();
    shape.width = std::max(Finite(bounds.Width(), 0), 0.0);
    shape.height = std::max(Finite(bounds.Height(), 0), 0.0);
    // At least one column, whatever the frame reports.
    shape.columns = std::clamp(columns->GetColumnCount(), 1, kMaxColumns);
    shape.gutter = std::max(Finite(columns->GetGutter(), 0), 0.0);
    shape.verticalJustification = std::clamp(columns->GetVerticalJustification(), 0, 3);
    InterfacePtr<ITextInset> inset(multiColumnItem, UseDefaultIID());
    if (inset != nullptr) {
        const PMRect value = SaneInset(inset->GetInset());
        shape.insetLeft = value.Left(), shape.insetTop = value.Top();
        shape.insetRight = value.Right(), shape.insetBottom = value.Bottom();
    }
    shape.page = PageOrdinalOf(frame, geometry);
    return shape;
}

} // namespace kx
