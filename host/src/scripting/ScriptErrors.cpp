/*
 * Keeps failed script runs in one process-wide list, bounded by kMaxRecordedScriptErrors, and
 * words each failure the same way for whoever reports it.
 */
#include "scripting/ScriptErrors.h"

#include <cstdio>
#include <set>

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

std::string ScriptErrorText(const ScriptErrorRecord& record)
{
    std::string text = record.script + ": " + record.message;
    if (record.line > 0 && record.message.find("(line ") == std::string::npos)
        text += " (line " + std::to_string(record.line) + ")";
    return text;
}

void LogUnshownScriptError(const ScriptErrorRecord& record)
{
    static std::set<std::string> logged;
    const std::string text = ScriptErrorText(record);
    // At 1000 distinct texts the set starts over, which bounds its memory; a text logged before
    // can then be logged once more.
    if (logged.size() >= kMaxRecordedScriptErrors)
        logged.clear();
    if (logged.insert(text).second)
        std::fprintf(stderr, "pagehost: a script failed: %s\n", text.c_str());
}

const std::deque<ScriptErrorRecord>& RecordedScriptErrors()
{
    // The live list, not a copy: a later record or clear changes what the caller sees.
    return Records();
}

void ClearRecordedScriptErrors()
{
    Records().clear();
}

} // namespace kx
