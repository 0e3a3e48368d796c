#pragma once

#include "ErrorUtils.h"

namespace kx {

// What a command's Do() calls when it cannot carry out its work: the processor then rolls the
// sequence back and the caller sees the error code.
inline void Fail()
{
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

} // namespace kx
