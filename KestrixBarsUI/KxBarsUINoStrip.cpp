// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories
// (the whole code library is linked in, so every factory registration is kept).
#include "PlugIn.h"

extern const PlugInResources kKxBarsUIResources;
DECLARE_PLUGIN_ENTRY(kKxBarsUIResources)
