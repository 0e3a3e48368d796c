/*
 * Exports the plug-in's entry point for the text attribute plug-in and binds it to the resources
 * object declared here.
 */
#include "PlugIn.h"

extern const PlugInResources kTestTextAttrResources;
DECLARE_PLUGIN_ENTRY(kTestTextAttrResources)
