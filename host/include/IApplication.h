#pragma once
// IApplication: the host application. Documents, dialogs and panels join it as they are built.

#include "IPMUnknown.h"

class IApplication : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLICATION;
};
