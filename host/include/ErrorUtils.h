#pragma once
// The host's global error code: set by an operation that fails, read by its caller.

#include "BaseTypes.h"

// The user cancelled the operation (kSuccess and kFailure are in BaseTypes.h).
inline constexpr ErrorCode kCancel = 2;

class ErrorUtils
{
public:
    static void PMSetGlobalErrorCode(ErrorCode code);
    static ErrorCode PMGetGlobalErrorCode();
};
