#pragma once
// IDynamicMenu: a menu whose items a plug-in builds at run time. The host calls RebuildMenu
// before it shows a menu that holds a dynamic item of the plug-in.

#include "IPMUnknown.h"

class IDynamicMenu : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IDYNAMICMENU;

    virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};
