#pragma once
// The record of failed script runs: every failure of a run through the host's runner lands here
// (oldest first), whether or not it was shown as an alert.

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
const std::deque<ScriptErrorRecord>& RecordedScriptErrors();
void ClearRecordedScriptErrors();
inline constexpr std::size_t kMaxRecordedScriptErrors = 1000;

} // namespace kx
