/*
 * Makes the plug-in's entry point from the description in Resources.cpp.
 */
#include "PlugIn.h"

extern const PlugInResources kKXCOScriptStubResources;
DECLARE_PLUGIN_ENTRY(kKXCOScriptStubResources)
