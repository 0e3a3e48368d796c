/*
 * Keeps the answers of data scripts by script path and arguments, and holds the thread's pointer
 * to the store in use. UseCustomScriptRuns sets that pointer, GetCustomDataFromScript reads it
 * through InUse and then calls Find, and Keep after a run.
 */
#include "CustomBaseRuns.h"

namespace
{

thread_local CustomScriptRuns* runsInUse = nullptr;

// The script and its three arguments, each ended by a NUL (which none of them holds).
std::string ScriptRunKey(const PMString& scriptPath, const PMString& dataQuery,
                  const PMString& groupField, const PMString& groupContents)
{
    // The NUL keeps the parts apart: without it "ab" followed by "" and "a" followed by "b" would
    // share a key.
    std::string key;
    for (const PMString* part : {&scriptPath, &dataQuery, &groupField, &groupContents})
    {
        key += part->GetUTF8String();
        key += '\0';
    }
    return key;
}

} // namespace

CustomScriptRuns* CustomScriptRuns::InUse()
{
    return runsInUse;
}

bool CustomScriptRuns::Find(const PMString& scriptPath, const PMString& dataQuery,
                            const PMString& groupField, const PMString& groupContents,
                            WideString& header, WideString& data) const
{
    const auto found = m_answers.find(ScriptRunKey(scriptPath, dataQuery, groupField, groupContents));
    if (found == m_answers.end())
        return false;
    header = found->second.header;
    data = found->second.data;
    return true;
}

void CustomScriptRuns::Keep(const PMString& scriptPath, const PMString& dataQuery,
                            const PMString& groupField, const PMString& groupContents,
                            const WideString& header, const WideString& data)
{
    m_answers[ScriptRunKey(scriptPath, dataQuery, groupField, groupContents)] = Answer{header, data};
}

// m_outer takes the old pointer before the body replaces it. The store is not owned and must
// outlive the scope, and scopes must end in reverse order on the same thread.
UseCustomScriptRuns::UseCustomScriptRuns(CustomScriptRuns& runs) : m_outer(runsInUse)
{
    runsInUse = &runs;
}

UseCustomScriptRuns::~UseCustomScriptRuns()
{
    runsInUse = m_outer;
}
