#include "render/TextAdornmentsOnPath.h"

#include "IDataBase.h"
#include "ITextOnPath.h"
#include "text/LooseObject.h"

#include <algorithm>

namespace kx {

namespace {

struct PathGlyphBox {
    uint32 id = IWaxGlyphs::kInvisibleGlyph;
    double width = 0;
    PMMatrix matrix;
};

class PathWaxGlyphs : public LooseObject<IWaxGlyphs> {
public:
    explicit PathWaxGlyphs(std::vector<PathGlyphBox> glyphs) : m_glyphs(std::move(glyphs)) {}
    int32 GetGlyphCount() const override { return static_cast<int32>(m_glyphs.size()); }
    uint32 GetGlyphID(int32 index) const override { return Valid(index) ? At(index).id : kInvisibleGlyph; }
    PMReal GetGlyphWidth(int32 index) const override { return Valid(index) ? At(index).width : 0.0; }
    PMReal GetTotalWidth() const override
    {
        double total = 0;
        for (const PathGlyphBox& glyph : m_glyphs)
            total += glyph.width;
        return total;
    }
    PMMatrix GetGlyphMatrix(int32 index) const override { return Valid(index) ? At(index).matrix : PMMatrix(); }

private:
    bool Valid(int32 index) const { return index >= 0 && index < GetGlyphCount(); }
    const PathGlyphBox& At(int32 index) const { return m_glyphs[static_cast<std::size_t>(index)]; }
    std::vector<PathGlyphBox> m_glyphs;
};

class PathTextFacts : public LooseObject<IPathText> {
public:
    explicit PathTextFacts(const UIDRef& textOnPath) : m_textOnPath(textOnPath) {}
    bool16 IsOnPath() const override { return kTrue; }
    IPMUnknown* QueryTextOnPath(PMIID interfaceID) const override { return Instantiate(m_textOnPath.GetUID(), interfaceID); }
    IPMUnknown* QueryPathItem(PMIID interfaceID) const override
    {
        InterfacePtr<ITOPFrameData> data(m_textOnPath, UseDefaultIID());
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

class PathWaxRun : public LooseObject<IWaxRun> {
public:
    PathWaxRun(IWaxLine* line, TextIndex origin, int32 span, double x, double baseline, double width,
        const UIDRef& textOnPath)
        : m_origin(origin), m_span(span), m_x(x), m_baseline(baseline), m_width(width),
          m_facts(new PathTextFacts(textOnPath))
    {
        if (line != nullptr)
            line->AddRef();
        m_line.reset(line);
    }
    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != IID_IPATHTEXT)
            return LooseObject<IWaxRun>::QueryInterface(interfaceID);
        m_facts->AddRef();
        return m_facts.get();
    }
    IWaxLine* QueryWaxLine() const override
    {
        if (m_line != nullptr)
            m_line->AddRef();
        return m_line.get();
    }
    TextIndex GetTextOrigin() const override { return m_origin; }
    int32 GetTextSpan() const override { return m_span; }
    PMReal GetXPosition() const override { return m_x; }
    PMReal GetYPosition() const override { return m_baseline; }
    PMReal GetWidth() const override { return m_width; }

private:
    InterfacePtr<IWaxLine> m_line;
    TextIndex m_origin;
    int32 m_span;
    double m_x, m_baseline, m_width;
    InterfacePtr<IPathText> m_facts;
};

} // namespace

PathRun NewPathRun(IWaxLine* waxLine, const ComposedLine& line, const std::vector<PathGlyph>& placed, int32 start,
    int32 end, const UIDRef& textOnPath)
{
    std::vector<const PathGlyph*> clusters;
    for (const PathGlyph& glyph : placed)
        if (glyph.index < end && glyph.index + glyph.span > start)
            clusters.push_back(&glyph);
    if (clusters.empty())
        return {};
    double runX = clusters.front()->lineX, width = 0;
    for (const PathGlyph* cluster : clusters) {
        runX = std::min(runX, cluster->lineX);
        width += cluster->advance;
    }
    std::vector<PathGlyphBox> boxes;
    for (const PathGlyph* cluster : clusters) {
        const PMMatrix onPath = PathGlyphMatrix(*cluster, line.baseline, runX);
        const double rise = cluster->run != nullptr ? static_cast<double>(cluster->run->y_offset) / PANGO_SCALE : 0;
        double offset = 0; // the glyph's start within its cluster
        for (int32 n = 0; n < cluster->glyphCount; ++n) {
            const PangoGlyphInfo& info = cluster->run->glyphs->glyphs[cluster->firstGlyph + n];
            const double glyphWidth = static_cast<double>(info.geometry.width) / PANGO_SCALE;
            const PMPoint at = onPath.TransformPoint(PMPoint(offset, -rise));
            const bool invisible = info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
            boxes.push_back(PathGlyphBox{invisible ? IWaxGlyphs::kInvisibleGlyph : info.glyph, glyphWidth,
                PMMatrix(onPath.A(), onPath.B(), onPath.C(), onPath.D(), at.X(), at.Y())});
            offset += glyphWidth;
        }
    }
    PathRun result;
    result.run.reset(new PathWaxRun(waxLine, std::max(start, clusters.front()->index), end - std::max(start, clusters.front()->index), runX, line.baseline, width, textOnPath));
    result.glyphs.reset(boxes.empty() ? nullptr : new PathWaxGlyphs(std::move(boxes)));
    return result;
}

} // namespace kx
