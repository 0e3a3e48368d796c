/*
 * Turns a family and style name into a font object, and a font and matrix into an instance that
 * measures text through Pango. The instance reads its ascent and descent once, while it is built,
 * but makes a new layout for each width it is asked for. Pango's integer units are divided by
 * PANGO_SCALE on the way out, so callers get sizes in the unit of the font size.
 */
#include "render/DrawingFonts.h"

#include "render/TextLayout.h"
#include "text/ComposeFonts.h"
#include "text/LooseObject.h"

#include <cmath>

namespace kx {

namespace {

// The 1 x 1 surface and its context exist only to give Pango something to lay text out against;
// nothing is drawn on them. m_cairo is created from m_surface, so m_surface must stay declared
// before it.
class FontInstanceObject : public LooseObject<IFontInstance> {
public:
    FontInstanceObject(const IPMFont& font, double size)
        : m_size(size), m_font(FontDescriptionOf(font, size)),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), m_cairo(cairo_create(m_surface))
    {
        // The layout can be empty, because the metrics come from its Pango context and the font,
        // not from any text.
        PangoLayout* layout = NewTextLayout(m_cairo, m_font, "");
        PangoFontMetrics* metrics = pango_context_get_metrics(pango_layout_get_context(layout), m_font, nullptr);
        m_ascent = pango_font_metrics_get_ascent(metrics) / static_cast<double>(PANGO_SCALE);
        m_descent = pango_font_metrics_get_descent(metrics) / static_cast<double>(PANGO_SCALE);
        pango_font_metrics_unref(metrics);
        g_object_unref(layout);
    }
    PMReal GetSize() const override { return m_size; }
    PMReal GetAscent() const override { return m_ascent; }
    PMReal GetDescent() const override { return m_descent; }
    PMReal MeasureWidth(const PMString& text) const override
    {
        if (text.empty())
            return 0;
        PangoLayout* layout = NewTextLayout(m_cairo, m_font, text.GrabCString());
        PangoRectangle logical;
        // The logical rectangle, unlike the ink one, counts the advance of spaces; a width of
        // 10240 units comes out as 10.
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return logical.width / static_cast<double>(PANGO_SCALE);
    }

private:
    ~FontInstanceObject() override
    {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
        pango_font_description_free(m_font);
    }
    double m_size, m_ascent = 0, m_descent = 0;
    PangoFontDescription* m_font;
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};

class PMFontObject : public LooseObject<IPMFont> {
public:
    PMFontObject(const PMString& family, const PMString& style) : m_family(family), m_style(style) {}
    PMString GetFamilyName() const override { return m_family; }
    PMString GetStyleName() const override { return m_style; }
    PMString GetFullName() const override
    {
        PMString name = m_family;
        if (!m_style.empty()) {
            name.Append(" ");
            name.Append(m_style);
        }
        return name;
    }
    IFontInstance* QueryFontInstance(const PMMatrix& matrix) const override
    {
        // The length of (C, D) is the size, so a rotated matrix keeps it: C = 6 and D = 8 give 10.
        const double size = std::hypot(static_cast<double>(matrix.C()), static_cast<double>(matrix.D()));
        if (!std::isfinite(size) || size <= 0 || size > 1e5)
            return nullptr;
        return new FontInstanceObject(*this, size);
    }

private:
    PMString m_family, m_style;
};

} // namespace

IPMFont* NewPMFont(const PMString& family, const PMString& style) { return new PMFontObject(family, style); }

PangoFontDescription* FontDescriptionOf(const IPMFont& font, double size)
{
    return ComposeFontDescription(font.GetFamilyName().GrabCString(), font.GetStyleName().GrabCString(), size);
}

} // namespace kx
