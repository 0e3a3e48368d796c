#pragma once
// IStringListData: an ordered list of texts kept on an object (the rows of a list tree view).

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"

class IStringListData : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGLISTDATA;

    virtual void SetStringList(const K2Vector<PMString>& list) = 0;
    virtual const K2Vector<PMString>& GetStringList() const = 0;
};
