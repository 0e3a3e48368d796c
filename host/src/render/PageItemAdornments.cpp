// What the renderer needs on page items: the shape interface that adornments are given, the list
// of adornment classes attached to an item with the commands that change it, and the fill rule
// of spline items.

#include "Command.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "IPathFillRule.h"
#include "InterfacePtr.h"
#include "document/Persist.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <vector>

namespace kx {

namespace {

// Adds nothing to IShape; it is there so that a page item has an object to answer for that
// interface.
class ShapeImpl : public CPMUnknown<IShape> {
public:
    using CPMUnknown::CPMUnknown;
};

// Holds the attached classes in the order they were added. Both changing methods return early when
// there is nothing to do and call PreDirty just before they touch the vector, so a call without
// effect announces no change.
class PageItemAdornmentListImpl : public CPMUnknown<IPageItemAdornmentList> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ClassID> GetAdornmentClasses() const override { return m_classes; }
    bool16 HasAdornment(ClassID adornmentClass) const override
    {
        return std::find(m_classes.begin(), m_classes.end(), adornmentClass) != m_classes.end();
    }
    void AddAdornment(ClassID adornmentClass) override
    {
        // A class already attached, or the invalid class, is ignored without an error, so adding
        // twice is the same as adding once.
        if (HasAdornment(adornmentClass) || adornmentClass == kInvalidClass)
            return;
        PreDirty();
        m_classes.push_back(adornmentClass);
    }
    void RemoveAdornment(ClassID adornmentClass) override
    {
        if (!HasAdornment(adornmentClass))
            return;
        PreDirty();
        // Takes out every equal entry, so a class that a stream listed twice is gone after one
        // call.
        m_classes.erase(std::remove(m_classes.begin(), m_classes.end(), adornmentClass), m_classes.end());
    }
    // One function for both directions: the count, then each class as a plain uint32. When
    // reading, the count set from the current size is overwritten by the one in the stream.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32 count = static_cast<int32>(m_classes.size());
        stream->XferInt32(count);
        if (stream->IsReading()) {
            // Clearing before the count is checked means that a refused stream leaves an empty
            // list, not the old one.
            m_classes.clear();
            // Keeps a damaged count from driving the loop and the growth of the vector.
            if (count < 0 || count > kMaxPersistCount) {
                stream->SetStreamState(kStreamStateFailure);
                return;
            }
        }
        // The state is tested before each entry, so a stream that ends early stops the loop
        // instead of running to the count it claimed.
        for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
            // When reading, the vector has no entry i yet, so it must not be indexed; 0 is only a
            // start value for XferInt32 to fill.
            uint32 value = stream->IsReading() ? 0 : m_classes[static_cast<std::size_t>(i)].Get();
            stream->XferInt32(value);
            if (stream->IsReading())
                m_classes.push_back(ClassID(value));
        }
    }

private:
    std::vector<ClassID> m_classes;
};

// One stored flag, kFalse until SetEvenOdd is called or a stream is read.
class PathFillRuleImpl : public CPMUnknown<IPathFillRule> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsEvenOdd() const override { return m_evenOdd; }
    void SetEvenOdd(bool16 evenOdd) override
    {
        // Called on every set, even when the value stays the same.
        PreDirty();
        m_evenOdd = evenOdd ? kTrue : kFalse;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferBool(m_evenOdd); }

private:
    bool16 m_evenOdd = kFalse;
};

// Carries the class a command is to work on. It has no ReadWrite and no PreDirty because it is
// registered as not persistent. Until Set is called it holds kInvalidClass, which the command
// treats as missing.
class ClassIDDataImpl : public CPMUnknown<IClassIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(ClassID classID) override { m_class = classID; }
    ClassID GetClassID() const override { return m_class; }

private:
    ClassID m_class = kInvalidClass;
};

// Adds (or removes) the adornment class of the command's IClassIDData on every item of its list;
// items without an adornment list are left out.
template <bool Add>
class PageItemAdornmentCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        // The data interface sits on the command's own boss, where the caller must set it before
        // the command runs. Do returns nothing, so a missing class is reported through the global
        // error code, before any item is changed.
        InterfacePtr<IClassIDData> data(this, UseDefaultIID());
        if (data == nullptr || data->GetClassID() == kInvalidClass) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UIDList& items = *GetItemList();
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPageItemAdornmentList> list(items.GetRef(i), UseDefaultIID());
            if (list == nullptr)
                continue;
            // Add is a template argument, so each of the two commands only ever takes one of these
            // branches.
            if (Add)
                list->AddAdornment(data->GetClassID());
            else
                list->RemoveAdornment(data->GetClassID());
        }
    }
    // The string is made with new and passes to the caller.
    PMString* CreateName() override
    {
        return new PMString(Add ? "Add Page Item Adornment" : "Remove Page Item Adornment");
    }
};

using AddPageItemAdornmentCmd = PageItemAdornmentCmd<true>;
using RemovePageItemAdornmentCmd = PageItemAdornmentCmd<false>;

// The two implementations with a ReadWrite go through MakePersistentFactory; a new one that stores
// data with its item needs the same.
const ImplementationFactory kPageItemAdornmentsFactories[] = {
    MakeFactory<ShapeImpl>(kShapeImpl),
    MakePersistentFactory<PageItemAdornmentListImpl>(kPageItemAdornmentListImpl),
    MakePersistentFactory<PathFillRuleImpl>(kPathFillRuleImpl),
    MakeFactory<ClassIDDataImpl>(kClassIDDataImpl),
    MakeFactory<AddPageItemAdornmentCmd>(kAddPageItemAdornmentCmdImpl),
    MakeFactory<RemovePageItemAdornmentCmd>(kRemovePageItemAdornmentCmdImpl),
};

// Each command boss has its own command implementation, but both use ClassIDDataImpl for the class
// to add or remove.
constexpr InterfaceEntry kAddAdornmentCmdInterfaces[] = {
    {IID_ICOMMAND, kAddPageItemAdornmentCmdImpl}, {IID_ICLASSIDDATA, kClassIDDataImpl}};
constexpr InterfaceEntry kRemoveAdornmentCmdInterfaces[] = {
    {IID_ICOMMAND, kRemovePageItemAdornmentCmdImpl}, {IID_ICLASSIDDATA, kClassIDDataImpl}};

constexpr ClassDescription kPageItemAdornmentsClasses[] = {
    {kAddPageItemAdornmentCmdBoss, kCommandBoss, kAddAdornmentCmdInterfaces, "kAddPageItemAdornmentCmdBoss"},
    {kRemovePageItemAdornmentCmdBoss, kCommandBoss, kRemoveAdornmentCmdInterfaces,
        "kRemovePageItemAdornmentCmdBoss"},
};

constexpr InterfaceEntry kPageItemAddIns[] = {
    {IID_ISHAPE, kShapeImpl},
    {IID_IPAGEITEMADORNMENTLIST, kPageItemAdornmentListImpl},
};
// The fill rule goes on spline items alone, while the shape and the adornment list go on the page
// item boss.
constexpr InterfaceEntry kSplineAddIns[] = {{IID_IPATHFILLRULE, kPathFillRuleImpl}};

constexpr AddInDescription kPageItemAdornmentsAddIns[] = {
    {kPageItemBoss, kPageItemAddIns},
    {kSplineItemBoss, kSplineAddIns},
};

// Besides the factories, this registers the two command classes as new bosses and the add-ins for
// existing ones.
const HostModuleRegistration pageItemAdornmentsRegistration{{kPageItemAdornmentsFactories, kPageItemAdornmentsClasses, kPageItemAdornmentsAddIns}};

} // namespace

} // namespace kx
