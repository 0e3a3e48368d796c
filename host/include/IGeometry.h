#pragma once
// Geometry of layout objects. Each object has inner bounds in its own coordinates (IGeometry)
// and a matrix to its parent's coordinates (ITransform); the pasteboard matrix is the product
// up to the spread, which carries its own position on the pasteboard.
//
//   InterfacePtr<IGeometry> geometry(itemRef, UseDefaultIID());
//   PMRect onPasteboard = geometry->GetStrokeBoundingBox(InnerToPasteboardMatrix(geometry));

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "UIDRef.h"

#include <vector>

class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRY;
    // The inner bounds (the path's box), in inner coordinates.
    virtual PMRect GetPathBoundingBox() const = 0;
    virtual PMRect GetPathBoundingBox(const PMMatrix& innerTo) const = 0;
    // The same, grown by half the stroke weight.
    virtual PMRect GetStrokeBoundingBox() const = 0;
    virtual PMRect GetStrokeBoundingBox(const PMMatrix& innerTo) const = 0;
    // For commands: new inner bounds (a path is scaled into them).
    virtual void SetPathBoundingBox(const PMRect& bounds) = 0;
};

class ITransform : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORM;
    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    // For commands.
    virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
    // The matrix to the pasteboard read as scale, then skew, then rotation: angles in degrees as
    // PMMatrix::Rotate and PMMatrix::Skew count them, so that rotating (skewing) an item by its
    // own angle negated makes it upright (unskewed). What a degenerate or non-finite matrix
    // cannot tell is 0; never NaN.
    virtual PMReal GetItemRotationAngle() const = 0;
    virtual PMReal GetItemSkewAngle() const = 0;
    virtual PMReal GetItemScaleX() const = 0;
    virtual PMReal GetItemScaleY() const = 0;
};

// Matrices of any layout object (nil gives the identity).
PMMatrix InnerToParentMatrix(const IPMUnknown* object);
PMMatrix InnerToPasteboardMatrix(const IPMUnknown* object);
PMMatrix PasteboardToInnerMatrix(const IPMUnknown* object);
// The object's inner box mapped to the pasteboard.
PMRect PasteboardBounds(const IPMUnknown* object);

// The path of a spline item: closed paths of points in inner coordinates.
class IPathGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHGEOMETRY;
    virtual int32 GetNumPaths() const = 0;
    virtual std::vector<PMPoint> GetPath(int32 index) const = 0;
    // For commands.
    virtual void SetPaths(const std::vector<std::vector<PMPoint>>& paths) = 0;
};
