#pragma once
// ISession: the running host's session, reached through GetExecutionContextSession(). The
// session object also carries the service registry (IK2ServiceRegistry, 0x120).

#include "IPMUnknown.h"

class IApplication;
class IWorkspace;

class ISession : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISESSION;

    // The application, with a reference for the caller; nullptr when there is none.
    virtual IApplication* QueryApplication() const = 0;
    // The session workspace, with a reference for the caller; nullptr when there is none.
    virtual IWorkspace* QueryWorkspace() const = 0;
};

// The session of the running host, borrowed (no reference is added); nullptr when no host is
// running.
ISession* GetExecutionContextSession();
