/*
 * Draws PostScript-style operators on a cairo context, with Pango for text. m_state holds the
 * colour, opacity and font, while cairo holds the matrix, clip, line settings and path; gsave and
 * grestore move both stacks together. A colour change goes through m_state to cairo at once, and
 * text needs a successful selectfont before show or stringwidth has any effect. Singular matrices
 * are skipped, because a cairo context in an error state ignores later drawing.
 */
#include "render/CairoGraphicsPort.h"

#include "render/DrawingFonts.h"
#include "render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Brings a component into 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. NaN and the infinities give 0,
// so positive infinity does not count as full.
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

// Undoes the saves still open, so the context goes back to its owner balanced; the context itself
// is not destroyed here.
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

// The count reaching zero deletes nothing: the port's lifetime is up to whoever created it.
void CairoGraphicsPort::Release() const { --m_refCount; }

// State holds its font as a plain pointer. Without a font of its own, a saved state would share
// the current one, and SetFont or grestore would free it for both.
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
    // The saved state's font passes to m_state, so it must not be freed at the pop. cairo_restore
    // has brought back the matching source colour, so ApplyColour is not needed.
    m_state = m_saved.back();
    m_saved.pop_back();
}

void CairoGraphicsPort::concat(const PMMatrix& matrix)
{
    if (!std::isfinite(matrix.Determinant()) || std::abs(matrix.Determinant()) < 1e-12)
        return; // a singular matrix would put the context in an error state
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix.A(), matrix.B(), matrix.C(), matrix.D(), matrix.Tx(), matrix.Ty());
    // The new matrix acts on coordinates before the existing one: after translate(10, 0) and
    // scale(2, 2), the point (1, 1) lands at (12, 2).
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

void CairoGraphicsPort::setmiterlimit(PMReal limit)
{
    if (std::isfinite(limit) && limit >= 1)
        cairo_set_miter_limit(m_context, limit);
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
    // Absolute sizes are in device units, not points, so the font resolution does not enter: size
    // 12 becomes 12 * 1024 = 12288 Pango units.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    SetFont(font);
    return kTrue;
}

bool16 CairoGraphicsPort::selectfont(const IPMFont* font, PMReal size)
{
    if (font == nullptr || !std::isfinite(size) || size <= 0)
        return kFalse;
    SetFont(FontDescriptionOf(*font, size));
    return kTrue;
}

// Takes ownership of the font and frees the one before it; a state saved by gsave has its own copy
// and is unaffected.
void CairoGraphicsPort::SetFont(PangoFontDescription* font)
{
    if (m_state.font != nullptr)
        pango_font_description_free(m_state.font);
    m_state.font = font;
}

void CairoGraphicsPort::show(PMReal x, PMReal y, const PMString& text)
{
    if (m_state.font == nullptr || text.empty())
        return;
    PangoLayout* layout = NewTextLayout(m_context, m_state.font, text.GrabCString());
    // The given y is the baseline, but Pango draws from the layout's top. A baseline of 9216 units
    // is 9216 / 1024 = 9, so y 100 puts the top at 91.
    const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    cairo_move_to(m_context, x, y - baseline);
    pango_cairo_show_layout(m_context, layout);
    // Leaves no current point behind; a path under construction is lost when text is shown.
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

namespace kx {

// The picture is copied into a cairo image (cairo keeps its own row layout) and painted through
// the matrix; a record that does not describe readable 24-bit RGB rows paints nothing.
void CairoGraphicsPort::image(const AGMImageRecord* picture, const PMMatrix& matrix, int32)
{
    if (picture == nullptr || picture->pixels == nullptr || picture->colorSpace != kAGMImageRGB
        || picture->bitsPerPixel != 24)
        return;
    const int width = picture->bounds.right - picture->bounds.left;
    const int height = picture->bounds.bottom - picture->bounds.top;
    constexpr int kMaxSide = 32767;
    // The side limit keeps width * 3 within int. A row may be longer than its pixels, as with
    // padding, but not shorter: 100 pixels need at least 300 bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || picture->bytesPerRow < width * 3)
        return;
    if (!std::isfinite(matrix.Determinant()) || std::abs(matrix.Determinant()) < 1e-12 || !std::isfinite(matrix.Tx())
        || !std::isfinite(matrix.Ty()))
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto* source = static_cast<const unsigned char*>(picture->pixels);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = source + static_cast<std::ptrdiff_t>(y) * picture->bytesPerRow;
        auto* out = reinterpret_cast<uint32*>(target + static_cast<std::ptrdiff_t>(y) * stride);
        // CAIRO_FORMAT_RGB24 keeps a pixel in a native-endian 32-bit word with red in bits 16 to
        // 23, so the bytes 0x10, 0x20, 0x30 become 0xFF102030 on either byte order.
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = 0xFF000000u | (uint32(in[0]) << 16) | (uint32(in[1]) << 8) | uint32(in[2]);
    }
    cairo_surface_mark_dirty(surface);

    // Painting a picture leaves the current path as it was.
    cairo_path_t* path = cairo_copy_path(m_context);
    // cairo_save does not cover the path, hence the copy above; it does cover the matrix and
    // source set below.
    cairo_save(m_context);
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix.A(), matrix.B(), matrix.C(), matrix.D(), matrix.Tx(), matrix.Ty());
    cairo_transform(m_context, &m);
    cairo_set_source_surface(m_context, surface, 0, 0);
    // Padding repeats the edge pixels, so a scaled picture does not fade into transparency along
    // its border.
    cairo_pattern_set_extend(cairo_get_source(m_context), CAIRO_EXTEND_PAD);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, 0, 0, width, height);
    cairo_fill(m_context);
    cairo_restore(m_context);
    cairo_surface_destroy(surface);
    cairo_new_path(m_context);
    // Appended after cairo_restore, so that the copied coordinates are read under the matrix they
    // were copied with.
    if (path->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(m_context, path);
    cairo_path_destroy(path);
}

} // namespace kx
