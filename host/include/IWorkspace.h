#pragma once
// IWorkspace: the session workspace (swatches, styles, preferences join it as they are built).
// Plug-ins add their own workspace interfaces to kWorkspaceBoss.

#include "IPMUnknown.h"

class IWorkspace : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IWORKSPACE;
};
