#pragma once
// IScriptRunner: runs script files of the kinds it handles (JavaScript: ".js", ".jsx").
// Obtained from IScriptUtils::QueryScriptRunner; the caller owns the reference it gets.

#include "IDFile.h"
#include "IPMUnknown.h"

class RunScriptParams;

class IScriptRunner : public IPMUnknown {
public:
    // kTrue when this runner can run file (it exists and is of a kind the runner handles).
    virtual bool16 CanRunScript(const IDFile& file) const = 0;
    // Runs file; kSuccess when the script ran to its end without an error.
    virtual ErrorCode RunFile(const IDFile& file, const RunScriptParams& params) = 0;
};

// How a script is run.
class RunScriptParams {
public:
    explicit RunScriptParams(IScriptRunner* runner) : m_runner(runner) {}

    IScriptRunner* GetRunner() const { return m_runner; }
    // Whether an error of the script is shown to the user in an alert (kTrue by default).
    void SetShowErrorAlert(bool16 show) { m_showErrorAlert = show; }
    bool16 GetShowErrorAlert() const { return m_showErrorAlert; }

private:
    IScriptRunner* m_runner;
    bool16 m_showErrorAlert = kTrue;
};
