#pragma once
// IObserver: told of changes of the subjects it is attached to.
//
// An observer attaches itself to a subject for one protocol (the interface whose change it wants
// to hear about, e.g. IID_ITEXTCONTROLDATA of an edit box) and under an observer interface of its
// own object (IID_IOBSERVER unless the object carries several observers). The host calls
// AutoAttach when the observer's panel or dialog is shown and AutoDetach when it is hidden or
// closed.

#include "IPMUnknown.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBSERVER;

    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    // `theChange` is the message (kTrueStateMessage, ...), `protocol` the interface that changed,
    // `changedBy` whatever the changer passed (often nil). Runs synchronously inside the change.
    virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) = 0;
};
