/*
 * Builds the JavaScript objects that stand for host objects and carries property access on them to
 * the plug-ins that declare the properties. An object made by PushScriptObject hides a raw pointer
 * kept alive by the run, while one made by PushDocumentObject hides only a database and UID that
 * are resolved at each use. Accessors find their description through the function's magic, an
 * index into the current run's property list, so they work only inside a run and need that list
 * unchanged. A get or put then finds the object behind `this`, wraps the access in a ScriptRequest
 * and hands it to a newly created provider.
 */
#include "scripting/ScriptObjects.h"

#include "CreateObject.h"
#include "DocumentInUse.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IScript.h"
#include "IScriptProvider.h"
#include "PlugIn.h"
#include "IApplication.h"
#include "ISession.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/Host.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptRequest.h"
#include "scripting/ScriptStrings.h"

#include <optional>
#include <stdexcept>

namespace kx {

namespace {

// Hidden from scripts: the host object behind a JavaScript object, or the database and UID of
// the document object behind it.
constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("hostObject");
// This key and the next are set together on document objects; GetScriptObject tries them before
// kObjectKey.
constexpr const char* kDataBaseKey = DUK_HIDDEN_SYMBOL("dataBase");
constexpr const char* kUIDKey = DUK_HIDDEN_SYMBOL("uid");

// Whether `dataBase` is the database of an open document.
bool IsOpenDataBase(IDataBase* dataBase)
{
    // Without a session or application the document list is null as well, and the answer is false.
    InterfacePtr<IApplication> application(GetExecutionContextSession() != nullptr
            ? GetExecutionContextSession()->QueryApplication()
            : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    if (documents == nullptr)
        return false;
    for (int32 i = 0; i < documents->GetDocCount(); ++i) {
        IDocument* document = documents->GetNthDoc(i);
        // Compares addresses only and never reads through `dataBase`, so the caller may pass a
        // pointer whose document has been closed.
        if (document != nullptr && document->GetDocumentDataBase() == dataBase)
            return true;
    }
    return false;
}

// Getter and setter of one property carry the same index, so both arrive at the same description
// here. The bounds test also covers a function called when no run is in progress.
const ScriptPropertyDescription& PropertyOfCall(duk_context* ctx)
{
    ScriptRunObjects* run = CurrentScriptRunObjects();
    const int index = duk_get_current_magic(ctx);
    if (run == nullptr || index < 0 || static_cast<std::size_t>(index) >= run->properties.size())
        throw std::runtime_error("the property is not available");
    return run->properties[static_cast<std::size_t>(index)];
}

// The setter of a property that cannot be set: Duktape hands it the value and the key.
duk_ret_t RefuseToSet(duk_context* ctx)
{
    // Gives null when the key is not a string, hence the fallback wording; otherwise the message
    // reads like "name: the property is read only".
    const char* key = duk_get_string(ctx, 1);
    throw std::runtime_error(std::string(key != nullptr ? key : "the property") +
                             ": the property is read only");
}

} // namespace

// Leaves exactly one more value on the stack, the setter, whether it was cached or has just been
// made.
void PushReadOnlySetter(duk_context* ctx)
{
    // One function serves every read-only property, made once a heap.
    static constexpr const char* kKey = DUK_HIDDEN_SYMBOL("readOnlySetter");
    duk_push_heap_stash(ctx);
    if (!duk_get_prop_string(ctx, -1, kKey))
    {
        // A failed lookup still pushed undefined, which has to go before the function takes its
        // place.
        duk_pop(ctx);
        duk_push_c_function(ctx, Native<RefuseToSet>, 2);
        duk_dup_top(ctx);
        // The stack is now stash, function, copy, so -3 is the stash. Storing consumes the copy
        // and leaves the function on top for the caller.
        duk_put_prop_string(ctx, -3, kKey);
    }
    duk_remove(ctx, -2);
}

void RefuseChangesWhileResponding()
{
    if (DocumentInUse::IsResponding())
        throw std::runtime_error(DocumentInUse::ChangesRefusedReason());
}

InterfacePtr<IPMUnknown> ThisScriptObject(duk_context* ctx)
{
    // `this` is popped on the throwing path too, so the value stack is as it was before the call
    // whichever way this ends.
    duk_push_this(ctx);
    InterfacePtr<IPMUnknown> object;
    try {
        object = GetScriptObject(ctx, -1);
    } catch (...) {
        duk_pop(ctx);
        throw;
    }
    duk_pop(ctx);
    if (object == nullptr)
        throw std::runtime_error("not a host object");
    return object;
}

namespace {

// Routes the request to the property's provider; throws with the reason when it fails.
void Access(const ScriptPropertyDescription& property, IPMUnknown* object, ScriptRequest& request)
{
    const std::string name(property.name);
    InterfacePtr<IScript> script(object, UseDefaultIID());
    InterfacePtr<IScriptProvider> provider(CreateObject2<IScriptProvider>(property.providerClass));
    if (script == nullptr || provider == nullptr)
        throw std::runtime_error("the property '" + name + "' is not available: its plug-in is not installed");
    // Held for reads as well as writes, since a getter also runs plug-in code on the document. It
    // lasts until this function returns or throws.
    const DocumentInUse inUse(::GetDataBase(object));
    const ErrorCode result = provider->AccessProperty(property.propertyID, &request, script);
    if (result == kSuccess)
        return;
    // The provider's own reason is preferred; the fallback tells reads from writes, as in "the
    // property 'width' could not be set (error 5)".
    std::string message = request.GetErrorString().GetUTF8String();
    if (message.empty()) {
        message = std::string("the property '") + name + "' could not be " +
                  (request.IsPropertyPut() ? "set" : "read") + " (error " + std::to_string(result) + ")";
    }
    throw std::runtime_error(message);
}

// Unlike the setter, this does not call RefuseChangesWhileResponding, so a responder may still
// read properties while the host works on a document.
duk_ret_t GetDeclaredProperty(duk_context* ctx)
{
    const ScriptPropertyDescription& property = PropertyOfCall(ctx);
    ScriptRequest request(ScriptRequest::Kind::Get, property.propertyID);
    // The temporary returned by ThisScriptObject lives to the end of this statement, so the object
    // stays referenced during the whole access.
    Access(property, ThisScriptObject(ctx), request);
    if (request.Answer())
        PushScriptData(ctx, *request.Answer());
    else
        duk_push_undefined(ctx);
    return 1;
}

duk_ret_t PutDeclaredProperty(duk_context* ctx)
{
    RefuseChangesWhileResponding();
    const ScriptPropertyDescription& property = PropertyOfCall(ctx);
    // The new value travels as the request's single entry, filed under the property's own ID.
    ScriptRequest request(ScriptRequest::Kind::Put, property.propertyID, {{property.propertyID, ToScriptData(ctx, 0)}});
    Access(property, ThisScriptObject(ctx), request);
    return 0;
}

// `target` must be an absolute stack index: it is not normalized here, and key, getter and setter
// are pushed before it is used. Both callers pass what duk_push_object returned.
void DefineDeclaredProperties(duk_context* ctx, duk_idx_t target, ClassID objectClass, const ScriptRunObjects& run)
{
    ClassRegistry& registry = TheClassRegistry();
    for (std::size_t i = 0; i < run.properties.size(); ++i) {
        const ScriptPropertyDescription& property = run.properties[i];
        if (property.objectClass.IsValid() && !registry.IsA(objectClass, property.objectClass))
            continue;
        const std::string name(property.name);
        duk_push_lstring(ctx, name.data(), name.size());
        const duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                                 DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;
        // duk_def_prop expects key, getter, setter in this order and pops all three.
        duk_push_c_function(ctx, Native<GetDeclaredProperty>, 0);
        duk_set_magic(ctx, -1, static_cast<duk_int_t>(i));
        if (property.readOnly)
        {
            PushReadOnlySetter(ctx);
        }
        else
        {
            duk_push_c_function(ctx, Native<PutDeclaredProperty>, 1);
            duk_set_magic(ctx, -1, static_cast<duk_int_t>(i));
        }
        // Because the properties are configurable, a later entry with the same name replaces an
        // earlier one instead of failing.
        duk_def_prop(ctx, target, flags);
    }
}

} // namespace

// `table` is a pointer to member that picks which resource table to read from each plug-in. The
// entries are copied into the result, which is empty when there is no current host.
template <class Entry>
std::vector<Entry> CollectFromPlugIns(std::span<const Entry> PlugInResources::*table)
{
    std::vector<Entry> entries;
    if (Host* host = Host::Current()) {
        for (const LoadedPlugIn& plugIn : host->Loader().PlugIns()) {
            const std::span<const Entry> declared = plugIn.plugIn->GetResources().*table;
            entries.insert(entries.end(), declared.begin(), declared.end());
        }
    }
    return entries;
}

// The template's body is visible only in this file, so the method version used by
// ScriptMethods.cpp must be instantiated here. The property version is instantiated by its use
// below.
template std::vector<ScriptMethodDescription> CollectFromPlugIns(
    std::span<const ScriptMethodDescription> PlugInResources::*table);

std::vector<ScriptPropertyDescription> DeclaredScriptProperties()
{
    return CollectFromPlugIns(&PlugInResources::scriptProperties);
}

// Searches properties first, then each method followed by its parameters, and the first match
// wins. It collects the tables anew instead of using the run's lists, so it also works outside a
// run.
PMString ScriptIDName(ScriptID id)
{
    for (const ScriptPropertyDescription& property : DeclaredScriptProperties()) {
        if (property.propertyID == id)
            return PMString(std::string(property.name));
    }
    for (const ScriptMethodDescription& method : DeclaredScriptMethods()) {
        if (method.methodID == id)
            return PMString(std::string(method.name));
        for (const ScriptParameterDescription& parameter : method.parameters)
            if (parameter.parameterID == id)
                return PMString(std::string(parameter.name));
    }
    const uint32 code = id.Get();
    std::string text = "'";
    // Takes the highest byte first and shows anything outside printable ASCII as a question mark:
    // 0x41424344 gives 'ABCD' and 0x41420044 gives 'AB?D'.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return PMString(text + "'");
}

void PushScriptObject(duk_context* ctx, IPMUnknown* object)
{
    ScriptRunObjects* run = CurrentScriptRunObjects();
    InterfacePtr<IPMUnknown> boss(object, IID_IUNKNOWN);
    if (run == nullptr || boss == nullptr) {
        duk_push_null(ctx);
        return;
    }
    const duk_idx_t target = duk_push_object(ctx);
    // JavaScript holds just the raw pointer; what keeps it valid is the reference added to
    // run->held below.
    duk_push_pointer(ctx, boss.get());
    duk_put_prop_string(ctx, target, kObjectKey);
    DefineDeclaredProperties(ctx, target, GetClass(boss.get()), *run);
    DefineDeclaredMethods(ctx, target, GetClass(boss.get()), *run);
    // Must stay last, since the move leaves `boss` empty and the definitions above still need it.
    run->held.push_back(std::move(boss));
}

void PushDocumentObject(duk_context* ctx, const UIDRef& ref)
{
    IDataBase* dataBase = ref.GetDataBase();
    const ClassID objectClass = dataBase != nullptr ? dataBase->GetClass(ref.GetUID()) : kInvalidClass;
    ScriptRunObjects* run = CurrentScriptRunObjects();
    if (run == nullptr || !objectClass.IsValid()) {
        duk_push_null(ctx);
        return;
    }
    const duk_idx_t target = duk_push_object(ctx);
    duk_push_pointer(ctx, dataBase);
    duk_put_prop_string(ctx, target, kDataBaseKey);
    // A script number is a double, which holds every 32-bit UID exactly.
    duk_push_number(ctx, ref.GetUID().Get());
    duk_put_prop_string(ctx, target, kUIDKey);
    DefineDocumentProperties(ctx, target, objectClass);
    DefineDeclaredProperties(ctx, target, objectClass, *run);
    DefineDeclaredMethods(ctx, target, objectClass, *run);
}

// The array always gets `count` entries: a nil reference becomes null at its own index rather than
// being skipped.
void PushDocumentObjects(duk_context* ctx, std::size_t count, const std::function<UIDRef(std::size_t)>& refOf)
{
    PushProtected(ctx, [&](duk_context* c) {
        const duk_idx_t array = duk_push_array(c);
        for (std::size_t i = 0; i < count; ++i) {
            PushDocumentObject(c, refOf(i));
            duk_put_prop_index(c, array, static_cast<duk_uarridx_t>(i));
        }
    });
}

// Reads the hidden keys without checking that the database is still open, so a caller must do that
// before following the pointer. Each lookup is popped before the next, which keeps a relative
// index such as -1 valid for both.
UIDRef GetDocumentObjectRef(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_object(ctx, index))
        return UIDRef();
    duk_get_prop_string(ctx, index, kDataBaseKey);
    IDataBase* dataBase = static_cast<IDataBase*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    duk_get_prop_string(ctx, index, kUIDKey);
    const UID uid(static_cast<uint32>(duk_get_number_default(ctx, -1, 0)));
    duk_pop(ctx);
    return dataBase != nullptr ? UIDRef(dataBase, uid) : UIDRef();
}

InterfacePtr<IPMUnknown> GetScriptObject(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_object(ctx, index))
        return {};
    // A document object that is gone throws here, while a value that never stood for a host object
    // comes back as nullptr, so callers can tell the two apart.
    if (const UIDRef ref = GetDocumentObjectRef(ctx, index); ref.GetDataBase() != nullptr) {
        // The database pointer is only looked at once it is known to be an open document's.
        InterfacePtr<IPMUnknown> object(IsOpenDataBase(ref.GetDataBase()) ? ref.Instantiate(IID_IUNKNOWN) : nullptr);
        if (object == nullptr)
            throw std::runtime_error("the object no longer exists (its document was closed or it was deleted)");
        return object;
    }
    // On an ordinary script object the key is missing, duk_get_pointer gives null and the result
    // is empty.
    duk_get_prop_string(ctx, index, kObjectKey);
    InterfacePtr<IPMUnknown> object(static_cast<IPMUnknown*>(duk_get_pointer(ctx, -1)), IID_IUNKNOWN);
    duk_pop(ctx);
    return object;
}

} // namespace kx
