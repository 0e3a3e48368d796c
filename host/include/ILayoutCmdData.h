#pragma once
// Data of commands that act on a layout view (the set-spread command kSetSpreadCmdBoss: its
// item list holds the spread to show).

#include "IPMUnknown.h"
#include "UIDRef.h"

class ILayoutControlData;

class ILayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTCMDDATA;
    // `layout` is kept with a reference until the command goes.
    virtual void Set(const UIDRef& document, ILayoutControlData* layout) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual ILayoutControlData* GetLayoutControlData() const = 0; // borrowed
};
