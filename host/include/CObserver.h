#pragma once
// CObserver: base of an observer implementation. The observer attaches under `observerIID` (its
// identity on the object), IID_IOBSERVER unless the object carries several observers.
//
//   class MyObserver : public CObserver {
//   public:
//       explicit MyObserver(IPMUnknown* boss) : CObserver(boss) {}
//       void AutoAttach() override;   // attach to the widgets' subjects
//       void AutoDetach() override;   // detach exactly what AutoAttach attached
//       void Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy) override;
//   };

#include "CPMUnknown.h"
#include "IObserver.h"
#include "ISubject.h"
#include "InterfacePtr.h"

class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss, const PMIID& observerIID = IID_IOBSERVER)
        : CPMUnknown(boss), m_observerIID(observerIID)
    {
    }

    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}

    const PMIID& GetObserverIID() const { return m_observerIID; }

protected:
    // Attaches to / detaches from the subject of `subjectObject`'s object; nil or no subject does
    // nothing.
    void AttachTo(const IPMUnknown* subjectObject, const PMIID& protocol)
    {
        InterfacePtr<ISubject> subject(subjectObject, IID_ISUBJECT);
        if (subject != nullptr && !subject->IsAttached(this, protocol, m_observerIID))
            subject->AttachObserver(this, protocol, m_observerIID);
    }
    void DetachFrom(const IPMUnknown* subjectObject, const PMIID& protocol)
    {
        InterfacePtr<ISubject> subject(subjectObject, IID_ISUBJECT);
        if (subject != nullptr)
            subject->DetachObserver(this, protocol, m_observerIID);
    }

private:
    PMIID m_observerIID;
};
