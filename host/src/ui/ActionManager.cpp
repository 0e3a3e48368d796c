// The application's actions and menus, the action-to-number table of dynamic menus and the
// active context.

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IActionComponent.h"
#include "IActionIDToUIDData.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "ILayoutControlData.h"
#include "IMenuManager.h"
#include "ISelectionManager.h"
#include "Utils.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "PlugIn.h"
#include "objectmodel/Host.h"
#include "ui/UIImplementations.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace kx
{

namespace
{

// Goes through std::string because a string_view need not end in a null character.
PMString Text(std::string_view text)
{
    return PMString(std::string(text));
}

// The action definition of a loaded plug-in, nil when none declares `actionID`.
const ActionDefinition* FindActionDefinition(ActionID actionID)
{
    // Searches the plug-ins in load order, and the first definition with the ID wins. The result
    // points into the plug-in's own resource table, so callers must not free it. Without a current
    // host there is nothing to search.
    Host* host = Host::Current();
    if (host == nullptr)
        return nullptr;
    for (const LoadedPlugIn& loaded : host->Loader().PlugIns())
    {
        if (loaded.plugIn == nullptr)
            continue;
        for (const ActionDefinition& action : loaded.plugIn->GetResources().actions)
            if (action.actionID == actionID)
                return &action;
    }
    return nullptr;
}

// Merges two sources of actions: those added at run time, which take precedence, and the
// definitions in plug-in resources. Resource definitions cannot be deleted, so removing one puts
// its ID in m_removed, which every lookup consults. Performing an action first asks its component
// for the state and runs it only if enabled.
class ActionManager : public CPMUnknown<IActionManager>
{
public:
    using CPMUnknown::CPMUnknown;

    void AddAction(IActionComponent* component, ActionID actionID, const PMString& name,
                   const PMString& area, int16, int16, const PMIID&, bool16) override
    {
        if (component == nullptr)
            return;
        // InterfacePtr takes over a reference without adding one, so the manager adds its own
        // before storing the caller's pointer.
        component->AddRef();
        m_added[actionID] = AddedAction{InterfacePtr<IActionComponent>(component), name, area};
        // Adding an action again lifts an earlier removal. An existing entry with the same ID is
        // replaced.
        m_removed.erase(actionID);
    }

    void RemoveAction(ActionID actionID) override
    {
        // Dropping the added entry alone would let a resource definition with the same ID show
        // through again, so that ID is also marked as removed. IDs without a definition need no
        // mark.
        m_added.erase(actionID);
        if (FindActionDefinition(actionID) != nullptr)
            m_removed.insert(actionID);
    }

    bool16 IsValidAction(ActionID actionID) const override
    {
        return m_added.contains(actionID) ||
               (!m_removed.contains(actionID) && FindActionDefinition(actionID) != nullptr);
    }

    PMString GetActionName(ActionID actionID) const override
    {
        if (auto added = m_added.find(actionID); added != m_added.end())
            return added->second.name;
        const ActionDefinition* definition =
            m_removed.contains(actionID) ? nullptr : FindActionDefinition(actionID);
        return definition != nullptr ? Text(definition->name) : PMString();
    }

    PMString GetActionArea(ActionID actionID) const override
    {
        if (auto added = m_added.find(actionID); added != m_added.end())
            return added->second.area;
        const ActionDefinition* definition =
            m_removed.contains(actionID) ? nullptr : FindActionDefinition(actionID);
        return definition != nullptr ? Text(definition->area) : PMString();
    }

    // Returns a component with a reference that the caller must release, which is why both paths
    // call AddRef on top of the reference the manager holds. Returns nil for an unknown or removed
    // action, or when the component class cannot be created.
    IActionComponent* QueryActionComponent(ActionID actionID) const override
    {
        if (auto added = m_added.find(actionID); added != m_added.end())
        {
            added->second.component->AddRef();
            return added->second.component.get();
        }
        const ActionDefinition* definition =
            m_removed.contains(actionID) ? nullptr : FindActionDefinition(actionID);
        if (definition == nullptr)
            return nullptr;
        // One component object per class: it keeps its state (dynamic-menu tables) between calls.
        auto cached = m_components.find(definition->component);
        if (cached == m_components.end())
        {
            InterfacePtr<IActionComponent> made(
                CreateObject2<IActionComponent>(definition->component));
            if (made == nullptr)
                return nullptr;
            // Only a successfully made component is cached, so a failed creation is tried again at
            // the next query.
            cached = m_components.emplace(definition->component, std::move(made)).first;
        }
        cached->second->AddRef();
        return cached->second.get();
    }

    // Fills the list in two passes: group the indices by component, then ask each component with a
    // short list of its own and copy the states back. Components therefore see only actions they
    // carry.
    void UpdateActionStates(IActiveContext* ac, IActionStateList* list) override
    {
        if (list == nullptr)
            return;
        // Each component is asked once, for the actions it carries.
        std::map<IActionComponent*, std::vector<int32>> byComponent;
        // The map is keyed by raw pointers; these references keep the components alive until the
        // second pass is done.
        std::vector<InterfacePtr<IActionComponent>> held;
        for (int32 i = 0; i < list->Length(); ++i)
        {
            // An action without a component is skipped below and so stays disabled.
            list->SetNthActionState(i, kDisabled_Unselected);
            InterfacePtr<IActionComponent> component(QueryActionComponent(list->GetNthAction(i)));
            if (component == nullptr)
                continue;
            byComponent[component.get()].push_back(i);
            held.push_back(std::move(component));
        }
        for (auto& [component, indices] : byComponent)
        {
            // The short list follows the order of the indices. If entries 0 and 2 of the caller's
            // list share a component, its states 0 and 1 are copied back to entries 0 and 2. Each
            // entry starts enabled, so a component that leaves it alone keeps it enabled.
            IActionStateList own;
            for (int32 index : indices)
                own.AddAction(list->GetNthAction(index), kEnabledAction);
            // An exception stops at this component, so the remaining ones are still asked.
            try
            {
                component->UpdateActionStates(ac, &own, kInvalidMousePoint, nullptr);
            }
            catch (...)
            {
                std::fprintf(stderr,
                             "pagehost: an action component failed to update its action states\n");
            }
            for (std::size_t k = 0; k < indices.size(); ++k)
                list->SetNthActionState(indices[k], own.GetNthActionState(int32(k)));
        }
    }

    // Returns kTrue only if the action was enabled, its component ran without an exception and,
    // outside commands, no error code was left behind.
    bool16 PerformAction(IActiveContext* ac, ActionID actionID) override
    {
        // Owns the context made for a nil argument; it must live until DoAction returns, since ac
        // only points at it.
        InterfacePtr<IActiveContext> madeContext;
        if (ac == nullptr)
        {
            madeContext.reset(CreateObject2<IActiveContext>(kActiveContextBoss));
            ac = madeContext.get();
        }
        IActionStateList states;
        states.AddAction(actionID);
        UpdateActionStates(ac, &states);
        // The state is a set of bits, so only the enabled bit is tested; an action that is also
        // selected still runs.
        if ((states.GetNthActionState(0) & kEnabledAction) == 0)
            return kFalse;
        InterfacePtr<IActionComponent> component(QueryActionComponent(actionID));
        if (component == nullptr)
            return kFalse;
        // An action that leaves a failure in the error code (outside a command, where a failure
        // would roll the command back) did not do all it was asked to.
        const bool outsideCommands = !CmdUtils::IsProcessing();
        // Cleared first, so that a failure left by earlier work is not blamed on this action.
        // Inside a command the code is left alone, as it belongs to that command.
        if (outsideCommands)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        try
        {
            component->DoAction(ac, actionID, kInvalidMousePoint, nullptr);
        }
        catch (...)
        {
            std::fprintf(stderr, "pagehost: an action component failed to carry out an action\n");
            return kFalse;
        }
        if (outsideCommands && ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        {
            // The failure is reported by the return value, so the code is reset and does not spill
            // into later work.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return kFalse;
        }
        return kTrue;
    }

private:
    struct AddedAction
    {
        InterfacePtr<IActionComponent> component;
        PMString name;
        PMString area;
    };
    std::map<ActionID, AddedAction> m_added;
    std::set<ActionID> m_removed;
    mutable std::map<ClassID, InterfacePtr<IActionComponent>> m_components;
};

// Keeps plug-in menu entries and run-time entries in one list. Each public method calls
// LoadResources first, so additions and removals act on the complete list whatever is called
// first.
class MenuManager : public CPMUnknown<IMenuManager>
{
public:
    using CPMUnknown::CPMUnknown;

    void AddMenuItem(ActionID actionID, const PMString& menuPath, PMReal position,
                     bool16 isDynamic) override
    {
        // Loading first puts resource entries ahead of added ones, which decides the order of
        // entries with equal positions.
        LoadResources();
        m_items.push_back(MenuItem{actionID, menuPath, position, isDynamic});
    }

    void RemoveMenuItem(const PMString& menuKey, ActionID actionID) override
    {
        LoadResources();
        // The colon limits the match to whole path parts. Removing from "Main:Edit" also covers
        // "Main:Edit:Find", but not "Main:Editor".
        PMString below = menuKey;
        below.Append(":");
        std::erase_if(m_items,
                      [&](const MenuItem& item)
                      {
                          return item.actionID == actionID &&
                                 (item.menuPath == menuKey ||
                                  item.menuPath.IndexOfString(below) == 0);
                      });
    }

    // Matches the exact path only, so entries of submenus are not included.
    std::vector<MenuItem> GetMenuItems(const PMString& menuPath) const override
    {
        LoadResources();
        std::vector<MenuItem> items;
        for (const MenuItem& item : m_items)
            if (item.menuPath == menuPath)
                items.push_back(item);
        // A stable sort keeps entries with equal positions in the order in which they joined the
        // list.
        std::stable_sort(items.begin(), items.end(),
                         [](const MenuItem& a, const MenuItem& b)
                         { return a.position < b.position; });
        return items;
    }

private:
    // The plug-ins' menu tables join when the menus are first asked for (all plug-ins are loaded
    // by then).
    void LoadResources() const
    {
        if (m_loaded)
            return;
        Host* host = Host::Current();
        if (host == nullptr)
            return;
        // Set only once a host exists, so a call before that does not use up the single load. From
        // then on the tables are not read again, which keeps removed entries from coming back.
        m_loaded = true;
        for (const LoadedPlugIn& loaded : host->Loader().PlugIns())
        {
            if (loaded.plugIn == nullptr)
                continue;
            for (const MenuDefinition& menu : loaded.plugIn->GetResources().menus)
                m_items.push_back(MenuItem{menu.actionID, Text(menu.menuPath), menu.position,
                                           menu.dynamic ? kTrue : kFalse});
        }
    }

    mutable bool m_loaded = false;
    mutable std::vector<MenuItem> m_items;
};

// Maps an action to a number. Adding an ID again overwrites its number, and an ID that is not in
// the table gives kInvalidNumber.
class ActionIDToUIDData : public CPMUnknown<IActionIDToUIDData>
{
public:
    using CPMUnknown::CPMUnknown;

    int32 Length() const override { return int32(m_numbers.size()); }
    uint32 GetUID(ActionID actionID) const override
    {
        auto found = m_numbers.find(actionID);
        return found != m_numbers.end() ? found->second : kInvalidNumber;
    }
    void Add(ActionID actionID, uint32 number) override { m_numbers[actionID] = number; }
    void Remove(ActionID actionID) override { m_numbers.erase(actionID); }

private:
    std::map<ActionID, uint32> m_numbers;
};

// Stores nothing: the document and the selection are looked up on each call, so one context object
// follows changes of the front document. Either is nil when its utility interface is unavailable.
class ActiveContext : public CPMUnknown<IActiveContext>
{
public:
    using CPMUnknown::CPMUnknown;
    IDocument* GetContextDocument() const override
    {
        Utils<ILayoutUIUtils> layout;
        return layout ? layout->GetFrontDocument() : nullptr;
    }
    ISelectionManager* GetContextSelection() const override
    {
        Utils<ISelectionUtils> selection;
        return selection ? selection->GetActiveSelection() : nullptr;
    }
};

} // namespace

const ImplementationFactory kActionManagerFactory = MakeFactory<ActionManager>(kActionManagerImpl);
const ImplementationFactory kMenuManagerFactory = MakeFactory<MenuManager>(kMenuManagerImpl);
const ImplementationFactory kActionIDToUIDDataFactory =
    MakeFactory<ActionIDToUIDData>(kActionIDToUIDDataImpl);
const ImplementationFactory kActiveContextFactory = MakeFactory<ActiveContext>(kActiveContextImpl);

} // namespace kx
