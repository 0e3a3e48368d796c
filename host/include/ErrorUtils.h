#pragma once
// The host's global error code: set by an operation that fails, read by its caller.

#include "BaseTypes.h"
#include "PMString.h"

// The user cancelled the operation (kSuccess and kFailure are in BaseTypes.h).
inline constexpr ErrorCode kCancel = 2;

class ErrorUtils
{
public:
    // Sets the code and the sentence that tells why (none when errorString is nil).
    static void PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString = nullptr);
    static ErrorCode PMGetGlobalErrorCode();
    // Why the operation that set the code failed; nil when it gave no sentence. Valid until the
    // code is set again.
    static const PMString* PMGetGlobalErrorString();
};
