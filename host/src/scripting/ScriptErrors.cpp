#include "scripting/ScriptErrors.h"

namespace kx {

namespace {

std::deque<ScriptErrorRecord>& Records()
{
    static std::deque<ScriptErrorRecord> records;
    return records;
}

} // namespace

void RecordScriptError(ScriptErrorRecord record)
{
    auto& records = Records();
    records.push_back(std::move(record));
    while (records.size() > kMaxRecordedScriptErrors)
        records.pop_front();
}

const std::deque<ScriptErrorRecord>& RecordedScriptErrors()
{
    return Records();
}

void ClearRecordedScriptErrors()
{
    Records().clear();
}

} // namespace kx
