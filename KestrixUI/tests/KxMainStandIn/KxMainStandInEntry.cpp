/*
 * Gives the plug-in its entry point, built on the resources defined in Resources.cpp.
 */
#include "PlugIn.h"

extern const PlugInResources kKxMainStandInResources;
DECLARE_PLUGIN_ENTRY(kKxMainStandInResources)
