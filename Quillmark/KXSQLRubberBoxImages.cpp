// Scaling page items and placing an image inside its frame: detecting how it sits, fitting and
// aligning it again, and reading an image reference's own placement settings.
#include "KXSQLRubberBox.h"

#include "IGeometry.h"
#include "IFrameContentFacade.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITransformFacade.h"
#include "PMString.h"
#include "Utils.h"
#include "WideString.h"

#include <cmath>

namespace
{

constexpr PMReal kTolerance = 0.00000001;

bool IsZero(PMReal value) { return std::abs(value) < kTolerance; }

// The item's path box on the pasteboard: a frame's stroke does not count, so an image flush
// with the frame's edge is "Left", not half a stroke inside it.
PMRect PasteboardBox(UIDRef const& item)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry != nullptr ? PasteboardBounds(geometry.get()) : PMRect();
}

// A null database in the result means that there is no content, and the callers test for that.
// Only the first child counts as content.
UIDRef FirstChild(UIDRef const& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy == nullptr || hierarchy->GetChildCount() == 0)
        return UIDRef(nullptr, kInvalidUID);
    return UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0));
}

// An item without a parent can still come back with a database and an invalid UID, which is why
// MoveAlignImage tests both.
UIDRef ParentOf(UIDRef const& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy == nullptr)
        return UIDRef(nullptr, kInvalidUID);
    return UIDRef(item.GetDataBase(), hierarchy->GetParentUID());
}

void Transform(UIDRef const& item, const PMMatrix& matrix, const PMPoint& reference)
{
    Utils<ITransformFacade> transform;
    if (item.GetDataBase() != nullptr && transform)
        transform->TransformItems(UIDList(item), matrix, reference, kPasteboardCoordinates);
}

void MoveBy(UIDRef const& item, PMReal horizontal, PMReal vertical, const PMPoint& reference)
{
    Transform(item, PMMatrix(1, 0, 0, 1, horizontal, vertical), reference);
}

// Part n (from 1) of the ","-separated parameters; empty when missing.
PMString ParameterPart(const PMString& parameters, int32 n)
{
    // The index rises at each comma, and characters are copied while it equals n. From "50,10,,90"
    // part 1 is "50", part 3 is empty and part 4 is "90".
    PMString part;
    int32 index = 1;
    for (int32 i = 0; i < parameters.CharCount(); ++i)
    {
        const PlatformChar c = parameters.GetChar(i);
        if (c == ',')
            ++index;
        else if (index == n)
            part.Append(c);
    }
    return part;
}

} // namespace

void CreateAndProcessScaleItemCmd(UIDRef const& item, PMPoint reference, PMReal xFactor,
                                  PMReal yFactor)
{
    Transform(item, PMMatrix(xFactor, 0, 0, yFactor, 0, 0), reference);
}

// The move comes first: it brings the content's top-left corner to the point about which scaling
// and turning then take place, so scaling keeps that corner there. With a frame at left 100,
// content at 130 and an offset of 10 the move is 100 - 130 + 10 = -20, which puts the content at
// 110.
void ScaleByOrder(UIDRef& frame, PMReal scale, PMReal xOffset, PMReal yOffset, PMReal angle)
{
    const UIDRef content = FirstChild(frame);
    if (content.GetDataBase() == nullptr)
        return;
    const PMRect frameBox = PasteboardBox(frame);
    const PMRect contentBox = PasteboardBox(content);
    MoveBy(content, frameBox.Left() - contentBox.Left() + xOffset,
           frameBox.Top() - contentBox.Top() + yOffset, PMPoint(0, 0));
    const PMPoint corner(frameBox.Left() + xOffset, frameBox.Top() + yOffset);
    // A scale of 0 stands for no scaling; as a factor it would flatten the content to nothing. The
    // percentage is of the present size, so two calls with 50 leave a quarter of the width.
    if (!IsZero(scale))
        CreateAndProcessScaleItemCmd(content, corner, scale / 100, scale / 100);
    if (!IsZero(angle))
        CreateAndProcessRotateItemCmd(content, corner, angle);
}

void GetImageBounds(UIDRef& item, PMReal& width, PMReal& height)
{
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (geometry == nullptr)
        return;
    // Measured through the item's own matrix up to its parent, so a turn or scale of the parent
    // does not show, unlike in PasteboardBox.
    const PMRect box = geometry->GetPathBoundingBox(InnerToParentMatrix(geometry.get()));
    width = box.Width();
    height = box.Height();
}

// Splits the reference in one pass: the text before the first '(' goes to the name, the text from
// there to ')' to the parameters. "logo(50,10,5,90,kFalse)" gives the name "logo", scale 50,
// offsets 10 and 5, angle 90 and a cleared flag.
void FindImageSettings(WideString& reference, PMReal& scale, PMReal& xOffset, PMReal& yOffset,
                       PMReal& angle, bool& flag)
{
    WideString name;
    PMString parameters;
    bool inParameters = false;
    bool closed = false;
    for (UTF32TextChar c : reference)
    {
        if (!inParameters && c == '(')
        {
            inParameters = true;
            continue;
        }
        if (inParameters && c == ')')
        {
            closed = true;
            break;
        }
        if (inParameters)
            parameters.AppendUTF32TextChar(c);
        else
            name.AppendUTF32TextChar(c);
    }
    // Without a closing parenthesis the parameters also stay part of the name.
    if (inParameters && !closed)
        name.Append(WideString(parameters));
    scale = PMReal(ParameterPart(parameters, 1).GetAsNumber());
    xOffset = ParameterPart(parameters, 2).GetAsDouble();
    yOffset = ParameterPart(parameters, 3).GetAsDouble();
    angle = ParameterPart(parameters, 4).GetAsDouble();
    // The flag is only ever cleared here, not set, so the caller must start it with its default.
    if (ParameterPart(parameters, 5) == PMString("kFalse"))
        flag = false;
    // Assigned last, because the loop above reads from the same string.
    reference = name;
}

// Turns the frame upright for the measuring and back afterwards. Without a transform or content
// the outputs stay as they were.
void DetectScaleTypeSettings(UIDRef frame, PMString& horizontal, PMString& vertical, bool& fits,
                             PMReal& angle)
{
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    if (transform == nullptr)
        return;
    UIDRef content = FirstChild(frame);
    if (content.GetDataBase() == nullptr)
        return;
    angle = transform->GetItemRotationAngle();
    // The centre is taken once, before the first turn, and used for both turns, so that the second
    // cancels the first.
    const PMPoint centre = PasteboardBox(frame).GetCenter();
    const bool turned = !IsZero(angle);
    if (turned)
        CreateAndProcessRotateItemCmd(frame, centre, angle);

    PMReal frameWidth = 0, frameHeight = 0, contentWidth = 0, contentHeight = 0;
    GetImageBounds(frame, frameWidth, frameHeight);
    GetImageBounds(content, contentWidth, contentHeight);
    fits = contentWidth - kTolerance <= frameWidth && contentHeight - kTolerance <= frameHeight;

    const PMRect frameBox = PasteboardBox(frame);
    const PMRect contentBox = PasteboardBox(content);
    const PMReal leftGap = contentBox.Left() - frameBox.Left();
    const PMReal rightGap = frameBox.Right() - contentBox.Right();
    const PMReal topGap = contentBox.Top() - frameBox.Top();
    const PMReal bottomGap = frameBox.Bottom() - contentBox.Bottom();
    // The smaller gap names the edge, and gaps equal within the tolerance count as centred. A
    // frame from 0 to 100 with content from 10 to 60 has gaps of 10 and 40, so it reads "Left".
    horizontal = leftGap < rightGap - kTolerance   ? PMString("Left")
                 : leftGap > rightGap + kTolerance ? PMString("Right")
                                                   : PMString("Center");
    vertical = topGap < bottomGap - kTolerance   ? PMString("Top")
               : topGap > bottomGap + kTolerance ? PMString("Bottom")
                                                 : PMString("Center");
    // Must be reached whenever the first turn was made: a return added in between would leave the
    // frame turned in the document.
    if (turned)
        CreateAndProcessRotateItemCmd(frame, centre, -angle);
}

void ApplyScaleTypeSettings(UIDRef frame, PMString horizontal, PMString vertical, bool fits,
                            PMString)
{
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    Utils<IPageItemTypeUtils> types;
    if (graphic == nullptr || !types || !types->IsGraphicFrame(frame))
        return;
    const UIDRef content = FirstChild(frame);
    if (content.GetDataBase() == nullptr)
        return;
    // Fitting comes first because it changes the content's size, which the alignment measures.
    FitContentToFrame(UIDList(content), fits ? 1 : 2);
    // The host's own centring works on both axes together, so it serves only the case where both
    // are centred.
    if (horizontal == PMString("Center") && vertical == PMString("Center"))
        CreateAndProcessCenterContentInFrameCmd(content);
    else
        MoveAlignImage(content, vertical, horizontal);
}

void MoveAlignImage(UIDRef content, PMString vertical, PMString horizontal)
{
    const UIDRef frame = ParentOf(content);
    if (frame.GetDataBase() == nullptr || frame.GetUID() == kInvalidUID)
        return;
    const PMRect box = PasteboardBox(content);
    const PMRect frameBox = PasteboardBox(frame);
    // An unknown name keeps the content where it is on that axis.
    PMReal left = box.Left();
    // With the frame's right edge at 200 and content 50 wide, "Right" gives 150. "Center" halves
    // the difference of the widths: a frame at 100, 100 wide, with content 140 wide gives 100 - 20
    // = 80, so oversized content hangs over equally on both sides.
    if (horizontal == PMString("Left"))
        left = frameBox.Left();
    else if (horizontal == PMString("Right"))
        left = frameBox.Right() - box.Width();
    else if (horizontal == PMString("Center"))
        left = frameBox.Left() + (frameBox.Width() - box.Width()) * 0.5;
    PMReal top = box.Top();
    if (vertical == PMString("Top"))
        top = frameBox.Top();
    else if (vertical == PMString("Bottom"))
        top = frameBox.Bottom() - box.Height();
    else if (vertical == PMString("Center"))
        top = frameBox.Top() + (frameBox.Height() - box.Height()) * 0.5;
    MoveBy(content, left - box.Left(), top - box.Top(), frameBox.GetCenter());
}

// Modes other than 1 and 2 leave the contents as they are.
void FitContentToFrame(UIDList contents, int32 mode)
{
    Utils<IFrameContentFacade> facade;
    if (!facade || contents.IsEmpty())
        return;
    if (mode == 1)
        facade->FitContentProp(contents);
    else if (mode == 2)
        facade->FillFrameProp(contents);
}

void CreateAndProcessCenterContentInFrameCmd(UIDRef const& content)
{
    Utils<IFrameContentFacade> facade;
    if (facade && content.GetDataBase() != nullptr)
        facade->CenterContentInFrame(UIDList(content));
}
