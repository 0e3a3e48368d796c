#pragma once
// IObserver: told synchronously when a subject it is attached to changes.
//
//   class MyObserver : public CObserver {
//   public:
//       using CObserver::CObserver;
//       void Update(const ClassID& theChange, ISubject* subject, const PMIID& protocol, void* changedBy) override;
//   };
//
// A subject holds its observers without a reference: an observer detaches itself (AutoDetach)
// before its object goes.

#include "BaseTypes.h"
#include "CPMUnknown.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBSERVER;

    // Attaches to the subjects the observer watches; called by its owner (dialog, panel, ...).
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    // `theChange` names what changed (a command class or a widget change), `protocol` the
    // interface the observer attached for, `changedBy` the changer (a command, a widget, ...).
    virtual void Update(const ClassID& theChange, ISubject* subject, const PMIID& protocol, void* changedBy) = 0;
};

// Base of observer implementations: attaching and detaching do nothing unless overridden.
class CObserver : public CPMUnknown<IObserver> {
public:
    using CPMUnknown::CPMUnknown;
    void AutoAttach() override {}
    void AutoDetach() override {}
};
