#pragma once
// Page items: spline items (rectangles, ovals, polygons, compound paths) that may be graphic
// frames (with image content) or text frames (with a multi-column item and a story link), and
// groups; the path and geometry utilities; the data of the page-item commands.
//
//   UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(spreadLayerRef, PMRect(36, 36, 236, 136),
//                                                              IPathUtils::kGraphicFrame);
//   PMRect bounds = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(frame), 0, 0);

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class IFrameList;
class ITextModel;

// On spline items: what kind of frame the item is, and the image placed in a graphic frame.
class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICFRAMEDATA;
    virtual bool16 IsGraphicFrame() const = 0;
    virtual bool16 IsTextFrame() const = 0;
    // A graphic frame holding content: a placed image (IPlacedImages.h), its first child.
    virtual bool16 HasContent() const = 0;
    // The path of the file the content is linked to; empty without content.
    virtual PMString GetImagePath() const = 0;
    // The content's box in the frame's inner coordinates; empty without content.
    virtual PMRect GetContentBounds() const = 0;
    // For commands.
    virtual void SetFrameType(int32 frameType) = 0;
    // A text frame's text content: its multi-column item (the first child), the object that
    // text-frame threading links; kInvalidUID for any other frame or a text frame without one.
    virtual UID GetTextContentUID() const = 0;
};

// On the multi-column item, the first child of a text frame (also answered under 0x256).
class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;
    // 0 top, 1 centre, 2 bottom, 3 justify.
    virtual int32 GetVerticalJustification() const = 0;
    virtual void SetVerticalJustification(int32 justification) = 0;
    virtual int32 GetColumnCount() const = 0;
    virtual PMReal GetGutter() const = 0;
    virtual void SetColumns(int32 count, PMReal gutter) = 0;
    // The story the frame shows (kInvalidUID until the text model gives it one).
    virtual UID GetTextModelUID() const = 0;
    virtual void SetTextModelUID(UID story) = 0;
    // That story, with a reference for the caller; nil when the frame shows none.
    virtual ITextModel* QueryTextModel() const = 0;
    // The story's frames in thread order (IFrameList.h), with a reference for the caller; nil
    // when the frame shows no story.
    virtual IFrameList* QueryFrameList() const = 0;
    // The frame's entry in the frame list: this host keeps one per text frame, the multi-column
    // item itself (its columns are composed together).
    virtual UID GetFirstColumnUID() const = 0;
    // The frame's position in its story's thread; -1 without a story.
    virtual int32 GetFirstFrameIndex() const = 0;
    // The first story index the frame shows and the number of characters it shows (composition
    // is brought up to date first), so its last character shown is TextStart() + TextSpan() - 1.
    virtual int32 TextStart() const = 0;
    virtual int32 TextSpan() const = 0;
};

// Path utilities (0x2C39): new spline items under a parent (a spread layer or a group), their
// bounds given in pasteboard coordinates. Each is made by one command; a nil reference when it
// could not be made.
class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHUTILS;
    enum FrameType : int32 { kUnassigned = 0, kGraphicFrame = 1, kTextFrame = 2 };
    virtual UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32 frameType = kUnassigned,
        bool16 setAttributes = kTrue) = 0;
    virtual UIDRef CreateOvalSpline(const UIDRef& parent, const PMRect& bounds, int32 frameType = kUnassigned,
        bool16 setAttributes = kTrue) = 0;
    virtual UIDRef CreateRegularPolygon(const UIDRef& parent, const PMRect& bounds, int32 sides,
        int32 frameType = kUnassigned, bool16 setAttributes = kTrue) = 0;
};

// Geometry utilities (0x2C5A).
class IGeometryFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRYFACADE;
    // The union of the items' bounds: coordinateSpace 1 in the coordinates of each item's
    // spread (origin at the spread's centre), any other value in pasteboard coordinates
    // (boundsKind accepted, ignored); an empty rectangle for an empty list.
    virtual PMRect GetItemsBounds(const UIDList& items, int32 coordinateSpace = 0, int32 boundsKind = 0) = 0;
    // Resizes each item of the list, by itself, so that its bounds (as GetItemsBounds gives them
    // for the item alone) become `width` by `height` with `referencePoint` (pasteboard) held
    // fixed. A spline item that is not rotated or skewed gets a new path (its stroke and content
    // keep their size); any other item is scaled. One undoable command ("Resize"); kFailure, with
    // nothing changed, for an empty list, a size that is not finite or leaves no room inside the
    // stroke, or an item without bounds.
    virtual ErrorCode ResizeItems(const UIDList& items, int32 coordinateSpace, int32 boundsKind,
        const PMPoint& referencePoint, PMReal width, PMReal height) = 0;
};

// Data of the new-page-item command: the parent, the class, the path in pasteboard
// coordinates, the frame type.
class INewPageItemCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWPAGEITEMCMDDATA;
    virtual void Set(const UIDRef& parent, ClassID itemClass, const std::vector<std::vector<PMPoint>>& paths,
        int32 frameType) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual ClassID GetItemClass() const = 0;
    virtual std::vector<std::vector<PMPoint>> GetPaths() const = 0;
    virtual int32 GetFrameType() const = 0;
};

// Data of the group command: the items to group (all under one parent).
class IGroupCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGROUPCMDDATA;
    virtual void Set(const UIDList& items) = 0;
    virtual UIDList GetItemList() const = 0;
};

// The coordinates in which a transform's matrix and reference point are given.
enum TransformCoordinateSpace : int32 {
    kInnerCoordinates = 0,      // each item's own inner coordinates
    kParentCoordinates = 1,     // each item's parent's coordinates
    kPasteboardCoordinates = 2, // the pasteboard
};

// Data of the transform command (class 0x2C44): a matrix applied about a reference point.
class ITransformCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMCMDDATA;
    // About the point (0, 0) of the pasteboard.
    virtual void SetTransformData(const PMMatrix& pasteboardMatrix) = 0;
    // `coordinateSpace` is a TransformCoordinateSpace; the command refuses any other value.
    virtual void SetTransformData(const PMMatrix& matrix, const PMPoint& referencePoint, int32 coordinateSpace) = 0;
    virtual PMMatrix GetTransformMatrix() const = 0;
    virtual PMPoint GetReferencePoint() const = 0;
    virtual int32 GetCoordinateSpace() const = 0;
};
