// Word styling on the host's strings, and the host script of the "Script" process.
#include "DorvelUniCode.h"

#include "DorvelDecimal.h"
#include "DorvelStringBridge.h"
#include "DorvelWordStylingScript.h"

using namespace DorvelBridge;
namespace Core = DorvelCore;

namespace
{
void RunScriptProcess(const Core::Text& path, Core::Text& value)
{
    WideString text = ToWide(value);
    UseScriptToManipulate(ToPM(path), text);
    value = ToCore(text);
}
} // namespace

void HandleWordStyling(const WideString& wordStyling, const WideString& header, WideString& record)
{
    Core::WordStylingContext context;
    context.separators = DorvelUserDecimalSeparators();
    context.runScript = &RunScriptProcess;
    Core::Text r = ToCore(record);
    Core::HandleWordStyling(ToCore(wordStyling), ToCore(header), r, context);
    record = ToWide(r);
}

void AppendHeaderFromWordStyling(const WideString& wordStyling, WideString& header)
{
    Core::Text h = ToCore(header);
    Core::AppendHeaderFromWordStyling(ToCore(wordStyling), h);
    header = ToWide(h);
}

void UseScriptToManipulate(const PMString& scriptPath, WideString& value)
{
    RunWordStylingScript(scriptPath, value);
}
