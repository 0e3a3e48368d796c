/*
 * Exports the plug-in's entry point and binds it to the resources object, which is only declared
 * here and must be defined elsewhere in the plug-in.
 */
#include "PlugIn.h"

extern const PlugInResources kTestScriptingResources;
DECLARE_PLUGIN_ENTRY(kTestScriptingResources)
