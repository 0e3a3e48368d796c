#pragma once
// ISubject: an object that others watch. Observers attach for a protocol (an interface
// identifier naming what they are interested in) and are told of each change with that protocol,
// synchronously, in the order they attached.
//
// Notification is re-entrant: an observer may change the subject again, attach or detach
// observers (itself included) while it is being told. An observer detached during a
// notification is not called afterwards; one attached during it is first called on the next.

#include "BaseTypes.h"
#include "IPMUnknown.h"

class IObserver;

class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISUBJECT;

    // Attaching the same observer twice for one protocol attaches it once. The subject adds no
    // reference to the observer.
    virtual void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    virtual void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;
    virtual bool16 IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID = IID_IOBSERVER) = 0;

    // Tells every observer attached for `protocol`.
    virtual void Change(ClassID theChange, const PMIID& protocol, void* changedBy = nullptr) = 0;
    // The same for a change of document content (documents send their commands' changes so).
    virtual void ModelChange(ClassID theChange, const PMIID& protocol, void* changedBy = nullptr)
    {
        Change(theChange, protocol, changedBy);
    }
};
