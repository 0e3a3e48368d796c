#pragma once
// IGraphicsPort: where plug-ins draw (custom views, page-item and text adornments). A small
// PostScript-like drawing model: a current graphics state (colour, line width, font,
// transformation), a current path, and operators that paint the path or show text.
//
// Coordinates are points; on a page or an item the y axis runs down (the layout's own
// coordinates). The host hands a port to the drawing call (IControlView::Draw, or through
// GraphicsData for adornments) and keeps it: the drawer neither releases nor keeps it.
//
//   port->gsave();
//   port->setrgbcolor(0.9, 0.9, 0.9);
//   port->newpath();
//   port->rectpath(left, bottom - 14, 14, 14);
//   port->fill();
//   port->setrgbcolor(0, 0, 0);
//   if (port->selectfont("DejaVu Sans", 12))
//       port->show(left + 2, bottom - 2, label);
//   port->grestore();
//
// A picture in memory (the caller's pixels, 24-bit RGB rows), centred in a 200 × 100 view:
//
//   AGMImageRecord picture{};
//   picture.bounds = {0, 0, 40, 30};
//   picture.pixels = pixels.data();               // 30 rows of 40 × 3 bytes
//   picture.bytesPerRow = 40 * 3;
//   picture.colorSpace = kAGMImageRGB;
//   picture.bitsPerPixel = 24;
//   port->translate(100 - 20, 50 - 15);
//   port->image(&picture, PMMatrix(), 0);
//
// Painting consumes the current path (as in PostScript); gsave/grestore keep the path as well as
// colour, line width, font, clip and transformation. An unbalanced grestore does nothing.
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMReal.h"
#include "PMString.h"

class IPMFont;

// A picture in memory for IGraphicsPort::image, filled in by the caller (zero-filled first, e.g.
// `AGMImageRecord picture{};` or memset):
// `bounds` in pixels (the picture is right - left pixels wide and bottom - top high), rows of
// `bytesPerRow` bytes from the top row down, each pixel three bytes red, green, blue
// (colorSpace kAGMImageRGB, bitsPerPixel 24). The caller owns the pixels.
struct AGMImageBounds {
    int16 left, top, right, bottom;
};
inline constexpr int16 kAGMImageRGB = 1;
struct AGMImageRecord {
    AGMImageBounds bounds;
    void* pixels;
    int32 bytesPerRow;
    int16 colorSpace;
    int16 bitsPerPixel;
    int32 reserved[3];
};

class IGraphicsPort : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICSPORT;

    // ---- Graphics state
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    // Prepends `matrix` to the current transformation (coordinates given afterwards are first
    // mapped by it).
    virtual void concat(const PMMatrix& matrix) = 0;
    virtual void translate(PMReal tx, PMReal ty) = 0;
    virtual void scale(PMReal sx, PMReal sy) = 0;
    // Components from 0 to 1 (clamped).
    virtual void setrgbcolor(PMReal red, PMReal green, PMReal blue) = 0;
    virtual void setgray(PMReal gray) = 0;
    virtual void setopacity(PMReal alpha) = 0;
    virtual void setlinewidth(PMReal width) = 0;
    // How far a mitred corner may reach, in line widths (at least 1; 10 at first).
    virtual void setmiterlimit(PMReal limit) = 0;

    // ---- Path
    virtual void newpath() = 0;
    virtual void moveto(PMReal x, PMReal y) = 0;
    virtual void lineto(PMReal x, PMReal y) = 0;
    virtual void curveto(PMReal x1, PMReal y1, PMReal x2, PMReal y2, PMReal x3, PMReal y3) = 0;
    virtual void closepath() = 0;
    // A closed rectangle sub-path with its corner at (x, y).
    virtual void rectpath(PMReal x, PMReal y, PMReal width, PMReal height) = 0;

    // ---- Painting (each ends the current path)
    virtual void fill() = 0;   // non-zero winding rule
    virtual void eofill() = 0; // even-odd rule
    virtual void stroke() = 0;
    // Intersects the clip with the current path.
    virtual void clip() = 0;
    virtual void eoclip() = 0;

    // ---- Text
    // Selects a font by its name ("DejaVu Sans", "DejaVu Sans Bold", a family and a style as
    // fontconfig reads them) at `size` points. kFalse, and the previous font kept, when the name
    // is empty or the size is not a positive finite number.
    virtual bool16 selectfont(const PMString& fontName, PMReal size) = 0;
    // The same for a font of the font manager (IFontMgr::QueryFont); kFalse for nil.
    virtual bool16 selectfont(const IPMFont* font, PMReal size) = 0;
    // Shows `text` (UTF-8 as PMString holds it) in the selected font and colour, its baseline
    // starting at (x, y). Does nothing when no font is selected.
    virtual void show(PMReal x, PMReal y, const PMString& text) = 0;
    // The advance width of `text` in the selected font; 0 without a font.
    virtual PMReal stringwidth(const PMString& text) = 0;

    // ---- Images
    // Paints the picture with its top-left pixel at the origin, one unit per pixel, first mapped by
    // `matrix` (the identity paints it at the current origin). `drawFlags` as in GraphicsData.h.
    // Draws nothing for a record it cannot read (no pixels, an empty or over-large picture, rows
    // shorter than the picture, another colour space or depth).
    virtual void image(const AGMImageRecord* picture, const PMMatrix& matrix, int32 drawFlags) = 0;
};
