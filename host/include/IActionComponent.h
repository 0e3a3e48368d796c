#pragma once
// Action components: the plug-in objects that carry out menu actions.
//
// The host calls DoAction with the action ID of the menu item chosen (or the action run by a test
// or script), and UpdateActionStates before it shows a menu, with the actions of that menu.

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "PMPoint.h"

#include <vector>

class IActiveContext;

using GSysPoint = PMPoint;
inline constexpr GSysPoint kInvalidMousePoint{-1, -1};

// Action states: a combination of the flags; 0 is disabled and unmarked.
enum ActionStateFlags : int16
{
    kDisabled_Unselected = 0,
    kEnabledAction = 1,
    kSelectedAction = 2, // marked with a check mark
};

class IActionStateList
{
public:
    int32 Length() const { return int32(m_entries.size()); }
    ActionID GetNthAction(int32 n) const
    {
        return InRange(n) ? m_entries[std::size_t(n)].action : kInvalidActionID;
    }
    int16 GetNthActionState(int32 n) const
    {
        return InRange(n) ? m_entries[std::size_t(n)].state : int16(0);
    }
    void SetNthActionState(int32 n, int16 state)
    {
        if (InRange(n))
            m_entries[std::size_t(n)].state = state;
    }
    void AddAction(ActionID action, int16 state = kDisabled_Unselected)
    {
        m_entries.push_back({action, state});
    }

private:
    bool InRange(int32 n) const { return n >= 0 && std::size_t(n) < m_entries.size(); }
    struct Entry
    {
        ActionID action;
        int16 state;
    };
    std::vector<Entry> m_entries;
};

class IActionComponent : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONCOMPONENT;

    virtual void DoAction(IActiveContext* ac, ActionID actionID,
                          GSysPoint mousePoint = kInvalidMousePoint,
                          IPMUnknown* widget = nullptr) = 0;
    virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* listToUpdate,
                                    GSysPoint mousePoint = kInvalidMousePoint,
                                    IPMUnknown* widget = nullptr) = 0;
};
