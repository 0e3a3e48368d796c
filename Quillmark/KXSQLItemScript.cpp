/*
 * Runs the scripts attached to page items, handing each one the item's identity, its position and
 * the merged arguments. A stored reference is merged with the record, resolved to a path and
 * passed to RunItemScript, which either runs it at once or, while a DeferredItemScripts object
 * lives, queues it. The queue, its depth counter and the stack of open notes are shared by the
 * whole file without any locking. Scripts that could not be run are reported through the notes,
 * not through return values. BeginItemScriptNotes and EndItemScriptNotes must be called in pairs.
 */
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

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

// Given to the script as document, spread, page and item number when there is no item to locate.
constexpr int32 kUnknownPosition = 31999;

// The strings are held by value until the queue is run, but the item only by reference, so it may
// be gone by then.
struct KeptScript
{
    PMString name;
    PMString path;
    UIDRef item;
    PMString arguments;
};

// Counts the living DeferredItemScripts objects; above zero, RunItemScript queues instead of
// running.
int32 deferredScriptsDepth = 0;
std::vector<KeptScript> deferredScripts;

bool ScriptItemStillExists(const UIDRef& item)
{
    // A script queued without a database has no item that could vanish, so it counts as still
    // runnable.
    IDataBase* dataBase = item.GetDataBase();
    return dataBase == nullptr || (dataBase->IsValidUID(item.GetUID()) &&
                                   dataBase->GetClass(item.GetUID()) != kInvalidClass);
}

// Why item scripts were not run, kept for the callers of BeginItemScriptNotes (innermost last):
// each sentence once, the first kMaxNotedScripts of them and how many more.
constexpr std::size_t kMaxNotedScripts = 20;
struct ItemScriptNotes
{
    std::vector<std::string> lines;
    std::size_t more = 0;
};
std::vector<ItemScriptNotes> openNotes;
// Sentences told on standard error while no one keeps them: each once (a refresh pass merges the
// same item again and again), at most this many.
constexpr std::size_t kMaxToldScripts = 1000;
std::set<std::string> toldScripts;

// Writes to the innermost open notes if there are any, otherwise to standard error. The text of
// the line is the key for leaving out repeats, so the same script with a different reason is told
// again.
void NoteItemScriptNotRun(const PMString& name, const PMString& path)
{
    std::string why = ScriptFileNotRunReason(path);
    if (why.empty())
        why = "the host did not run \"" + path.GetUTF8String() + "\"";
    const std::string line = "the item script \"" + name.GetUTF8String() + "\" was not run: " + why;
    if (!openNotes.empty())
    {
        ItemScriptNotes& notes = openNotes.back();
        if (std::find(notes.lines.begin(), notes.lines.end(), line) != notes.lines.end())
            return;
        if (notes.lines.size() < kMaxNotedScripts)
            notes.lines.push_back(line);
        else
            ++notes.more;
        return;
    }
    if (toldScripts.size() < kMaxToldScripts && toldScripts.insert(line).second)
        std::fprintf(stderr, "Quillmark: %s.\n", line.c_str());
}

// Restores the caller's script arguments on every path out of a run.
class SavedScriptArgs
{
public:
    explicit SavedScriptArgs(IScriptArgs* args) : m_args(args)
    {
        // Save has to come before Clear, or the caller's arguments would be lost and Restore would
        // have nothing to bring back.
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

// Remembers where the queue stood, so that this object can tell its own entries from those queued
// before it.
DeferredItemScripts::DeferredItemScripts() : m_first(deferredScripts.size())
{
    ++deferredScriptsDepth;
}

// Entries queued before this object began belong to an outer one and stay.
void DeferredItemScripts::Drop()
{
    if (m_first < deferredScripts.size())
        deferredScripts.erase(deferredScripts.begin() + std::ptrdiff_t(m_first),
                              deferredScripts.end());
}

std::vector<UIDRef> DeferredItemScripts::ItemsHeld() const
{
    std::vector<UIDRef> items;
    for (std::size_t i = m_first; i < deferredScripts.size(); ++i)
        items.push_back(deferredScripts[i].item);
    return items;
}

bool DeferredItemScripts::Outermost() const
{
    return deferredScriptsDepth == 1;
}

// An inner object leaves its entries for the outermost one to run. By then the depth is zero, so
// RunItemScript really runs them, and the swap empties the shared queue first, so a script that
// causes new deferrals does not alter the list being walked.
DeferredItemScripts::~DeferredItemScripts()
{
    if (--deferredScriptsDepth > 0)
        return;
    std::vector<KeptScript> kept;
    kept.swap(deferredScripts);
    for (const KeptScript& script : kept)
        if (ScriptItemStillExists(script.item))
            RunItemScript(script.name, script.path, script.item, script.arguments);
}

void BeginItemScriptNotes()
{
    openNotes.emplace_back();
}

std::string EndItemScriptNotes()
{
    if (openNotes.empty())
        return {};
    // The notes are moved out before the pop destroys their place on the stack.
    const ItemScriptNotes notes = std::move(openNotes.back());
    openNotes.pop_back();
    std::string text;
    for (const std::string& line : notes.lines)
        text += line + "\r";
    // With 25 different sentences noted once each, 20 are listed and this line says "and 5 more".
    if (notes.more > 0)
        text += "and " + std::to_string(notes.more) + " more item scripts were not run\r";
    return text;
}

int32 RunDorvelScript(PMString scriptPath, UIDRef item, PMString arguments)
{
    return RunItemScript(scriptPath, scriptPath, item, arguments);
}

// The result is 0 whether the script was queued, refused or run, so callers learn nothing from it;
// refusals appear in the notes.
int32 RunItemScript(const PMString& name, PMString scriptPath, UIDRef item, PMString arguments)
{
    if (deferredScriptsDepth > 0)
    {
        deferredScripts.push_back(KeptScript{name, scriptPath, item, arguments});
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
    {
        NoteItemScriptNotRun(name, scriptPath);
        return 0;
    }
    InterfacePtr<IScriptRunner> runner(scripts->QueryScriptRunner(file));
    // Scripts named by documents run only from the user's own script folders.
    if (runner == nullptr || !runner->CanRunScript(file) || !IsTrustedScript(scriptPath))
    {
        NoteItemScriptNotRun(name, scriptPath);
        return 0;
    }
    // Must live until RunFile returns: the script reads the values set below, and the caller's own
    // come back when this goes out of scope.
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

// Folder and reference are joined before merging, so fields in either are filled from the record.
// No separator is put between them, so the folder must bring its own.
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
    // Blocks are evaluated after the merge, so that their conditions see the record's values
    // instead of field names.
    if (evaluateBlocks)
    {
        WideString pathText(path), argumentText(arguments);
        HandleSpecialCodeInString(pathText, "KXIF");
        HandleSpecialCodeInString(argumentText, "KXIF");
        path = PMString(pathText);
        arguments = PMString(argumentText);
    }
    // The name comes from the unmerged reference, unlike the path, and brings its own arguments,
    // which are used only when the name itself is run.
    PMString name, nameArguments;
    HandleScriptName(reference, name, nameArguments);
    // A name that opens as it stands runs only as a trusted script; one that is none (a bare
    // file name found in the current folder, say) is taken in the script folder instead.
    if (!name.IsEmpty() && SDKUtilities::FileExistsForRead(name) == kSuccess &&
        IsTrustedScript(name))
        RunItemScript(name, name, item, nameArguments);
    else // a record value may name a script in a subfolder: it runs when it resolves inside a
         // trusted script folder
        RunItemScript(name.IsEmpty() ? path : name, path, item, arguments);
}

// Only reads the stored settings and runs nothing. After twelve empty values, "arg;run.jsx;" gives
// "arg" as the argument template (value 13) and "run.jsx" as the reference (value 14). False means
// no script: no data, too few fields or values, an empty reference or "None".
bool ItemScriptOf(const UIDRef& item, PMString& reference, PMString& argumentTemplate)
{
    InterfacePtr<IKXSQLData> data(item.GetDataBase() != nullptr ? item : UIDRef(), UseDefaultIID());
    if (data == nullptr)
        return false;
    // The object settings are the third stored field; their values each end with ";".
    const std::u16string& stored = data->Get().GetUTF16String();
    const std::u16string separator = PMString(kKXSQLFieldSeparator).GetUTF16String();
    std::size_t from = 0;
    for (int field = 1; field < 3 && from != std::u16string::npos; ++field)
    {
        from = stored.find(separator, from);
        if (from != std::u16string::npos)
            from += separator.size();
    }
    if (from == std::u16string::npos)
        return false;
    // When no separator follows, find gives the largest size value, and min turns that into the
    // end of the string.
    const std::size_t end = std::min(stored.find(separator, from), stored.size());
    std::u16string_view values(stored.data() + from, end - from);
    std::u16string_view value13, value14;
    for (int n = 1; n <= 14; ++n)
    {
        const std::size_t semicolon = values.find(u';');
        const std::u16string_view value = values.substr(0, semicolon);
        if (n == 13)
            value13 = value;
        if (n == 14)
            value14 = value;
        if (semicolon == std::u16string_view::npos)
            break;
        values.remove_prefix(semicolon + 1);
    }
    if (value14.empty() || value14 == u"None")
        return false;
    reference = PMString(WideString(std::u16string(value14)));
    argumentTemplate = PMString(WideString(std::u16string(value13)));
    return true;
}

// Fits the frame, then runs the script, then deletes the item if it is empty, so a script that
// runs at once can still fill it. A deferred script is only queued here, and is skipped later if
// its item has been deleted meanwhile.
void ApplyInLineObjectScript(UIDRef item, const WideString& header, const WideString& record,
                             PMString settings)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return;
    // myGetLine splits at a single character, so the longer field separator is first replaced by a
    // tab.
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
    // A stored "kFalse" means no arguments here and must not reach the script as text.
    if (argumentTemplate == PMString("kFalse"))
        argumentTemplate = PMString();
    if (!reference.IsEmpty() && reference != PMString("None"))
        RunItemScriptReference(scriptFolder, reference, argumentTemplate, header, record, item,
                               true);
    if (deleteEmpty)
        DeleteEmptyBox(item);
}
