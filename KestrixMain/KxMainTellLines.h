// How the build engine and the catalogue palette tell the user what stopped or troubled a build,
// an update or a calculation: one alert, and each line on standard error after "KestrixMain: ",
// where a script's run or a log keeps it. The palette compiles this unit in, so that its own
// refusals read as the engine's do.
#pragma once

#include "PMString.h"

#include <string>
#include <vector>

namespace kxmain
{

// Shows `alert` (unless empty) and writes each of `lines` on standard error.
void TellLines(const PMString& alert, const std::vector<std::string>& lines);

// A refusal: its sentence in the alert, each of its lines (separated by CR) on standard error.
void TellRefusal(const PMString& sentence);

} // namespace kxmain
