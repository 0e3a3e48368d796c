#include "render/CairoGraphicsPort.h"

#include "render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

double Clamped(PMReal component)
{
    if (!std::isfinite(component))
        return 0;
    return std::clamp(static_cast<double>(component), 0.0, 1.0);
}

} // namespace

CairoGraphicsPort::CairoGraphicsPort(cairo_t* context) : m_context(context)
{
    ApplyColour(); // a new port draws in black, whatever source the context had
}

CairoGraphicsPort::~CairoGraphicsPort()
{
    while (!m_saved.empty())
        grestore();
    if (m_state.font != nullptr)
        pango_font_description_free(m_state.font);
}

IPMUnknown* CairoGraphicsPort::QueryInterface(PMIID interfaceID) const
{
    if (interfaceID != IID_IGRAPHICSPORT && interfaceID != IID_IUNKNOWN)
        return nullptr;
    AddRef();
    return const_cast<CairoGraphicsPort*>(this);
}

void CairoGraphicsPort::AddRef() const { ++m_refCount; }

void CairoGraphicsPort::Release() const { --m_refCount; }

CairoGraphicsPort::State CairoGraphicsPort::Copy(const State& state)
{
    State copy = state;
    copy.font = state.font != nullptr ? pango_font_description_copy(state.font) : nullptr;
    return copy;
}

void CairoGraphicsPort::gsave()
{
    cairo_save(m_context);
    m_saved.push_back(Copy(m_state));
}

void CairoGraphicsPort::grestore()
{
    // cairo puts the whole context in an error state on an unbalanced restore.
    if (m_saved.empty())
        return;
    cairo_restore(m_context);
    if (m_state.font != nullptr)
        pango_font_description_free(m_state.font);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void CairoGraphicsPort::concat(const PMMatrix& matrix)
{
    if (!std::isfinite(matrix.Determinant()) || std::abs(matrix.Determinant()) < 1e-12)
        return; // a singular matrix would put the context in an error state
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix.A(), matrix.B(), matrix.C(), matrix.D(), matrix.Tx(), matrix.Ty());
    cairo_transform(m_context, &m);
}

void CairoGraphicsPort::translate(PMReal tx, PMReal ty) { concat(PMMatrix(1, 0, 0, 1, tx, ty)); }

void CairoGraphicsPort::scale(PMReal sx, PMReal sy) { concat(PMMatrix(sx, 0, 0, sy, 0, 0)); }

void CairoGraphicsPort::ApplyColour()
{
    cairo_set_source_rgba(m_context, m_state.red, m_state.green, m_state.blue, m_state.alpha);
}

void CairoGraphicsPort::setrgbcolor(PMReal red, PMReal green, PMReal blue)
{
    m_state.red = Clamped(red), m_state.green = Clamped(green), m_state.blue = Clamped(blue);
    ApplyColour();
}

void CairoGraphicsPort::setgray(PMReal gray) { setrgbcolor(gray, gray, gray); }

void CairoGraphicsPort::setopacity(PMReal alpha)
{
    m_state.alpha = Clamped(alpha);
    ApplyColour();
}

void CairoGraphicsPort::setlinewidth(PMReal width)
{
    if (std::isfinite(width) && width >= 0)
        cairo_set_line_width(m_context, width);
}

void CairoGraphicsPort::newpath() { cairo_new_path(m_context); }

void CairoGraphicsPort::moveto(PMReal x, PMReal y) { cairo_move_to(m_context, x, y); }

void CairoGraphicsPort::lineto(PMReal x, PMReal y) { cairo_line_to(m_context, x, y); }

void CairoGraphicsPort::curveto(PMReal x1, PMReal y1, PMReal x2, PMReal y2, PMReal x3, PMReal y3)
{
    cairo_curve_to(m_context, x1, y1, x2, y2, x3, y3);
}

void CairoGraphicsPort::closepath() { cairo_close_path(m_context); }

void CairoGraphicsPort::rectpath(PMReal x, PMReal y, PMReal width, PMReal height)
{
    cairo_rectangle(m_context, x, y, width, height);
}

void CairoGraphicsPort::fill()
{
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_WINDING);
    cairo_fill(m_context);
}

void CairoGraphicsPort::eofill()
{
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m_context);
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_WINDING);
}

void CairoGraphicsPort::stroke() { cairo_stroke(m_context); }

void CairoGraphicsPort::clip()
{
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_context);
}

void CairoGraphicsPort::eoclip()
{
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_context);
    cairo_set_fill_rule(m_context, CAIRO_FILL_RULE_WINDING);
}

bool16 CairoGraphicsPort::selectfont(const PMString& fontName, PMReal size)
{
    if (fontName.empty() || !std::isfinite(size) || size <= 0)
        return kFalse;
    PangoFontDescription* font = pango_font_description_from_string(fontName.GrabCString());
    if (font == nullptr)
        return kFalse;
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (m_state.font != nullptr)
        pango_font_description_free(m_state.font);
    m_state.font = font;
    return kTrue;
}

void CairoGraphicsPort::show(PMReal x, PMReal y, const PMString& text)
{
    if (m_state.font == nullptr || text.empty())
        return;
    PangoLayout* layout = NewTextLayout(m_context, m_state.font, text.GrabCString());
    const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    cairo_move_to(m_context, x, y - baseline);
    pango_cairo_show_layout(m_context, layout);
    cairo_new_path(m_context);
    g_object_unref(layout);
}

PMReal CairoGraphicsPort::stringwidth(const PMString& text)
{
    if (m_state.font == nullptr || text.empty())
        return 0;
    PangoLayout* layout = NewTextLayout(m_context, m_state.font, text.GrabCString());
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / static_cast<double>(PANGO_SCALE);
}

} // namespace kx
