// The stand-ins' entry.
#include "PlugIn.h"

extern const PlugInResources kKxULStandInsResources;
DECLARE_PLUGIN_ENTRY(kKxULStandInsResources)
