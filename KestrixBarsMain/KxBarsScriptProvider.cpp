// The scripting property 'EQda': the barcode data string of a page item, read and written as
// text. Writing stores the text through the set-data command (one undoable step) and does not
// redraw the barcode.
#include "IDataBase.h"
#include "IKxBarsLblData.h"
#include "IScriptErrorUtils.h"
#include "IScriptProvider.h"
#include "ImplementationFactory.h"
#include "KxBarsPersist.h"
#include "Utils.h"

namespace
{

// The object carries no barcode data.
constexpr ErrorCode kKxBarsNoBarsDataError = 30614;

} // namespace

class KxBarsScriptProvider : public CScriptProvider
{
public:
    using CScriptProvider::CScriptProvider;

    ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) override
    {
        return CScriptProvider::HandleMethod(methodID, data, script);
    }

    ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override
    {
        if (propID == kKxBarsDataScriptProperty)
            return AccessKxBarsDataProperty(propID, data, script);
        return CScriptProvider::AccessProperty(propID, data, script);
    }

    // out = the request's text for the identifier; with `required`, a value that is missing or
    // no text is recorded as the request's error.
    ErrorCode GetPMString(PMString& out, ScriptID id, IScriptRequestData* data, int16 required) const
    {
        ErrorCode result = kFailure;
        ScriptData value;
        if (data != nullptr && data->ExtractRequestData(id, value) == kSuccess)
            result = value.GetPMString(out);
        if (required != 0 && result != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return result;
    }

    ErrorCode AccessKxBarsDataProperty(ScriptID propID, IScriptRequestData* data, IScript* script)
    {
        const UIDList items(::GetUIDRef(script));
        KxBarsPersistHelper helper;
        if (!helper.HasKxBarsData(items))
            return kKxBarsNoBarsDataError;
        if (data->IsPropertyPut())
        {
            PMString text;
            if (const ErrorCode read = GetPMString(text, propID, data, 1); read != kSuccess)
                return read;
            return helper.ProcessKxBarsSetDataCmd(items, text);
        }
        if (data->IsPropertyGet())
        {
            K2Vector<PMString> texts;
            helper.GetKxBarsData(items, texts);
            ScriptData answer;
            answer.SetPMString(texts.empty() ? PMString() : texts.front());
            return data->AppendReturnData(script, kKxBarsDataScriptProperty, answer);
        }
        return kFailure;
    }
};

CREATE_PMINTERFACE(KxBarsScriptProvider, kKxBarsScriptProviderImpl)
