// Internal: runs the host script of a word-styling "Script" process.
#pragma once

#include "PMString.h"
#include "WideString.h"

// Runs the script at scriptPath with value as its argument "scriptArguments" and replaces value
// by that argument as the script left it. value is unchanged when no runner takes the script.
void RunWordStylingScript(const PMString& scriptPath, WideString& value);
