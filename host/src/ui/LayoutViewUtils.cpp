// What acts on a layout view: the layout utilities (nearest spread to a point) and the command
// that shows another spread.

#include "Command.h"
#include "IControlView.h"
#include "IDocument.h"
#include "ILayoutCmdData.h"
#include "ILayoutControlData.h"
#include "ILayoutUtils.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// Distance from `point` to the nearest point of `rect` (0 inside).
double DistanceTo(const PMRect& rect, const PMPoint& point)
{
    // At most one of the outer terms is positive for a well-formed rectangle. For a rectangle from
    // 0 to 100, x = 130 gives max(-130, 0, 30) = 30, and x = 40 gives max(-40, 0, -60) = 0.
    const double dx = std::max({double(rect.Left()) - point.X(), 0.0, double(point.X()) - rect.Right()});
    const double dy = std::max({double(rect.Top()) - point.Y(), 0.0, double(point.Y()) - rect.Bottom()});
    return std::hypot(dx, dy);
}

class LayoutUtils : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISpread* QueryNearestSpread(const IControlView* layoutView, const PMPoint& point) override
    {
        InterfacePtr<ILayoutControlData> layout(layoutView, IID_ILAYOUTCONTROLDATA);
        IDocument* document = layout != nullptr ? layout->GetDocument() : nullptr;
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        if (spreads == nullptr)
            return nullptr;
        InterfacePtr<ISpread> nearest;
        // Infinity lets the first spread with a finite distance be taken without a special case.
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (int32 i = 0; i < spreads->GetSpreadCount(); ++i) {
            InterfacePtr<ISpread> spread(spreads->QueryNthSpread(i));
            if (spread == nullptr)
                continue;
            const double distance = DistanceTo(spread->GetPagesBounds(0), point);
            // The comparison is strict, so of two spreads equally far away the one with the lower
            // index is kept.
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = std::move(spread);
            }
        }
        // Hands the reference over to the caller, who must release it; null when no spread was
        // found.
        return nearest.forget();
    }
};

class LayoutCmdData : public CPMUnknown<ILayoutCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& document, ILayoutControlData* layout) override
    {
        m_document = document;
        // reset() takes over a reference without adding one, so it is added here first. Doing so
        // before the old pointer is dropped also keeps the object alive when the same layout is
        // set twice.
        if (layout != nullptr)
            layout->AddRef();
        m_layout.reset(layout);
    }
    UIDRef GetDocument() const override { return m_document; }
    // The pointer is borrowed: the command data keeps its own reference and the caller does not
    // release it.
    ILayoutControlData* GetLayoutControlData() const override { return m_layout.get(); }

private:
    UIDRef m_document;
    InterfacePtr<ILayoutControlData> m_layout;
};

// Shows the spread of the item list in the layout of the command data: its first page becomes
// the layout's current page. A view change: nothing in the document changes.
class SetSpreadCmd : public Command {
public:
    explicit SetSpreadCmd(IPMUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        // The data is another interface of the same command object, as the class table below sets
        // up.
        InterfacePtr<ILayoutCmdData> data(this, UseDefaultIID());
        ILayoutControlData* layout = data != nullptr ? data->GetLayoutControlData() : nullptr;
        InterfacePtr<ISpread> spread(GetItemList()->GetRef(0), UseDefaultIID());
        // The spread must have a page to show and must come from the database of the document
        // named in the command data. Otherwise the global error code is set and the layout keeps
        // its page.
        if (layout == nullptr || spread == nullptr || spread->GetNumPages() == 0 ||
            ::GetDataBase(spread) != data->GetDocument().GetDataBase()) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        layout->SetPage(spread->GetNthPageUID(0));
    }
    void DoNotify() override {}
    PMString* CreateName() override { return new PMString("Set Spread"); }
};

constexpr std::array kLayoutViewFactories = {
    MakeFactory<LayoutUtils>(kLayoutUtilsImpl),
    MakeFactory<LayoutCmdData>(kLayoutCmdDataImpl),
    MakeFactory<SetSpreadCmd>(kSetSpreadCmdImpl),
};

// Both interfaces sit on one boss, which is what lets Do() reach its data through `this`.
constexpr InterfaceEntry kSetSpreadCmd[] = {
    {IID_ICOMMAND, kSetSpreadCmdImpl},
    {IID_ILAYOUTCMDDATA, kLayoutCmdDataImpl},
};
constexpr ClassDescription kLayoutViewClasses[] = {
    {kSetSpreadCmdBoss, kCommandBoss, kSetSpreadCmd, "kSetSpreadCmdBoss"},
};
constexpr InterfaceEntry kLayoutViewUtilsUtilsAddIns[] = {{IID_ILAYOUTUTILS, kLayoutUtilsImpl}};
constexpr AddInDescription kLayoutViewAddIns[] = {{kUtilsBoss, kLayoutViewUtilsUtilsAddIns}};

// The tables it refers to are constexpr, so they are ready before this object's constructor runs
// during static initialization.
const HostModuleRegistration layoutViewUtilsRegistration{{kLayoutViewFactories, kLayoutViewClasses, kLayoutViewAddIns}};

} // namespace

} // namespace kx
