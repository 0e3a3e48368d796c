/*
 * Gives scripts access to a text held on an object: one class stores the text, and a script
 * provider reads it, replaces it or appends to it, or repeats a text passed in with the call.
 * Property requests and method calls enter through two overrides, which pick a handler by ID and
 * leave IDs they do not know to the base class. Handlers that touch the stored text query it from
 * the script object itself, so a request on an object without ITestScriptData fails. Parameters
 * are checked before the stored text changes, and answers travel back as return data.
 */
#include "TestScriptingIDs.h"

#include "IScriptErrorUtils.h"
#include "IScriptProvider.h"
#include "ImplementationFactory.h"
#include "Utils.h"

namespace {

class TestScriptData : public CPMUnknown<ITestScriptData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& text) override { m_text = text; }
    PMString Get() const override { return m_text; }

private:
    // A get before the first put answers this text, not an empty one.
    PMString m_text = "kTestDefault";
};

CREATE_PMINTERFACE(TestScriptData, kTestScriptDataImpl)

// Answers the two properties the way the suite's providers do: a required text parameter for
// a put, the data appended as return data for a get.
class TestScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;

    ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override
    {
        if (propID == kTestDataProperty)
            return AccessData(propID, data, script);
        // Answers only a get; a put of this property falls through to the base class.
        if (propID == kTestClassProperty && data->IsPropertyGet()) {
            ScriptData answer;
            answer.SetInt32(static_cast<int32>(script->GetObjectClass().Get()));
            return data->AppendReturnData(script, propID, answer);
        }
        return CScriptProvider::AccessProperty(propID, data, script);
    }

    ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) override
    {
        if (methodID == kTestRepeatMethod)
            return Repeat(methodID, data, script);
        if (methodID != kTestAppendMethod)
            return CScriptProvider::HandleMethod(methodID, data, script);
        InterfacePtr<ITestScriptData> item(script, UseDefaultIID());
        if (item == nullptr)
            return kFailure;
        ScriptData value;
        PMString text;
        if (data->ExtractRequestData(kTestTextParameter, value) != kSuccess || value.GetPMString(text) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, kTestTextParameter);
        // Stays 1 when the parameter is absent, because the range test runs only after a
        // successful extract. A value that is no integer or lies outside 0 to 100 ends in the same
        // error as a missing parameter.
        int32 times = 1;
        if (data->ExtractRequestData(kTestTimesParameter, value) == kSuccess &&
            (value.GetInt32(times) != kSuccess || times < 0 || times > 100))
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, kTestTimesParameter);
        PMString result = item->Get();
        // With data "ab", text "x" and times 3 the result is "abxxx"; with times 0 the data stays
        // as it was and is still answered.
        for (int32 i = 0; i < times; ++i)
            result += text;
        item->Set(result);
        ScriptData answer;
        answer.SetPMString(result);
        return data->AppendReturnData(script, methodID, answer);
    }

private:
    static ErrorCode Repeat(ScriptID methodID, IScriptRequestData* data, IScript* script)
    {
        ScriptData value;
        PMString text;
        int32 times = 0;
        if (data->ExtractRequestData(kTestTextParameter, value) != kSuccess || value.GetPMString(text) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, kTestTextParameter);
        // Unlike in the append method, the count is required here, and it may go up to 1 << 26,
        // which is 67108864.
        if (data->ExtractRequestData(kTestTimesParameter, value) != kSuccess || value.GetInt32(times) != kSuccess ||
            times < 0 || times > (1 << 26))
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, kTestTimesParameter);
        std::u16string repeated;
        // Reserving the whole length once keeps the loop from regrowing the buffer: 3 code units
        // repeated 4 times reserve 12.
        repeated.reserve(text.GetUTF16String().size() * std::size_t(times));
        for (int32 i = 0; i < times; ++i)
            repeated += text.GetUTF16String();
        ScriptData answer;
        answer.SetPMString(PMString(std::move(repeated)));
        return data->AppendReturnData(script, methodID, answer);
    }

    static ErrorCode AccessData(ScriptID propID, IScriptRequestData* data, IScript* script)
    {
        InterfacePtr<ITestScriptData> item(script, UseDefaultIID());
        if (item == nullptr)
            return kFailure;
        // A put carries its new text under the property's own ID; any other request is answered as
        // a get.
        if (data->IsPropertyPut()) {
            ScriptData value;
            PMString text;
            if (data->ExtractRequestData(propID, value) != kSuccess || value.GetPMString(text) != kSuccess)
                return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, propID);
            item->Set(text);
            return kSuccess;
        }
        ScriptData answer;
        answer.SetPMString(item->Get());
        return data->AppendReturnData(script, propID, answer);
    }
};

CREATE_PMINTERFACE(TestScriptProvider, kTestScriptProviderImpl)

} // namespace
