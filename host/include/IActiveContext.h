#pragma once
// IActiveContext: what a menu action or dialog acts on. Made by the host for each call; the
// document and selection join it with the document model.

#include "IPMUnknown.h"

class IActiveContext : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVECONTEXT;
};
