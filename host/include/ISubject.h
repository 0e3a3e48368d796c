#pragma once
// ISubject: the object whose changes observers hear about.
//
// Notification is synchronous and re-entrant: Change calls Update of every observer attached for
// the protocol before it returns, in the order they attached; an observer may change this or any
// other subject from inside Update (those notifications complete first), and may attach or detach
// observers (a detached observer is not called any more, one attached meanwhile is called from the
// next change on). Attachments do not keep observers alive: an observer detaches before it goes.

#include "IPMUnknown.h"

class IObserver;

class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISUBJECT;

    // Attaching the same observer, protocol and observer interface twice keeps one attachment.
    virtual void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    // Detaching what is not attached does nothing.
    virtual void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    virtual bool IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) const = 0;
    // Tells the observers attached for `protocol`.
    virtual void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy = nullptr) = 0;
};
