#pragma once
// ICursorMgr: the mouse cursor (on the session object). Headless, the cursor is only kept, so
// that tests can see what a plug-in set.

#include "BaseTypes.h"
#include "IPMUnknown.h"

using CursorID = int32;
inline constexpr CursorID kArrowCursor = 0;

class ICursorMgr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ICURSORMGR;

    // `cursor` is a cursor of the application, or of plug-in `pluginID` when one is given.
    virtual void SetCursor(CursorID cursor, PluginID pluginID = kInvalidPlugin) = 0;
    virtual CursorID GetCursor() const = 0;
    virtual PluginID GetCursorPluginID() const = 0;
};
