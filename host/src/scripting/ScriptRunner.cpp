// The script utilities (IScriptUtils) and the JavaScript runner (IScriptRunner).

#include "CAlert.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "ImplementationFactory.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptErrors.h"
#include "scripting/ScriptingClasses.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace kx {

namespace {

// Judges by the last extension of the name alone: "a.JSX" passes, "a.jsx.txt" does not. Only A to
// Z are lowered, so the locale has no say.
bool IsJavaScriptFile(const IDFile& file)
{
    std::string extension = file.GetPath().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return extension == ".js" || extension == ".jsx";
}

std::optional<std::string> ReadWholeFile(const IDFile& file)
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, and
    // directories are turned away before a stream is opened on them.
    if (!std::filesystem::is_regular_file(file.GetPath(), error))
        return std::nullopt;
    // Binary mode hands the script's bytes and line ends on unchanged.
    std::ifstream stream(file.GetPath(), std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream content;
    content << stream.rdbuf();
    // Only the input stream is checked: an empty file sets the fail bit on content, not here, and
    // so gives an empty script rather than nullopt.
    if (stream.bad())
        return std::nullopt;
    return std::move(content).str();
}

// Shown as an error alert; a run whose caller turned the alert off (the suite's scripts: pre-
// and post-scripts, item scripts, script bases) is told of in the log instead.
void ReportFailure(const std::string& script, const RunScriptParams& params)
{
    // The record is read back from params, so SetOutcome must have been called before this
    // function.
    const ScriptErrorRecord record{script, params.GetResult(),
                                   params.GetErrorMessage().GetUTF8String(), params.GetErrorLine()};
    RecordScriptError(record);
    if (params.GetShowErrorAlert())
        CAlert::ErrorAlert(PMString(ScriptErrorText(record)));
    else
        LogUnshownScriptError(record);
}

class JavaScriptRunner : public CPMUnknown<IScriptRunner> {
public:
    using CPMUnknown::CPMUnknown;

    // Tests name and file type without opening the file, so RunFile can still answer
    // kScriptFileError after a kTrue here.
    bool16 CanRunScript(const IDFile& file) const override
    {
        std::error_code error;
        return IsJavaScriptFile(file) && std::filesystem::is_regular_file(file.GetPath(), error) ? kTrue : kFalse;
    }

    ErrorCode RunFile(const IDFile& file, const RunScriptParams& params) override
    {
        const std::string name = file.GetUTF8Path();
        // A wrong extension and a failed read both end as nullopt, and share one error below.
        std::optional<std::string> source = IsJavaScriptFile(file) ? ReadWholeFile(file) : std::nullopt;
        if (!source) {
            params.SetOutcome(kScriptFileError, PMString("the script file cannot be read"), 0, PMString());
            ReportFailure(name, params);
            return kScriptFileError;
        }
        return Run(*source, name, params);
    }

private:
    // Shared tail of a run: copies the caller's limits and arguments into the options, runs the
    // source, then stores the outcome in params, which the caller reads afterwards.
    static ErrorCode Run(const std::string& source, const std::string& name, const RunScriptParams& params)
    {
        ScriptRunOptions options;
        options.name = name;
        options.timeLimit = params.GetTimeLimit();
        options.arguments = params.GetArguments();
        ScriptOutcome outcome = RunJavaScript(source, options);
        // The message and value are moved out of outcome here; from now on params holds the
        // result.
        params.SetOutcome(outcome.result, std::move(outcome.errorMessage), outcome.errorLine, std::move(outcome.value));
        if (params.GetResult() != kSuccess)
            ReportFailure(name, params);
        return params.GetResult();
    }
};

class ScriptUtils : public CPMUnknown<IScriptUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Null means the file name is not that of a JavaScript file; whether the file exists is not
    // looked at, that is left to the runner.
    IScriptRunner* QueryScriptRunner(const IDFile& file) const override
    {
        if (!IsJavaScriptFile(file))
            return nullptr;
        return CreateObject2<IScriptRunner>(kJavaScriptRunnerBoss);
    }
};

} // namespace

ImplementationFactory ScriptUtilsFactory()
{
    return MakeFactory<ScriptUtils>(kScriptUtilsImpl);
}

ImplementationFactory JavaScriptRunnerFactory()
{
    return MakeFactory<JavaScriptRunner>(kJavaScriptRunnerImpl);
}

} // namespace kx
