// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories
// (label adornment, label command, label data, remote, prefs).
#include "PlugIn.h"

extern const PlugInResources kKxMainResources;
DECLARE_PLUGIN_ENTRY(kKxMainResources)
