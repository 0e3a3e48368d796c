// What every operation of the plug-in does with paths and its caller's log.
#pragma once

#include "IDFile.h"
#include "PMString.h"

// Writes entry as a line of the caller's log (nothing for an empty log path) and answers 1,
// the status of a failed operation.
int32 LogFailure(const PMString& logPath, const PMString& entry);

// The host's file object of a path text; empty for an empty path.
IDFile FileOfPath(const PMString& path);
