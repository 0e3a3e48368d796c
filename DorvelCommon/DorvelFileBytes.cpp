// Byte-order marks, line ends and 8-bit text of the suite's text files.
#include "DorvelFileBytes.h"

#include "StringUtils.h"

#include <algorithm>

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
    char previous = 0;
    for (char b : bytes)
    {
        if (b == '\n')
        {
            if (previous != '\r')
                out.push_back('\r');
        }
        else if (b == '\v' && verticalTabAsBreak)
            out += "<br>";
        else
            out.push_back(b);
        previous = b;
    }
    return out;
}

// UTF-16 units from bytes in the given order, CR LF and lone LF as CR, up to a NUL unit.
std::u16string DecodeUTF16(std::string_view bytes, bool bigEndian)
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
        if (unit == u'\n')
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

// Without a mark, UTF-16 shows itself by NUL bytes all on one side of its units.
const char* GuessUTF16(std::string_view bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return nullptr;
    const size_t sample = std::min<size_t>(bytes.size(), 4096);
    size_t evenZeros = 0, oddZeros = 0;
    for (size_t i = 0; i < sample; ++i)
        if (bytes[i] == 0)
            (i % 2 ? oddZeros : evenZeros)++;
    const size_t units = sample / 2;
    if (evenZeros == 0 && oddZeros * 4 >= units && oddZeros > 0)
        return "UTF-16 Little Endian";
    if (oddZeros == 0 && evenZeros * 4 >= units && evenZeros > 0)
        return "UTF-16 Big Endian";
    return nullptr;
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

WideString FromUnits(std::u16string units)
{
    return WideString(std::move(units));
}
} // namespace

PMString DetectEncoding(std::string_view bytes)
{
    if (bytes.starts_with(kUTF8Mark))
        return "UTF-8";
    if (bytes.starts_with(kUTF16LEMark))
        return "UTF-16 Little Endian";
    if (bytes.starts_with(kUTF16BEMark))
        return "UTF-16 Big Endian";
    if (const char* utf16 = GuessUTF16(bytes))
        return utf16;
    return IsValidUTF8WithNonASCII(bytes) ? "UTF-8" : "ANSI";
}

void DecodeMixed(std::string_view bytes, WideString& text)
{
    const PMString encoding = DetectEncoding(bytes);
    const bool marked = bytes.starts_with(kUTF8Mark) || bytes.starts_with(kUTF16LEMark) ||
                        bytes.starts_with(kUTF16BEMark);
    if (encoding == PMString("UTF-16 Little Endian") || encoding == PMString("UTF-16 Big Endian"))
    {
        const bool bigEndian = encoding == PMString("UTF-16 Big Endian");
        text = FromUnits(DecodeUTF16(bytes.substr(marked ? 2 : 0), bigEndian));
    }
    else if (marked)
        StringUtils::ConvertUTF8RangeToWideString(MapLineEnds(bytes.substr(3), false), text);
    else
        // 8-bit text: valid UTF-8 sequences as UTF-8, every other byte as Windows-1252.
        text = FromUnits(StringUtils::DecodeCString(MapLineEnds(bytes, true)));
}

void DecodeUTF8Preferences(std::string_view bytes, WideString& text)
{
    if (bytes.starts_with(kUTF8Mark))
        bytes.remove_prefix(3);
    std::string kept;
    kept.reserve(bytes.size());
    for (char b : MapLineEnds(bytes, false))
        if (static_cast<unsigned char>(b) > 0x03)
            kept.push_back(b);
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
