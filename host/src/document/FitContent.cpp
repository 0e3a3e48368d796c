// Fitting: content to its frame (proportionally, filling, to the frame's box), content centred in
// its frame, and the frame to its content; the commands and the facade over them.

#include "CmdUtils.h"
#include "Command.h"
#include "IFrameContentFacade.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {


// Runs five fitting operations as commands: four move or scale content items inside their parent
// graphic frames, one resizes frames to their content. A facade method passes its list and a
// command class to ProcessOn, which creates and processes the command; the command's Do then works
// through the list. The four content commands are one template told apart by this enum: each
// measures content and frame in the frame's coordinates and appends the matrix from FitChange to
// the content's transform. The tables at the end tie the classes to their IDs through one static
// registration object.
enum class Fit { kProportionally, kFill, kToFrame, kCentre };

// FitChange divides by the content's width and height, so empty and inverted boxes are refused
// here. A NaN side already fails the > 0 test; isfinite also drops infinite ones.
bool HasArea(const PMRect& r) { return r.Width() > 0 && r.Height() > 0 && std::isfinite(r.Width()) && std::isfinite(r.Height()); }

// The change, in the frame's coordinates, that fits the content's box into the frame's box.
PMMatrix FitChange(Fit fit, const PMRect& content, const PMRect& frame)
{
    // Both boxes must have passed HasArea. Content of 200 x 100 in a frame of 100 x 100 gives sx =
    // 0.5 and sy = 1.
    const PMReal sx = frame.Width() / content.Width(), sy = frame.Height() / content.Height();
    PMMatrix change;
    switch (fit) {
    case Fit::kProportionally:
    case Fit::kFill: {
        // The larger ratio covers the frame and lets content overhang on one axis; the smaller
        // keeps all of it inside. With ratios 0.5 and 1, 200 x 100 content stays 200 x 100 when
        // filling and becomes 100 x 50 when fitted proportionally.
        const PMReal s = fit == Fit::kFill ? std::max(sx, sy) : std::min(sx, sy);
        // Each step acts on the result of the one before: the content's centre goes to the origin,
        // scaling leaves it there, and the last shift takes it to the frame's centre. Scaling
        // first would move the centre away.
        change.Translate(-content.GetCenter().X(), -content.GetCenter().Y());
        change.Scale(s, s);
        change.Translate(frame.GetCenter().X(), frame.GetCenter().Y());
        break;
    }
    case Fit::kToFrame:
        // Same pattern, but anchored at the top left corner and with separate ratios, so
        // proportions may change. Content from 10 to 210 across, in a frame from 50 to 150, goes
        // to 0..200, then 0..100, then 50..150.
        change.Translate(-content.Left(), -content.Top());
        change.Scale(sx, sy);
        change.Translate(frame.Left(), frame.Top());
        break;
    case Fit::kCentre:
        change.Translate(frame.GetCenter().X() - content.GetCenter().X(), frame.GetCenter().Y() - content.GetCenter().Y());
        break;
    }
    return change;
}

// Fits the content items of its list (children of graphic frames) into their frames.
template <Fit fit>
class FitContentCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // Each item is checked and changed before the next is looked at, so a failure at a later
        // item comes after earlier ones have their new matrix.
        const UIDList* items = GetItemList();
        if (items->Length() == 0)
            return Fail();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IGeometry> content(items->GetRef(i), UseDefaultIID());
            InterfacePtr<ITransform> transform(content, UseDefaultIID());
            InterfacePtr<IHierarchy> node(content, UseDefaultIID());
            // QueryParent is a member call, so it needs a node that is not null. The other lookups
            // are judged together in the test below.
            InterfacePtr<IHierarchy> parent(node != nullptr ? node->QueryParent() : nullptr);
            InterfacePtr<IGraphicFrameData> frameData(parent, UseDefaultIID());
            InterfacePtr<IGeometry> frame(parent, UseDefaultIID());
            if (transform == nullptr || frameData == nullptr || !frameData->IsGraphicFrame() || frame == nullptr)
                return Fail();
            const PMMatrix toFrame = transform->GetInnerToParentMatrix();
            // Measured through toFrame, the box is the content as it lies in the frame, including
            // any rotation or scale it already has. The frame's own box is taken without a matrix,
            // so the two share one coordinate space and can be compared.
            const PMRect box = content->GetPathBoundingBox(toFrame);
            const PMRect frameBox = frame->GetPathBoundingBox();
            if (!HasArea(box) || !HasArea(frameBox))
                return Fail();
            // The change is expressed in frame coordinates, so it must follow toFrame in the
            // product; the other order would shift and scale in the content's own coordinates.
            // Existing rotation is kept, and fitting again gives a change of nearly nothing.
            transform->SetInnerToParentMatrix(toFrame * FitChange(fit, box, frameBox));
        }
    }
    PMString* CreateName() override
    {
        switch (fit) {
        case Fit::kProportionally:
            return new PMString("Fit Content Proportionally");
        case Fit::kFill:
            return new PMString("Fill Frame Proportionally");
        case Fit::kToFrame:
            return new PMString("Fit Content to Frame");
        case Fit::kCentre:
            break;
        }
        return new PMString("Center Content");
    }
};

// Gives each graphic frame with content its content's box; the content stays where it is.
class FitFrameToContentCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // Unlike the content commands, an empty list is no failure here, and a frame without
        // content is passed over.
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IGraphicFrameData> frame(items->GetRef(i), UseDefaultIID());
            InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
            if (frame == nullptr || geometry == nullptr)
                return Fail();
            if (!frame->HasContent())
                continue;
            const PMRect content = frame->GetContentBounds();
            // Without this test, content with no width or height would collapse the frame to the
            // same empty box.
            if (!HasArea(content))
                return Fail();
            geometry->SetPathBoundingBox(content);
        }
    }
    PMString* CreateName() override { return new PMString("Fit Frame to Content"); }
};

ErrorCode ProcessOn(ClassID commandClass, const UIDList& items)
{
    // Checked before a command is created, so an empty list reports kFailure for all five
    // operations, even for the frame command, whose Do accepts one.
    if (items.Length() == 0)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (command == nullptr)
        return kFailure;
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}

// The first four methods take content items, the last takes the frames themselves. A frame given
// to one of the first four is treated as content of its own parent, and fails if that parent is no
// graphic frame.
class FrameContentFacade : public CPMUnknown<IFrameContentFacade> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode FitContentProp(const UIDList& contents) override { return ProcessOn(kFitContentPropCmdBoss, contents); }
    ErrorCode FillFrameProp(const UIDList& contents) override
    {
        return ProcessOn(kFillFrameWithContentCmdBoss, contents);
    }
    ErrorCode FitContentToFrame(const UIDList& contents) override
    {
        return ProcessOn(kFitContentToFrameCmdBoss, contents);
    }
    ErrorCode CenterContentInFrame(const UIDList& contents) override
    {
        return ProcessOn(kCenterContentInFrameCmdBoss, contents);
    }
    ErrorCode FitFrameToContent(const UIDList& frames) override { return ProcessOn(kFitFrameToContentCmdBoss, frames); }
};

const ImplementationFactory kFitFactories[] = {
    MakeFactory<FitContentCmd<Fit::kProportionally>>(kFitContentPropCmdImpl),
    MakeFactory<FitContentCmd<Fit::kFill>>(kFillFrameWithContentCmdImpl),
    MakeFactory<FitContentCmd<Fit::kToFrame>>(kFitContentToFrameCmdImpl),
    MakeFactory<FitContentCmd<Fit::kCentre>>(kCenterContentInFrameCmdImpl),
    MakeFactory<FitFrameToContentCmd>(kFitFrameToContentCmdImpl),
    MakeFactory<FrameContentFacade>(kFrameContentFacadeImpl),
};

constexpr InterfaceEntry kFitContentPropCmdInterfaces[] = {{IID_ICOMMAND, kFitContentPropCmdImpl}};
constexpr InterfaceEntry kFillFrameCmdInterfaces[] = {{IID_ICOMMAND, kFillFrameWithContentCmdImpl}};
constexpr InterfaceEntry kFitContentToFrameCmdInterfaces[] = {{IID_ICOMMAND, kFitContentToFrameCmdImpl}};
constexpr InterfaceEntry kCenterContentCmdInterfaces[] = {{IID_ICOMMAND, kCenterContentInFrameCmdImpl}};
constexpr ClassDescription kFitClasses[] = {
    {kFitContentPropCmdBoss, kCommandBoss, kFitContentPropCmdInterfaces, "kFitContentPropCmdBoss"},
    {kFillFrameWithContentCmdBoss, kCommandBoss, kFillFrameCmdInterfaces, "kFillFrameWithContentCmdBoss"},
    {kFitContentToFrameCmdBoss, kCommandBoss, kFitContentToFrameCmdInterfaces, "kFitContentToFrameCmdBoss"},
    {kCenterContentInFrameCmdBoss, kCommandBoss, kCenterContentCmdInterfaces, "kCenterContentInFrameCmdBoss"},
};
constexpr InterfaceEntry kFitUtils[] = {{IID_IFRAMECONTENTFACADE, kFrameContentFacadeImpl}};
// The facade is added to the existing kUtilsBoss instead of getting a class of its own.
constexpr AddInDescription kFitAddIns[] = {{kUtilsBoss, kFitUtils}};

// Defined last because objects in one source file are initialised in order, so the tables above
// are ready when this constructor runs.
const HostModuleRegistration fitContentRegistration{{kFitFactories, kFitClasses, kFitAddIns}};

} // namespace

} // namespace kx
