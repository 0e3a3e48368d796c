/*
 * Turns a range of characters set on a path into a wax run and a list of its glyphs. NewPathRun
 * picks the placed clusters that overlap the range, measures the run along the straight line, and
 * gives each glyph a matrix that carries it onto the path. The run also answers IID_IPATHTEXT
 * through a facts object it owns, which looks the path's objects up in the database at each query.
 */
#include "render/TextAdornmentsOnPath.h"

#include "IDataBase.h"
#include "ITextOnPath.h"
#include "render/WaxObjects.h"

#include <algorithm>

namespace kx {

namespace {

// Holds a reference by UID rather than live objects, so each query instantiates afresh, and a UID
// the database no longer knows gives nil.
class PathTextFacts : public LooseObject<IPathText> {
public:
    explicit PathTextFacts(const UIDRef& textOnPath) : m_textOnPath(textOnPath) {}
    bool16 IsOnPath() const override { return kTrue; }
    IPMUnknown* QueryTextOnPath(PMIID interfaceID) const override { return Instantiate(m_textOnPath.GetUID(), interfaceID); }
    IPMUnknown* QueryPathItem(PMIID interfaceID) const override
    {
        InterfacePtr<ITOPFrameData> data(m_textOnPath, UseDefaultIID());
        // The page item is found through the main item that the text-on-path object names.
        return data != nullptr ? Instantiate(data->GetMainItemUID(), interfaceID) : nullptr;
    }

private:
    IPMUnknown* Instantiate(UID uid, PMIID interfaceID) const
    {
        IDataBase* dataBase = m_textOnPath.GetDataBase();
        return dataBase != nullptr && dataBase->IsValidUID(uid) ? dataBase->Instantiate(uid, interfaceID) : nullptr;
    }
    UIDRef m_textOnPath;
};

// A run on a path also answers the path-text interface.
class PathWaxRun : public WaxRunObject {
public:
    PathWaxRun(IWaxLine* line, TextIndex origin, int32 span, double x, double baseline, double width,
        const UIDRef& textOnPath)
        : WaxRunObject(line, origin, span, x, baseline, width), m_facts(new PathTextFacts(textOnPath))
    {
    }
    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != IID_IPATHTEXT)
            return WaxRunObject::QueryInterface(interfaceID);
        // The caller gets a reference of its own; the run keeps the one in m_facts.
        m_facts->AddRef();
        return m_facts.get();
    }

private:
    InterfacePtr<IPathText> m_facts;
};

} // namespace

PathRun NewPathRun(IWaxLine* waxLine, const ComposedLine& line, const std::vector<PathGlyph>& placed, int32 start,
    int32 end, const UIDRef& textOnPath)
{
    std::vector<const PathGlyph*> clusters;
    // A cluster belongs to the run when any of its characters does. For the range [6, 9) a cluster
    // at 4 with span 3 is taken (7 > 6), one at 4 with span 2 is not.
    for (const PathGlyph& glyph : placed)
        if (glyph.index < end && glyph.index + glyph.span > start)
            clusters.push_back(&glyph);
    if (clusters.empty())
        return {};
    double runX = clusters.front()->lineX, width = 0;
    for (const PathGlyph* cluster : clusters) {
        // The least lineX is the left edge, so the order of the clusters does not matter.
        runX = std::min(runX, cluster->lineX);
        width += cluster->advance;
    }
    std::vector<WaxGlyph> boxes;
    for (const PathGlyph* cluster : clusters) {
        const PMMatrix onPath = PathGlyphMatrix(*cluster, line.baseline, runX);
        // Pango units to points of the line: a y_offset of 2048 is a rise of 2, taken as -2 below
        // because y grows downward.
        const double rise = cluster->run != nullptr ? static_cast<double>(cluster->run->y_offset) / PANGO_SCALE : 0;
        double offset = 0; // the glyph's start within its cluster
        for (int32 n = 0; n < cluster->glyphCount; ++n) {
            const PangoGlyphInfo& info = cluster->run->glyphs->glyphs[cluster->firstGlyph + n];
            const double glyphWidth = static_cast<double>(info.geometry.width) / PANGO_SCALE;
            const PMPoint at = onPath.TransformPoint(PMPoint(offset, -rise));
            // Such glyphs have no drawable ID, yet stay in the list so that their widths still
            // count.
            const bool invisible = info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
            boxes.push_back(WaxGlyph{invisible ? IWaxGlyphs::kInvisibleGlyph : info.glyph, glyphWidth,
                PMMatrix(onPath.A(), onPath.B(), onPath.C(), onPath.D(), at.X(), at.Y())});
            offset += glyphWidth;
        }
    }
    PathRun result;
    // The origin is never before the range: with start 10, end 20 and a first cluster at 12 the
    // run has origin 12 and span 8.
    result.run.reset(new PathWaxRun(waxLine, std::max(start, clusters.front()->index), end - std::max(start, clusters.front()->index), runX, line.baseline, width, textOnPath));
    result.glyphs.reset(boxes.empty() ? nullptr : new WaxGlyphsObject(std::move(boxes)));
    return result;
}

} // namespace kx
