// The barcode engine's remote interface as its callers see it (class 0x86F09, interface
// 0x86F00). The slot order is the engine's contract: ShowMsg, CreateBarCode,
// GetPersistBarVarData, UpdateBarCode. This plug-in only calls GetPersistBarVarData.
#pragma once

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

inline constexpr ClassID kKxBarsRemoteBoss{0x86F09};
inline constexpr PMIID IID_IKXBARSREMOTE{0x86F00};

class IKxBarsRemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXBARSREMOTE;

    virtual void ShowMsg() = 0;
    virtual void CreateBarCode(PMString settings, PMString digits, PMReal left, PMReal top,
                               PMReal right, PMReal bottom, UIDRef& result, UIDRef& where,
                               int16 useGivenSize, PMString extra) = 0;
    // out = the barcode data string the engine stores on the item; empty when none.
    virtual void GetPersistBarVarData(UIDRef item, PMString& out) = 0;
    virtual void UpdateBarCode(PMString settings, PMString digits, UIDRef& item, UIDRef& where,
                               PMString extra) = 0;
};
