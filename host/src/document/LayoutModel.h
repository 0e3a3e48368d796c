/*
 * Holds a document's layout as small objects that each implement one interface and store their own
 * fields. They refer to each other by UID, not by pointer, and look the other object up in their
 * shared database when it is needed; page order is derived from a PageTable instead of being
 * stored. Setters of stored fields call PreDirty or PreDirtyPart before they change anything, so
 * that undo can keep the earlier image. ReadWrite passes the fields through a stream in either
 * direction, so the order of its transfers is the stored format.
 */
#pragma once
// Implementation classes of the layout model (host internal; plug-ins see the interfaces).

#include "CPMUnknown.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMargins.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "document/DocumentDataBase.h"
#include "document/PageTable.h"
#include "document/Persist.h"

#include <vector>

namespace kx {

class DocumentImpl : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;
    IDataBase* GetDocumentDataBase() const override;
    UIDRef GetDocWorkSpace() const override;
    void GetName(PMString& name) const override;
    PMString GetDocumentName() const override;
    void SetName(const PMString& name) override;
    bool16 IsModified() const override;
    // Not part of IDocument, so it can be reached only through the class itself.
    void SetWorkspace(UID workspace);
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    UID m_workspace;
    PMString m_name; // not stored: the file's name
};

// A persistent list of UIDs behind the document's lists.
class UIDListImplBase {
public:
    // A reference to the live list: Insert and Remove can invalidate its iterators, so copy it
    // before changing the list in a loop.
    const std::vector<UID>& UIDs() const { return m_uids; }

protected:
    int32 Count() const { return static_cast<int32>(m_uids.size()); }
    // Turns an index outside the list into kInvalidUID, so the getters and queries built on it
    // need no range check of their own.
    UID Nth(int32 index) const
    {
        return index >= 0 && index < Count() ? m_uids[static_cast<std::size_t>(index)] : kInvalidUID;
    }
    // A linear search that returns the first match, or -1 if the UID is not listed.
    int32 IndexOf(UID uid) const
    {
        for (std::size_t i = 0; i < m_uids.size(); ++i)
            if (m_uids[i] == uid)
                return static_cast<int32>(i);
        return -1;
    }
    void ReadWriteUIDs(IPMStream* stream);
    std::vector<UID> m_uids;
};

// The list itself sits in a base that does not depend on I, so its code exists once; the changes
// are made here because PreDirty comes from CPMUnknown<I>.
template <class I>
class UIDListImpl : public CPMUnknown<I>, public UIDListImplBase {
public:
    using CPMUnknown<I>::CPMUnknown;
    // `part`: the list's implementation, when the object holds other data too: undo then keeps
    // the list's image, not the whole object's (the document object holds every story).
    void Insert(UID uid, int32 position, ImplementationID part = kInvalidImpl)
    {
        // The this-> is required: PreDirty belongs to a base that depends on I, where an
        // unqualified name is not looked up.
        if (part == kInvalidImpl)
            this->PreDirty();
        else
            PreDirtyPart(this, part);
        // Positions out of range append: in a list of two, -1 and 5 both become 2. Duplicates are
        // not refused, so the caller must not insert a UID twice.
        if (position < 0 || position > Count())
            position = Count();
        m_uids.insert(m_uids.begin() + position, uid);
    }
    void Remove(UID uid)
    {
        const int32 index = IndexOf(uid);
        // A UID that is not listed leaves the object unmarked, since PreDirty comes after this
        // test.
        if (index < 0)
            return;
        this->PreDirty();
        m_uids.erase(m_uids.begin() + index);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteUIDs(stream); }
};

class SpreadListImpl : public UIDListImpl<ISpreadList> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetSpreadCount() const override;
    UID GetNthSpreadUID(int32 index) const override;
    ISpread* QueryNthSpread(int32 index) const override;
    int32 GetSpreadIndex(UID spread) const override;
};

class MasterSpreadListImpl : public UIDListImpl<IMasterSpreadList> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetMasterSpreadCount() const override;
    UID GetNthMasterSpreadUID(int32 index) const override;
    UID FindMasterByName(const PMString& name) const override;
};

class LayerListImpl : public UIDListImpl<ILayerList> {
public:
    using UIDListImpl::UIDListImpl;
    int32 GetCount() const override;
    UID GetNthLayerUID(int32 index) const override;
    IDocumentLayer* QueryLayer(int32 index) const override;
    int32 GetLayerIndex(UID layer) const override;
    UID FindByName(const PMString& name) const override;
};

// Keeps no state and so has no ReadWrite: the answers come from the page table, and pages are
// added or reordered through the spreads.
class PageListImpl : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetPageCount() const override;
    UID GetNthPageUID(int32 index) const override;
    int32 GetPageIndex(UID page) const override;
    PageType GetPageType(UID page) const override;

private:
    std::shared_ptr<const PageTable> Pages() const;
};

// Each link is stored twice, as the parent's UID in the child and the child's UID in the parent.
// AddChild and RemoveChild update both ends; SetParent and SetLinks change this object only.
class HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetParentUID() const override { return m_parent; }
    IHierarchy* QueryParent() const override;
    int32 GetChildCount() const override;
    UID GetChildUID(int32 index) const override;
    IHierarchy* QueryChild(int32 index) const override;
    int32 GetChildIndex(const IHierarchy* child) const override;
    int32 GetChildIndex(UID child) const override;
    UID GetSpreadUID() const override;
    UID GetSpreadLayerUID() const override;
    UID GetLayerUID() const override;
    void GetDescendents(UIDList* list) const override;
    void AddChild(UID child, int32 index) override;
    void RemoveChild(UID child) override;
    void SetParent(UID parent);
    // For copies, whose links first name the original's parent and children.
    void SetLinks(UID parent, std::vector<UID> children);
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    UID AncestorOfClass(ClassID a, ClassID b) const;
    UID m_parent;
    // The order matters: it sets the child indices and the order in which GetDescendents lists the
    // objects.
    std::vector<UID> m_children;
};

class GeometryImpl : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetPathBoundingBox() const override { return m_bounds; }
    PMRect GetPathBoundingBox(const PMMatrix& innerTo) const override;
    PMRect GetStrokeBoundingBox() const override;
    PMRect GetStrokeBoundingBox(const PMMatrix& innerTo) const override;
    void SetPathBoundingBox(const PMRect& bounds) override;
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    // In the object's inner coordinates and without the stroke, which GetStrokeBoundingBox adds on
    // request. Where the object also has a path, SetPathBoundingBox scales the points to match.
    PMRect m_bounds;
};

class TransformImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;
    PMMatrix GetInnerToParentMatrix() const override { return m_matrix; }
    void SetInnerToParentMatrix(const PMMatrix& matrix) override;
    PMReal GetItemRotationAngle() const override;
    PMReal GetItemSkewAngle() const override;
    PMReal GetItemScaleX() const override;
    PMReal GetItemScaleY() const override;
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    // Leads one level up, to the parent. Angles and scales are not stored but worked out from the
    // matrices when asked for.
    PMMatrix m_matrix;
};

// Replaces its paths as a whole and does not touch the bounding box, so a caller of SetPaths that
// changes the outline has to bring the geometry's box into line.
class PathGeometryImpl : public CPMUnknown<IPathGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetNumPaths() const override { return static_cast<int32>(m_paths.size()); }
    std::vector<PMPoint> GetPath(int32 index) const override;
    void SetPaths(const std::vector<std::vector<PMPoint>>& paths) override;
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    std::vector<std::vector<PMPoint>> m_paths;
};

// A persistent value behind a getter and a setter.
template <class I, class T>
class PersistentValue : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    // PreDirty has to come before the assignment: afterwards, undo would find the new value and
    // not the old one.
    void Store(const T& value)
    {
        this->PreDirty();
        m_value = value;
    }
    // The braces value-initialise T, so plain number types would start at zero too.
    T m_value{};
};

class MasterSpreadImpl : public PersistentValue<IMasterSpread, PMString> {
public:
    using PersistentValue::PersistentValue;
    PMString GetName() const override { return m_value; }
    void SetName(const PMString& name) override { Store(name); }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_value); }
};

class DocumentLayerImpl : public PersistentValue<IDocumentLayer, PMString> {
public:
    using PersistentValue::PersistentValue;
    PMString GetName() const override { return m_value; }
    void SetName(const PMString& name) override { Store(name); }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_value); }
};

class MasterPageImpl : public PersistentValue<IMasterPage, UID> {
public:
    using PersistentValue::PersistentValue;
    UID GetMasterSpreadUID() const override { return m_value; }
    // The applied master changes alone (and leaves where the page lies as it was).
    void SetMasterSpreadUID(UID master) override
    {
        // Goes round Store, whose PreDirty would cover the whole object, and marks this one part.
        PreDirtyPart(this, kMasterPageImpl);
        m_value = master;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_value); }
};

// Ties a layer of one spread to a layer of the document. The value is the document layer's UID,
// and the name is taken from there.
class SpreadLayerImpl : public PersistentValue<ISpreadLayer, UID> {
public:
    using PersistentValue::PersistentValue;
    UID GetDocLayerUID() const override { return m_value; }
    void SetDocLayerUID(UID layer) override { Store(layer); }
    PMString GetName() const override;
    // The pages layer is told apart by having no document layer, so passing kInvalidUID to
    // SetDocLayerUID turns a layer into a pages layer.
    bool16 IsPagesLayer() const override { return m_value == kInvalidUID; }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_value); }
};

// The rectangle serves as a holder for four distances: its sides are the margin widths, not
// positions, so its width and height mean nothing.
class MarginsImpl : public PersistentValue<IMargins, PMRect> {
public:
    using PersistentValue::PersistentValue;
    // Writes through all four pointers unchecked, so none of them may be null.
    void GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const override
    {
        *left = m_value.Left(), *top = m_value.Top(), *right = m_value.Right(), *bottom = m_value.Bottom();
    }
    void SetMargins(PMReal left, PMReal top, PMReal right, PMReal bottom) override
    {
        Store(PMRect(left, top, right, bottom));
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferRect(stream, m_value); }
};

class GuideDataImpl : public CPMUnknown<IGuideData> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsHorizontal() const override { return m_horizontal; }
    PMReal GetPosition() const override { return m_position; }
    UID GetPage() const override { return m_page; }
    int32 GetColorIndex() const override { return m_colorIndex; }
    // Sets all fields behind a single PreDirty, so a caller that wants to change one value has to
    // pass the others again.
    void Set(bool16 horizontal, PMReal position, UID page, PMReal threshold, int32 colorIndex) override
    {
        PreDirty();
        // Folds any nonzero flag to kTrue, so that one value stands for horizontal.
        m_horizontal = horizontal ? kTrue : kFalse, m_position = position, m_page = page;
        m_threshold = threshold, m_colorIndex = colorIndex;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // Five transfers in a fixed order; a new field in between would shift all that follow when
        // older data is read.
        stream->XferBool(m_horizontal);
        stream->XferReal(m_position);
        XferUID(stream, m_page);
        stream->XferReal(m_threshold);
        stream->XferInt32(m_colorIndex);
    }

private:
    bool16 m_horizontal = kFalse;
    PMReal m_position = 0, m_threshold = kDefaultViewThreshold;
    UID m_page;
    int32 m_colorIndex = 0;
};

class PageSetupPrefsImpl : public CPMUnknown<IPageSetupPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetPagesPerSpread() const override { return m_pagesPerSpread; }
    void SetPagesPerSpread(int32 pages) override
    {
        PreDirty();
        // Only 1 and 2 are accepted: 0, 3 or a negative number becomes 1, and the page list then
        // reports no left or right pages.
        m_pagesPerSpread = pages == 2 ? 2 : 1;
    }
    PMRect GetPageSizePref() const override { return m_size; }
    void SetPageSizePref(const PMRect& size) override
    {
        PreDirty();
        m_size = size;
    }
    // As in MarginsImpl, four non-null pointers are required.
    void GetMarginPref(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const override
    {
        *left = m_margins.Left(), *top = m_margins.Top(), *right = m_margins.Right(), *bottom = m_margins.Bottom();
    }
    void SetMarginPref(PMReal left, PMReal top, PMReal right, PMReal bottom) override
    {
        PreDirty();
        m_margins = PMRect(left, top, right, bottom);
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(m_pagesPerSpread);
        XferRect(stream, m_size);
        XferRect(stream, m_margins);
    }

private:
    int32 m_pagesPerSpread = 1;
    // These values hold until ReadWrite or a setter replaces them. The page size is a real
    // rectangle with its origin at 0, 0.
    PMRect m_size{0, 0, 612, 792};
    // Four margin widths of 36 each. Read as a rectangle this would be empty, so do not test it
    // for emptiness.
    PMRect m_margins{36, 36, 36, 36};
};

// Adds no state or methods; it makes the workspace an object of its own, with a UID that
// DocumentImpl can store.
class DocWorkspaceImpl : public CPMUnknown<IWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
};

// Has no fields and no ReadWrite, so nothing about pages or layers is saved under this interface.
class SpreadImpl : public CPMUnknown<ISpread> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetNumPages() const override;
    UID GetNthPageUID(int32 index) const override;
    int32 GetPageIndex(UID page) const override;
    // The Query methods return a pointer for the caller to hold in an InterfacePtr, like those of
    // HierarchyImpl.
    IHierarchy* QueryPagesLayer() const override;
    IHierarchy* QueryLayer(const IDocumentLayer* documentLayer, int32 position, bool16 wantGuideLayer) const override;
    void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16 includePage, bool16 includePasteboard,
        bool16 includeGuides) const override;
    PMRect GetPagesBounds(int32 coordinateSpace) const override;
};

} // namespace kx
