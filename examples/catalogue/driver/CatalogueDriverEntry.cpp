// The plug-in's entry: GetPlugIn hands the host the resources and the registered factories.
#include "PlugIn.h"

extern const PlugInResources kCatalogueDriverResources;
DECLARE_PLUGIN_ENTRY(kCatalogueDriverResources)
