/*
 * Holds one value of a script call: a text, an integer, a real or a boolean. Each setter clears
 * the old value before it records the new type, and each getter fails with
 * kScriptMissingParameterError, leaving its output alone, when the type does not fit. The two
 * number types share one field and can be read as each other.
 */
#include "ScriptData.h"

#include "scripting/ScriptEngine.h"

#include <cmath>
#include <limits>

namespace
{

// Whether a copy of the text may be made: it counts against the memory limit of the script that
// runs, if one does.
bool MayCopy(const PMString& text)
{
    return kx::HoldForScriptCall(text.GetUTF16String().size() * sizeof(char16_t));
}

} // namespace

void ScriptData::SetPMString(const PMString& text)
{
    // Cleared before the limit is asked, so a refused copy leaves no value rather than the old
    // one.
    Clear();
    if (!MayCopy(text))
        return;
    m_type = Type::Text;
    m_text = std::make_shared<const PMString>(text);
}

// The text is moved, not copied, so no memory is asked for.
void ScriptData::SetPMString(PMString&& text)
{
    Clear();
    m_type = Type::Text;
    m_text = std::make_shared<const PMString>(std::move(text));
}

void ScriptData::SetInt32(int32 value)
{
    Clear();
    m_type = Type::Int32;
    m_number = value;
}

void ScriptData::SetPMReal(PMReal value)
{
    Clear();
    m_type = Type::Real;
    m_number = value;
}

void ScriptData::SetBoolean(bool16 value)
{
    Clear();
    m_type = Type::Boolean;
    m_boolean = value ? kTrue : kFalse;
}

ErrorCode ScriptData::GetPMString(PMString& value) const
{
    if (m_type != Type::Text || !MayCopy(*m_text))
        return kScriptMissingParameterError;
    value = *m_text;
    return kSuccess;
}

ErrorCode ScriptData::GetInt32(int32& value) const
{
    if (m_type != Type::Int32 && m_type != Type::Real)
        return kScriptMissingParameterError;
    // A real passes only when it is whole and in range: 3.0 gives 3, while 2.5 and NaN fail the
    // first test. The range is tested before the cast, which would be undefined outside it.
    if (std::trunc(m_number) != m_number || m_number < std::numeric_limits<int32>::min() ||
        m_number > std::numeric_limits<int32>::max())
        return kScriptMissingParameterError;
    value = static_cast<int32>(m_number);
    return kSuccess;
}

ErrorCode ScriptData::GetPMReal(PMReal& value) const
{
    if (m_type != Type::Int32 && m_type != Type::Real)
        return kScriptMissingParameterError;
    value = m_number;
    return kSuccess;
}

ErrorCode ScriptData::GetBoolean(bool16& value) const
{
    if (m_type != Type::Boolean)
        return kScriptMissingParameterError;
    value = m_boolean;
    return kSuccess;
}
