#pragma once
// Host objects in scripts: a JavaScript object stands for one host object (a page item, a
// document, a test object) and carries the properties that plug-ins declare for its class.
// The run holds a reference to every object a script got until the run ends.

#include "InterfacePtr.h"
#include "PMString.h"
#include "PlugInResources.h"
#include "UIDRef.h"

#include <duktape.h>

#include <functional>
#include <vector>

namespace kx {

struct ScriptRunObjects {
    ScriptRunObjects() = default;
    ScriptRunObjects(const ScriptRunObjects&) = delete;
    ScriptRunObjects& operator=(const ScriptRunObjects&) = delete;
    // Runs what the run asked to undo at its end (responders it installed, ...), last first.
    ~ScriptRunObjects()
    {
        for (auto undo = atEnd.rbegin(); undo != atEnd.rend(); ++undo)
            (*undo)();
    }

    std::vector<InterfacePtr<IPMUnknown>> held;
    // The properties the loaded plug-ins declare, as the run started.
    std::vector<ScriptPropertyDescription> properties;
    // The methods they declare.
    std::vector<ScriptMethodDescription> methods;
    std::vector<std::function<void()>> atEnd;
};

// The objects of the run in progress; nullptr outside a run.
ScriptRunObjects* CurrentScriptRunObjects();

// The entries of one resource table of every loaded plug-in, in loading order.
template <class Entry>
std::vector<Entry> CollectFromPlugIns(std::span<const Entry> PlugInResources::*table);

// Every script property that a loaded plug-in declares.
std::vector<ScriptPropertyDescription> DeclaredScriptProperties();

// Every script method that a loaded plug-in declares.
std::vector<ScriptMethodDescription> DeclaredScriptMethods();

// Adds the methods that plug-ins declare for objects of `objectClass` to the object at `target`
// (ScriptMethods.cpp).
void DefineDeclaredMethods(duk_context* ctx, duk_idx_t target, ClassID objectClass, const ScriptRunObjects& run);

// The host object that `this` of the native call stands for, with a reference. Throws when it
// is none or gone.
InterfacePtr<IPMUnknown> ThisScriptObject(duk_context* ctx);

// The name scripts use for `id`, or its four characters in quotes when no plug-in declares it.
PMString ScriptIDName(ScriptID id);

// Pushes the JavaScript object standing for `object` (null for nil). Must run inside a run.
void PushScriptObject(duk_context* ctx, IPMUnknown* object);

// Pushes the JavaScript object standing for the document object `ref` (a document, spread,
// page or page item; null for a nil reference). The run holds no reference: each use finds the
// object again, so an object of a closed document or a deleted one is reported as gone.
void PushDocumentObject(duk_context* ctx, const UIDRef& ref);
// Pushes an array of the document objects refOf(0) .. refOf(count - 1), inside PushProtected
// (ScriptEngine.h): for native calls.
void PushDocumentObjects(duk_context* ctx, std::size_t count, const std::function<UIDRef(std::size_t)>& refOf);

// The host object the value at `index` stands for, with a reference; nullptr when the value is
// no host object. Throws when it stood for a document object that is gone.
InterfacePtr<IPMUnknown> GetScriptObject(duk_context* ctx, duk_idx_t index);

// The document object the value at `index` stands for; a nil reference for anything else.
UIDRef GetDocumentObjectRef(duk_context* ctx, duk_idx_t index);

// Throws DocumentInUse::ChangesRefusedReason() while a script's responder answers the host as it
// works on a document (DocumentInUse::Responding): called first by every call that changes a
// document, runs a plug-in's method, sets a plug-in's property or runs the idle tasks.
void RefuseChangesWhileResponding();

// Pushes the setter of a property that cannot be set: assigning it throws "NAME: the property
// is read only", in strict code and not, rather than being ignored.
void PushReadOnlySetter(duk_context* ctx);

// Adds the properties that the host's document model gives objects of `objectClass` (defined
// with the document model) to the object at `target`.
void DefineDocumentProperties(duk_context* ctx, duk_idx_t target, ClassID objectClass);

} // namespace kx
