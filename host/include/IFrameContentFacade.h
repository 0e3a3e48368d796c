#pragma once
// Fitting a graphic frame's content (utilities, reserved interface): each call is one undoable
// command over the content items (a frame's first child, e.g. a placed image); the frame itself
// stays as it is. Fitting looks at the content's box in its frame's coordinates, so a turned
// or skewed image is fitted by the box around it.
//
//   UIDRef image = ...;                                  // the first child of a graphic frame
//   Utils<IFrameContentFacade>()->FitContentProp(UIDList(image));
//
// Every call answers kSuccess, or kFailure with nothing changed when the list is empty, an item
// is not the content of a graphic frame, or the content or the frame has no area.

#include "IPMUnknown.h"
#include "UIDRef.h"

class IFrameContentFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMECONTENTFACADE;
    // Scales the content proportionally so that it lies wholly inside its frame, centred
    // (command class kFitContentPropCmdBoss, "Fit Content Proportionally").
    virtual ErrorCode FitContentProp(const UIDList& contents) = 0;
    // Scales the content proportionally so that it covers its frame, centred
    // (kFillFrameWithContentCmdBoss, "Fill Frame Proportionally").
    virtual ErrorCode FillFrameProp(const UIDList& contents) = 0;
    // Scales the content to the frame's box in each direction (kFitContentToFrameCmdBoss,
    // "Fit Content to Frame").
    virtual ErrorCode FitContentToFrame(const UIDList& contents) = 0;
    // Moves the content so that its centre is the frame's centre, keeping its size
    // (kCenterContentInFrameCmdBoss, "Center Content").
    virtual ErrorCode CenterContentInFrame(const UIDList& contents) = 0;
    // Gives each frame of the list its content's box; frames without content are left alone
    // (class 0x2C29, "Fit Frame to Content").
    virtual ErrorCode FitFrameToContent(const UIDList& frames) = 0;
};
