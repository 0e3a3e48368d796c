// IQMSERemote: opens the connection settings dialog from another plug-in (the catalogue palette
// passes "Kestrix Suite"). Create it with CreateObject(kQMSERemoteBoss, IID_IQMSEREMOTE) and
// release it after the call. The slot order is a contract between separately built plug-ins.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "QMSEID.h"

class IQMSERemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IQMSEREMOTE;

    // Opens the settings dialog for the product (which selects the project settings file), its
    // window titled with the product's name, and returns when it is closed.
    virtual void ShowPrefsDialog(PMString product) = 0;
};
