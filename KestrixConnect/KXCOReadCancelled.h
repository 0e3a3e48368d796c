// Whether a read of the data through the connector was cancelled in its word styling, by the
// person or at the limit of the script that started it (KXCOStyledRecords.h sets the host's
// global error code to kCancel then), told without losing a failure met before the read.
#pragma once

#include "ErrorUtils.h"

// Runs read; answers whether it was cancelled. The error code is put back as it was before the
// read when the read succeeded or was cancelled (a failure of the commands before it still rolls
// their sequence back), and keeps a failure of the read itself.
template <class Read>
bool KXCOReadCancelled(Read&& read)
{
    const ErrorCode earlier = ErrorUtils::PMGetGlobalErrorCode();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    read();
    const ErrorCode outcome = ErrorUtils::PMGetGlobalErrorCode();
    if (outcome == kSuccess || outcome == kCancel)
        ErrorUtils::PMSetGlobalErrorCode(earlier);
    return outcome == kCancel;
}
