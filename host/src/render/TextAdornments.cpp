/*
 * Works out which text adornments a frame's text calls for and draws them behind or in front of
 * the text. The constructor overlays drawing style runs on the composed lines and, through
 * AddCalls, records one call for each adornment of each overlap, with the run and glyph objects
 * the adornment is given. Table cells go through the same steps using their own runs. The calls
 * are then sorted by priority, and Draw replays those of the requested pass without looking at the
 * text again.
 */
#include "render/TextAdornments.h"

#include "CreateObject.h"
#include "GraphicsData.h"
#include "IPageItems.h"
#include "ITableModel.h"
#include "ITextAdornment.h"
#include "ITextModel.h"
#include "Utils.h"
#include "IWaxRun.h"
#include "render/CairoGraphicsPort.h"
#include "render/TextAdornmentsOnPath.h"
#include "render/WaxObjects.h"
#include "text/LooseObject.h"
#include "text/StoryAccess.h"
#include "text/TextFrameModel.h"
#include "text/TextTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace kx {

namespace {

// Adds a reference for the new holder, so a Call keeps its objects after the constructor's own
// pointers to them are gone. A null object gives a null pointer.
template <class I> InterfacePtr<I> Shared(I* object)
{
    if (object != nullptr)
        object->AddRef();
    return InterfacePtr<I>(object);
}

// The glyphs of the line whose characters lie in [startByte, endByte) of its layout, with their
// places relative to `runLeft` (frame inner coordinates). Pango keeps the runs in visual order.
std::vector<WaxGlyph> GlyphsOf(const ComposedLine& line, int32 startByte, int32 endByte, double runLeft)
{
    std::vector<WaxGlyph> result;
    // x runs over the whole line, also past glyphs outside the byte range; otherwise a run in
    // mid-line would be placed too far left.
    double x = line.originX;
    for (GSList* node = line.PangoLine()->runs; node != nullptr; node = node->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(node->data);
        const int offset = run->item->offset;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[i];
            const double width = static_cast<double>(info.geometry.width) / PANGO_SCALE;
            // Cluster offsets count from the start of the item, so the item's own offset makes
            // them bytes of the layout. The glyphs of one cluster share a byte and are thus taken
            // or left together.
            const int byte = offset + run->glyphs->log_clusters[i];
            if (byte >= startByte && byte < endByte) {
                // Empty and unknown glyphs keep their place and width but carry the invisible id,
                // so the widths still add up to the run's.
                const bool invisible = info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
                // Pango's offset points down; the glyph rises by its negative.
                const double down = static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
                result.push_back(WaxGlyph{invisible ? IWaxGlyphs::kInvisibleGlyph : info.glyph, width,
                    PMMatrix(1, 0, 0, 1, x - runLeft, down)});
            }
            x += width;
        }
    }
    return result;
}

double PassPriority(PMReal priority)
{
    // A NaN would break the ordering the sort relies on, so any priority that is not finite goes
    // to the last place.
    if (!std::isfinite(static_cast<double>(priority)))
        return Text::kTAMaxPassPri;
    return std::clamp(static_cast<double>(priority), Text::kTAMinPassPri, Text::kTAMaxPassPri);
}

} // namespace

FrameTextAdornments::FrameTextAdornments(const UIDRef& frame, const ComposedFrame& composed)
{
    // Each early return from here on leaves the call list empty, and Draw then does nothing.
    const UIDRef columnsRef = MultiColumnItemOf(frame);
    InterfacePtr<IMultiColumnTextFrame> columns(columnsRef, UseDefaultIID());
    if (columns == nullptr || columns->GetTextModelUID() == kInvalidUID)
        return;
    IDataBase* dataBase = columnsRef.GetDataBase();
    const UID story = columns->GetTextModelUID();
    InterfacePtr<ICompositionState> state(dataBase, story, UseDefaultIID());
    if (state == nullptr)
        return;
    const std::vector<DrawingStyleRun>& styles = state->DrawingStyles();

    // Text on a path: its runs' glyphs stand where the line is set on the path.
    std::optional<std::vector<PathGlyph>> onPath;
    // The optional tells text on a path from ordinary text even when the path holds no glyphs at
    // all.
    if (dataBase->GetClass(columnsRef.GetUID()) == kTOPFrameItemBoss)
        onPath = GlyphsOnPathOf(columnsRef);
    std::map<ClassID, InterfacePtr<ITextAdornment>> adornments; // one object per class and frame
    for (const ComposedLine& line : composed.lines) {
        if (line.layout == nullptr)
            continue;
        const int32 lineEnd = line.textStart + line.span;
        InterfacePtr<IWaxLine> waxLine;
        for (const DrawingStyleRun& styled : styles) {
            // The part of the style run on this line: a style over 10 to 30 and a line over 20 to
            // 45 meet in 20 to 30. Ends are exclusive, so start >= end means they do not meet.
            const int32 start = std::max(styled.start, line.textStart);
            const int32 end = std::min(styled.start + styled.length, lineEnd);
            if (start >= end || styled.style == nullptr || styled.style->CountTextAdornments() == 0)
                continue;
            // Made when the first adorned run turns up and shared by the line's other runs; lines
            // without adornments cost nothing.
            if (waxLine == nullptr)
                waxLine.reset(NewWaxLine(dataBase, story, line));
            InterfacePtr<IWaxRun> run;
            InterfacePtr<IWaxGlyphs> glyphs;
            if (onPath) {
                PathRun pathRun = NewPathRun(waxLine.get(), line, *onPath, start, end, columnsRef);
                if (pathRun.run == nullptr)
                    continue; // overset on the path
                run = std::move(pathRun.run);
                glyphs = std::move(pathRun.glyphs);
            } else {
                // In right-to-left text the end can lie left of the start. With from at 80 and to
                // at 50, the run starts at 50 and is 30 wide.
                const double from = line.CharacterX(start), to = line.CharacterX(end);
                const double left = std::min(from, to);
                run.reset(new WaxRunObject(waxLine.get(), start, end - start, left, line.baseline, std::abs(to - from)));
                // The glyph places are measured from the same left edge that the run was given, so
                // the two must change together.
                std::vector<WaxGlyph> places = GlyphsOf(line, line.ByteOf(start), line.ByteOf(end), left);
                glyphs.reset(places.empty() ? nullptr : new WaxGlyphsObject(std::move(places)));
            }
            AddCalls(styled.style.get(), run, glyphs, adornments);
        }
    }
    if (!onPath)
        AddTableCells(dataBase, story, composed, adornments);
    // Stable, so calls of equal priority stay in the order in which the text was walked, with
    // table cells after the frame's own text.
    std::stable_sort(m_calls.begin(), m_calls.end(),
        [](const Call& a, const Call& b) { return a.priority < b.priority; });
}

// Table cells: the runs of each cell's text tell their own drawing styles, laid over the cell's
// composed lines as runs of the frame's text are.
void FrameTextAdornments::AddTableCells(IDataBase* dataBase, UID story, const ComposedFrame& composed,
    std::map<ClassID, InterfacePtr<ITextAdornment>>& adornments)
{
    InterfacePtr<ITextModel> model(dataBase, story, UseDefaultIID());
    Utils<ITableUtils> tables;
    if (model == nullptr || tables == nullptr)
        return;
    for (const ComposedTable& table : composed.tables) {
        const UIDRef tableRef = tables->GetTableModel(model, table.index);
        for (const ComposedTableRow& row : table.rows)
            for (const ComposedTableCell& cell : row.cells) {
                const std::vector<CharRun>* runs = CellRunsOf(tableRef, row.row, cell.column);
                if (runs == nullptr)
                    continue;
                // Cell runs store lengths only, so positions are summed up from 0: lengths 4 and 6
                // give 0 to 4 and 4 to 10. They are compared with the cell lines' textStart, which
                // therefore counts within the cell.
                int32 runStart = 0;
                for (const CharRun& cellRun : *runs) {
                    const int32 runEnd = runStart + cellRun.length;
                    // A fresh style for each run, so that the overrides of one run do not carry
                    // over to the next.
                    InterfacePtr<IDrawingStyle> style(CreateDrawingStyle());
                    if (style != nullptr)
                        TellCompositionOf(cellRun.overrides, nullptr, style);
                    for (const ComposedLine& line : cell.lines) {
                        const int32 start = std::max(runStart, line.textStart);
                        const int32 end = std::min(runEnd, line.textStart + line.span);
                        // A missing style is tested here and not by leaving the run early, because
                        // runStart must still move on for the runs that follow.
                        if (style == nullptr || style->CountTextAdornments() == 0 || start >= end || line.layout == nullptr)
                            continue;
                        InterfacePtr<IWaxLine> waxLine(NewWaxLine(dataBase, story, line));
                        const double from = line.CharacterX(start), to = line.CharacterX(end);
                        const double left = std::min(from, to);
                        InterfacePtr<IWaxRun> run(
                            new WaxRunObject(waxLine.get(), start, end - start, left, line.baseline, std::abs(to - from)));
                        std::vector<WaxGlyph> places = GlyphsOf(line, line.ByteOf(start), line.ByteOf(end), left);
                        InterfacePtr<IWaxGlyphs> glyphs(places.empty() ? nullptr : new WaxGlyphsObject(std::move(places)));
                        AddCalls(style.get(), run, glyphs, adornments);
                    }
                    runStart = runEnd;
                }
            }
    }
}

// One call per adornment class of the style, for the run.
void FrameTextAdornments::AddCalls(IDrawingStyle* style, const InterfacePtr<IWaxRun>& run,
    const InterfacePtr<IWaxGlyphs>& glyphs, std::map<ClassID, InterfacePtr<ITextAdornment>>& adornments)
{
    // Adornment objects are looked up by class in the map shared across the frame, while the data
    // is queried anew for each run.
    for (int32 n = 0; n < style->CountTextAdornments(); ++n) {
        const ClassID adornmentClass = style->GetNthAdornmentClass(n);
        auto found = adornments.find(adornmentClass);
        // A failed creation is stored as null too, so a missing class is asked for once per frame
        // and not for each run.
        if (found == adornments.end())
            found = adornments
                        .emplace(adornmentClass, InterfacePtr<ITextAdornment>(static_cast<ITextAdornment*>(
                                                     CreateObject(adornmentClass, IID_ITEXTADORNMENT))))
                        .first;
        if (found->second == nullptr)
            continue; // the adornment's plug-in is not installed
        m_calls.push_back(Call{PassPriority(found->second->GetDrawPriority()), Shared(found->second.get()),
            Shared(run.get()), Shared(glyphs.get()), InterfacePtr<IPMUnknown>(style->QueryNthAdornmentData(n))});
    }
}

FrameTextAdornments::~FrameTextAdornments() = default;

void FrameTextAdornments::Draw(cairo_t* cairo, Pass pass) const
{
    for (const Call& call : m_calls) {
        // Priorities below the text's own go behind it; an equal or higher one goes to the other
        // pass. Each call therefore belongs to exactly one pass, and the sorted order holds within
        // it.
        if ((call.priority < Text::kTAPassPriText) != (pass == Pass::kBehindText))
            continue;
        // Every adornment gets its own saved state, so colours, clips or transforms it sets do not
        // reach the next one.
        cairo_save(cairo);
        {
            // The inner block ends the lives of the port and its data before the state is
            // restored, while the context is still the one they were made for.
            CairoGraphicsPort port(cairo);
            GraphicsData data(&port);
            call.adornment->Draw(&data, kDrawFlagForScreen, call.run.get(), nullptr, call.glyphs.get(), call.data.get());
        }
        // The current path is not part of what cairo_save keeps, so a path left by an adornment
        // has to be cleared by hand.
        cairo_new_path(cairo);
        cairo_restore(cairo);
    }
}

} // namespace kx
