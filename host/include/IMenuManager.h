#pragma once
// IMenuManager: the menus (on the action manager's object). A menu path names the menu and its
// submenus separated by ":" ("Main:&Help:Kestrix",
// "0xafe00kKxUIInternalPopupMenuNameKey:Projects"); items are sorted by position within their menu.

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

#include <vector>

class IMenuManager : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IMENUMGR;

    // Adds a menu item for `actionID` in the menu `menuPath` at `position`.
    virtual void AddMenuItem(ActionID actionID, const PMString& menuPath, PMReal position,
                             bool16 isDynamic = kFalse) = 0;
    // Removes the items of `actionID` whose menu path is `menuKey` or lies below it.
    virtual void RemoveMenuItem(const PMString& menuKey, ActionID actionID) = 0;

    struct MenuItem
    {
        ActionID actionID;
        PMString menuPath;
        PMReal position;
        bool16 isDynamic;
    };
    // The items of exactly `menuPath`, sorted by position.
    virtual std::vector<MenuItem> GetMenuItems(const PMString& menuPath) const = 0;
};
