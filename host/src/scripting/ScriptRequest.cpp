/*
 * Carries a script's values to a provider and its answer back: the provider reads them by
 * identifier and replies through AppendReturnData, while the two free functions convert between
 * ScriptData and Duktape values.
 */
#include "scripting/ScriptRequest.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptStrings.h"

namespace kx {

ErrorCode ScriptRequest::ExtractRequestData(ScriptID id, ScriptData& data) const
{
    for (const auto& [valueID, value] : m_values) {
        // An empty value counts as not passed, and the search goes on to a later pair with the
        // same identifier.
        if (valueID == id && !value.IsEmpty()) {
            data = value;
            return kSuccess;
        }
    }
    return kScriptMissingParameterError;
}

ErrorCode ScriptRequest::AppendReturnData(IScript*, ScriptID id, const ScriptData& data)
{
    // Later answers, and those under another identifier, are dropped, yet the provider still gets
    // kSuccess.
    if (id == m_id && !m_answer)
        m_answer = data;
    return kSuccess;
}

void PushScriptData(duk_context* ctx, const ScriptData& data)
{
    PMString text;
    PMReal number = 0;
    bool16 flag = kFalse;
    if (data.GetPMString(text) == kSuccess)
        PushProtected(ctx, [&text](duk_context* c) { PushText(c, text); });
    else if (data.GetPMReal(number) == kSuccess)
        duk_push_number(ctx, number);
    else if (data.GetBoolean(flag) == kSuccess)
        duk_push_boolean(ctx, flag != kFalse);
    else
        duk_push_undefined(ctx);
}

ScriptData ToScriptData(duk_context* ctx, duk_idx_t index, ScriptParameterKind kind,
                        std::string_view call)
{
    ScriptData data;
    if (duk_is_string(ctx, index) && kind == ScriptParameterKind::Value)
        data.SetPMString(TextArgument(ctx, index));
    else if (duk_is_string(ctx, index))
        data.SetPMString(
            PathArgument(ctx, index, call, kind == ScriptParameterKind::Path ? "path" : "name"));
    else if (duk_is_number(ctx, index))
        data.SetPMReal(duk_get_number(ctx, index));
    else if (duk_is_boolean(ctx, index))
        data.SetBoolean(duk_get_boolean(ctx, index) ? kTrue : kFalse);
    // Null, undefined and objects leave data empty, which ExtractRequestData then reports as a
    // missing parameter.
    return data;
}

} // namespace kx
