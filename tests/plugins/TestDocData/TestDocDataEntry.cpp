/*
 * Declares the plug-in's entry point over the tables in TestDocData.cpp.
 */
#include "PlugIn.h"

extern const PlugInResources kTestDocDataResources;
DECLARE_PLUGIN_ENTRY(kTestDocDataResources)
