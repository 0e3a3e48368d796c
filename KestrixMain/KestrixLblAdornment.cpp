// The label adornment: on screen, a black box with the label's short text in white along the
// bottom edge of a labelled page item. Never printed, never hit.
#include "CPMUnknown.h"
#include "GraphicsData.h"
#include "IAdornmentShape.h"
#include "IDocument.h"
#include "IFontMgr.h"
#include "IGeometry.h"
#include "IKestrixLblData.h"
#include "IPMFont.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KestrixLblDisplay.h"

namespace
{
// Drawing needs the first bit set and the second clear in drawFlags; a call that carries both
// draws nothing.
constexpr int32 kScreenDrawFlag = 0x800;
constexpr int32 kOutputDrawFlag = 0x200;
// Shared by the drawing and the painted bounds, which must agree on the box.
constexpr PMReal kBoxHeight = 14;

// Asks for the default font a second time when the first query gives nothing. The result can still
// be null, so both callers test it.
InterfacePtr<IPMFont> DefaultFont()
{
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
    if (fonts == nullptr)
        return {};
    InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName()));
    if (font == nullptr)
        font.reset(fonts->QueryFont(fonts->GetDefaultFontName()));
    return font;
}

// True when the database's root object carries IDocument; a null database counts as no document.
bool BelongsToDocument(IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return false;
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    return document != nullptr;
}
} // namespace

// DrawAdornment and GetPaintedAdornmentBounds each derive the box from MakeLabelDisplay and the
// stroke bounding box, keeping no state between calls. A change to the box's position or width
// must be made in both, or the reported area no longer covers what is drawn.
class KestrixLblAdornment : public CPMUnknown<IAdornmentShape>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 GetDrawOrderBits() override { return kAllDrawOrders; }

    void DrawAdornment(IShape* shape, AdornmentDrawOrder, GraphicsData* graphicsData,
                       int32 drawFlags) override
    {
        if ((drawFlags & kScreenDrawFlag) == 0 || (drawFlags & kOutputDrawFlag) != 0 ||
            graphicsData == nullptr || shape == nullptr)
            return;
        InterfacePtr<IKestrixLblData> label(shape, UseDefaultIID());
        // A never-labelled item (size 0) has nothing to show.
        if (label == nullptr || label->GetSize() <= 0)
            return;
        const kxmain::LabelDisplay display = kxmain::MakeLabelDisplay(label->GetString());
        // Any other label has at least the "/" in its text, so only a preview label with nothing
        // before its "-" can end here.
        if (display.text.CharCount() < 1)
            return;
        InterfacePtr<IPMFont> font = DefaultFont();
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        if (font == nullptr || geometry == nullptr || !BelongsToDocument(::GetDataBase(shape)))
            return;
        IGraphicsPort* port = graphicsData->GetGraphicsPort();
        if (port == nullptr)
            return;
        // The box lies inside the item's bottom edge, as y grows downwards: with a bottom of 100
        // it runs from 86 to 100 and the text's baseline is at 96.
        const PMRect bounds = geometry->GetStrokeBoundingBox();
        const PMReal x = bounds.Left();
        const PMReal y = bounds.Bottom() - kBoxHeight;
        const PMReal width = display.preview ? kxmain::PreviewBoxWidth(display.text)
                                             : bounds.Right() - bounds.Left();
        // No return may come between this and grestore, or the colour and font set here would stay
        // on the port for later drawing.
        port->gsave();
        port->setrgbcolor(0, 0, 0);
        port->selectfont(font.get(), PMReal(label->GetSize()));
        port->newpath();
        port->rectpath(x, y, width, kBoxHeight);
        port->setrgbcolor(0, 0, 0);
        port->fill();
        // Fill and text share the port's current colour, so white is set only after the box is
        // filled.
        port->setrgbcolor(1, 1, 1);
        port->show(x + 3, y + 10, display.text);
        port->grestore();
    }

    // Rebuilds the drawn box in the item's own coordinates and transforms it with innerToView.
    // Without a label, geometry or font it hands back itemBounds as received.
    PMRect GetPaintedAdornmentBounds(IShape* shape, AdornmentDrawOrder, const PMRect& itemBounds,
                                     const PMMatrix& innerToView) override
    {
        InterfacePtr<IKestrixLblData> label(shape, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(shape, UseDefaultIID());
        if (label == nullptr || geometry == nullptr || DefaultFont() == nullptr)
            return itemBounds;
        const kxmain::LabelDisplay display = kxmain::MakeLabelDisplay(label->GetString());
        const PMRect bounds = geometry->GetStrokeBoundingBox();
        const PMReal width = display.preview ? kxmain::PreviewBoxWidth(display.text)
                                             : bounds.Right() - bounds.Left();
        PMRect painted(bounds.Left(), bounds.Bottom() - kBoxHeight, bounds.Left() + width,
                       bounds.Bottom());
        return innerToView.TransformBounds(painted);
    }

    // The rectangle is left as it came, so a label never enlarges the item's ink bounds.
    void AddToContentInkBounds(IShape*, PMRect*) override {}
    PMReal GetPriority() override { return 0.0; }
    void Inval(IShape*, AdornmentDrawOrder) override {}
    bool16 WillPrint() override { return kFalse; }
    bool16 WillDraw(IShape*, AdornmentDrawOrder, GraphicsData*, int32) override { return kFalse; }
    // Clicks on the box never select the adornment.
    bool16 HitTest(IShape*, AdornmentDrawOrder, IControlView*, const PMRect&) override
    {
        return kFalse;
    }
};

CREATE_PMINTERFACE(KestrixLblAdornment, kKestrixLblAdornmentImpl)
