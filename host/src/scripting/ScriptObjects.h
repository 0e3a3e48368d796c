#pragma once
// Host objects in scripts: a JavaScript object stands for one host object (a page item, a
// document, a test object) and carries the properties that plug-ins declare for its class.
// The run holds a reference to every object a script got until the run ends.

#include "InterfacePtr.h"
#include "PMString.h"
#include "PlugInResources.h"

#include <duktape.h>

#include <vector>

namespace kx {

struct ScriptRunObjects {
    std::vector<InterfacePtr<IPMUnknown>> held;
    // The properties the loaded plug-ins declare, as the run started.
    std::vector<ScriptPropertyDescription> properties;
};

// The objects of the run in progress; nullptr outside a run.
ScriptRunObjects* CurrentScriptRunObjects();

// Every script property that a loaded plug-in declares.
std::vector<ScriptPropertyDescription> DeclaredScriptProperties();

// The name scripts use for `id`, or its four characters in quotes when no plug-in declares it.
PMString ScriptIDName(ScriptID id);

// Pushes the JavaScript object standing for `object` (null for nil). Must run inside a run.
void PushScriptObject(duk_context* ctx, IPMUnknown* object);

// The host object the value at `index` stands for (borrowed), or nullptr.
IPMUnknown* GetScriptObject(duk_context* ctx, duk_idx_t index);

} // namespace kx
