#pragma once
// IScript: the script object, that is the object (a page item, a document, ...) that a script
// addresses. Script providers get it with each request and query it for the object's other
// interfaces:
//
//   InterfacePtr<IKXSQLData> data(script, UseDefaultIID());
//
// Every page item carries it; a plug-in class whose objects scripts may address lists it with
// the host's implementation kScriptImpl.

#include "IPMUnknown.h"

class IScript : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPT;

    // The class of the object.
    virtual ClassID GetObjectClass() const = 0;
};
