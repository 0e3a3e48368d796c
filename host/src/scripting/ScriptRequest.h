#pragma once
// One request of a script to a plug-in's script provider (a property get or put, or a method
// call), and the conversions of values between JavaScript and ScriptData.

#include "IScriptProvider.h"
#include "IScriptRequestData.h"
#include "PlugInResources.h"

#include <duktape.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class ScriptRequest : public IScriptRequestData {
public:
    enum class Kind { Get, Put, Method };

    // `id` is the property or method; `values` what the script passed, by identifier.
    ScriptRequest(Kind kind, ScriptID id, std::vector<std::pair<ScriptID, ScriptData>> values = {})
        : m_kind(kind), m_id(id), m_values(std::move(values))
    {
    }

    bool16 IsPropertyGet() const override { return m_kind == Kind::Get; }
    bool16 IsPropertyPut() const override { return m_kind == Kind::Put; }
    bool16 IsMethod() const override { return m_kind == Kind::Method; }
    ErrorCode ExtractRequestData(ScriptID id, ScriptData& data) const override;
    ErrorCode AppendReturnData(IScript* script, ScriptID id, const ScriptData& data) override;
    void SetErrorString(const PMString& message) override { m_error = message; }
    PMString GetErrorString() const override { return m_error; }

    // The first answer given under the request's own identifier.
    const std::optional<ScriptData>& Answer() const { return m_answer; }

private:
    Kind m_kind;
    ScriptID m_id;
    std::vector<std::pair<ScriptID, ScriptData>> m_values;
    std::optional<ScriptData> m_answer;
    PMString m_error;
};

// Pushes a provider's answer: a text, a number, a boolean, or undefined when empty. For native
// calls: a text is pushed with PushProtected (ScriptEngine.h).
void PushScriptData(duk_context* ctx, const ScriptData& data);
// The argument at `index` of a native call as ScriptData: strings, numbers and booleans; empty
// for anything else. A string counts against the run's memory limit until the call returns
// (TextArgument); of a path or a name, one longer than a path may be is refused, and named by
// `call` (PathArgument). Throws std::runtime_error when a string is refused.
ScriptData ToScriptData(duk_context* ctx, duk_idx_t index,
                        ScriptParameterKind kind = ScriptParameterKind::Value,
                        std::string_view call = {});

} // namespace kx
