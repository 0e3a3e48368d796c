// How a refusal of a base's data names the base setting that reads it, so that the user knows
// which setting to mend, whichever road (a script's build, the palette, the build engine) told it.
#pragma once

#include "PMString.h"

#include <string>

// why, then " The base setting "S" reads its records there."; why as it is when it names the
// setting already, or when why or setting is empty.
PMString NamingBaseSetting(const PMString& why, const PMString& setting);

// " of the base setting "S"", to follow a file's quoted path in a refusal; empty for no setting.
std::string OfBaseSetting(const PMString& setting);
