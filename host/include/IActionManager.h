#pragma once
// IActionManager: the application's actions (on the application object). Actions come from the
// plug-ins' action tables and from AddAction at run time (dynamic menus).

#include "IPMUnknown.h"
#include "PMString.h"

class IActionComponent;
class IActionStateList;
class IActiveContext;

class IActionManager : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONMANAGER;

    // Adds (or replaces) the action `actionID`, carried out by `component` (a reference is kept).
    // The further arguments are kept for the action's description only.
    virtual void AddAction(IActionComponent* component, ActionID actionID, const PMString& name,
                           const PMString& area, int16 userEditable = 0, int16 enablingType = 1,
                           const PMIID& selectionIID = kInvalidInterfaceID,
                           bool16 userEditableShortcut = kFalse) = 0;
    // Removes an action (its menu items stay until removed; they are disabled).
    virtual void RemoveAction(ActionID actionID) = 0;
    virtual bool16 IsValidAction(ActionID actionID) const = 0;
    virtual PMString GetActionName(ActionID actionID) const = 0;
    virtual PMString GetActionArea(ActionID actionID) const = 0;

    // Asks the actions' components for the states of the actions in the list.
    virtual void UpdateActionStates(IActiveContext* ac, IActionStateList* list) = 0;
    // Carries out the action when it exists and its component reports it enabled; false otherwise,
    // and false when the action left a failure in the host's error code (ErrorUtils) outside a
    // command: it did not do all it was asked to (a write-back that left an edit unwritten).
    virtual bool16 PerformAction(IActiveContext* ac, ActionID actionID) = 0;
    // The component of an action, with a reference for the caller; nil for an unknown action.
    virtual IActionComponent* QueryActionComponent(ActionID actionID) const = 0;
};
