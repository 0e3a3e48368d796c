// The calculation, rubber-band and coordinate builds. This build of the engine checks their
// calc style and refuses them: packing, rubber-band flow and coordinate placement are not in it.
#include "KxMainCatalogBuilds.h"

#include "CAlert.h"
#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "KestrixMainLoop.h"

namespace
{

int32 RefuseBuild(const PMString& logPath, const char* build, const PMString& calcStyle)
{
    DorvelLogFile(logPath, PMString("Error:") + build + " not available for type:" +
                               myGetLine(calcStyle, '\t', 13));
    return kBuildRefused;
}

} // namespace

int32 MainCalcLoop(IDocument*, int32, int32, PMString calcStyle, PMString logPath, PMReal, PMReal,
                   ITextModel*, PMString)
{
    const PMString type = myGetLine(calcStyle, '\t', 13);
    if (type.empty() || type == PMString("Select a Calculation Type"))
    {
        CAlert::InformationAlert("Please select a calculation type!");
        return kBuildRefused;
    }
    return RefuseBuild(logPath, "MainCalcLoop", calcStyle);
}

int32 MainLoopRubber(IDocument*, int32, int32, PMString calcStyle, PMString logPath, PMReal,
                     PMReal, ITextModel*, PMString)
{
    return RefuseBuild(logPath, "MainLoopRubber", calcStyle);
}

int32 MainLoopCoords(IDocument*, int32, int32, PMString calcStyle, PMString logPath, PMReal,
                     PMReal, PMString)
{
    return RefuseBuild(logPath, "MainLoopCoords", calcStyle);
}
