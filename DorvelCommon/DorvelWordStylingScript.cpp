#include "DorvelWordStylingScript.h"

#include "FileUtils.h"
#include "IScriptArgs.h"
#include "IScriptUtils.h"
#include "Utils.h"

namespace
{
// The argument that carries the text into the script and its result back.
const PMString kScriptArgumentsName("scriptArguments");
} // namespace

void RunWordStylingScript(const PMString& scriptPath, WideString& value)
{
    IDFile file;
    FileUtils::PMStringToIDFile(scriptPath, file);
    Utils<IScriptUtils> scriptUtils;
    if (!scriptUtils)
        return;
    InterfacePtr<IScriptRunner> runner(scriptUtils->QueryScriptRunner(file));
    if (!runner || !runner->CanRunScript(file))
        return;

    // The arguments of other callers are kept aside for the run and put back afterwards.
    if (Utils<IScriptArgs> args; args)
    {
        args->Save();
        args->Clear();
        args->Set(kScriptArgumentsName, PMString(value));
    }
    else
        return;

    RunScriptParams params(runner);
    params.SetShowErrorAlert(kFalse);
    runner->RunFile(file, params);

    PMString result;
    if (Utils<IScriptArgs> args; args)
    {
        result = args->Get(kScriptArgumentsName);
        args->Restore();
    }
    value = WideString(result);
}
