// Test stand-ins for the palette's IKxUIMain and the build engine's IKxMainRemote, in the test
// plug-in KxULStandIns: the palette answers what the test sets, the engine records the items it
// is asked to label. The test reaches the state through IKxULStandInState on the palette's boss.
#pragma once

#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

inline constexpr PluginID kKxULStandInsPluginID{0x90240};
inline constexpr PMIID IID_IKXULSTANDINSTATE{0x90241};
inline constexpr ImplementationID kKxULStandInPaletteImpl{0x90242};
inline constexpr ImplementationID kKxULStandInEngineImpl{0x90243};
inline constexpr ImplementationID kKxULStandInStateImpl{0x90244};

struct StandInUploadData
{
    PMString itemDesign;
    PMString templatePath;
    int32 rows = 1;
    int32 columns = 1;
    PMReal columnGutter = 0;
    PMReal rowGutter = 0;
    PMString scriptFolder;
};

class IKxULStandInState : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXULSTANDINSTATE;
    virtual StandInUploadData& UploadData() = 0;
    // The items labelled, in call order, with their labels.
    virtual std::vector<std::pair<UID, PMString>>& Labels() = 0;
    virtual int32& DeletePreviewCalls() = 0;
};
