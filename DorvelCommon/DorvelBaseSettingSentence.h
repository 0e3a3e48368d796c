// How a refusal of a base's data names the base setting that reads it, so that the user knows
// which setting to mend, whichever road (a script's build, the palette, the build engine) told it.
#pragma once

#include "PMString.h"

#include <string>

// why, then " The base setting "S" reads its records there."; why as it is when it names the
// setting already, or when why or setting is empty.
PMString NamingBaseSetting(const PMString& why, const PMString& setting);

// The refusal of a file base given for one build (build.jsx's argument, the palette's file
// chosen for a run), the file read, not the setting's own: why without " The base setting "S"
// reads its records there." (NamingBaseSetting), then " It was given for this build of the base
// setting "S" in place of its own file base." (how "chosen" for "given"). why as it is when it
// names the setting otherwise (its DataQuery), or when why or setting is empty.
PMString NamingGivenFileBase(const PMString& why, const PMString& setting,
                             const char* how = "given");

// " of the base setting "S"", to follow a file's quoted path in a refusal; empty for no setting.
std::string OfBaseSetting(const PMString& setting);
