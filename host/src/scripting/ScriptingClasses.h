#pragma once
// The scripting module's classes and implementations, registered with the host's own.

#include "ImplementationFactory.h"

#include <vector>

namespace kx {

// Adds the script utilities and the argument store to the utilities object, and the JavaScript
// runner class.
void RegisterScriptingClasses();

ImplementationFactory ScriptArgsFactory();
ImplementationFactory ScriptUtilsFactory();
ImplementationFactory JavaScriptRunnerFactory();
ImplementationFactory ScriptObjectFactory();
ImplementationFactory ScriptErrorUtilsFactory();
// Snippet export and import, the import command and the element that items are imported under.
const std::vector<ImplementationFactory>& SnippetFactories();

} // namespace kx
