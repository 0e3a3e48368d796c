#pragma once
// IPMUnknown: the base of every interface of the object model.
//
// An object (boss) is made of implementations, each answering one or more interfaces. Any
// interface of an object reaches every other interface of the same object through
// QueryInterface. The object is reference-counted as a whole: AddRef and Release on any of its
// interfaces count for the object, and the object is destroyed when the count drops to zero.

#include "HostIDs.h"
#include "IDTypes.h"

class IPMUnknown
{
public:
    // The interface of the same object answering `interfaceID`, with one reference added for the
    // caller, or nullptr when the object has no such interface. IID_IUNKNOWN answers the object.
    virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

    virtual ~IPMUnknown() = default;
};
