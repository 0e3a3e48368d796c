// Encoding detection and the mixed-encoding and preference readers.
#include "DorvelUniCode.h"

#include "DorvelAlert.h"
#include "DorvelFileBytes.h"
#include "FileUtils.h"
#include "SDKUtilities.h"
#include "StreamUtil.h"
#include "TextExcerpt.h"

namespace
{
// Reads files whole as bytes and leaves detection and decoding to DorvelFileBytes. Each reader
// returns before decoding when the read fails, which is what keeps the caller's output as it was.
// ReadUnicodeFileUTF8 is ReadPreferenceFile with the result and the reason dropped.
bool ReadBytes(const PMString& path, std::string& bytes)
{
    return DorvelFileBytes::ReadWholeFile(path, bytes);
}
} // namespace

void GetFileEncoding(const PMString& path, PMString& encoding)
{
    std::string bytes;
    if (ReadBytes(path, bytes))
        encoding = DorvelFileBytes::DetectEncoding(bytes);
}

void ReadMixedFile(const PMString& path, WideString& text, const PMString&)
{
    // Tested before reading so that a missing file stays quiet; a read that fails after this point
    // alerts.
    if (SDKUtilities::FileExistsForRead(path) != kSuccess)
        return;
    std::string bytes;
    if (!ReadBytes(path, bytes))
    {
        DorvelInformationAlert("StreamState error!");
        return;
    }
    // Counts raw bytes before decoding, so an empty file or one holding just "AB" is refused,
    // while "ABC" passes.
    if (bytes.size() < 3)
    {
        DorvelInformationAlert("Size of file smaller than 3 bytes!");
        return;
    }
    DorvelFileBytes::DecodeMixed(bytes, text);
}

void ReadUnicodeFileUTF8(const PMString& path, WideString& text)
{
    PMString unused;
    ReadPreferenceFile(path, text, unused);
}

bool ReadPreferenceFile(const PMString& path, WideString& text, PMString& reason, bool lineEndsKept)
{
    // Cleared first, so a string reused from an earlier failure is empty after a successful read.
    reason.clear();
    std::string bytes;
    switch (DorvelFileBytes::ReadWholeFileUpTo(path, bytes, kMaxPreferenceFileBytes))
    {
    case DorvelFileBytes::WholeFile::Read:
        DorvelFileBytes::DecodeUTF8Preferences(bytes, text, lineEndsKept);
        return true;
    case DorvelFileBytes::WholeFile::Missing:
        return true;
    case DorvelFileBytes::WholeFile::TooLarge:
        // The shift turns bytes back into megabytes: 16777216 >> 20 gives 16.
        reason = PMString("The preference file \"" + kx::Excerpt(path.GetUTF8String()) +
                          "\" is larger than " + std::to_string(kMaxPreferenceFileBytes >> 20) +
                          " MB: it is not read.");
        return false;
    case DorvelFileBytes::WholeFile::Unreadable:
        break;
    }
    reason = PMString("The preference file \"" + kx::Excerpt(path.GetUTF8String()) +
                      "\" cannot be read.");
    return false;
}
