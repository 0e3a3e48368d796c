#pragma once
// Creating objects by class and interface identifier.
//
//   InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
//   if (remote == nullptr)
//       return;                      // the plug-in that makes the class is not installed
//   remote->GetColumnList(...);
//
// Objects are made anew for every call; the caller owns the one reference it gets.

#include "IPMUnknown.h"

// A new object of `classID` answering `interfaceID`, with one reference for the caller; nullptr
// when the class is not installed, lacks the interface, or one of its implementations could not
// be made.
IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID);

// The same, typed: the interface I, asked by I::kDefaultIID unless `interfaceID` is given.
template <class I> I* CreateObject2(ClassID classID, PMIID interfaceID = I::kDefaultIID)
{
    return static_cast<I*>(CreateObject(classID, interfaceID));
}

// The class of the object that `anyInterface` belongs to; kInvalidClass for nil.
ClassID GetClass(const IPMUnknown* anyInterface);

// Whether objects of `classID` can be made (its plug-in is loaded).
bool IsClassInstalled(ClassID classID);
