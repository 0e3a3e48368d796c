#pragma once
// Moving, scaling, rotating and skewing page items about a reference point (utilities interface
// 0x2C59). Each call is one undoable transform command (class 0x2C44).
//
//   PMPoint centre = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(item)).GetCenter();
//   Utils<ITransformFacade>()->RotateItems(UIDList(item), 30, centre);
//   InterfacePtr<ITransform>(item, UseDefaultIID())->GetItemRotationAngle();   // 30
//
// Angles are in degrees and count as ITransform counts them: rotating by an item's own rotation
// angle negated (or skewing by its skew angle negated) makes it upright (or unskewed) again.

#include "IPMUnknown.h"
#include "IPageItems.h"
#include "PMMatrix.h"
#include "UIDRef.h"

class ITransformFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMFACADE;
    // Applies `matrix` about `referencePoint`, both given in `coordinateSpace` (a
    // TransformCoordinateSpace), to every item of the list. kSuccess; kFailure, with nothing
    // changed, for an empty list, a matrix that is singular or not finite, or an item that has
    // no transform or no parent.
    virtual ErrorCode TransformItems(const UIDList& items, const PMMatrix& matrix, const PMPoint& referencePoint,
        int32 coordinateSpace = kPasteboardCoordinates) = 0;
    // The same steps with a matrix of their own; pasteboard coordinates.
    virtual ErrorCode MoveItems(const UIDList& items, PMReal horizontal, PMReal vertical) = 0;
    virtual ErrorCode ScaleItems(const UIDList& items, PMReal xFactor, PMReal yFactor, const PMPoint& referencePoint) = 0;
    virtual ErrorCode RotateItems(const UIDList& items, PMReal degrees, const PMPoint& referencePoint) = 0;
    virtual ErrorCode SkewItems(const UIDList& items, PMReal degrees, const PMPoint& referencePoint) = 0;
};
