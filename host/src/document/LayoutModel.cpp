// Persistent model of a document's layout: document, spreads, pages, layers, hierarchy,
// geometry, guides.

#include "CreateObject.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ICommandData.h"
#include "ILayerList.h"
#include "IMargins.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "IWorkspace.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentImpls.h"
#include "document/LayoutModel.h"
#include "document/Persist.h"
#include "text/InlinePlacement.h"

#include <cmath>
#include <numbers>

namespace kx {

namespace {

constexpr int kMaxDepth = 256; // deeper hierarchies are refused when a document is read

// Asking for I::kDefaultIID is what makes the static_cast valid: the pointer that comes back is
// the interface that ID names. Callers hand the result to an InterfacePtr and test it for null,
// since an object outside a database gets null here.
template <class I>
I* QueryFrom(IDataBase* dataBase, UID uid)
{
    return dataBase != nullptr ? static_cast<I*>(dataBase->Instantiate(uid, I::kDefaultIID)) : nullptr;
}

} // namespace

// ---- Document ------------------------------------------------------------------------------

IDataBase* DocumentImpl::GetDocumentDataBase() const { return ::GetDataBase(this); }
UIDRef DocumentImpl::GetDocWorkSpace() const { return UIDRef(::GetDataBase(this), m_workspace); }
void DocumentImpl::GetName(PMString& name) const { name = m_name; }
PMString DocumentImpl::GetDocumentName() const { return m_name; }
// The name is not transferred by ReadWrite, so changing it needs no PreDirty.
void DocumentImpl::SetName(const PMString& name) { m_name = name; }
// An object that belongs to no database counts as unmodified.
bool16 DocumentImpl::IsModified() const
{
    IDataBase* dataBase = ::GetDataBase(this);
    return dataBase != nullptr ? dataBase->IsModified() : kFalse;
}
void DocumentImpl::SetWorkspace(UID workspace)
{
    PreDirty();
    m_workspace = workspace;
}
void DocumentImpl::ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_workspace); }

// ---- UID lists -------------------------------------------------------------------------------

void UIDListImplBase::ReadWriteUIDs(IPMStream* stream) { XferUIDs(stream, m_uids); }

int32 SpreadListImpl::GetSpreadCount() const { return Count(); }
UID SpreadListImpl::GetNthSpreadUID(int32 index) const { return Nth(index); }
ISpread* SpreadListImpl::QueryNthSpread(int32 index) const
{
    return QueryFrom<ISpread>(::GetDataBase(this), Nth(index));
}
int32 SpreadListImpl::GetSpreadIndex(UID spread) const { return IndexOf(spread); }

int32 MasterSpreadListImpl::GetMasterSpreadCount() const { return Count(); }
UID MasterSpreadListImpl::GetNthMasterSpreadUID(int32 index) const { return Nth(index); }
// Walks the masters in list order and stops at the first match, so of two masters with the same
// name the earlier one is found. Each call instantiates masters as it goes; keep the UID rather
// than searching again in a loop.
UID MasterSpreadListImpl::FindMasterByName(const PMString& name) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    for (UID uid : m_uids) {
        InterfacePtr<IMasterSpread> master(dataBase, uid, UseDefaultIID());
        if (master != nullptr && master->GetName() == name)
            return uid;
    }
    return kInvalidUID;
}

int32 LayerListImpl::GetCount() const { return Count(); }
UID LayerListImpl::GetNthLayerUID(int32 index) const { return Nth(index); }
IDocumentLayer* LayerListImpl::QueryLayer(int32 index) const
{
    return QueryFrom<IDocumentLayer>(::GetDataBase(this), Nth(index));
}
int32 LayerListImpl::GetLayerIndex(UID layer) const { return IndexOf(layer); }
// Names are read from the layer objects on each search and not cached, so a rename is seen at
// once.
UID LayerListImpl::FindByName(const PMString& name) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    for (UID uid : m_uids) {
        InterfacePtr<IDocumentLayer> layer(dataBase, uid, UseDefaultIID());
        if (layer != nullptr && layer->GetName() == name)
            return uid;
    }
    return kInvalidUID;
}

// ---- Page list (derived from the spreads) ------------------------------------------------------

std::shared_ptr<const PageTable> PageListImpl::Pages() const
{
    // The table is asked for on each query instead of being kept in a member, so this class has no
    // page order of its own to keep up to date.
    return PageTableOf(::GetDataBase(this));
}
int32 PageListImpl::GetPageCount() const { return static_cast<int32>(Pages()->pages.size()); }
UID PageListImpl::GetNthPageUID(int32 index) const
{
    // The local shared_ptr keeps the table alive while its vector is indexed, and makes the bounds
    // check and the access use the same table.
    const std::shared_ptr<const PageTable> table = Pages();
    return index >= 0 && index < static_cast<int32>(table->pages.size()) ? table->pages[static_cast<std::size_t>(index)]
                                                                         : kInvalidUID;
}
int32 PageListImpl::GetPageIndex(UID page) const
{
    const std::shared_ptr<const PageTable> table = Pages();
    // The map gives the index without a scan of the pages. Indices start at 0, and -1 stands for a
    // page the table does not hold.
    const auto found = table->pageIndex.find(page);
    return found != table->pageIndex.end() ? found->second : -1;
}
PageType PageListImpl::GetPageType(UID page) const
{
    const int32 index = GetPageIndex(page);
    InterfacePtr<IPageSetupPrefs> setup(static_cast<IPageSetupPrefs*>(QueryPreferences(IID_IPAGESETUPPREFS, this)));
    // The index must be tested before the parity below: a page that is not found has index -1, and
    // -1 % 2 is -1, which would make it a left page. With one page per spread, or no preferences,
    // there are no sides to tell apart.
    if (index < 0 || setup == nullptr || setup->GetPagesPerSpread() < 2)
        return kUnisexPage;
    // Page 1 is a right-hand page.
    return index % 2 == 0 ? kRightPage : kLeftPage;
}

// ---- Hierarchy -------------------------------------------------------------------------------

IHierarchy* HierarchyImpl::QueryParent() const { return QueryFrom<IHierarchy>(::GetDataBase(this), m_parent); }
int32 HierarchyImpl::GetChildCount() const { return static_cast<int32>(m_children.size()); }
UID HierarchyImpl::GetChildUID(int32 index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<std::size_t>(index)] : kInvalidUID;
}
IHierarchy* HierarchyImpl::QueryChild(int32 index) const
{
    return QueryFrom<IHierarchy>(::GetDataBase(this), GetChildUID(index));
}
int32 HierarchyImpl::GetChildIndex(const IHierarchy* child) const { return GetChildIndex(::GetUID(child)); }
int32 HierarchyImpl::GetChildIndex(UID child) const
{
    // kInvalidUID is never found, even if the list holds one, so RemoveChild(kInvalidUID) changes
    // nothing.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] == child && child != kInvalidUID)
            return static_cast<int32>(i);
    return -1;
}

// Climbs from this object through its parents to the nearest one of class a or b. The object
// itself is tested first, so a spread asked for its spread answers with its own UID. The depth
// limit ends the walk even if parent links form a loop.
UID HierarchyImpl::AncestorOfClass(ClassID a, ClassID b) const
{
    IDataBase* dataBase = ::GetDataBase(this);
    if (dataBase == nullptr)
        return kInvalidUID;
    UID uid = ::GetUID(this);
    for (int depth = 0; depth < kMaxDepth && uid != kInvalidUID; ++depth) {
        // The class comes from the database by UID, so an object can match without having an
        // IHierarchy; that is needed only to climb further.
        const ClassID classID = dataBase->GetClass(uid);
        if (classID == a || classID == b)
            return uid;
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        uid = node != nullptr ? node->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

// A master spread counts as a spread too, hence the two classes.
UID HierarchyImpl::GetSpreadUID() const { return AncestorOfClass(kSpreadBoss, kMasterPagesBoss); }
UID HierarchyImpl::GetSpreadLayerUID() const { return AncestorOfClass(kSpreadLayerBoss, kSpreadLayerBoss); }
UID HierarchyImpl::GetLayerUID() const { return GetSpreadLayerUID(); }
// Lists what lies below this object depth first, each parent before its children, and leaves out
// the object itself. With children A and B, and A1 under A, the list receives A, A1, B. The
// explicit stack replaces recursion, so a deep hierarchy does not use up the call stack.
void HierarchyImpl::GetDescendents(UIDList* list) const
{
    if (list == nullptr)
        return;
    IDataBase* dataBase = ::GetDataBase(this);
    std::vector<std::pair<UID, int>> pending;
    // Pushed back to front because the stack returns its last entry first; pushing forwards would
    // list siblings in reverse.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        pending.push_back({*it, 1});
    while (!pending.empty()) {
        auto [uid, depth] = pending.back();
        pending.pop_back();
        list->Append(uid);
        InterfacePtr<IHierarchy> node(dataBase, uid, UseDefaultIID());
        // The UID is already on the list here, so an object without IHierarchy is still reported,
        // just without descendants. The depth test also keeps looping child links from running for
        // ever.
        if (node == nullptr || depth >= kMaxDepth)
            continue;
        for (int32 i = node->GetChildCount(); i-- > 0;)
            pending.push_back({node->GetChildUID(i), depth + 1});
    }
}
// The hierarchy, transform and style of an item change alone: undo keeps their own images, not
// those of the item's path or text, which a long compound path or story would make the main cost.
void HierarchyImpl::AddChild(UID child, int32 index)
{
    PreDirtyPart(this, kHierarchyImpl);
    // A position out of range means the end: with three children, -1 and 7 both insert at 3.
    if (index < 0 || index > GetChildCount())
        index = GetChildCount();
    m_children.insert(m_children.begin() + index, child);
    // The child's parent link must agree with the list above. SetParent is not part of IHierarchy,
    // hence the cast. To move a child, call RemoveChild on the old parent first: called
    // afterwards, it would wipe the parent set here.
    InterfacePtr<IHierarchy> node(::GetDataBase(this), child, UseDefaultIID());
    if (auto* impl = dynamic_cast<HierarchyImpl*>(node.get()))
        impl->SetParent(::GetUID(this));
}
void HierarchyImpl::RemoveChild(UID child)
{
    const int32 index = GetChildIndex(child);
    // Leaving before PreDirtyPart keeps an object that does not have this child from being marked
    // as changed.
    if (index < 0)
        return;
    PreDirtyPart(this, kHierarchyImpl);
    m_children.erase(m_children.begin() + index);
    // Only the link is cut; the child object itself is not deleted.
    InterfacePtr<IHierarchy> node(::GetDataBase(this), child, UseDefaultIID());
    if (auto* impl = dynamic_cast<HierarchyImpl*>(node.get()))
        impl->SetParent(kInvalidUID);
}
// Changes the child's side alone. AddChild and RemoveChild pair it with the parent's list; a
// caller that uses it directly has to do the same.
void HierarchyImpl::SetParent(UID parent)
{
    PreDirtyPart(this, kHierarchyImpl);
    m_parent = parent;
}
// Replaces both links without touching the objects they name, so the caller must make the new
// parent and children point back here.
void HierarchyImpl::SetLinks(UID parent, std::vector<UID> children)
{
    PreDirtyPart(this, kHierarchyImpl);
    m_parent = parent;
    m_children = std::move(children);
}
void HierarchyImpl::ReadWrite(IPMStream* stream, ImplementationID)
{
    // The order of these two transfers is the stored format, for reading as for writing; swapping
    // them would misread documents already saved.
    XferUID(stream, m_parent);
    XferUIDs(stream, m_children);
}

// m_value is the UID of the document layer, and the name is fetched through it on each call, so
// renaming that layer renames its spread layers too.
PMString SpreadLayerImpl::GetName() const
{
    InterfacePtr<IDocumentLayer> layer(::GetDataBase(this), m_value, UseDefaultIID());
    return layer != nullptr ? layer->GetName() : PMString();
}

// ---- Geometry and transform ----------------------------------------------------------------

PMRect GeometryImpl::GetPathBoundingBox(const PMMatrix& innerTo) const { return innerTo.TransformBounds(m_bounds); }
// Grows the path box by half the stroke weight on each side, as for a stroke centred on the path:
// weight 4 turns a width of 10 into 14. The negative inset moves the edges outwards.
PMRect GeometryImpl::GetStrokeBoundingBox() const
{
    PMRect bounds = m_bounds;
    InterfacePtr<IGraphicStyleDescriptor> style(this, UseDefaultIID());
    if (style != nullptr) {
        const PMReal half = style->GetStrokeWeight() / 2;
        bounds.Inset(-half, -half);
    }
    return bounds;
}
// The stroke is added in inner coordinates, before the transform, so it scales with the item: at
// scale 2, a weight of 4 adds 4 on each side and not 2.
PMRect GeometryImpl::GetStrokeBoundingBox(const PMMatrix& innerTo) const
{
    return innerTo.TransformBounds(GetStrokeBoundingBox());
}
// Resizes the path together with its box, so that each point keeps its relative place. If the box
// goes from 0..100 to 50..250 across, sx is 2 and a point at x = 25 moves to 50 + 25 * 2 = 100.
void GeometryImpl::SetPathBoundingBox(const PMRect& bounds)
{
    PreDirty();
    InterfacePtr<IPathGeometry> path(this, UseDefaultIID());
    // A box without width or height would mean a division by zero, so then the box alone changes
    // and the points stay.
    if (path != nullptr && m_bounds.Width() != 0 && m_bounds.Height() != 0) {
        const PMReal sx = bounds.Width() / m_bounds.Width();
        const PMReal sy = bounds.Height() / m_bounds.Height();
        std::vector<std::vector<PMPoint>> paths;
        for (int32 i = 0; i < path->GetNumPaths(); ++i) {
            std::vector<PMPoint> points = path->GetPath(i);
            for (PMPoint& point : points)
                point = PMPoint(bounds.Left() + (point.X() - m_bounds.Left()) * sx,
                    bounds.Top() + (point.Y() - m_bounds.Top()) * sy);
            paths.push_back(std::move(points));
        }
        path->SetPaths(paths);
    }
    // Must come after the mapping, which still reads the old box.
    m_bounds = bounds;
}
void GeometryImpl::ReadWrite(IPMStream* stream, ImplementationID) { XferRect(stream, m_bounds); }

void TransformImpl::SetInnerToParentMatrix(const PMMatrix& matrix)
{
    PreDirtyPart(this, kTransformImpl);
    m_matrix = matrix;
}
namespace {
// Finite matrix entries can still give an infinite quotient, as when a large determinant is
// divided by a tiny scaleX.
PMReal Finite(PMReal value) { return std::isfinite(value) ? value : PMReal(0); }
constexpr PMReal kDegrees = 180 / std::numbers::pi;
// The matrix to the pasteboard read as scale, then skew, then rotation (then translation):
// m = Scale(sx, sy) * Skew(skew) * Rotate(rotation). A degenerate matrix gives 0 for what it
// cannot tell (never NaN, never a division by zero).
struct Decomposition {
    PMReal scaleX = 0, scaleY = 0, skew = 0, rotation = 0;
};
Decomposition Decompose(const PMMatrix& m)
{
    Decomposition parts;
    if (!std::isfinite(m.A()) || !std::isfinite(m.B()) || !std::isfinite(m.C()) || !std::isfinite(m.D()))
        return parts;
    // The first row is where the x axis goes: its length is scaleX, its direction the rotation.
    // For A = 0, B = 2, C = -3, D = 0 this gives scaleX 2, rotation 90, determinant 6, scaleY 6 /
    // 2 = 3 and skew 0.
    parts.scaleX = std::hypot(m.A(), m.B());
    if (parts.scaleX == 0)
        return parts;
    parts.rotation = Finite(std::atan2(m.B(), m.A()) * kDegrees);
    const PMReal determinant = m.Determinant();
    // The determinant is the product of both scales, since skew and rotation leave areas alone.
    // scaleX is never negative, so a mirrored item shows its sign here: A = -1, D = 1, B = C = 0
    // reads as rotation 180 with scaleY -1.
    parts.scaleY = Finite(determinant / parts.scaleX);
    if (determinant != 0)
        parts.skew = Finite(std::atan((m.A() * m.C() + m.B() * m.D()) / determinant) * kDegrees);
    return parts;
}
} // namespace
// These four getters decompose the matrix to the pasteboard and not m_matrix alone, so a rotated
// parent turns up in the item's angle.
PMReal TransformImpl::GetItemRotationAngle() const { return Decompose(InnerToPasteboardMatrix(this)).rotation; }
PMReal TransformImpl::GetItemSkewAngle() const { return Decompose(InnerToPasteboardMatrix(this)).skew; }
PMReal TransformImpl::GetItemScaleX() const { return Decompose(InnerToPasteboardMatrix(this)).scaleX; }
PMReal TransformImpl::GetItemScaleY() const { return Decompose(InnerToPasteboardMatrix(this)).scaleY; }
void TransformImpl::ReadWrite(IPMStream* stream, ImplementationID) { XferMatrix(stream, m_matrix); }

// ---- Path ------------------------------------------------------------------------------------

std::vector<PMPoint> PathGeometryImpl::GetPath(int32 index) const
{
    // The caller gets a copy; changed points take effect only through SetPaths.
    return index >= 0 && index < GetNumPaths() ? m_paths[static_cast<std::size_t>(index)] : std::vector<PMPoint>{};
}
void PathGeometryImpl::SetPaths(const std::vector<std::vector<PMPoint>>& paths)
{
    PreDirty();
    m_paths = paths;
}
void PathGeometryImpl::ReadWrite(IPMStream* stream, ImplementationID)
{
    // After the count, each path is stored as one flat run of reals, x before y: (1, 2), (3, 4)
    // becomes 1, 2, 3, 4.
    int32 count = static_cast<int32>(m_paths.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        m_paths.clear();
        // The count comes from the stream, so it is checked before it drives the loop. The old
        // paths are already cleared, so a refused count leaves the object empty.
        if (count < 0 || count > kMaxPersistCount) {
            stream->SetStreamState(kStreamStateFailure);
            return;
        }
        m_paths.resize(0);
    }
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        std::vector<PMReal> coordinates;
        if (!stream->IsReading())
            for (const PMPoint& point : m_paths[static_cast<std::size_t>(i)])
                coordinates.insert(coordinates.end(), {point.X(), point.Y()});
        XferReals(stream, coordinates);
        if (stream->IsReading()) {
            std::vector<PMPoint> points;
            points.reserve(coordinates.size() / 2);
            // Testing p + 1 drops a last x that has no y, instead of reading past the end.
            for (std::size_t p = 0; p + 1 < coordinates.size(); p += 2)
                points.emplace_back(coordinates[p], coordinates[p + 1]);
            m_paths.push_back(std::move(points));
        }
    }
}

} // namespace kx

// ---- Matrices of layout objects ------------------------------------------------------------

PMMatrix InnerToParentMatrix(const IPMUnknown* object)
{
    InterfacePtr<ITransform> transform(object, UseDefaultIID());
    return transform != nullptr ? transform->GetInnerToParentMatrix() : PMMatrix();
}

namespace {
// The matrix of the topmost object of a hierarchy: an inline object stands where composition
// put its anchor; until a frame shows the anchor, and for every other object, its own matrix.
PMMatrix TopObjectMatrix(const IPMUnknown* object)
{
    const UIDRef where = ::GetUIDRef(object);
    const std::optional<PMMatrix> placed = kx::InlineToPasteboardMatrix(where.GetDataBase(), where.GetUID());
    return placed ? *placed : InnerToParentMatrix(object);
}
} // namespace

// Multiplies from the inside out, each parent's matrix on the right: for an item in a layer in a
// spread, item * layer * spread. The topmost object goes through TopObjectMatrix, because an
// inline object has no parent here to place it.
PMMatrix InnerToPasteboardMatrix(const IPMUnknown* object)
{
    InterfacePtr<IHierarchy> node(object, UseDefaultIID());
    if (node == nullptr)
        return InnerToParentMatrix(object);
    PMMatrix matrix;
    for (int depth = 0; depth < kx::kMaxDepth; ++depth) {
        InterfacePtr<IHierarchy> parent(node->QueryParent());
        if (parent == nullptr)
            return matrix * TopObjectMatrix(node);
        matrix = matrix * InnerToParentMatrix(node);
        node = std::move(parent);
    }
    // Reached only when kMaxDepth levels in a row had a parent, so looping links end too.
    return matrix * InnerToParentMatrix(node);
}

// Inverts the whole chain at once, so it undoes just what InnerToPasteboardMatrix applies.
PMMatrix PasteboardToInnerMatrix(const IPMUnknown* object)
{
    PMMatrix inverse;
    InnerToPasteboardMatrix(object).Invert(inverse);
    return inverse;
}

// Uses the path box, so the stroke is not included; an object without geometry gives a default
// rectangle.
PMRect PasteboardBounds(const IPMUnknown* object)
{
    InterfacePtr<IGeometry> geometry(object, UseDefaultIID());
    return geometry != nullptr ? geometry->GetPathBoundingBox(InnerToPasteboardMatrix(object)) : PMRect();
}
