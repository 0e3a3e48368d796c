#include "ErrorUtils.h"

namespace
{

ErrorCode globalErrorCode = kSuccess;

} // namespace

void ErrorUtils::PMSetGlobalErrorCode(ErrorCode code)
{
    globalErrorCode = code;
}

ErrorCode ErrorUtils::PMGetGlobalErrorCode()
{
    return globalErrorCode;
}
