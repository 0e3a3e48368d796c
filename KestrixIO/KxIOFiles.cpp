#include "KxIOFiles.h"

#include "DorvelFileHandlers.h"
#include "FileUtils.h"

int32 LogFailure(const PMString& logPath, const PMString& entry)
{
    DorvelLogFile(logPath, entry);
    return 1;
}

IDFile FileOfPath(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}
