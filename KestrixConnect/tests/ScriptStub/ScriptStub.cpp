// The stand-in runner "runs" a ".jsx" file by its first line:
//   data     line 2 becomes "HeaderData", every further line (each ended by CR) "ProductionData"
//   echo     "HeaderData" names the three arguments the script was given, "ProductionData"
//            holds their values
//   count    "ProductionData" holds how often a script has run, then CR
// A file whose first line is empty cannot be run.
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IScriptArgs.h"
#include "IScriptUtils.h"
#include "ImplementationFactory.h"
#include "ScriptStubIDs.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using Arguments = std::map<std::string, std::string>;
// Shared by the argument store and the runner, which hold no pointer to each other: what RunFile
// writes here, Get reads afterwards.
Arguments arguments;
std::vector<Arguments> kept;
// Counts the runs of every kind of script, not only "count", and is never reset.
int runs = 0;

// A file that cannot be opened gives no lines, so CanRunScript refuses it just like an empty one.
std::vector<std::string> Lines(const IDFile& file)
{
    std::ifstream in(file.GetPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

class KXCOScriptStubArgs : public CPMUnknown<IScriptArgs>
{
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& name, const PMString& value) override
    {
        arguments[name.GetUTF8String()] = value.GetUTF8String();
    }
    PMString Get(const PMString& name) const override
    {
        // Looks the name up without adding it; an unknown name reads as an empty string.
        auto it = arguments.find(name.GetUTF8String());
        return it == arguments.end() ? PMString() : PMString(it->second);
    }
    void Clear() override { arguments.clear(); }
    void Save() override { kept.push_back(arguments); }
    // Takes back the latest Save, so nested pairs unwind in reverse order; without a Save left,
    // the arguments stay as they are.
    void Restore() override
    {
        if (kept.empty())
            return;
        arguments = kept.back();
        kept.pop_back();
    }
};
CREATE_PMINTERFACE(KXCOScriptStubArgs, kKXCOScriptStubArgsImpl)

class KXCOScriptStubRunner : public CPMUnknown<IScriptRunner>
{
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanRunScript(const IDFile& file) const override
    {
        const std::vector<std::string> lines = Lines(file);
        return lines.empty() || lines[0].empty() ? kFalse : kTrue;
    }
    ErrorCode RunFile(const IDFile& file, const RunScriptParams& params) override
    {
        // Comes before the count and any write, so a refused run leaves no trace.
        if (params.GetShowErrorAlert())
            return kFailure; // data scripts must run without error alerts
        ++runs;
        const std::vector<std::string> lines = Lines(file);
        // Needs at least one line, which CanRunScript tells beforehand.
        if (lines[0] == "data")
        {
            // With the lines "data", "Name", "Lamp", "Desk", the header is "Name" and the data
            // "Lamp\rDesk\r"; without a second line both are empty.
            arguments["HeaderData"] = lines.size() > 1 ? lines[1] : "";
            std::string data;
            for (std::size_t i = 2; i < lines.size(); ++i)
                data += lines[i] + "\r";
            arguments["ProductionData"] = data;
        }
        else if (lines[0] == "echo")
        {
            arguments["HeaderData"] = "DataQuery\tGroupUsingListField\tGroupContens";
            // An argument that was not set becomes an empty column, so both tabs are still there.
            arguments["ProductionData"] = arguments["DataQuery"] + "\t" +
                                          arguments["GroupUsingListField"] + "\t" +
                                          arguments["GroupContens"] + "\r";
        }
        else if (lines[0] == "count")
        {
            arguments["HeaderData"] = "N";
            arguments["ProductionData"] = std::to_string(runs) + "\r";
        }
        // Any other first line also succeeds: it is counted but leaves the arguments untouched.
        return kSuccess;
    }
};
CREATE_PMINTERFACE(KXCOScriptStubRunner, kKXCOScriptStubRunnerImpl)

class KXCOScriptStubUtils : public CPMUnknown<IScriptUtils>
{
public:
    using CPMUnknown::CPMUnknown;
    IScriptRunner* QueryScriptRunner(const IDFile& file) const override
    {
        // The match is case-sensitive: "a.JSX" gets no runner.
        if (!file.GetUTF8Path().ends_with(".jsx"))
            return nullptr;
        // The cast relies on Resources.cpp binding this interface ID to the runner's
        // implementation.
        return static_cast<IScriptRunner*>(
            CreateObject(kKXCOScriptStubRunnerBoss, IID_IKXCOSCRIPTSTUBRUNNER));
    }
};
CREATE_PMINTERFACE(KXCOScriptStubUtils, kKXCOScriptStubUtilsImpl)
