#pragma once
// IObjectModel: what the host knows about identifiers; on the session object (0x104).

#include "IPMUnknown.h"

class IObjectModel : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTMODEL;

    // The name of `id` in the identifier space `idSpace` (kClassIDSpace: the class's name as its
    // plug-in declared it, e.g. "kSpreadBoss"), or nullptr when the host knows none. The text
    // stays valid while the class is installed.
    virtual const char* GetIDName(std::uint32_t idSpace, std::uint32_t id) const = 0;
};
