// KXSQLLblAdornment: on screen, a light grey square at the bottom left corner of a linked item
// with the item's build-order number (field 5 of its data string).
#include "CPMUnknown.h"
#include "DorvelTextHandlers.h"
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IFontMgr.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "IKXSQLData.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "IPMFont.h"
#include "InterfacePtr.h"

namespace
{

// Used both to select the drawing font and to measure the label, so that the measured width
// belongs to the text as drawn.
constexpr double kBoxTextSize = 12.0;

PMString LabelText(IKXSQLData& data)
{
    // The fields are split by a single character, so the stored separator is first turned into a
    // tab.
    const PMString fields =
        myReplace(data.Get(), PMString(kKXSQLFieldSeparator), PMString("\t"));
    return myGetLine(fields, '\t', 5);
}

} // namespace

// Keeps no state of its own: drawing and bounds each read the label afresh from the item's data
// and take the session's default font, so a changed data string shows at the next draw.
class KXSQLLblAdornment : public CPMUnknown<IAdornmentShape>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 GetDrawOrderBits() override { return 0x1FFF; }

    void DrawAdornment(IShape* shape, AdornmentDrawOrder, GraphicsData* graphicsData,
                       int32 drawFlags) override
    {
        // Drawing for output is left out, in keeping with WillPrint, so the label stays off
        // printed and exported pages.
        if ((drawFlags & kDrawFlagForOutput) != 0 || graphicsData == nullptr || shape == nullptr)
            return;
        InterfacePtr<IKXSQLData> data(shape, UseDefaultIID());
        if (data == nullptr)
            return;
        const PMString label = LabelText(*data);
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts != nullptr ? fonts->QueryFont(fonts->GetDefaultFontName())
                                                    : nullptr);
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        IGraphicsPort* port = graphicsData->GetGraphicsPort();
        // The font is tested first because TextWidth uses it without a test. A negative width
        // means that the font has no instance at this size, and then not even the square is drawn.
        if (font == nullptr || geometry == nullptr || port == nullptr
            || TextWidth(font.get(), label) < 0)
            return;
        const PMRect bounds = geometry->GetPathBoundingBox();
        // Keeps the font and colour set here from reaching whatever is drawn next; the matching
        // grestore stands outside the test so that it also runs when the font cannot be selected.
        port->gsave();
        if (port->selectfont(font.get(), kBoxTextSize))
        {
            port->newpath();
            port->setrgbcolor(0.9, 0.9, 0.9);
            // Vertical coordinates grow downwards, so the square starts 14 above the bottom edge.
            // For an item with left 100 and bottom 300 it spans 100 to 114 across and 286 to 300
            // down, and the text starts at 102, 298.
            port->rectpath(bounds.Left(), bounds.Bottom() - 14, 14, 14);
            port->fill();
            port->setrgbcolor(0, 0, 0);
            port->show(bounds.Left() + 2, bounds.Bottom() - 2, label);
        }
        port->grestore();
    }

    PMRect GetPaintedAdornmentBounds(IShape* shape, AdornmentDrawOrder, const PMRect&,
                                     const PMMatrix& matrix) override
    {
        InterfacePtr<IKXSQLData> data(shape, UseDefaultIID());
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts != nullptr ? fonts->QueryFont(fonts->GetDefaultFontName())
                                                    : nullptr);
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        // Tested before the label is read, since LabelText takes the data by reference. Without
        // data, font or geometry the answer is an empty rectangle, still passed through the
        // matrix.
        if (data == nullptr || font == nullptr || geometry == nullptr)
            return matrix.TransformBounds(PMRect());
        const double width = TextWidth(font.get(), LabelText(*data));
        if (width < 0)
            return matrix.TransformBounds(PMRect());
        const PMRect bounds = geometry->GetPathBoundingBox();
        return matrix.TransformBounds(PMRect(bounds.Left() + 1,
                                             bounds.Bottom() - 1 - (width + 4),
                                             bounds.Left() + 1 + width + 4 + 1,
                                             bounds.Bottom() - 1));
    }

    // Leaves the rectangle untouched, so the label adds nothing to the item's ink bounds.
    void AddToContentInkBounds(IShape*, PMRect*) override {}
    PMReal GetPriority() override { return 0.0; }
    void Inval(IShape*, AdornmentDrawOrder) override {}
    bool16 WillPrint() override { return kFalse; }
    bool16 WillDraw(IShape*, AdornmentDrawOrder, GraphicsData*, int32) override { return kFalse; }
    bool16 HitTest(IShape*, AdornmentDrawOrder, IControlView*, const PMRect&) override
    {
        // The label is never hit, so it gives the user nothing of its own to click.
        return kFalse;
    }

private:
    // The label's width in the font at kBoxTextSize.
    static double TextWidth(const IPMFont* font, const PMString& text)
    {
        InterfacePtr<IFontInstance> instance(
            font->QueryFontInstance(PMMatrix(kBoxTextSize, 0, 0, kBoxTextSize, 0, 0)));
        // The failure value lies below 0 because 0 is a valid width: an empty label still gets its
        // square.
        return instance != nullptr ? double(instance->MeasureWidth(text)) : -1.0;
    }
};

// Registers the class under its implementation ID, by which the host creates it.
CREATE_PMINTERFACE(KXSQLLblAdornment, kKXSQLLblAdornmentImpl)
