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
    std::vector<std::function<void()>> atEnd;
};

// The objects of the run in progress; nullptr outside a run.
ScriptRunObjects* CurrentScriptRunObjects();

// Every script property that a loaded plug-in declares.
std::vector<ScriptPropertyDescription> DeclaredScriptProperties();

// The name scripts use for `id`, or its four characters in quotes when no plug-in declares it.
PMString ScriptIDName(ScriptID id);

// Pushes the JavaScript object standing for `object` (null for nil). Must run inside a run.
void PushScriptObject(duk_context* ctx, IPMUnknown* object);

// Pushes the JavaScript object standing for the document object `ref` (a document, spread,
// page or page item; null for a nil reference). The run holds no reference: each use finds the
// object again, so an object of a closed document or a deleted one is reported as gone.
void PushDocumentObject(duk_context* ctx, const UIDRef& ref);

// The host object the value at `index` stands for, with a reference; nullptr when the value is
// no host object. Throws when it stood for a document object that is gone.
InterfacePtr<IPMUnknown> GetScriptObject(duk_context* ctx, duk_idx_t index);

// The document object the value at `index` stands for; a nil reference for anything else.
UIDRef GetDocumentObjectRef(duk_context* ctx, duk_idx_t index);

// Adds the properties that the host's document model gives objects of `objectClass` (defined
// with the document model) to the object at `target`.
void DefineDocumentProperties(duk_context* ctx, duk_idx_t target, ClassID objectClass);

} // namespace kx
