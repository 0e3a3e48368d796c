/*
 * Turns path texts into host file objects and sends failures through LogFailure, whose answer of 1
 * lets a caller log and return its status in one statement.
 */
#include "KxIOFiles.h"

#include "DorvelFileHandlers.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "StreamUtil.h"

int32 LogFailure(const PMString& logPath, const PMString& entry)
{
    DorvelLogFile(logPath, entry);
    return 1;
}

int32 LogFailureWithReason(const PMString& logPath, const PMString& entry, const PMString& reason)
{
    if (reason.empty())
        return LogFailure(logPath, entry);
    PMString line(entry);
    line.Append(": ");
    line.Append(reason);
    return LogFailure(logPath, line);
}

int32 LogHostFailure(const PMString& logPath, const PMString& entry)
{
    // Call this straight after the failed host operation, because the text comes from global
    // state; a null pointer becomes an empty reason.
    const PMString* reason = ErrorUtils::PMGetGlobalErrorString();
    return LogFailureWithReason(logPath, entry, reason != nullptr ? *reason : PMString());
}

ErrorCode ReplaceFileWhole(const PMString& path, std::string_view bytes, PMString& reason)
{
    return StreamUtil::WriteWholeFile(FileOfPath(path), bytes, &reason);
}

IDFile FileOfPath(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}
