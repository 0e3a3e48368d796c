// KXSQLScriptProvider: the script properties of a page item: 'SQda', its raw data string
// (stored field order, nothing split or checked), 'SQnr', why the refresh could not read the
// base of its record, and 'SQwb', what the document's last write-back did with its edits.
#include "IKXSQLData.h"
#include "IScriptErrorUtils.h"
#include "IScriptProvider.h"
#include "ImplementationFactory.h"
#include "KXSQLIdleTask.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLWriteBackPass.h"
#include "Utils.h"

#include <vector>

// Answers three properties and leaves every method, and every other property, to the base class.
// The data string is the one property handled here that can be put as well as read; the two
// reports are worked out anew on each get and stored nowhere by this class.
class KXSQLScriptProvider : public CScriptProvider
{
public:
    using CScriptProvider::CScriptProvider;

    ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) override
    {
        return CScriptProvider::HandleMethod(methodID, data, script);
    }

    // Picks the property by its ID. The two report branches also require non-null data and a get,
    // so a put on either of them falls through to the base class at the end, as an unknown ID
    // does.
    ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override
    {
        if (propID == kKXSQLDataScriptProperty)
            return AccessKXSQLDataProperty(propID, data, script);
        if (propID == kKXSQLNotReadScriptProperty && data != nullptr && data->IsPropertyGet())
        {
            const UIDRef item = ::GetUIDRef(script);
            PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
            // Outputs stay untouched for an item without IKXSQLData, so its settings are still
            // empty below and the answer is an empty string. WhyRefreshDidNotRead is asked only
            // when settings are stored.
            if (item.GetDataBase() != nullptr)
                GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
            ScriptData answer;
            answer.SetPMString(settings.empty()
                                   ? PMString()
                                   : WhyRefreshDidNotRead(item.GetDataBase(), settings, key));
            return data->AppendReturnData(script, propID, answer);
        }
        if (propID == kKXSQLWrittenBackScriptProperty && data != nullptr && data->IsPropertyGet())
        {
            ScriptData answer;
            answer.SetPMString(KXSQLWriteBackOutcome(::GetUIDRef(script)));
            return data->AppendReturnData(script, propID, answer);
        }
        return CScriptProvider::AccessProperty(propID, data, script);
    }

private:
    // Put and get share the item's IKXSQLData, which may be nil: a put then changes nothing and
    // still succeeds, and a get answers an empty string. A request that is neither a put nor a get
    // fails.
    ErrorCode AccessKXSQLDataProperty(ScriptID propID, IScriptRequestData* data, IScript* script)
    {
        if (script == nullptr || data == nullptr)
            return kFailure;
        // The script object is one page item.
        InterfacePtr<IKXSQLData> itemData(script, UseDefaultIID());
        if (data->IsPropertyPut())
        {
            // The value is read before the item is touched, so a put with a missing or unreadable
            // value returns its error and leaves the stored string as it was.
            PMString text;
            if (const ErrorCode read = GetPMString(text, propID, data, kTrue); read != kSuccess)
                return read;
            if (itemData != nullptr)
                itemData->Set(text);
            return kSuccess;
        }
        if (data->IsPropertyGet())
        {
            ScriptData answer;
            answer.SetPMString(itemData != nullptr ? itemData->Get() : PMString());
            data->AppendReturnData(script, propID, answer);
            return kSuccess;
        }
        return kFailure;
    }

    // Reads one parameter of the request as a string. When a required one can't be read, the
    // script error data names the parameter by its ID; without the error utility the plain failure
    // code is returned.
    static ErrorCode GetPMString(PMString& text, ScriptID id, IScriptRequestData* data,
                                 bool16 required)
    {
        ErrorCode result = kFailure;
        ScriptData value;
        if (data->ExtractRequestData(id, value) == kSuccess)
            result = value.GetPMString(text);
        if (required && result != kSuccess)
            if (Utils<IScriptErrorUtils> errors; errors != nullptr)
                return errors->SetMissingRequiredParameterErrorData(data, id);
        return result;
    }
};

CREATE_PMINTERFACE(KXSQLScriptProvider, kKXSQLScriptProviderImpl)
