#pragma once
// The output commands (host internal part): the reason of the last failed output, for the log.

#include "PMString.h"

namespace kx {

// Why the last output command failed (empty after a success).
PMString LastOutputFailure();

// Sends PostScript to the print spooler: `spooler` (a program found on PATH, run without a shell)
// with "-d" and `printer` when one is named, the bytes on its standard input. kFailure when no
// spooler is configured, it cannot be started or it exits with a status other than 0.
ErrorCode SpoolPostScript(const PMString& spooler, const PMString& printer, const std::string& bytes, PMString* reason);

} // namespace kx
