#pragma once
// IScriptRunner: runs script files of the kinds it handles (JavaScript: ".js", ".jsx").
// Obtained from IScriptUtils::QueryScriptRunner; the caller owns the reference it gets.
//
// A run is synchronous and never throws: whatever the script does (a syntax error, an exception
// it does not catch, a loop that does not end), the run returns to the caller with a result code
// and the reason in the parameters. A script still running when its time limit is up is stopped.
// Every failed run is also recorded by the host and, when the parameters ask for it (the
// default), shown as an error alert. A script is also stopped when its heap needs more memory
// than the host allows (kScriptOutOfMemoryError; pagehost --script-memory).
// The alert says "FILE: MESSAGE (line N)"; with the alert off, pagehost writes that text to its
// log (standard error), each distinct failure once.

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
inline constexpr ErrorCode kScriptOutOfMemoryError = 30105; // stopped when it needed more memory than its limit

class IScriptRunner : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTRUNNER;

    // kTrue when this runner can run file (it exists and is of a kind the runner handles).
    virtual bool16 CanRunScript(const IDFile& file) const = 0;
    // Runs file; kSuccess when the script ran to its end without an error, else one of the
    // result codes above. The outcome is also left in params.
    virtual ErrorCode RunFile(const IDFile& file, const RunScriptParams& params) = 0;
};

// How a script is run, and how the last run with these parameters ended.
class RunScriptParams {
public:
    // The parameters for a run by `runner` (borrowed; it may be nil).
    explicit RunScriptParams(IScriptRunner* runner) : m_runner(runner) {}

    IScriptRunner* GetRunner() const { return m_runner; }
    // Whether an error of the script is shown to the user in an alert (kTrue by default). The
    // error is returned and recorded either way.
    void SetShowErrorAlert(bool16 show) { m_showErrorAlert = show; }
    bool16 GetShowErrorAlert() const { return m_showErrorAlert; }

    // How long the script may run. Zero (the default) means the host's limit, which is 60 s
    // unless the host was started with another; kNoTimeLimit, none (a script a person runs,
    // such as pagehost's `run FILE`). A script run by another runs no longer than the outer one.
    static constexpr std::chrono::milliseconds kNoTimeLimit = std::chrono::milliseconds::max();
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds GetTimeLimit() const { return m_timeLimit; }

    // Texts the script sees as its global array `arguments` (empty by default).
    void SetArguments(std::vector<PMString> arguments) { m_arguments = std::move(arguments); }
    const std::vector<PMString>& GetArguments() const { return m_arguments; }

    // The outcome of the last run with these parameters.
    ErrorCode GetResult() const { return m_outcome.result; }
    // Why the run failed ("ReferenceError: identifier 'x' undefined"); empty on success.
    const PMString& GetErrorMessage() const { return m_outcome.errorMessage; }
    // The script line where it failed, from 1; 0 when unknown.
    int32 GetErrorLine() const { return m_outcome.errorLine; }
    // The value of the script's last statement as text (empty for undefined).
    const PMString& GetResultValue() const { return m_outcome.resultValue; }

    // Set by the runner at the end of a run (the parameters are handed to RunFile as const:
    // only the outcome changes).
    void SetOutcome(ErrorCode result, PMString errorMessage, int32 errorLine, PMString resultValue) const
    {
        m_outcome = {result, std::move(errorMessage), errorLine, std::move(resultValue)};
    }

private:
    struct Outcome {
        ErrorCode result = kSuccess;
        PMString errorMessage;
        int32 errorLine = 0;
        PMString resultValue;
    };

    IScriptRunner* m_runner;
    bool16 m_showErrorAlert = kTrue;
    std::chrono::milliseconds m_timeLimit{0};
    std::vector<PMString> m_arguments;
    mutable Outcome m_outcome;
};
