/*
 * Declares the plug-in's entry point over the tables in Resources.cpp.
 */
#include "PlugIn.h"

extern const PlugInResources kTestCallerResources;
DECLARE_PLUGIN_ENTRY(kTestCallerResources)
