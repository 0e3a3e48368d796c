#pragma once
// IClassIDData: a class identifier held by a command (the adornment class of the page-item
// adornment commands).
#include "IPMUnknown.h"

class IClassIDData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ICLASSIDDATA;
    virtual void Set(ClassID classID) = 0;
    virtual ClassID GetClassID() const = 0;
};
