// The methods and the property that the sample catalogue's build script calls on documents:
// buildCatalogue, checkCatalogue, exportCatalogue, setPageSize and undoStepCount. A refusal answers
// its sentence, which the script sees as the error it throws.
#include "CatalogueBuild.h"
#include "CatalogueDriverID.h"
#include "CmdUtils.h"
#include "IDocument.h"
#include "IScriptErrorUtils.h"
#include "IScriptProvider.h"
#include "ImplementationFactory.h"
#include "Utils.h"

namespace
{

// Returned with a sentence already set on the request data, so the script's error carries the
// build's own words. A bare kFailure, by contrast, means that the target gave no document.
constexpr ErrorCode kCatalogueRefusedError = 30700;

// Keeps no state of its own: each handler takes the document from the script object, reads its
// parameters into a request, calls the catalogue function and returns the answer or the refusal.
// The build, check, export or resize is called only once the parameters have been read, so a bad
// parameter leaves the document as it was.
class CatalogueScriptProvider : public CScriptProvider
{
public:
    using CScriptProvider::CScriptProvider;

    // A method is answered here only when its ID has a branch, and it must also stand in the
    // method table of Resources.cpp under the same ID.
    ErrorCode HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* script) override
    {
        if (methodID == kBuildCatalogueMethod)
            return BuildMethod(data, script);
        if (methodID == kCheckCatalogueMethod)
            return CheckMethod(data, script);
        if (methodID == kExportCatalogueMethod)
            return ExportMethod(data, script);
        if (methodID == kSetPageSizeMethod)
            return PageSizeMethod(data, script);
        // Any other ID goes on to the base class, so its own handling stays in force.
        return CScriptProvider::HandleMethod(methodID, data, script);
    }

    ErrorCode AccessProperty(ScriptID propID, IScriptRequestData* data, IScript* script) override
    {
        // An attempt to set undoStepCount takes this way out too, since only reading is answered
        // below; that agrees with the read-only flag in Resources.cpp.
        if (propID != kUndoStepCountProperty || !data->IsPropertyGet())
            return CScriptProvider::AccessProperty(propID, data, script);
        InterfacePtr<IDocument> document(::GetUIDRef(script), UseDefaultIID());
        if (document == nullptr)
            return kFailure;
        ScriptData answer;
        answer.SetInt32(CmdUtils::UndoStepCount(document));
        return data->AppendReturnData(script, propID, answer);
    }

private:
    // Reads a required text. An empty one counts as missing, so design "" gives the same error as
    // no design at all. The error helper's return value is handed on, and callers stop at anything
    // but kSuccess.
    static ErrorCode Text(IScriptRequestData* data, ScriptID id, PMString& out)
    {
        ScriptData value;
        if (data->ExtractRequestData(id, value) != kSuccess || value.GetPMString(out) != kSuccess ||
            out.empty())
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return kSuccess;
    }

    // A parameter left out is no error and leaves out as the caller had it. One that is given must
    // be a text, but unlike in Text it may be empty.
    static ErrorCode OptionalText(IScriptRequestData* data, ScriptID id, PMString& out)
    {
        ScriptData value;
        if (data->ExtractRequestData(id, value) == kSuccess && value.GetPMString(out) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return kSuccess;
    }

    // Checks only that the value is there and is a whole number; its range is not looked at, so a
    // 0 goes on to BuildCatalogue as given.
    static ErrorCode Count(IScriptRequestData* data, ScriptID id, int32& out)
    {
        ScriptData value;
        if (data->ExtractRequestData(id, value) != kSuccess || value.GetInt32(out) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return kSuccess;
    }

    // The required form, used for the width and the height; as in Count, only presence and type
    // are checked.
    static ErrorCode Points(IScriptRequestData* data, ScriptID id, PMReal& out)
    {
        ScriptData value;
        if (data->ExtractRequestData(id, value) != kSuccess || value.GetPMReal(out) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return kSuccess;
    }

    // A value that may be left out (out keeps its own then); one given must be a number.
    static ErrorCode OptionalPoints(IScriptRequestData* data, ScriptID id, PMReal& out)
    {
        ScriptData value;
        if (data->ExtractRequestData(id, value) == kSuccess && value.GetPMReal(out) != kSuccess)
            return Utils<IScriptErrorUtils>()->SetMissingRequiredParameterErrorData(data, id);
        return kSuccess;
    }

    // The base setting, the design and the optional file base of a build or a check.
    static ErrorCode ReadBase(IScriptRequestData* data, CatalogueRequest& request)
    {
        // The braced list runs all three reads, in the order written, before the loop looks at a
        // result. The first failure in that order is the one returned.
        for (ErrorCode read : {Text(data, kBaseSettingParameter, request.baseSetting),
                               Text(data, kDesignParameter, request.design),
                               OptionalText(data, kFileBaseParameter, request.fileBase)})
            if (read != kSuccess)
                return read;
        return kSuccess;
    }

    // The sentence has to be set before the code goes back, as the code alone says nothing about
    // the reason.
    static ErrorCode Refused(IScriptRequestData* data, const PMString& sentence)
    {
        data->SetErrorString(sentence);
        return kCatalogueRefusedError;
    }

    // Answers the number of records that BuildCatalogue reports, not the number of pages or items.
    static ErrorCode BuildMethod(IScriptRequestData* data, IScript* script)
    {
        // The script object is the document the method was called on; the reference is released
        // when the handler returns, on every path.
        InterfacePtr<IDocument> document(::GetUIDRef(script), UseDefaultIID());
        if (document == nullptr)
            return kFailure;
        CatalogueRequest request;
        // ReadBase stands first, so a fault in the shared parameters is returned before one in the
        // rows or columns. Only pdf and fileBase may be left out.
        for (ErrorCode read : {ReadBase(data, request), Count(data, kRowsParameter, request.rows),
                               Count(data, kColumnsParameter, request.columns),
                               OptionalText(data, kPdfParameter, request.pdf)})
            if (read != kSuccess)
                return read;
        int32 records = 0;
        PMString error;
        // On false only error is used; on true only records is.
        if (!BuildCatalogue(document, request, records, error))
            return Refused(data, error);
        ScriptData answer;
        answer.SetInt32(records);
        return data->AppendReturnData(script, kBuildCatalogueMethod, answer);
    }

    // Takes the same base setting, design and file base as a build, through the same ReadBase, so
    // both calls read these parameters by the same rules.
    static ErrorCode CheckMethod(IScriptRequestData* data, IScript* script)
    {
        InterfacePtr<IDocument> document(::GetUIDRef(script), UseDefaultIID());
        if (document == nullptr)
            return kFailure;
        CatalogueRequest request;
        if (const ErrorCode read = ReadBase(data, request); read != kSuccess)
            return read;
        std::vector<std::string> problems;
        PMString error;
        if (!CheckCatalogue(document, request, problems, error))
            return Refused(data, error);
        std::string lines;
        // The line break goes before each problem but the first: "a" and "b" give "a\nb" with no
        // break at the end, and no problems give "".
        for (const std::string& problem : problems)
            lines += (lines.empty() ? "" : "\n") + problem;
        ScriptData answer;
        answer.SetPMString(PMString(lines));
        return data->AppendReturnData(script, kCheckCatalogueMethod, answer);
    }

    static ErrorCode ExportMethod(IScriptRequestData* data, IScript* script)
    {
        InterfacePtr<IDocument> document(::GetUIDRef(script), UseDefaultIID());
        if (document == nullptr)
            return kFailure;
        PMString path;
        if (const ErrorCode read = Text(data, kPathParameter, path); read != kSuccess)
            return read;
        PMString error;
        // Success appends no return data, so the outcome is told by the error code alone.
        if (!ExportCataloguePDF(document, path, error))
            return Refused(data, error);
        return kSuccess;
    }

    static ErrorCode PageSizeMethod(IScriptRequestData* data, IScript* script)
    {
        InterfacePtr<IDocument> document(::GetUIDRef(script), UseDefaultIID());
        if (document == nullptr)
            return kFailure;
        // A margin left out keeps the document's (the margins its new pages take).
        PageSizeRequest request = DocumentMargins(document);
        // The request already holds the document's margins, and an optional read changes its field
        // only when a value was given. A call with width, height and top 36 thus sets the top
        // margin to 36 and passes the other three on unchanged.
        for (ErrorCode read : {Points(data, kWidthParameter, request.width),
                               Points(data, kHeightParameter, request.height),
                               OptionalPoints(data, kTopParameter, request.top),
                               OptionalPoints(data, kLeftParameter, request.left),
                               OptionalPoints(data, kBottomParameter, request.bottom),
                               OptionalPoints(data, kRightParameter, request.right)})
            if (read != kSuccess)
                return read;
        PMString error;
        if (!SetPageSize(document, request, error))
            return Refused(data, error);
        return kSuccess;
    }
};

} // namespace

// Ties the class to the implementation ID that the interface table in Resources.cpp lists under
// IID_ISCRIPTPROVIDER; both places must name the same ID.
CREATE_PMINTERFACE(CatalogueScriptProvider, kCatalogueScriptProviderImpl)
