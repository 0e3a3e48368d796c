#pragma once
// The scripting module's classes and implementations, registered with the host's own.

#include "ImplementationFactory.h"

namespace kx {

// Adds the script utilities and the argument store to the utilities object, and the JavaScript
// runner class.
void RegisterScriptingClasses();

ImplementationFactory ScriptArgsFactory();
ImplementationFactory ScriptUtilsFactory();
ImplementationFactory JavaScriptRunnerFactory();
ImplementationFactory ScriptObjectFactory();
ImplementationFactory ScriptErrorUtilsFactory();

} // namespace kx
