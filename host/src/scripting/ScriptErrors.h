#pragma once
// The record of failed script runs: every failure of a run through the host's runner lands here
// (oldest first), whether or not it was shown as an alert; a failure not shown is logged.

#include "BaseTypes.h"

#include <deque>
#include <string>

namespace kx {

struct ScriptErrorRecord {
    std::string script;  // the file path, or the name given for a script text
    ErrorCode result;
    std::string message; // UTF-8
    int32 line;          // from 1; 0 when unknown
};

void RecordScriptError(ScriptErrorRecord record);
// How a failure is told: "FILE: MESSAGE (line N)", the line left out when unknown or when the
// engine's message names it already (a syntax error's does).
std::string ScriptErrorText(const ScriptErrorRecord& record);
// Writes the failure of a run whose alert is off to the host's log (standard error), each
// distinct text once: a script that fails for every item of a pass is told of once.
void LogUnshownScriptError(const ScriptErrorRecord& record);
const std::deque<ScriptErrorRecord>& RecordedScriptErrors();
void ClearRecordedScriptErrors();
inline constexpr std::size_t kMaxRecordedScriptErrors = 1000;

} // namespace kx
