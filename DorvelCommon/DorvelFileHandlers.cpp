// Whole-file reading and writing of 8-bit text, snippets and logs; snippet positions.
#include "DorvelFileHandlers.h"

#include "DorvelAlert.h"
#include "DorvelFileBytes.h"
#include "DorvelFileVersion.h"
#include "DorvelStringBridge.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "StreamUtil.h"
#include "StringUtils.h"

#include <algorithm>
#include <optional>

namespace
{
IDFile ToFile(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}

bool ReadBytes(const PMString& path, std::string& bytes)
{
    return DorvelFileBytes::ReadWholeFile(path, bytes);
}

// An empty path fails before the host is asked, so reason then stays as the caller left it.
bool16 WriteBytes(const PMString& path, std::string_view bytes, PMString* reason = nullptr)
{
    if (path.empty())
        return kFalse;
    return StreamUtil::WriteWholeFile(ToFile(path), bytes, reason) == kSuccess ? kTrue : kFalse;
}
} // namespace

void DorvelReadFileFast(const PMString& path, PMString& text)
{
    // Cleared before the read, so a failed read gives empty text and not the caller's old content.
    text.clear();
    std::string bytes;
    if (ReadBytes(path, bytes))
        text = DorvelFileBytes::DecodeSingleByte(bytes);
}

void DorvelReadFile(const PMString& path, PMString& text)
{
    std::string bytes;
    if (ReadBytes(path, bytes))
        text.Append(DorvelFileBytes::DecodeSingleByte(bytes));
}

void DorvelReadSnippet(const PMString& path, WideString& text)
{
    std::string bytes;
    if (ReadBytes(path, bytes))
        StringUtils::ConvertUTF8RangeToWideString(bytes, text);
}

bool16 DorvelSaveFile(const PMString& path, const PMString& text, const PMString&)
{
    return WriteBytes(path, StringUtils::ConvertPMStringToWindows1252(text));
}

bool16 DorvelSaveFile(const PMString& path, const PMString& text, const PMString&, PMString& reason)
{
    return WriteBytes(path, StringUtils::ConvertPMStringToWindows1252(text), &reason);
}

bool16 DorvelSaveUnicodeFile(const PMString& path, const WideString& text, const PMString& encoding)
{
    return WriteBytes(path, DorvelFileBytes::EncodeText(text, encoding));
}

bool16 DorvelSaveSnippet(const PMString& path, const WideString& text)
{
    if (path.empty())
        return kFalse;
    // The alert below is for a named file only; an empty path has already returned kFalse
    // silently.
    if (WriteBytes(path, StringUtils::ConvertWideStringToUTF8(text)))
        return kTrue;
    DorvelInformationAlert(PMString("Cant Save") + path);
    return kFalse;
}

bool16 DorvelLogFile(const PMString& path, const PMString& entry)
{
    if (path.empty())
        return kTrue;
    PMString log;
    DorvelReadFileFast(path, log);
    // An empty log takes no separator: the entry "b" gives "b" in a new log and "a;b" after "a".
    // The whole log is read and written again for each entry, so the cost of a call grows with its
    // length.
    if (!log.empty())
        log.Append(";");
    log.Append(entry);
    return DorvelSaveFile(path, log, "TEXT");
}

namespace
{
// The stored position of one version of a snippet file.
struct SnippetPosition
{
    bool found = false;
    PMReal left = 0, top = 0;
};

// Reads the end of the file in one block, decodes it, takes the DorvelInfo block out of it and the
// two numbers out of that. Each early return hands back a position with found still false.
SnippetPosition ReadSnippetPosition(const PMString& path)
{
    // The position block stands just before the snippet's closing element.
    constexpr int64 kTailBytes = 8000;
    SnippetPosition position;
    IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(ToFile(path)));
    if (!stream)
        return position;
    const int64 length = stream->Seek(0, kSeekFromEnd);
    if (length <= 0)
        return position;
    // A file of 20000 bytes is read from offset 12000; one of 500 bytes is read whole from 0.
    const int64 start = length > kTailBytes ? length - kTailBytes : 0;
    stream->Seek(start, kSeekFromStart);
    std::string tail(static_cast<size_t>(length - start), '\0');
    const int32 read = stream->XferByte(reinterpret_cast<uchar*>(tail.data()), int32(tail.size()));
    stream->Close();
    // A negative count becomes 0, and a short read drops the unused NUL filler before decoding.
    tail.resize(static_cast<size_t>(std::max(read, 0)));

    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(tail, text);
    const WideString info = GetAbsoluteField(text, WideString("DorvelInfo"));
    // Shorter content holds no position (an empty block is 36 characters or fewer).
    if (info.CharCount() <= 36)
        return position;
    const WideString leftText = GetAbsoluteField(info, WideString("LeftPos"));
    const WideString topText = GetAbsoluteField(info, WideString("TopPos"));
    // Set before the fields are looked at: a block that is long enough counts as a position even
    // if a field is empty, and that field gives 0.
    position.found = true;
    position.left = leftText.empty() ? 0.0 : PMString(leftText).GetAsDouble();
    position.top = topText.empty() ? 0.0 : PMString(topText).GetAsDouble();
    return position;
}

} // namespace

void DorvelFindInfoInSnippet(const PMString& path, PMReal& left, PMReal& top)
{
    // A build places the same design once per record: its position is read once per version.
    thread_local PMString lastPath;
    // One entry per thread, so no lock is needed; alternating between two snippets reads the file
    // at each change.
    thread_local std::optional<DorvelFileVersion> lastVersion;
    thread_local SnippetPosition lastPosition;
    // Taken before the read: if the file changes in between, the stored version is the older one
    // and the next call reads again.
    const std::optional<DorvelFileVersion> version = FileVersionOf(path);
    // The test for a missing version comes first because two empty optionals compare equal, which
    // would pass off the stored position as that of a file without a version.
    if (!version || version != lastVersion || path != lastPath)
    {
        lastPosition = ReadSnippetPosition(path);
        lastPath = path;
        lastVersion = version;
    }
    // A snippet without a position is remembered too, so it is not read again, and the caller's
    // left and top keep their values.
    if (!lastPosition.found)
        return;
    left = lastPosition.left;
    top = lastPosition.top;
}

void DeleteFile(const PMString& path)
{
    if (!path.empty())
        FileUtils::DeleteFile(ToFile(path));
}

bool ifFolderExist(const PMString& path)
{
    // Callers may name the folder's content with a wildcard ("folder/*.*"): test the folder.
    PMString folder = path;
    const int32 slash = folder.LastIndexOfCharacter(PlatformChar('/'));
    if (slash >= 0 && folder.IndexOfCharacter(PlatformChar('*'), slash) > slash)
        folder = *folder.Substring(0, slash + 1);
    return !folder.empty() && FileUtils::IsDirectory(ToFile(folder));
}
