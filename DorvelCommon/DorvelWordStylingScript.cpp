#include "DorvelWordStylingScript.h"

// The host's script runner is not reachable from this library yet: the input passes on
// unchanged, as for a script that no runner takes.
void RunWordStylingScript(const PMString&, WideString&)
{
}
