#pragma once
// The host's global error code: set by an operation that fails, read by its caller.

#include <cstdint>

using ErrorCode = std::int32_t;

inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;

class ErrorUtils {
public:
    static void PMSetGlobalErrorCode(ErrorCode code);
    static ErrorCode PMGetGlobalErrorCode();
};
