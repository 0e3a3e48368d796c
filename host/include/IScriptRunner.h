#pragma once
// IScriptRunner: runs script files of one language, and RunScriptParams, the options and the
// outcome of one run.
//
// A run is synchronous and never throws: whatever the script does (a syntax error, an exception
// it does not catch, a loop that does not end), the run returns to the caller with a result code
// and the reason in the parameters. A script still running when its time limit is up is stopped.
// Every failed run is also recorded by the host and, when the parameters ask for it (the
// default), shown as an error alert.

#include "BaseTypes.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

#include <chrono>
#include <vector>

class RunScriptParams;

// Result codes of a run besides kSuccess.
inline constexpr ErrorCode kScriptFileError = 30101;     // the file cannot be read
inline constexpr ErrorCode kScriptSyntaxError = 30102;   // the script does not compile
inline constexpr ErrorCode kScriptRuntimeError = 30103;  // the script threw and did not catch it
inline constexpr ErrorCode kScriptTimedOutError = 30104; // stopped when its time limit was up

class IScriptRunner : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTRUNNER;

    // Whether this runner can run the file: the file is of the runner's kind and can be read.
    virtual bool16 CanHandleFile(const IDFile& file) const = 0;
    // Runs the script file and answers kSuccess or one of the result codes above; the
    // parameters receive the outcome.
    virtual ErrorCode RunFile(const IDFile& file, RunScriptParams& params) = 0;
    // Runs a script given as text; `name` stands for the file in error messages.
    virtual ErrorCode RunScript(const PMString& source, const PMString& name, RunScriptParams& params) = 0;
};

class RunScriptParams {
public:
    // The parameters for a run by `runner` (borrowed; it may be nil).
    explicit RunScriptParams(IScriptRunner* runner) : m_runner(runner) {}

    IScriptRunner* GetRunner() const { return m_runner; }

    // Whether a failed run shows an error alert (default kTrue). The failure is returned and
    // recorded either way.
    void SetShowErrorAlert(bool16 show) { m_showErrorAlert = show; }
    bool16 GetShowErrorAlert() const { return m_showErrorAlert; }

    // How long the script may run. Zero (the default) means the host's limit, which is 60 s
    // unless the host was started with another.
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds GetTimeLimit() const { return m_timeLimit; }

    // Texts the script sees as its global array `arguments` (empty by default).
    void SetArguments(std::vector<PMString> arguments) { m_arguments = std::move(arguments); }
    const std::vector<PMString>& GetArguments() const { return m_arguments; }

    // The outcome of the last run with these parameters.
    ErrorCode GetResult() const { return m_result; }
    // Why the run failed ("ReferenceError: identifier 'x' undefined"); empty on success.
    const PMString& GetErrorMessage() const { return m_errorMessage; }
    // The script line where it failed, from 1; 0 when unknown.
    int32 GetErrorLine() const { return m_errorLine; }
    // The value of the script's last statement as text (empty for undefined).
    const PMString& GetResultValue() const { return m_resultValue; }

    // Set by the runner at the end of a run.
    void SetOutcome(ErrorCode result, PMString errorMessage, int32 errorLine, PMString resultValue)
    {
        m_result = result;
        m_errorMessage = std::move(errorMessage);
        m_errorLine = errorLine;
        m_resultValue = std::move(resultValue);
    }

private:
    IScriptRunner* m_runner;
    bool16 m_showErrorAlert = kTrue;
    std::chrono::milliseconds m_timeLimit{0};
    std::vector<PMString> m_arguments;
    ErrorCode m_result = kSuccess;
    PMString m_errorMessage;
    int32 m_errorLine = 0;
    PMString m_resultValue;
};
