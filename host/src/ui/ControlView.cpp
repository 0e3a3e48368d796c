// CControlView, the widget parent link and the panel's child list.

#include "CControlView.h"

#include "IPanelControlData.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "ui/UIImplementations.h"

#include <algorithm>
#include <deque>
#include <vector>

CControlView::CControlView(IPMUnknown* boss) : CPMUnknown(boss) {}

void CControlView::Init(const WidgetID& widgetId, const PMRect& frame, RsrcID rsrcID)
{
    m_widgetID = widgetId;
    m_frame = frame;
    m_rsrcID = rsrcID;
}

// Show invalidates only when the visible state changes, so repeating Show(kTrue) on a visible
// widget asks for no redraw.
void CControlView::Show(bool16 doShow)
{
    if (m_visible != doShow)
    {
        m_visible = doShow ? kTrue : kFalse;
        Invalidate();
    }
}

// Enable does not compare with the old state: the caller decides through invalidate whether a
// redraw is requested, even when nothing changed.
void CControlView::Enable(bool16 doEnable, bool16 invalidate)
{
    m_enabled = doEnable ? kTrue : kFalse;
    if (invalidate)
        Invalidate();
}

void CControlView::SetFrame(const PMRect& frame, bool16 invalidate)
{
    m_frame = frame;
    if (invalidate)
        Invalidate();
}

// The top left corner stays put and only the right and bottom edges move. With a frame of (10, 20,
// 110, 70) and a minimum of 50 by 30, Resize to 40 by 60 is raised to 50 by 60 and gives (10, 20,
// 60, 80).
void CControlView::Resize(const PMPoint& dimensions, bool16 invalidate)
{
    const PMPoint size = ConstrainDimensions(dimensions);
    SetFrame(
        PMRect(m_frame.Left(), m_frame.Top(), m_frame.Left() + size.X(), m_frame.Top() + size.Y()),
        invalidate);
}

PMPoint CControlView::ConstrainDimensions(const PMPoint& dimensions) const
{
    // A limit of zero or less means no limit on that side. The maximum is applied last, so it wins
    // over a larger minimum: 45 with limits 50 and 40 becomes 50, then 40.
    auto clamp = [](PMReal value, PMReal low, PMReal high)
    {
        if (low > 0 && value < low)
            value = low;
        if (high > 0 && value > high)
            value = high;
        return value;
    };
    return {clamp(dimensions.X(), m_minimum.X(), m_maximum.X()),
            clamp(dimensions.Y(), m_minimum.Y(), m_maximum.Y())};
}

void CControlView::SetRsrcID(RsrcID rsrcID)
{
    m_rsrcID = rsrcID;
    Invalidate();
}

// Storing limits leaves the current frame alone. They take effect at the next Resize, while
// SetFrame bypasses them.
void CControlView::SetDimensionLimits(const PMPoint& minimum, const PMPoint& maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

namespace kx
{

namespace
{

class CWidgetParent : public CPMUnknown<IWidgetParent>
{
public:
    using CPMUnknown::CPMUnknown;

    IPMUnknown* GetParent() const override { return m_parent; }
    void SetParent(IPMUnknown* parent) override { m_parent = parent; }

    // The search starts at the parent, so the widget's own object never answers. The result
    // carries the reference taken by QueryInterface, which the caller has to release.
    IPMUnknown* QueryParentFor(const PMIID& interfaceID) const override
    {
        IPMUnknown* ancestor = m_parent;
        while (ancestor != nullptr)
        {
            if (IPMUnknown* found = ancestor->QueryInterface(interfaceID))
                return found;
            // An ancestor without a parent link ends the climb, just as a root with a null parent
            // does.
            InterfacePtr<IWidgetParent> up(ancestor, IID_IWIDGETPARENT);
            ancestor = up != nullptr ? up->GetParent() : nullptr;
        }
        return nullptr;
    }

private:
    IPMUnknown* m_parent = nullptr; // borrowed: the parent owns this widget
};

class CPanelControlData : public CPMUnknown<IPanelControlData>
{
public:
    using CPMUnknown::CPMUnknown;
    // Children that are also referenced elsewhere survive the panel, so their parent links must be
    // cleared here or they would point at a destroyed object.
    ~CPanelControlData() override { ReleaseAll(); }

    int32 Length() const override { return int32(m_children.size()); }

    IControlView* GetWidget(int32 index) const override
    {
        return index >= 0 && std::size_t(index) < m_children.size() ? m_children[std::size_t(index)]
                                                                    : nullptr;
    }

    // The panel itself is not tested, only its descendants. A depth of 0 finds nothing, 1 looks at
    // direct children and kMaxInt32 reaches every level. Among equals on one level, the first in
    // child order wins. The result is borrowed.
    IControlView* FindWidget(const WidgetID& widgetId, int32 depth) const override
    {
        // Breadth-first, level by level, so the shallowest widget of that ID is found.
        std::vector<const IPanelControlData*> level{this};
        for (int32 d = 0; d < depth && !level.empty(); ++d)
        {
            std::vector<const IPanelControlData*> next;
            for (const IPanelControlData* panel : level)
            {
                for (int32 i = 0; i < panel->Length(); ++i)
                {
                    IControlView* child = panel->GetWidget(i);
                    if (child->GetWidgetID() == widgetId)
                        return child;
                    InterfacePtr<IPanelControlData> childPanel(child, IID_IPANELCONTROLDATA);
                    if (childPanel != nullptr)
                        next.push_back(childPanel.get()); // stays alive: the child holds it
                }
            }
            level = std::move(next);
        }
        return nullptr;
    }

    // With three children, index 1 inserts before the second, while 3, 7 or -1 appends.
    void AddWidget(IControlView* child, int32 index) override
    {
        if (child == nullptr)
            return;
        child->AddRef();
        if (index < 0 || std::size_t(index) > m_children.size())
            m_children.push_back(child);
        else
            m_children.insert(m_children.begin() + index, child);
        // The link goes to the panel's boss, which is what QueryParentFor asks for interfaces. A
        // child without IWidgetParent is still added, but cannot climb.
        InterfacePtr<IWidgetParent> parent(child, IID_IWIDGETPARENT);
        if (parent != nullptr)
            parent->SetParent(GetBoss());
    }

    void RemoveWidget(IControlView* child) override
    {
        auto found = std::find(m_children.begin(), m_children.end(), child);
        if (found == m_children.end())
            return;
        // The entry goes before Unlink because the release may destroy the child, and the list
        // must not hold a dead pointer meanwhile.
        m_children.erase(found);
        Unlink(child);
    }

    void ReleaseAll() override
    {
        std::vector<IControlView*> children;
        // Emptying the member list first means that code run by a child's release sees a panel
        // with no children, and a second ReleaseAll has nothing to do.
        children.swap(m_children);
        for (IControlView* child : children)
            Unlink(child);
    }

private:
    // The parent link is cleared before the panel's reference is dropped, since that reference may
    // be the last one outside this function.
    static void Unlink(IControlView* child)
    {
        InterfacePtr<IWidgetParent> parent(child, IID_IWIDGETPARENT);
        if (parent != nullptr)
            parent->SetParent(nullptr);
        child->Release();
    }

    std::vector<IControlView*> m_children; // one reference each
};

} // namespace

const ImplementationFactory kControlViewFactory = MakeFactory<CControlView>(kCControlViewImpl);
const ImplementationFactory kWidgetParentFactory = MakeFactory<CWidgetParent>(kCWidgetParentImpl);
const ImplementationFactory kPanelControlDataFactory =
    MakeFactory<CPanelControlData>(kCPanelControlDataImpl);

} // namespace kx
