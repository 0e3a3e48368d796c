/*
 * Hands the resources, declared here as extern, to the plug-in's entry macro.
 */
#include "PlugIn.h"

extern const PlugInResources kTestUIResources;
DECLARE_PLUGIN_ENTRY(kTestUIResources)
