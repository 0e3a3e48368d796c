#pragma once
// The graphics port on a cairo context (host internal). The renderer, the output writers and the
// user interface's custom views draw through it; plug-ins see it as IGraphicsPort.
//
// The port is its own object (not part of a boss): it answers IID_IGRAPHICSPORT and IID_IUNKNOWN.
// The host owns it (on the stack or in a unique_ptr); AddRef and Release only count, so a drawer
// that holds it in an InterfacePtr during its call does no harm. It borrows the cairo context,
// which must outlive it; text is laid out by Pango
// with metrics unhinted, so a page draws the same on a raster and on a PDF surface.

#include "IGraphicsPort.h"

#include <cairo.h>

#include <atomic>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

namespace kx {

class CairoGraphicsPort final : public IGraphicsPort {
public:
    explicit CairoGraphicsPort(cairo_t* context);
    ~CairoGraphicsPort() override;
    CairoGraphicsPort(const CairoGraphicsPort&) = delete;
    CairoGraphicsPort& operator=(const CairoGraphicsPort&) = delete;

    IPMUnknown* QueryInterface(PMIID interfaceID) const override;
    void AddRef() const override;
    void Release() const override;

    void gsave() override;
    void grestore() override;
    void concat(const PMMatrix& matrix) override;
    void translate(PMReal tx, PMReal ty) override;
    void scale(PMReal sx, PMReal sy) override;
    void setrgbcolor(PMReal red, PMReal green, PMReal blue) override;
    void setgray(PMReal gray) override;
    void setopacity(PMReal alpha) override;
    void setlinewidth(PMReal width) override;
    void setmiterlimit(PMReal limit) override;

    void newpath() override;
    void moveto(PMReal x, PMReal y) override;
    void lineto(PMReal x, PMReal y) override;
    void curveto(PMReal x1, PMReal y1, PMReal x2, PMReal y2, PMReal x3, PMReal y3) override;
    void closepath() override;
    void rectpath(PMReal x, PMReal y, PMReal width, PMReal height) override;

    void fill() override;
    void eofill() override;
    void stroke() override;
    void clip() override;
    void eoclip() override;

    bool16 selectfont(const PMString& fontName, PMReal size) override;
    bool16 selectfont(const IPMFont* font, PMReal size) override;
    void show(PMReal x, PMReal y, const PMString& text) override;
    PMReal stringwidth(const PMString& text) override;

    void image(const AGMImageRecord* picture, const PMMatrix& matrix, int32 drawFlags) override;

    cairo_t* Context() const { return m_context; }
    // Nesting depth of gsave.
    int32 SaveDepth() const { return static_cast<int32>(m_saved.size()); }

private:
    struct State {
        double red = 0, green = 0, blue = 0, alpha = 1;
        PangoFontDescription* font = nullptr; // owned
    };
    void ApplyColour();
    void SetFont(PangoFontDescription* font);
    static State Copy(const State& state);

    cairo_t* m_context;
    State m_state;
    std::vector<State> m_saved;
    mutable std::atomic<int32> m_refCount{0};
};

} // namespace kx
