// Transforms of page items: the transform command (a matrix about a reference point in one of
// three coordinate spaces), the resize command (absolute size about a reference point) and the
// transform facade over them.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ITransformFacade.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "document/TransformCommands.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/CommandFailure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kx {

namespace {


// One NaN or infinite entry would spread through the matrix products into the items' stored
// matrices, so all six are tested.
bool IsFinite(const PMMatrix& m)
{
    return std::isfinite(m.A()) && std::isfinite(m.B()) && std::isfinite(m.C()) && std::isfinite(m.D())
        && std::isfinite(m.Tx()) && std::isfinite(m.Ty());
}

bool IsFinite(const PMPoint& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }

// `matrix` applied about `point`: move the point to the origin, apply, move back.
PMMatrix AboutPoint(const PMMatrix& matrix, const PMPoint& point)
{
    // In these products the left factor acts first. Scaling by 2 about x = 10 takes 15 to 5, then
    // to 10, then back to 20, while 10 itself stays at 10. With the origin as the point the matrix
    // comes out unchanged.
    PMMatrix result(1, 0, 0, 1, -point.X(), -point.Y());
    result = result * matrix;
    result.Translate(point.X(), point.Y());
    return result;
}

// Appends `change`, given in the item's parent's coordinates, to the item's matrix.
bool ChangeInParent(const UIDRef& item, const PMMatrix& change)
{
    // An item without a parent is refused, because there are no parent coordinates in which the
    // change could be given.
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    InterfacePtr<IHierarchy> node(transform, UseDefaultIID());
    if (transform == nullptr || node == nullptr || node->GetParentUID() == kInvalidUID)
        return false;
    // The change stands on the right, so it acts after the item's own matrix, on points already in
    // the parent's space.
    transform->SetInnerToParentMatrix(transform->GetInnerToParentMatrix() * change);
    return true;
}

// The same change given on the pasteboard.
bool ChangeOnPasteboard(const UIDRef& item, const PMMatrix& change)
{
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    InterfacePtr<IHierarchy> parent(node != nullptr ? node->QueryParent() : nullptr);
    if (parent == nullptr)
        return false;
    // The new matrix M' must satisfy M' * P = M * P * change, with P the way from the parent to
    // the pasteboard, so the change is wrapped as P * change * P inverse. Under a parent scaled by
    // 2, a move of 10 on the pasteboard becomes a move of 5 in the parent. A parent matrix that
    // cannot be inverted makes this impossible, hence the failure.
    const PMMatrix parentToPasteboard = InnerToPasteboardMatrix(parent);
    PMMatrix pasteboardToParent;
    if (!parentToPasteboard.Invert(pasteboardToParent))
        return false;
    return ChangeInParent(item, parentToPasteboard * change * pasteboardToParent);
}

// Carries the three parameters to TransformCmd and does no checking; Do tests the matrix and the
// coordinate space when the command runs.
class TransformCmdData : public CPMUnknown<ITransformCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The short form means about the pasteboard origin, in pasteboard coordinates.
    void SetTransformData(const PMMatrix& matrix) override
    {
        SetTransformData(matrix, PMPoint(0, 0), kPasteboardCoordinates);
    }
    void SetTransformData(const PMMatrix& matrix, const PMPoint& referencePoint, int32 coordinateSpace) override
    {
        m_matrix = matrix, m_reference = referencePoint, m_space = coordinateSpace;
    }
    PMMatrix GetTransformMatrix() const override { return m_matrix; }
    PMPoint GetReferencePoint() const override { return m_reference; }
    int32 GetCoordinateSpace() const override { return m_space; }

private:
    PMMatrix m_matrix;
    PMPoint m_reference{0, 0};
    int32 m_space = kPasteboardCoordinates;
};

// Applies the data's matrix about its reference point to each item of the list.
class TransformCmd : public Command {
public:
    using Command::Command;

protected:
    // The change is built once and used for all items, so they turn or scale about one common
    // point and not each about its own. The coordinate space decides in which space that point and
    // the matrix are read. An empty item list succeeds here; ProcessTransform is what turns it
    // away.
    void Do() override
    {
        InterfacePtr<ITransformCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        const PMMatrix change = AboutPoint(data->GetTransformMatrix(), data->GetReferencePoint());
        PMMatrix inverse;
        // Also refuses a matrix that flattens the items, such as a scale with a factor of 0. With
        // such a matrix in the chain, ChangeOnPasteboard could no longer get back from the
        // pasteboard to the item's children.
        if (!IsFinite(change) || !change.Invert(inverse))
            return Fail();
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i) {
            const UIDRef item = items->GetRef(i);
            bool done = false;
            switch (data->GetCoordinateSpace()) {
            case kInnerCoordinates: {
                InterfacePtr<ITransform> transform(item, UseDefaultIID());
                InterfacePtr<IHierarchy> node(transform, UseDefaultIID());
                if (transform != nullptr && node != nullptr && node->GetParentUID() != kInvalidUID) {
                    // Here the change stands on the left, so it acts before the item's own matrix
                    // and follows the item's own axes. Moving an item that is turned by 90 degrees
                    // by (10, 0) shifts it vertically in its parent.
                    transform->SetInnerToParentMatrix(change * transform->GetInnerToParentMatrix());
                    done = true;
                }
                break;
            }
            case kParentCoordinates:
                done = ChangeInParent(item, change);
                break;
            case kPasteboardCoordinates:
                done = ChangeOnPasteboard(item, change);
                break;
            // An unknown coordinate space leaves `done` false, so the command fails and does not
            // guess a space.
            default:
                break;
            }
            if (!done)
                return Fail();
        }
    }
    PMString* CreateName() override { return new PMString("Transform"); }
};

// Data of the resize command: the new size of each item and the point that stays.
class IResizeItemsCmdData : public IPMUnknown {
public:
    // Lets UseDefaultIID() find this interface. The type is local to this namespace, so code
    // elsewhere sets the data through ResizeItemsByCommand.
    static constexpr PMIID kDefaultIID = IID_IRESIZEITEMSCMDDATA;
    virtual void Set(const PMPoint& referencePoint, PMReal width, PMReal height) = 0;
    virtual PMPoint GetReferencePoint() const = 0;
    virtual PMReal GetWidth() const = 0;
    virtual PMReal GetHeight() const = 0;
};

// Width and height start at 0, which ResizeItemsCmd refuses, so a command that is processed before
// Set fails.
class ResizeItemsCmdData : public CPMUnknown<IResizeItemsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMPoint& referencePoint, PMReal width, PMReal height) override
    {
        m_reference = referencePoint, m_width = width, m_height = height;
    }
    PMPoint GetReferencePoint() const override { return m_reference; }
    PMReal GetWidth() const override { return m_width; }
    PMReal GetHeight() const override { return m_height; }

private:
    PMPoint m_reference{0, 0};
    PMReal m_width = 0, m_height = 0;
};

// The inner sizes that may give bounds of `width` by `height` under `toPasteboard`, best first.
// The bounds of a w-by-h box are |a|w + |c|h wide and |b|w + |d|h high: the exact solution comes
// first; then (no solution, as for a turn of 45 degrees asked to change its proportions, or one
// too thin for the stroke) the old size scaled by the smaller factor, so that the item fits.
std::vector<PMPoint> InnerSizesFor(const PMMatrix& toPasteboard, const PMRect& innerBox,
                                   PMReal width, PMReal height, PMReal sx, PMReal sy)
{
    // Signs are dropped because bounds depend only on how far each side reaches, not on its
    // direction; a mirrored item gives the same equations as a plain one.
    const double a = std::abs(toPasteboard.A()), b = std::abs(toPasteboard.B());
    const double c = std::abs(toPasteboard.C()), d = std::abs(toPasteboard.D());
    std::vector<PMPoint> sizes;
    // Solves the two equations for w and h. For a quarter turn a and d are 0 and b and c are 1, so
    // the determinant is -1; bounds of 100 by 40 then give w = 40 and h = 100, the sides swapped
    // as expected.
    const double determinant = a * d - b * c;
    // Equal factors need no equations: the box just scales. This also covers a turn of 45 degrees,
    // where the determinant is 0 but a proportional resize still has an answer.
    if (std::abs(sx - sy) < 1e-9)
        sizes.emplace_back(innerBox.Width() * sx, innerBox.Height() * sy);
    else if (std::abs(determinant) > 1e-9)
        sizes.emplace_back((d * width - c * height) / determinant,
                           (a * height - b * width) / determinant);
    // For a box of 80 by 20 with factors 2 and 0.5 this gives 40 by 10. It keeps the proportions
    // and stays within the asked bounds, though it does not fill them.
    const PMReal factor = std::min(sx, sy);
    sizes.emplace_back(innerBox.Width() * factor, innerBox.Height() * factor);
    return sizes;
}

// An item that is turned, skewed or scaled is resized in its own axes as an upright one is: its
// matrix stays, so text keeps its point size and the stroke its weight; its new bounds start
// where the old ones, scaled about the reference point, start.
bool ResizeInOwnAxes(const UIDRef& item, IGeometry* geometry, const PMMatrix& toPasteboard,
                     const PMRect& wanted, PMReal width, PMReal height, PMReal sx, PMReal sy)
{
    // The candidate sizes include the stroke, while the geometry is set by its path box. The
    // differences taken here, in inner units, are what the stroke adds, and they must be read
    // before the path box changes.
    const PMRect strokeBox = geometry->GetStrokeBoundingBox();
    const PMRect pathBox = geometry->GetPathBoundingBox();
    const PMReal strokeX = strokeBox.Width() - pathBox.Width();
    const PMReal strokeY = strokeBox.Height() - pathBox.Height();
    for (const PMPoint& size : InnerSizesFor(toPasteboard, strokeBox, width, height, sx, sy))
    {
        const PMReal pathWidth = size.X() - strokeX, pathHeight = size.Y() - strokeY;
        // The exact solution can come out negative, or smaller than the stroke: a candidate 3 wide
        // with a stroke share of 4 leaves -1. Such a size is passed over and the next one is
        // tried.
        if (!std::isfinite(pathWidth) || !std::isfinite(pathHeight) || pathWidth <= 0 ||
            pathHeight <= 0)
            continue;
        // The top left corner stays fixed in inner space, so on the pasteboard a turned item's
        // bounds shift as it grows. The bounds are therefore measured again afterwards and the
        // item is moved by the difference.
        geometry->SetPathBoundingBox(PMRect(
            pathBox.Left(), pathBox.Top(), pathBox.Left() + pathWidth, pathBox.Top() + pathHeight));
        const PMRect resized = geometry->GetStrokeBoundingBox(toPasteboard);
        // Returns with the first size that fits; later candidates are not tried once the geometry
        // has been changed.
        return ChangeOnPasteboard(item, PMMatrix(1, 0, 0, 1, wanted.Left() - resized.Left(),
                                                 wanted.Top() - resized.Top()));
    }
    return false;
}

// Resizes one item; false when it cannot be resized to that size.
bool ResizeItem(const UIDRef& item, const PMPoint& reference, PMReal width, PMReal height)
{
    // Width and height are those of the bounds on the pasteboard with the stroke included. There
    // are three ways to reach them: a scaled matrix for items without path geometry,
    // ResizeInOwnAxes for turned or skewed ones, and a new path box for upright ones.
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (geometry == nullptr)
        return false;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(geometry);
    const PMRect old = geometry->GetStrokeBoundingBox(toPasteboard);
    // Guards the divisions below: an item with no extent in one direction has no factor that could
    // give it one.
    if (old.Width() <= 0 || old.Height() <= 0)
        return false;
    const PMReal sx = width / old.Width(), sy = height / old.Height();
    // The old corner is scaled about the reference point: with the reference at x = 100, an old
    // left edge of 120 and a factor of 0.5, the new left edge is 110. Only the left and top of
    // `wanted` are read later, so the other two sides are simply 0.
    const PMRect wanted(reference.X() + (old.Left() - reference.X()) * sx,
        reference.Y() + (old.Top() - reference.Y()) * sy, 0, 0);
    InterfacePtr<IPathGeometry> path(geometry, UseDefaultIID());
    // With no path box to set, the size can only change through the matrix, so whatever the item
    // shows is scaled along with it.
    if (path == nullptr)
        return ChangeOnPasteboard(item, AboutPoint(PMMatrix(sx, 0, 0, sy, 0, 0), reference));
    // A scaled or mirrored item still counts as upright, since only B and C are looked at. In that
    // case a rectangle on the pasteboard is a rectangle in inner space too, and the box can be
    // converted back exactly.
    const bool upright = toPasteboard.B() == 0 && toPasteboard.C() == 0;
    if (!upright)
        return ResizeInOwnAxes(item, geometry.get(), toPasteboard, wanted, width, height, sx, sy);
    // Keep the stroke: the new path lies inside the new bounds by half the stroke.
    const PMRect path0 = geometry->GetPathBoundingBox(toPasteboard);
    // With a stroke share of 4, a new left edge of 10 and a width of 100, the path runs from 12 to
    // 108. It is 96 wide, and the stroke fills up the rest.
    const PMReal strokeX = old.Width() - path0.Width(), strokeY = old.Height() - path0.Height();
    const PMRect pathOnPasteboard(wanted.Left() + strokeX / 2, wanted.Top() + strokeY / 2,
        wanted.Left() + width - strokeX / 2, wanted.Top() + height - strokeY / 2);
    // The asked size leaves no room for a path inside the stroke.
    if (pathOnPasteboard.Width() <= 0 || pathOnPasteboard.Height() <= 0)
        return false;
    PMMatrix toInner;
    if (!toPasteboard.Invert(toInner))
        return false;
    // The box was worked out on the pasteboard but is stored in inner coordinates. The item's
    // matrix stays as it is.
    geometry->SetPathBoundingBox(toInner.TransformBounds(pathOnPasteboard));
    return true;
}

class ResizeItemsCmd : public Command {
public:
    using Command::Command;

protected:
    // Each item gets the same absolute size, with its own factors but about the common reference
    // point. Size and point are tested before the first item is touched, and an empty item list
    // fails.
    void Do() override
    {
        InterfacePtr<IResizeItemsCmdData> data(this, UseDefaultIID());
        if (data == nullptr || !IsFinite(data->GetReferencePoint()) || !std::isfinite(data->GetWidth())
            || !std::isfinite(data->GetHeight()) || data->GetWidth() <= 0 || data->GetHeight() <= 0
            || GetItemList()->Length() == 0)
            return Fail();
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i)
            if (!ResizeItem(items->GetRef(i), data->GetReferencePoint(), data->GetWidth(), data->GetHeight()))
                return Fail();
    }
    PMString* CreateName() override { return new PMString("Resize"); }
};

// The facade's methods all end here. A null `name` leaves the command its own name, "Transform";
// the others pass one that says what the user did.
ErrorCode ProcessTransform(const UIDList& items, const PMMatrix& matrix, const PMPoint& reference, int32 space,
    const char* name)
{
    if (items.Length() == 0)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
    InterfacePtr<ITransformCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return kFailure;
    data->SetTransformData(matrix, reference, space);
    command->SetItemList(items);
    if (name != nullptr)
        command->SetName(name);
    return CmdUtils::ProcessCommand(command);
}

class TransformFacade : public CPMUnknown<ITransformFacade> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode TransformItems(const UIDList& items, const PMMatrix& matrix, const PMPoint& reference,
        int32 space) override
    {
        return ProcessTransform(items, matrix, reference, space, nullptr);
    }
    // The reference point does not matter for a pure move, as shifting to the origin and back
    // cancels out, so the origin is passed.
    ErrorCode MoveItems(const UIDList& items, PMReal horizontal, PMReal vertical) override
    {
        return ProcessTransform(items, PMMatrix(1, 0, 0, 1, horizontal, vertical), PMPoint(0, 0),
            kPasteboardCoordinates, "Move");
    }
    // A negative factor mirrors the items. A factor of 0 is not tested here but fails in
    // TransformCmd, as the matrix has no inverse.
    ErrorCode ScaleItems(const UIDList& items, PMReal xFactor, PMReal yFactor, const PMPoint& reference) override
    {
        return ProcessTransform(items, PMMatrix(xFactor, 0, 0, yFactor, 0, 0), reference, kPasteboardCoordinates,
            "Scale");
    }
    // The angle is in degrees and needs no test of its own: TransformCmd refuses a matrix with
    // entries that are not finite.
    ErrorCode RotateItems(const UIDList& items, PMReal degrees, const PMPoint& reference) override
    {
        PMMatrix rotation;
        rotation.Rotate(degrees);
        return ProcessTransform(items, rotation, reference, kPasteboardCoordinates, "Rotate");
    }
    ErrorCode SkewItems(const UIDList& items, PMReal degrees, const PMPoint& reference) override
    {
        // A skew of a right angle (or near it) flattens the items onto a line.
        if (!std::isfinite(degrees) || std::abs(std::cos(degrees * std::numbers::pi / 180)) < 1e-9)
            return kFailure;
        PMMatrix skew;
        skew.Skew(degrees);
        return ProcessTransform(items, skew, reference, kPasteboardCoordinates, "Skew");
    }
};

// These arrays must stand before the registration at the end, since objects of one source file are
// initialised in the order of their definition.
const ImplementationFactory kTransformFactories[] = {
    MakeFactory<TransformCmdData>(kTransformCmdDataImpl),
    MakeFactory<TransformCmd>(kTransformCmdImpl),
    MakeFactory<ResizeItemsCmdData>(kResizeItemsCmdDataImpl),
    MakeFactory<ResizeItemsCmd>(kResizeItemsCmdImpl),
    MakeFactory<TransformFacade>(kTransformFacadeImpl),
};

// The resize command's class is described here because it pairs the command with data defined in
// this namespace. Without the data entry, Do would find no IResizeItemsCmdData and fail.
constexpr InterfaceEntry kResizeItemsCmdInterfaces[] = {
    {IID_ICOMMAND, kResizeItemsCmdImpl}, {IID_IRESIZEITEMSCMDDATA, kResizeItemsCmdDataImpl}};
constexpr ClassDescription kTransformClasses[] = {
    {kResizeItemsCmdBoss, kCommandBoss, kResizeItemsCmdInterfaces, "kResizeItemsCmdBoss"},
};
constexpr InterfaceEntry kTransformUtils[] = {{IID_ITRANSFORMFACADE, kTransformFacadeImpl}};
constexpr AddInDescription kTransformAddIns[] = {{kUtilsBoss, kTransformUtils}};

const HostModuleRegistration transformCommandsRegistration{{kTransformFactories, kTransformClasses, kTransformAddIns}};

} // namespace

// The way in for code outside this namespace, as the command's data interface is local to it. An
// empty list fails without creating a command; a size that is zero, negative or not finite is
// turned away when the command runs.
ErrorCode ResizeItemsByCommand(const UIDList& items, const PMPoint& referencePoint, PMReal width, PMReal height)
{
    if (items.Length() == 0)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kResizeItemsCmdBoss));
    InterfacePtr<IResizeItemsCmdData> data(command, UseDefaultIID());
    if (data == nullptr)
        return kFailure;
    data->Set(referencePoint, width, height);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}

} // namespace kx
