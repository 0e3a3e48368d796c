#pragma once
// ScriptData: one value passed between a script and a script provider (a text, a number, a
// boolean, or nothing). Copies of a ScriptData share its text. While a script runs, each copy of
// a text into or out of a ScriptData counts against the script's memory limit until the host
// call in progress returns.

#include "BaseTypes.h"
#include "IDTypes.h"
#include "PMReal.h"
#include "PMString.h"

#include <memory>

// The identifier of a script property or method from its four characters, the first in the
// highest byte: ScriptIDFromCode("SQda") is 0x53516461.
constexpr ScriptID ScriptIDFromCode(const char (&code)[5])
{
    return ScriptID{MakeOSType(code)};
}

// Result codes of scripting calls besides kSuccess.
inline constexpr ErrorCode kScriptMissingParameterError = 30105; // a required value is missing or not usable
inline constexpr ErrorCode kScriptNotHandledError = 30106;       // no provider handles the request

class ScriptData {
public:
    enum class Type { Empty, Text, Int32, Real, Boolean };

    ScriptData() = default;

    Type GetType() const { return m_type; }
    bool16 IsEmpty() const { return m_type == Type::Empty; }

    // The text is copied, or taken whole; when a running script cannot hold the copy, the data
    // stays empty.
    void SetPMString(const PMString& text);
    void SetPMString(PMString&& text);
    void SetInt32(int32 value);
    void SetPMReal(PMReal value);
    void SetBoolean(bool16 value);
    void Clear() { *this = ScriptData(); }

    // Each getter answers kSuccess and sets `value`, or kScriptMissingParameterError when the
    // data is of another type (`value` unchanged). A number is an int32 when it is whole and in
    // range; an int32 is also a PMReal. GetPMString also answers kScriptMissingParameterError when
    // a running script cannot hold the copy.
    ErrorCode GetPMString(PMString& value) const;
    ErrorCode GetInt32(int32& value) const;
    ErrorCode GetPMReal(PMReal& value) const;
    ErrorCode GetBoolean(bool16& value) const;

private:
    Type m_type = Type::Empty;
    std::shared_ptr<const PMString> m_text;
    double m_number = 0;
    bool16 m_boolean = kFalse;
};
