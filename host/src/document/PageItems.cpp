// Page items: frame data, the multi-column item of text frames, new spline items, groups,
// compound paths, transforms and moves between spreads.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "document/DocumentImpls.h"
#include "document/TransformCommands.h"
#include "document/LayoutModel.h"
#include "objectmodel/CommandFailure.h"

#include <cmath>
#include <numbers>

namespace kx {

namespace {


// Creates, groups, ungroups, moves and joins page items through commands, with two utility classes
// in front of them. A command takes its input from a data interface on itself or from its item
// list; those that create or release items leave them in that list, where PathUtils picks up the
// new item. Points are stored in an item's own coordinates, so geometry that crosses from one item
// to another goes through the pasteboard. Matrix products apply the left factor first. The
// hierarchy is changed by taking a child out of its old parent before adding it to the new one.
class NewPageItemCmdData : public CPMUnknown<INewPageItemCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, ClassID itemClass, const std::vector<std::vector<PMPoint>>& paths,
        int32 frameType) override
    {
        m_parent = parent, m_class = itemClass, m_paths = paths, m_frameType = frameType;
    }
    UIDRef GetParent() const override { return m_parent; }
    ClassID GetItemClass() const override { return m_class; }
    std::vector<std::vector<PMPoint>> GetPaths() const override { return m_paths; }
    int32 GetFrameType() const override { return m_frameType; }

private:
    UIDRef m_parent;
    ClassID m_class = kSplineItemBoss;
    std::vector<std::vector<PMPoint>> m_paths;
    int32 m_frameType = 0;
};

// Optional input for GroupCmd: while this list is empty, the command groups its own item list
// instead.
class GroupCmdData : public CPMUnknown<IGroupCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& items) override { m_items = items; }
    UIDList GetItemList() const override { return m_items; }

private:
    UIDList m_items;
};

// Keeps NaN and infinity out of stored paths and the bounds derived from them. An empty list
// passes, so the caller has to test for that itself.
bool Finite(const std::vector<std::vector<PMPoint>>& paths)
{
    for (const auto& path : paths)
        for (const PMPoint& point : path)
            if (!std::isfinite(point.X()) || !std::isfinite(point.Y()))
                return false;
    return true;
}

// A null database counts as an invalid class and gives false, so callers may use the database
// freely once this has returned true.
bool CanHoldItems(IDataBase* dataBase, UID parent)
{
    const ClassID classID = dataBase != nullptr ? dataBase->GetClass(parent) : kInvalidClass;
    return classID == kSpreadLayerBoss || classID == kGroupItemBoss;
}

// Makes one item from outlines given in pasteboard coordinates. Everything is checked before the
// first UID is made, and the item joins its parent after its path, box and frame type are set.
class NewSplineItemCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<INewPageItemCmdData> data(this, UseDefaultIID());
        if (data == nullptr)
            return Fail();
        const UIDRef parent = data->GetParent();
        IDataBase* dataBase = parent.GetDataBase();
        auto paths = data->GetPaths();
        // This must stay ahead of the code below, which uses dataBase without another null test.
        if (!CanHoldItems(dataBase, parent.GetUID()) || paths.empty() || !Finite(paths))
            return Fail();
        // The path, given on the pasteboard, lives in the parent's coordinates.
        InterfacePtr<IHierarchy> parentNode(parent, UseDefaultIID());
        const PMMatrix toParent = PasteboardToInnerMatrix(parentNode);
        for (auto& path : paths)
            for (PMPoint& point : path)
                point = toParent.TransformPoint(point);
        const UID item = dataBase->NewUID(data->GetItemClass());
        InterfacePtr<IGeometry> geometry(dataBase, item, UseDefaultIID());
        InterfacePtr<IPathGeometry> path(geometry, UseDefaultIID());
        if (geometry == nullptr || path == nullptr)
            return Fail();
        path->SetPaths(paths);
        // Computed from the same converted points that were just stored, so box and path agree.
        geometry->SetPathBoundingBox(BoundsOf(paths));
        InterfacePtr<IGraphicFrameData> frame(geometry, UseDefaultIID());
        // Frame data is optional: an item class without it is still created, and the frame type is
        // then dropped.
        if (frame != nullptr)
            frame->SetFrameType(data->GetFrameType());
        AttachChild(parent, item);
        // A text frame needs a second item, the multi-column item, hung below the frame itself and
        // not beside it in the parent. It gets the same bounds as the frame.
        if (data->GetFrameType() == IPathUtils::kTextFrame) {
            const UID columns = dataBase->NewUID(kMultiColumnItemBoss);
            InterfacePtr<IGeometry> columnGeometry(dataBase, columns, UseDefaultIID());
            if (columnGeometry == nullptr)
                return Fail();
            columnGeometry->SetPathBoundingBox(BoundsOf(paths));
            AttachChild(UIDRef(dataBase, item), columns);
        }
        *GetItemListReference() = UIDList(dataBase, item);
    }
    PMString* CreateName() override { return new PMString("New Item"); }
};

// Groups the items (of one parent) into a new group at the place of the first.
class GroupCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IGroupCmdData> data(this, UseDefaultIID());
        // The data's list wins whenever it has items; otherwise the command's own list is used.
        const UIDList items = data != nullptr && data->GetItemList().Length() > 0 ? data->GetItemList() : *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        if (dataBase == nullptr || items.Length() < 1)
            return Fail();
        InterfacePtr<IHierarchy> first(items.GetRef(0), UseDefaultIID());
        // The first item's parent is taken as the parent of the whole group; the loop below
        // refuses items that have another one.
        InterfacePtr<IHierarchy> parent(first != nullptr ? first->QueryParent() : nullptr);
        if (parent == nullptr || !CanHoldItems(dataBase, ::GetUID(parent)))
            return Fail();
        PMRect bounds;
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IHierarchy> item(items.GetRef(i), UseDefaultIID());
            // The loop only reads, so a stray item or a guide is found before the hierarchy has
            // been touched.
            if (item == nullptr || item->GetParentUID() != ::GetUID(parent) || dataBase->GetClass(items[i]) == kGuideItemBoss)
                return Fail();
            InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
            // Measured in the parent's coordinates, the one space all the items share, because
            // each may have its own matrix.
            const PMRect itemBounds = geometry->GetPathBoundingBox(InnerToParentMatrix(item));
            // Starting from the first item's box keeps the default PMRect out of the union.
            bounds = i == 0 ? itemBounds : bounds.Union(itemBounds);
        }
        const UID group = dataBase->NewUID(kGroupItemBoss);
        InterfacePtr<IGeometry> groupGeometry(dataBase, group, UseDefaultIID());
        if (groupGeometry == nullptr)
            return Fail();
        groupGeometry->SetPathBoundingBox(bounds);
        // The group goes in while items[0] is still a child, since its index is lost once it is
        // removed. With children A, B, C, D and items B, D the group enters at 1, giving A, G, B,
        // C, D, and A, G, C after the loop.
        parent->AddChild(group, parent->GetChildIndex(items[0]));
        // Items move in list order, not in their former child order. Their matrices are not
        // changed here.
        for (UID uid : items) {
            parent->RemoveChild(uid);
            AttachChild(UIDRef(dataBase, group), uid);
        }
        *GetItemListReference() = UIDList(dataBase, group);
    }
    PMString* CreateName() override { return new PMString("Group"); }
};

// Puts the children of each group in the group's place, in their old order, and deletes the group.
// The item list ends up holding the released children of all the groups. An empty list succeeds
// with an empty result.
class UngroupCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList groups = *GetItemList();
        IDataBase* dataBase = groups.GetDataBase();
        UIDList released(dataBase);
        for (UID uid : groups) {
            if (dataBase == nullptr || dataBase->GetClass(uid) != kGroupItemBoss)
                return Fail();
            InterfacePtr<IHierarchy> group(dataBase, uid, UseDefaultIID());
            InterfacePtr<IHierarchy> parent(group->QueryParent());
            if (parent == nullptr)
                return Fail();
            // The group stays where it is during the loop, so its index is a fixed starting point.
            // For a group at 2 the children go to 3, 4 and so on, and slide down to 2, 3 when the
            // group is removed.
            int32 at = parent->GetChildIndex(uid);
            // Read once, while the group is still in its parent; the same matrix serves all its
            // children.
            const PMMatrix groupToParent = InnerToParentMatrix(group);
            // Child 0 is taken each time because removing it moves the next one down to 0.
            while (group->GetChildCount() > 0) {
                const UID child = group->GetChildUID(0);
                InterfacePtr<ITransform> transform(dataBase, child, UseDefaultIID());
                group->RemoveChild(child);
                // Folds the group's matrix into the child's, child first, so the item does not
                // move on the page: a child shifted by 10 in a group shifted by 100 ends up
                // shifted by 110.
                if (transform != nullptr)
                    transform->SetInnerToParentMatrix(transform->GetInnerToParentMatrix() * groupToParent);
                parent->AddChild(child, ++at);
                released.Append(child);
            }
            // The group has no children left here, so deleting its UID strands none of them.
            parent->RemoveChild(uid);
            dataBase->DeleteUID(uid);
        }
        *GetItemListReference() = released;
    }
    PMString* CreateName() override { return new PMString("Ungroup"); }
};

// Moves the items to the spread named by its UID data, onto the spread layer of their layer,
// keeping their position on the spread.
class MoveToSpreadCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> target(this, UseDefaultIID());
        const UIDList items = *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        // The target UID is looked up in the database of the items, so a move stays within one
        // document. Without target data the reference is empty.
        InterfacePtr<ISpread> spread(target != nullptr ? UIDRef(dataBase, target->GetUID()) : UIDRef(), UseDefaultIID());
        if (spread == nullptr)
            return Fail();
        InterfacePtr<IHierarchy> spreadNode(spread, UseDefaultIID());
        for (UID uid : items) {
            InterfacePtr<IHierarchy> item(dataBase, uid, UseDefaultIID());
            InterfacePtr<IHierarchy> parent(item != nullptr ? item->QueryParent() : nullptr);
            // Only items lying directly on a spread layer can move; one inside a group is refused,
            // as its matrix relates to the group.
            if (parent == nullptr || dataBase->GetClass(::GetUID(parent)) != kSpreadLayerBoss)
                return Fail();
            InterfacePtr<ISpreadLayer> itemLayer(dataBase, item->GetSpreadLayerUID(), UseDefaultIID());
            // The document layer is the link between the two spreads: each spread has its own
            // spread layer objects, which point to shared document layers.
            const UID layer = itemLayer != nullptr ? itemLayer->GetDocLayerUID() : kInvalidUID;
            UID destination = kInvalidUID;
            // Begins at child 1, so child 0 is not considered, and stops at the first spread layer
            // that points to the same document layer.
            for (int32 i = 1; i < spreadNode->GetChildCount() && destination == kInvalidUID; ++i) {
                InterfacePtr<ISpreadLayer> spreadLayer(dataBase, spreadNode->GetChildUID(i), UseDefaultIID());
                if (spreadLayer != nullptr && spreadLayer->GetDocLayerUID() == layer)
                    destination = spreadNode->GetChildUID(i);
            }
            if (destination == kInvalidUID)
                return Fail();
            parent->RemoveChild(uid);
            // The item's matrix is left as it is, which is what keeps its position relative to the
            // spread.
            AttachChild(UIDRef(dataBase, destination), uid);
        }
    }
    PMString* CreateName() override { return new PMString("Move to Spread"); }
};

// Joins the paths of the items into the first item, which stays; the others are deleted.
class MakeCompoundPathCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* dataBase = items.GetDataBase();
        // Joining takes at least two items: one to keep and one to take paths from.
        if (dataBase == nullptr || items.Length() < 2)
            return Fail();
        InterfacePtr<IPathGeometry> target(items.GetRef(0), UseDefaultIID());
        InterfacePtr<IGeometry> targetGeometry(target, UseDefaultIID());
        if (target == nullptr || targetGeometry == nullptr)
            return Fail();
        std::vector<std::vector<PMPoint>> paths;
        // The target's own paths come first and need no conversion, being in its coordinates
        // already.
        for (int32 i = 0; i < target->GetNumPaths(); ++i)
            paths.push_back(target->GetPath(i));
        // Does not depend on the other items, so it is worked out once, ahead of the loop.
        const PMMatrix pasteboardToTarget = PasteboardToInnerMatrix(target);
        for (int32 n = 1; n < items.Length(); ++n) {
            InterfacePtr<IPathGeometry> other(items.GetRef(n), UseDefaultIID());
            if (other == nullptr)
                return Fail();
            // From the other item's coordinates to the pasteboard, then into the target's. With
            // the other item shifted by 50 and the target by 20, x = 0 becomes 50 and then 30.
            const PMMatrix toTarget = InnerToPasteboardMatrix(other) * pasteboardToTarget;
            for (int32 i = 0; i < other->GetNumPaths(); ++i) {
                std::vector<PMPoint> points = other->GetPath(i);
                for (PMPoint& point : points)
                    point = toTarget.TransformPoint(point);
                paths.push_back(std::move(points));
            }
            // Lets go of the interface before its item is deleted below; the points have already
            // been copied into `paths`.
            other.reset();
            DeleteItemTree(items.GetRef(n));
        }
        // New bounds first (they scale the old path), then the joined path as it is.
        targetGeometry->SetPathBoundingBox(BoundsOf(paths));
        target->SetPaths(paths);
        *GetItemListReference() = UIDList(items.GetRef(0));
    }
    PMString* CreateName() override { return new PMString("Make Compound Path"); }

};

// Sets the vertical justification (integer data, 0 to 3) of the multi-column items of its list.
class SetVerticalJustificationCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<IIntData> value(this, UseDefaultIID());
        // The value is checked once, before any item is changed.
        if (value == nullptr || value->Get() < 0 || value->Get() > 3)
            return Fail();
        const UIDList* items = GetItemList();
        for (int32 i = 0; i < items->Length(); ++i) {
            InterfacePtr<IMultiColumnTextFrame> columns(items->GetRef(i), UseDefaultIID());
            // The list has to name the multi-column items themselves; an item without this
            // interface fails the command. An empty list succeeds.
            if (columns == nullptr)
                return Fail();
            columns->SetVerticalJustification(value->Get());
        }
    }
    PMString* CreateName() override { return new PMString("Vertical Justification"); }
};

// Corners in order round the outline, since neighbouring points form its sides. The first corner
// is not repeated at the end.
std::vector<PMPoint> RectanglePoints(const PMRect& r)
{
    return {r.LeftTop(), r.RightTop(), r.RightBottom(), r.LeftBottom()};
}

// Evenly spaced points on the ellipse that fills `r`. For a box 100 wide and 50 high at the
// origin, count 4 and angle 0 give (100, 25), (50, 50), (0, 25), (50, 0).
std::vector<PMPoint> EllipsePoints(const PMRect& r, int32 count, PMReal startAngle)
{
    std::vector<PMPoint> points;
    const PMPoint centre = r.GetCenter();
    for (int32 i = 0; i < count; ++i) {
        // `i` stops at count - 1, so the angle falls short of a full turn and the first point is
        // not repeated. The product is floating point before the division, so no fraction is lost.
        const PMReal angle = startAngle + 2 * std::numbers::pi * i / count;
        points.emplace_back(centre.X() + r.Width() / 2 * std::cos(angle), centre.Y() + r.Height() / 2 * std::sin(angle));
    }
    return points;
}

class PathUtils : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32 frameType, bool16) override
    {
        return Create(parent, RectanglePoints(bounds), frameType);
    }
    UIDRef CreateOvalSpline(const UIDRef& parent, const PMRect& bounds, int32 frameType, bool16) override
    {
        // The oval is passed on as 64 plain points on its edge, with no curve information.
        return Create(parent, EllipsePoints(bounds, 64, 0), frameType);
    }
    UIDRef CreateRegularPolygon(const UIDRef& parent, const PMRect& bounds, int32 sides, int32 frameType, bool16) override
    {
        // A side count outside 3 to 100 returns an empty reference without running a command.
        if (sides < 3 || sides > 100)
            return UIDRef();
        // Starting a quarter turn back puts the first corner at the top middle, as y grows
        // downwards. A triangle in a 100 by 100 box has corners near (50, 0), (93, 75) and (7,
        // 75).
        return Create(parent, EllipsePoints(bounds, sides, -std::numbers::pi / 2), frameType);
    }

private:
    // The shared way for all shapes: wraps the outline as a single path and runs the new-item
    // command. Any failure comes back as an empty reference, the only sign a caller gets.
    static UIDRef Create(const UIDRef& parent, std::vector<PMPoint> points, int32 frameType)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSplineItemCmdBoss));
        InterfacePtr<INewPageItemCmdData> data(command, UseDefaultIID());
        if (data == nullptr)
            return UIDRef();
        data->Set(parent, kSplineItemBoss, {std::move(points)}, frameType);
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        // NewSplineItemCmd leaves exactly one item in its list, so entry 0 is the new one.
        return command->GetItemList()->GetRef(0);
    }
};

// Pasteboard to the coordinates of the spread that holds the item (identity without one).
PMMatrix PasteboardToSpreadMatrix(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy == nullptr || hierarchy->GetSpreadUID() == kInvalidUID)
        return PMMatrix();
    InterfacePtr<IHierarchy> spread(item.GetDataBase(), hierarchy->GetSpreadUID(), UseDefaultIID());
    return PasteboardToInnerMatrix(spread);
}

class GeometryFacade : public CPMUnknown<IGeometryFacade> {
public:
    // The one coordinate space treated specially; any other value gives bounds on the pasteboard.
    static constexpr int32 kSpreadBoundsSpace = 1;
    using CPMUnknown::CPMUnknown;
    PMRect GetItemsBounds(const UIDList& items, int32 coordinateSpace, int32) override
    {
        PMRect bounds;
        // A flag and not `i == 0`, because items without geometry are skipped and the first box
        // may come from a later item. If none has geometry, the default PMRect is returned.
        bool first = true;
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IGeometry> geometry(items.GetRef(i), UseDefaultIID());
            if (geometry == nullptr)
                continue;
            PMMatrix toBounds = InnerToPasteboardMatrix(geometry);
            // Worked out for each item from its own spread, so items on different spreads are each
            // measured against their own.
            if (coordinateSpace == kSpreadBoundsSpace)
                toBounds = toBounds * PasteboardToSpreadMatrix(items.GetRef(i));
            // The stroke box is used here, while the commands above work with the path box.
            const PMRect itemBounds = geometry->GetStrokeBoundingBox(toBounds);
            bounds = first ? itemBounds : bounds.Union(itemBounds);
            first = false;
        }
        return bounds;
    }
    ErrorCode ResizeItems(const UIDList& items, int32, int32, const PMPoint& referencePoint, PMReal width,
        PMReal height) override
    {
        // The two integer arguments play no part in the result.
        return ResizeItemsByCommand(items, referencePoint, width, height);
    }
};

} // namespace

// Smallest upright rectangle round all points of all paths: (3, 8) and (1, 5) give left 1, top 5,
// right 3, bottom 8. Without any points the result is a default PMRect, so callers that need a
// real box must check first.
PMRect BoundsOf(const std::vector<std::vector<PMPoint>>& paths)
{
    bool first = true;
    PMRect bounds;
    for (const auto& path : paths)
        for (const PMPoint& point : path) {
            const PMRect dot(point.X(), point.Y(), point.X(), point.Y());
            // The first point replaces the default rectangle; merging with it could stretch the
            // bounds to a place where no point lies.
            if (first)
                bounds = dot, first = false;
            else
                bounds = PMRect(std::min(bounds.Left(), dot.Left()), std::min(bounds.Top(), dot.Top()),
                    std::max(bounds.Right(), dot.Right()), std::max(bounds.Bottom(), dot.Bottom()));
        }
    return bounds;
}

// Has external linkage, unlike the classes it lists, so the factories can be fetched from outside
// while the classes stay private. A new implementation needs an entry here.
const std::vector<ImplementationFactory>& PageItemFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<NewPageItemCmdData>(kNewPageItemCmdDataImpl),
        MakeFactory<GroupCmdData>(kGroupCmdDataImpl),
        MakeFactory<NewSplineItemCmd>(kNewSplineItemCmdImpl),
        MakeFactory<GroupCmd>(kGroupCmdImpl),
        MakeFactory<UngroupCmd>(kUngroupCmdImpl),
        MakeFactory<MoveToSpreadCmd>(kMoveToSpreadCmdImpl),
        MakeFactory<MakeCompoundPathCmd>(kMakeCompoundPathCmdImpl),
        MakeFactory<SetVerticalJustificationCmd>(kSetVerticalJustificationCmdImpl),
        MakeFactory<PathUtils>(kPathUtilsImpl),
        MakeFactory<GeometryFacade>(kGeometryFacadeImpl),
    };
    return factories;
}

} // namespace kx
