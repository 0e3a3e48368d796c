#pragma once
// Page-item adornments: objects that plug-ins attach to page items (by class, through the
// add-page-item-adornment command kAddPageItemAdornmentCmdBoss with the class in the command's
// IClassIDData and the items as its item list) and that the host asks to draw each time it
// draws such an item for the screen. Output (print, export, snapshots) draws no adornment.
//
// The host creates the adornment object of the class for each drawing, calls it and releases
// it; an adornment keeps no state of its own.
#include "GraphicsData.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include <vector>

class IControlView;

// On every page item: the item as a drawn shape. Plug-ins reach the item's other interfaces
// (IGeometry, their own data) through QueryInterface.
class IShape : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISHAPE;
};

// Draw orders (bits) at which an adornment may be called. The host draws an item's shape and
// frame in one go, so it calls DrawAdornment once per drawing of the item, after the item's own
// drawing, with the first of these orders that the adornment asks for; an adornment that asks for
// neither is not drawn.
enum AdornmentDrawOrder : int32 {
    kAfterShape = 0x1,
    kAfterFrame = 0x2,
    kAllDrawOrders = 0x1FFF
};

class IAdornmentShape : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTSHAPE;
    virtual int32 GetDrawOrderBits() = 0;
    // Draws in the item's inner coordinates through graphicsData's port.
    virtual void DrawAdornment(IShape* shape, AdornmentDrawOrder drawOrder, GraphicsData* graphicsData,
        int32 drawFlags) = 0;
    virtual PMRect GetPaintedAdornmentBounds(IShape* shape, AdornmentDrawOrder drawOrder,
        const PMRect& itemBounds, const PMMatrix& innerToView) = 0;
    virtual void AddToContentInkBounds(IShape* shape, PMRect* inOutBounds) = 0;
    virtual PMReal GetPriority() = 0;
    virtual void Inval(IShape* shape, AdornmentDrawOrder drawOrder) = 0;
    virtual bool16 WillPrint() = 0;
    virtual bool16 WillDraw(IShape* shape, AdornmentDrawOrder drawOrder, GraphicsData* graphicsData,
        int32 drawFlags) = 0;
    virtual bool16 HitTest(IShape* shape, AdornmentDrawOrder drawOrder, IControlView* view, const PMRect& r) = 0;
};

// On every page item: the adornment classes attached to it, in the order they were added.
class IPageItemAdornmentList : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMADORNMENTLIST;
    virtual std::vector<ClassID> GetAdornmentClasses() const = 0;
    virtual bool16 HasAdornment(ClassID adornmentClass) const = 0;
    // For the adornment commands.
    virtual void AddAdornment(ClassID adornmentClass) = 0;
    virtual void RemoveAdornment(ClassID adornmentClass) = 0;
};
