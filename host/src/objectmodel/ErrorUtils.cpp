/*
 * Keeps one global error code and its optional message, which are replaced together.
 */
#include "ErrorUtils.h"

#include <optional>

namespace
{

ErrorCode globalErrorCode = kSuccess;
std::optional<PMString> globalErrorString;

} // namespace

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code, const PMString* errorString)
{
    globalErrorCode = code;
    // Without a new string the old one is dropped, so it cannot be read beside a later code.
    if (errorString != nullptr)
        globalErrorString = *errorString;
    else
        globalErrorString.reset();
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode()
{
    return globalErrorCode;
}

const PMString* ErrorUtils::PMGetGlobalErrorString()
{
    return globalErrorString ? &*globalErrorString : nullptr;
}
