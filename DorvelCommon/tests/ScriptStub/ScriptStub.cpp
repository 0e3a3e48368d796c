// The stand-in runner understands three script files: "upper" turns "scriptArguments" into
// capitals, "peek" appends the value of "DataQuery" as the script sees it, "clear" empties it.
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IScriptArgs.h"
#include "IScriptUtils.h"
#include "ImplementationFactory.h"
#include "ScriptStubIDs.h"
#include "Utils.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using Arguments = std::map<std::string, std::string>;
// One store for the whole plug-in: the argument interface and the runner both work on it, so a
// script's changes are seen by whoever reads the arguments afterwards.
Arguments arguments;
// A stack of saved copies, so that Save and Restore can be nested.
std::vector<Arguments> kept;

// Gives the first word of the file, without surrounding white space; empty when the file can't be
// opened or holds no word.
std::string Command(const IDFile& file)
{
    std::ifstream in(file.GetPath());
    std::string command;
    in >> command;
    return command;
}
} // namespace

class ScriptStubArgs : public CPMUnknown<IScriptArgs>
{
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& name, const PMString& value) override
    {
        arguments[name.GetUTF8String()] = value.GetUTF8String();
    }
    PMString Get(const PMString& name) const override
    {
        // Uses find, not [], because [] would add the missing name with an empty value and "peek"
        // would then no longer answer "none".
        auto it = arguments.find(name.GetUTF8String());
        return it == arguments.end() ? PMString() : PMString(it->second);
    }
    void Clear() override { arguments.clear(); }
    void Save() override { kept.push_back(arguments); }
    void Restore() override
    {
        // A Restore without a matching Save leaves the arguments as they are.
        if (kept.empty())
            return;
        arguments = kept.back();
        kept.pop_back();
    }
};
CREATE_PMINTERFACE(ScriptStubArgs, kScriptStubArgsImpl)

class ScriptStubRunner : public CPMUnknown<IScriptRunner>
{
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanRunScript(const IDFile& file) const override
    {
        return Command(file).empty() ? kFalse : kTrue;
    }
    ErrorCode RunFile(const IDFile& file, const RunScriptParams& params) override
    {
        if (params.GetShowErrorAlert())
            return kFailure; // the library must run word-styling scripts without alerts
        // Creates the entry with an empty value when it is missing, so "upper" and "peek" always
        // have a text to work on. The "clear" branch erases the entry and with it the target of
        // this reference, which must not be used after that.
        std::string& value = arguments["scriptArguments"];
        const std::string command = Command(file);
        if (command == "upper")
            for (char& c : value)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        else if (command == "peek")
            value += "|" + (arguments.count("DataQuery") ? arguments["DataQuery"] : "none");
        else if (command == "clear")
            arguments.erase("scriptArguments");
        // A command other than the three changes nothing in the value and still succeeds.
        return kSuccess;
    }
};
CREATE_PMINTERFACE(ScriptStubRunner, kScriptStubRunnerImpl)

class ScriptStubUtils : public CPMUnknown<IScriptUtils>
{
public:
    using CPMUnknown::CPMUnknown;
    IScriptRunner* QueryScriptRunner(const IDFile& file) const override
    {
        // Only paths ending in lower-case ".jsx" get a runner; the caller has to expect nullptr
        // for others.
        if (!file.GetUTF8Path().ends_with(".jsx"))
            return nullptr;
        return static_cast<IScriptRunner*>(
            CreateObject(kScriptStubRunnerBoss, IID_ISCRIPTSTUBRUNNER));
    }
};
CREATE_PMINTERFACE(ScriptStubUtils, kScriptStubUtilsImpl)
