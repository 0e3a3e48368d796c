// Every public header of the base types compiles together with the object model's, and a
// stream lives in an InterfacePtr as plug-ins hold it.
#include "BaseTypes.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "PMRect.h"
#include "PMString.h"
#include "PlatformChar.h"
#include "SDKFileHelper.h"
#include "SDKUtilities.h"
#include "StreamUtil.h"
#include "StringUtils.h"
#include "WideString.h"
#include "base/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST(PublicHeaders, StreamHeldByInterfacePtrIsClosedAndReleased)
{
    TempFolder folder;
    const PMString path(folder.file("t.txt"));
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(file));
        ASSERT_NE(stream, nullptr);
        uchar bytes[] = {'o', 'k'};
        stream->XferByte(bytes, 2);
    }
    ASSERT_EQ(SDKUtilities::FileExistsForRead(path), kSuccess);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Seek(0, kSeekFromEnd), 2);
}
} // namespace
