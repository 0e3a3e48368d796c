// What every operation of the plug-in does with paths and its caller's log.
#pragma once

#include "IDFile.h"
#include "PMString.h"

#include <string_view>

// Writes entry as a line of the caller's log (nothing for an empty log path) and answers 1,
// the status of a failed operation.
int32 LogFailure(const PMString& logPath, const PMString& entry);

// LogFailure of entry followed by ": " and the host's reason, the sentence of the global error
// code that the failed host operation set (entry alone when it gave none), as the PDF export
// logs its failures.
int32 LogHostFailure(const PMString& logPath, const PMString& entry);

// LogFailure of entry followed by ": " and reason (entry alone for an empty reason).
int32 LogFailureWithReason(const PMString& logPath, const PMString& entry, const PMString& reason);

// Replaces the file at path by bytes whole (a temporary file beside it, renamed over it), so a
// failed write keeps the earlier file. kSuccess, or kFailure with the host's reason in reason.
ErrorCode ReplaceFileWhole(const PMString& path, std::string_view bytes, PMString& reason);

// The host's file object of a path text; empty for an empty path.
IDFile FileOfPath(const PMString& path);
