#include "KXSQLItemScript.h"

#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IKXSQLData.h"
#include "IScriptArgs.h"
#include "IScriptUtils.h"
#include "KXSQLBuildOrder.h"
#include "KXSQLItemCleanup.h"
#include "DorvelStyleHandlers.h"
#include "KXSQLSharedUtils.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <vector>

namespace
{

constexpr int32 kUnknownPosition = 31999;

struct KeptScript
{
    PMString path;
    UIDRef item;
    PMString arguments;
};

int32 deferredScriptsDepth = 0;
std::vector<KeptScript> deferredScripts;

bool ScriptItemStillExists(const UIDRef& item)
{
    IDataBase* dataBase = item.GetDataBase();
    return dataBase == nullptr || (dataBase->IsValidUID(item.GetUID()) &&
                                   dataBase->GetClass(item.GetUID()) != kInvalidClass);
}

// Restores the caller's script arguments on every path out of a run.
class SavedScriptArgs
{
public:
    explicit SavedScriptArgs(IScriptArgs* args) : m_args(args)
    {
        m_args->Save();
        m_args->Clear();
    }
    ~SavedScriptArgs() { m_args->Restore(); }
    SavedScriptArgs(const SavedScriptArgs&) = delete;
    SavedScriptArgs& operator=(const SavedScriptArgs&) = delete;

private:
    IScriptArgs* m_args;
};

} // namespace

DeferredItemScripts::DeferredItemScripts()
{
    ++deferredScriptsDepth;
}

DeferredItemScripts::~DeferredItemScripts()
{
    if (--deferredScriptsDepth > 0)
        return;
    std::vector<KeptScript> kept;
    kept.swap(deferredScripts);
    for (const KeptScript& script : kept)
        if (ScriptItemStillExists(script.item))
            RunDorvelScript(script.path, script.item, script.arguments);
}

int32 RunDorvelScript(PMString scriptPath, UIDRef item, PMString arguments)
{
    if (deferredScriptsDepth > 0)
    {
        deferredScripts.push_back(KeptScript{scriptPath, item, arguments});
        return 0;
    }
    int32 document = kUnknownPosition, spread = kUnknownPosition, page = kUnknownPosition,
          itemNumber = kUnknownPosition;
    PMString decimal, hexadecimal;
    GetUidAsString(item, decimal, hexadecimal);
    if (item.GetDataBase() != nullptr || item.GetUID() != kInvalidUID)
        GetDocSpreadPageItem(document, spread, page, itemNumber, item);

    IDFile file;
    Utils<IScriptUtils> scripts;
    Utils<IScriptArgs> args;
    if (!scripts || !args || !FileUtils::PMStringToIDFile(scriptPath, file))
        return 0;
    InterfacePtr<IScriptRunner> runner(scripts->QueryScriptRunner(file));
    // Scripts named by documents run only from the user's own script folders.
    if (runner == nullptr || !runner->CanRunScript(file) || !IsTrustedScript(scriptPath))
        return 0;
    const SavedScriptArgs saved(args);
    args->Set("ItemID", decimal);
    args->Set("ItemIDHex", hexadecimal);
    args->Set("DocumentNumber", GetIntAsPMString(document));
    args->Set("SpreadNumber", GetIntAsPMString(spread));
    args->Set("PageNumber", GetIntAsPMString(page));
    args->Set("ItemNumber", GetIntAsPMString(itemNumber));
    args->Set("scriptArguments", arguments);
    RunScriptParams params(runner.get());
    params.SetShowErrorAlert(kFalse);
    runner->RunFile(file, params);
    return 0;
}

void MergeScriptReference(const PMString& scriptFolder, const PMString& reference,
                          const PMString& argumentTemplate, const WideString& header,
                          const WideString& record, PMString& path, PMString& arguments)
{
    PMString pathTemplate = scriptFolder;
    pathTemplate.Append(reference);
    WideString mergedPath(pathTemplate);
    WideString mergedArguments(argumentTemplate);
    MergeContentToString(mergedPath, header, record);
    MergeContentToString(mergedArguments, header, record);
    path = PMString(mergedPath);
    arguments = PMString(mergedArguments);
}

void RunItemScriptReference(const PMString& scriptFolder, const PMString& reference,
                            const PMString& argumentTemplate, const WideString& header,
                            const WideString& record, UIDRef item, bool evaluateBlocks)
{
    PMString path, arguments;
    MergeScriptReference(scriptFolder, reference, argumentTemplate, header, record, path,
                         arguments);
    if (evaluateBlocks)
    {
        WideString pathText(path), argumentText(arguments);
        HandleSpecialCodeInString(pathText, "KXIF");
        HandleSpecialCodeInString(argumentText, "KXIF");
        path = PMString(pathText);
        arguments = PMString(argumentText);
    }
    PMString name, nameArguments;
    HandleScriptName(reference, name, nameArguments);
    if (!name.IsEmpty() && SDKUtilities::FileExistsForRead(name) == kSuccess)
        RunDorvelScript(name, item, nameArguments);
    else // a record value may name a script in a subfolder: it runs when it resolves inside a
         // trusted script folder
        RunDorvelScript(path, item, arguments);
}

void ApplyInLineObjectScript(UIDRef item, const WideString& header, const WideString& record,
                             PMString settings)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return;
    const PMString fields = myReplace(data->Get(), "***DelPart***", "\t");
    const PMString objectSettings = myGetLine(fields, '\t', 3);
    if (objectSettings.IsEmpty())
        return;
    const PMString reference = myGetLine(objectSettings, ';', 14);
    PMString argumentTemplate = myGetLine(objectSettings, ';', 13);
    const bool fit = GetAsBool(myGetLine(objectSettings, ';', 27));
    const bool deleteEmpty = GetAsBool(myGetLine(objectSettings, ';', 26));
    const PMString scriptFolder = myGetLine(settings, ';', 18);
    if (fit)
        FitFrameToContent(item);
    if (argumentTemplate == PMString("kFalse"))
        argumentTemplate = PMString();
    if (!reference.IsEmpty() && reference != PMString("None"))
        RunItemScriptReference(scriptFolder, reference, argumentTemplate, header, record, item,
                               true);
    if (deleteEmpty)
        DeleteEmptyBox(item);
}
