// Build scripts, text threading from one placement into the next, and build labels.
#include "KestrixMainLoop.h"

#include "DorvelFileHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "IScriptArgs.h"
#include "IScriptUtils.h"
#include "ITextOnPath.h"
#include "KXSQLLayoutFitting.h"
#include "KestrixMainLoopSupport.h"
#include "KxMainLabels.h"
#include "Utils.h"

#include <string>

namespace
{

// Keeps the caller's script arguments aside for one run and puts them back on every path.
class SavedScriptArguments
{
public:
    // The pointer must not be null: both callers test it before they create this object.
    explicit SavedScriptArguments(IScriptArgs* arguments) : m_arguments(arguments)
    {
        m_arguments->Save();
        m_arguments->Clear();
    }
    ~SavedScriptArguments() { m_arguments->Restore(); }
    // A copy would call Restore a second time for a single Save.
    SavedScriptArguments(const SavedScriptArguments&) = delete;
    SavedScriptArguments& operator=(const SavedScriptArguments&) = delete;

private:
    IScriptArgs* m_arguments;
};

} // namespace

// Returns the runner's error code, but also 0 when the script was not run at all: no runner for
// the file, or a script that is not trusted. In those cases failure is left as it was, so a caller
// that must tell them apart has to check beforehand. failure may be null.
int32 RunPrePostScript(PMString scriptPath, PMString arguments, PMString* failure)
{
    IDFile file;
    FileUtils::PMStringToIDFile(scriptPath, file);
    Utils<IScriptUtils> scripts;
    Utils<IScriptArgs> scriptArguments;
    if (scripts == nullptr || scriptArguments == nullptr)
        return 0;
    InterfacePtr<IScriptRunner> runner(scripts->QueryScriptRunner(file));
    if (runner == nullptr || !runner->CanRunScript(file))
        return 0;
    // A script named in data runs only from a script folder of the user's own settings.
    if (!IsTrustedScript(scriptPath))
        return 0;
    SavedScriptArguments saved(scriptArguments);
    scriptArguments->Set("scriptArguments", arguments);
    RunScriptParams params(runner);
    // The host shows no alert of its own; the error reaches the caller through the return value
    // and failure.
    params.SetShowErrorAlert(kFalse);
    const ErrorCode result = runner->RunFile(file, params);
    if (failure != nullptr)
    {
        *failure = params.GetErrorMessage();
        const std::string line = " (line " + std::to_string(params.GetErrorLine()) + ")";
        // A syntax error's message names its line already.
        if (params.GetErrorLine() > 0 && !failure->GetUTF8String().ends_with(line))
            failure->Append(PMString(line));
    }
    return result;
}

// Hands the header and the data to the script as named arguments and reads the same names back
// after the run, with the positions as a third. The return value is 0 on every path, so the
// outcome shows only in the three references.
int32 GetCustomPositionPlacementFromScript(PMString scriptPath, WideString& header,
                                           WideString& productionData, WideString& positions)
{
    IDFile file;
    FileUtils::PMStringToIDFile(scriptPath, file);
    Utils<IScriptUtils> scripts;
    Utils<IScriptArgs> scriptArguments;
    if (scripts == nullptr || scriptArguments == nullptr)
        return 0;
    InterfacePtr<IScriptRunner> runner(scripts->QueryScriptRunner(file));
    if (runner == nullptr || !runner->CanRunScript(file) || !IsTrustedScript(scriptPath))
        return 0;
    PMString newHeader;
    PMString newData;
    PMString newPositions;
    {
        SavedScriptArguments saved(scriptArguments);
        scriptArguments->Set("HeaderData", PMString(header));
        scriptArguments->Set("ProductionData", PMString(productionData));
        RunScriptParams params(runner);
        params.SetShowErrorAlert(kFalse);
        runner->RunFile(file, params);
        // The values must be read inside this block: when saved goes out of scope, the caller's
        // own arguments are put back in place of the script's.
        newHeader = scriptArguments->Get("HeaderData");
        newData = scriptArguments->Get("ProductionData");
        newPositions = scriptArguments->Get("PositionData");
    }
    // An empty value means the script set nothing, and the caller's text stays. A script can
    // therefore replace a text but not empty it.
    if (!newHeader.empty())
        header = WideString(newHeader);
    if (!newData.empty())
        productionData = WideString(newData);
    if (!newPositions.empty())
        positions = WideString(newPositions);
    return 0;
}

// Line i of threading belongs to item i of earlier and names, counted from 1, the item of later
// that takes its text on. With the lines "0" and "2" the first item is not linked and the second
// runs into the second item of later.
void HandleTextFrameLink(UIDList later, UIDList earlier, PMString threading, PMString logPath)
{
    IDataBase* dataBase = later.GetDataBase();
    for (int32 i = 1; i <= earlier.Length(); ++i)
    {
        const PMString line = myGetLine(threading, '\r', i);
        const int32 target = line.GetAsNumber();
        if (target == 0)
            continue;
        if (target < 1 || target > later.Length())
        {
            DorvelLogFile(logPath, "Error:Threading number out of range:" + line);
            continue;
        }
        const UIDRef source = earlier.GetRef(i - 1);
        const UIDRef targetFrame = later.GetRef(target - 1);
        UIDList thread(dataBase);
        // The frames behind the target are read before any link changes, then linked again in the
        // same order. For a target T followed by A and B the links made are source to T, T to A
        // and A to B.
        GetLinkedTextFrame(targetFrame, thread);
        TextLinkCmd(dataBase, source.GetUID(), targetFrame.GetUID());
        UID previous = targetFrame.GetUID();
        for (int32 n = 0; n < thread.Length(); ++n)
        {
            TextLinkCmd(dataBase, previous, thread.At(n));
            previous = thread.At(n);
        }
    }
}

// Appends the frames after the given one in thread order; the frame itself is not added.
void GetLinkedTextFrame(UIDRef frame, UIDList& frames)
{
    // A thread cannot hold more frames than the document holds objects: a guard against a loop.
    for (UIDRef next = GetNextGraphicFrame(frame); next.GetDataBase() != nullptr;
         next = GetNextGraphicFrame(next))
    {
        // The start frame is compared on its own because it is not in the list; without that, a
        // thread leading back to it would go round once more.
        if (frames.Contains(next.GetUID()) || next == frame)
            break;
        frames.Append(next.GetUID());
    }
}

// An empty reference stands for every case without a successor: no graphic frame, no text in it,
// or the end of the thread. Callers test its database to see this.
UIDRef GetNextGraphicFrame(const UIDRef& frame)
{
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    if (graphic == nullptr || hierarchy == nullptr || hierarchy->GetChildCount() == 0)
        return UIDRef();
    InterfacePtr<IMultiColumnTextFrame> columns(frame.GetDataBase(), hierarchy->GetChildUID(0),
                                                UseDefaultIID());
    if (columns == nullptr)
        return UIDRef();
    InterfacePtr<IFrameList> frames(columns->QueryFrameList());
    if (frames == nullptr)
        return UIDRef();
    const int32 index = frames->GetFrameIndex(columns->GetFirstColumnUID());
    if (index < 0 || index + 1 >= frames->GetFrameCount())
        return UIDRef();
    InterfacePtr<ITextFrameColumn> next(frames->QueryNthFrame(index + 1));
    return GetGraphicFrameRef(next, 1);
}

// Climbs from the text column through its parents to the first one that is a graphic frame. For
// text on a path, any flag but 1 gives the item that carries the path instead; GetNextGraphicFrame
// passes 1 and gets the frame itself.
UIDRef GetGraphicFrameRef(const InterfacePtr<ITextFrameColumn>& column, int16 textOnPathFlag)
{
    if (column == nullptr)
        return UIDRef();
    InterfacePtr<IHierarchy> level(column, UseDefaultIID());
    IDataBase* dataBase = ::GetDataBase(column.get());
    while (level != nullptr)
    {
        InterfacePtr<IGraphicFrameData> graphic(level, UseDefaultIID());
        if (graphic != nullptr)
        {
            const UIDRef found = ::GetUIDRef(level.get());
            InterfacePtr<ITOPFrameData> onPath(level, UseDefaultIID());
            if (onPath != nullptr && textOnPathFlag != 1)
                return UIDRef(dataBase, onPath->GetMainItemUID());
            return found;
        }
        // At the top of the hierarchy there is no parent, level becomes null and the loop ends.
        level.reset(level->QueryParent());
    }
    return UIDRef();
}

// Gives item i the label in line i + 1, because myGetLine counts from 1. The UIDRef is not used.
void TagXMLelements(UIDList items, UIDRef, PMString labels)
{
    for (int32 i = 0; i < items.Length(); ++i)
        InsertPersistentDataOneObject(items.GetRef(i), myGetLine(labels, '\r', i + 1));
}
