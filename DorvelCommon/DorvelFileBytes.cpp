// Byte-order marks, line ends and 8-bit text of the suite's text files.
#include "DorvelFileBytes.h"

#include "FileUtils.h"
#include "SDKUtilities.h"
#include "StreamUtil.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace DorvelFileBytes
{

namespace
{
constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUTF16LEMark = "\xFF\xFE";
constexpr std::string_view kUTF16BEMark = "\xFE\xFF";

// CR LF and lone LF to CR, in 8-bit or UTF-8 bytes; optionally VT to "<br>".
std::string MapLineEnds(std::string_view bytes, bool verticalTabAsBreak)
{
    std::string out;
    out.reserve(bytes.size());
    size_t start = 0;
    while (start < bytes.size())
    {
        // Copy the run up to the next byte that needs mapping in one go.
        size_t stop = start;
        while (stop < bytes.size() && bytes[stop] != '\n' &&
               !(verticalTabAsBreak && bytes[stop] == '\v'))
        {
            const void* lf = std::memchr(bytes.data() + stop, '\n', bytes.size() - stop);
            size_t next = lf ? size_t(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
            if (verticalTabAsBreak)
                if (const void* vt = std::memchr(bytes.data() + stop, '\v', next - stop))
                    next = size_t(static_cast<const char*>(vt) - bytes.data());
            stop = next;
        }
        out.append(bytes, start, stop - start);
        if (stop == bytes.size())
            break;
        if (bytes[stop] == '\n')
        {
            if (stop == 0 || bytes[stop - 1] != '\r')
                out.push_back('\r');
        }
        else
            out += "<br>";
        start = stop + 1;
    }
    return out;
}

// UTF-16 units from bytes in the given order, CR LF and lone LF as CR (lineEndsKept: each line
// end as the bytes hold it), up to a NUL unit.
std::u16string DecodeUTF16(std::string_view bytes, bool bigEndian, bool lineEndsKept = false)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    char16_t previous = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t unit = bigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
        if (unit == 0)
            break;
        if (unit == u'\n' && !lineEndsKept)
        {
            if (previous != u'\r')
                units.push_back(u'\r');
        }
        else
            units.push_back(unit);
        previous = unit;
    }
    return units;
}

bool IsValidUTF8WithNonASCII(std::string_view bytes)
{
    bool nonASCII = false;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        nonASCII = true;
        size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return nonASCII;
}

// One pass over UTF-8 (after its mark) or 8-bit bytes: ASCII directly, with CR LF and lone LF
// as CR (and, in 8-bit text, VT as "<br>"); each run of other bytes through the host's decoder,
// UTF-8 or 8-bit text with valid UTF-8 sequences taken as such (no such sequence holds an
// ASCII byte, so decoding run by run equals decoding the whole). A NUL ends UTF-8 text.
std::u16string DecodeBytes(std::string_view bytes, bool markedUTF8)
{
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    unsigned char previous = 0;
    for (size_t i = 0; i < n;)
    {
        // A run of plain ASCII is widened in one go.
        size_t plain = i;
        while (plain < n && p[plain] < 0x80 && p[plain] > 0x0B)
            ++plain;
        if (plain > i)
        {
            const size_t at = out.size();
            out.resize(at + (plain - i));
            for (size_t k = i; k < plain; ++k)
                out[at + (k - i)] = char16_t(p[k]);
            previous = p[plain - 1];
            i = plain;
            continue;
        }
        const unsigned char b = p[i];
        if (b < 0x80)
        {
            if (b == '\n')
            {
                if (previous != '\r')
                    out.push_back(u'\r');
            }
            else if (b == '\v' && !markedUTF8)
                out += u"<br>";
            else if (b == 0 && markedUTF8)
                break;
            else
                out.push_back(char16_t(b));
            previous = b;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && p[end] >= 0x80)
            ++end;
        const std::string_view run = bytes.substr(i, end - i);
        if (markedUTF8)
        {
            WideString decoded;
            StringUtils::ConvertUTF8RangeToWideString(run, decoded);
            out += decoded.GetUTF16String();
        }
        else
            out += StringUtils::DecodeCString(run);
        previous = p[end - 1];
        i = end;
    }
    return out;
}

WideString FromUnits(std::u16string units)
{
    return WideString(std::move(units));
}
} // namespace

const char* GuessUTF16(std::string_view firstBytes, std::size_t totalSize)
{
    if (totalSize < 2 || totalSize % 2 != 0)
        return nullptr;
    const std::string_view sample = firstBytes.substr(0, 4096);
    size_t evenZeros = 0, oddZeros = 0;
    for (size_t i = 0; i < sample.size(); ++i)
        if (sample[i] == 0)
            (i % 2 ? oddZeros : evenZeros)++;
    const size_t units = sample.size() / 2;
    if (evenZeros == 0 && oddZeros * 4 >= units && oddZeros > 0)
        return "UTF-16 Little Endian";
    if (oddZeros == 0 && evenZeros * 4 >= units && evenZeros > 0)
        return "UTF-16 Big Endian";
    return nullptr;
}

bool ReadWholeFile(const PMString& path, std::string& bytes)
{
    return ReadWholeFileUpTo(path, bytes, kMaxInt32) == WholeFile::Read;
}

WholeFile ReadWholeFileUpTo(const PMString& path, std::string& bytes, int64 maxBytes)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    IPMStreamPtr stream(StreamUtil::CreateFileStreamRead(file));
    if (!stream)
        return SDKUtilities::FileExistsForRead(path) == kSuccess ? WholeFile::Unreadable
                                                                 : WholeFile::Missing;
    const int64 length = stream->Seek(0, kSeekFromEnd);
    if (length > std::min<int64>(maxBytes, kMaxInt32))
        return WholeFile::TooLarge;
    if (length < 0 || stream->Seek(0, kSeekFromStart) != 0)
        return WholeFile::Unreadable;
    bytes.resize(static_cast<size_t>(length));
    const int32 read =
        length ? stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), int32(length)) : 0;
    const bool good = read == length && stream->GetStreamState() != kStreamStateFailure;
    stream->Close();
    return good ? WholeFile::Read : WholeFile::Unreadable;
}

PMString DetectEncoding(std::string_view bytes)
{
    if (bytes.starts_with(kUTF8Mark))
        return "UTF-8";
    if (bytes.starts_with(kUTF16LEMark))
        return "UTF-16 Little Endian";
    if (bytes.starts_with(kUTF16BEMark))
        return "UTF-16 Big Endian";
    if (const char* utf16 = GuessUTF16(bytes, bytes.size()))
        return utf16;
    return IsValidUTF8WithNonASCII(bytes) ? "UTF-8" : "ANSI";
}

void DecodeMixed(std::string_view bytes, WideString& text)
{
    if (bytes.starts_with(kUTF8Mark))
        text = FromUnits(DecodeBytes(bytes.substr(3), true));
    else if (bytes.starts_with(kUTF16LEMark) || bytes.starts_with(kUTF16BEMark))
        text = FromUnits(DecodeUTF16(bytes.substr(2), bytes.starts_with(kUTF16BEMark)));
    else if (const char* utf16 = GuessUTF16(bytes, bytes.size()))
        text = FromUnits(DecodeUTF16(bytes, std::string_view(utf16) == "UTF-16 Big Endian"));
    else
        text = FromUnits(DecodeBytes(bytes, false));
}

void DecodeUTF8Preferences(std::string_view bytes, WideString& text, bool lineEndsKept)
{
    // UTF-16 preference files (written on Windows) are read as UTF-16: read byte by byte their
    // letters beyond ASCII would be lost.
    if (const PMString encoding = DetectEncoding(bytes);
        encoding == PMString("UTF-16 Little Endian") || encoding == PMString("UTF-16 Big Endian"))
    {
        const bool marked = bytes.starts_with(kUTF16LEMark) || bytes.starts_with(kUTF16BEMark);
        std::u16string units =
            DecodeUTF16(bytes.substr(marked ? 2 : 0), encoding == PMString("UTF-16 Big Endian"),
                        lineEndsKept);
        std::erase_if(units, [](char16_t unit) { return unit <= 0x03; });
        text = FromUnits(std::move(units));
        return;
    }
    if (bytes.starts_with(kUTF8Mark))
        bytes.remove_prefix(3);
    // Line ends mapped (LF dropped after CR, else made CR) and 0x00 to 0x03 dropped in one pass.
    std::string kept;
    kept.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n' && !lineEndsKept)
        {
            if (i == 0 || bytes[i - 1] != '\r')
                kept.push_back('\r');
        }
        else if (b > 0x03)
            kept.push_back(char(b));
    }
    StringUtils::ConvertUTF8RangeToWideString(kept, text);
}

PMString DecodeSingleByte(std::string_view bytes)
{
    WideString text;
    StringUtils::ConvertWindows1252ToWideString(MapLineEnds(bytes, false), text);
    return PMString(text);
}

std::string EncodeText(const WideString& text, const PMString& encoding)
{
    if (encoding == PMString("ANSI") || encoding == PMString("DKC4") ||
        encoding == PMString("DKP4") || encoding == PMString("DAC4"))
        return StringUtils::ConvertWideStringToWindows1252(text);
    const bool littleEndian =
        encoding == PMString("UTF-16 Little Endian") || encoding == PMString("UTF-16");
    if (littleEndian || encoding == PMString("UTF-16 Big Endian"))
    {
        std::string bytes(littleEndian ? kUTF16LEMark : kUTF16BEMark);
        for (char16_t unit : text.GetUTF16String())
        {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes.push_back(littleEndian ? low : high);
            bytes.push_back(littleEndian ? high : low);
        }
        return bytes;
    }
    return std::string(kUTF8Mark) + StringUtils::ConvertWideStringToUTF8(text);
}

} // namespace DorvelFileBytes
