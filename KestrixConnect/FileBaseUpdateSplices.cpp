/*
 * Turns new values into the form and bytes a file uses and joins them with the bytes that stay. A
 * value is first quoted or escaped for its field, then SplicedBytes encodes each splice and lists
 * the new file as pieces, which are joined only when First or Whole asks. For text without a
 * coding mark, EightBitChoices says whether UTF-8, Windows-1252 or both may be tried, and
 * FirstUnwritable finds a character that none of these can hold.
 */
#include "FileBaseUpdateSplices.h"

#include "DorvelFileBytes.h"
#include "StringUtils.h"
#include "WideString.h"

#include <algorithm>

namespace FileUpdate
{

std::u16string DelimitedValue(std::u16string_view value, char16_t delimiter, bool quoted)
{
    if (delimiter == u'\t')
        return std::u16string(value);
    // A field already quoted stays so; another gets quotes only when the value holds the delimiter
    // or a quote. The value a"b becomes "a""b".
    quoted =
        quoted || value.find_first_of(std::u16string{delimiter, u'"'}) != std::u16string_view::npos;
    if (!quoted)
        return std::u16string(value);
    std::u16string text(1, u'"');
    for (char16_t c : value)
    {
        text += c;
        if (c == u'"')
            text += c;
    }
    text += u'"';
    return text;
}

std::u16string XMLValue(std::u16string_view value)
{
    std::u16string text;
    // One pass over the value's own characters, so the ampersand of an entity just added is not
    // escaped again.
    for (char16_t c : value)
        text += c == u'&'   ? u"&amp;"
                : c == u'<' ? u"&lt;"
                : c == u'>' ? u"&gt;"
                            : std::u16string(1, c);
    return text;
}

bool EncodeUnits(std::u16string_view text, Coding coding, bool utf8, std::string& bytes)
{
    bytes.clear();
    const WideString wide{std::u16string(text)};
    switch (coding)
    {
    case Coding::UTF16LE:
    case Coding::UTF16BE:
        for (char16_t unit : text)
        {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            // The euro sign, 0x20AC, becomes the bytes AC 20 in little endian and 20 AC in big
            // endian.
            bytes += coding == Coding::UTF16LE ? std::string{low, high} : std::string{high, low};
        }
        return true;
    case Coding::MarkedUTF8:
        bytes = StringUtils::ConvertWideStringToUTF8(wide);
        return true;
    case Coding::EightBit:
        if (utf8)
        {
            bytes = StringUtils::ConvertWideStringToUTF8(wide);
            return true;
        }
        for (UTF32TextChar c : wide)
        {
            const int32 byte = StringUtils::UnicodeToWindows1252(uint32(c.GetValue()));
            if (byte < 0)
                return false;
            bytes += char(byte);
        }
        return true;
    }
    return false;
}

bool SplicedBytes::Make(const Units& u, const std::vector<Splice>& splices, bool utf8)
{
    // Sized once up front: the pieces are views into these strings, which must not move or change
    // while the pieces are in use.
    encoded.assign(splices.size(), std::string());
    pieces.clear();
    size = 0;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < splices.size(); ++i)
    {
        if (!EncodeUnits(splices[i].text, u.coding, utf8, encoded[i]))
            return false;
        // The splices must be in file order and not overlap, or begin - copied would wrap around.
        // In the 8-bit text "a,b,c", replacing units 2 to 3 by "xy" gives the pieces "a,", "xy"
        // and ",c", 6 bytes in all.
        const std::size_t begin = u.ByteOffset(splices[i].begin);
        Add(u.bytes.substr(copied, begin - copied));
        Add(encoded[i]);
        copied = u.ByteOffset(splices[i].end);
    }
    Add(u.bytes.substr(copied));
    return true;
}

std::string SplicedBytes::First(std::size_t n) const
{
    std::string first;
    for (std::size_t i = 0; i < pieces.size() && first.size() < n; ++i)
        first.append(pieces[i].substr(0, n - first.size()));
    return first;
}

std::string SplicedBytes::Whole() const
{
    std::string whole;
    whole.reserve(size);
    for (std::string_view piece : pieces)
        whole.append(piece);
    return whole;
}

void SplicedBytes::Add(std::string_view piece)
{
    if (!piece.empty())
        pieces.push_back(piece);
    size += piece.size();
}

std::vector<bool> EightBitChoices(const Units& units, bool utf8First)
{
    if (units.coding != Coding::EightBit ||
        DorvelFileBytes::DetectEncoding(units.bytes) == PMString("UTF-8"))
        return {true};
    // Pure ASCII bytes read the same either way, so both choices stay open, the preferred one
    // first. Other bytes not detected as UTF-8 leave only Windows-1252.
    const bool ascii =
        std::none_of(units.bytes.begin(), units.bytes.end(), [](char c) { return c & 0x80; });
    if (!ascii)
        return {false};
    return utf8First ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
}

namespace
{
// The characters of text, a surrogate pair as one, half of one as itself.
template <class OnCharacter> std::optional<char32_t> FirstOf(std::u16string_view text, OnCharacter is)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment steps over the second
        // half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (is(c))
            return c;
    }
    return std::nullopt;
}
} // namespace

std::optional<char32_t> FirstUnwritable(std::u16string_view text, const Units& units,
                                        const std::vector<bool>& choices)
{
    if (units.coding != Coding::EightBit ||
        std::find(choices.begin(), choices.end(), true) != choices.end())
        return std::nullopt;
    return FirstOf(text, [](char32_t c) { return StringUtils::UnicodeToWindows1252(uint32(c)) < 0; });
}

std::optional<char32_t> FirstNonXMLCharacter(std::u16string_view text)
{
    return FirstOf(text,
                   [](char32_t c)
                   {
                       // FirstOf has joined the pairs already, so a value from 0xD800 to 0xDFFF
                       // here is an unpaired half, which XML does not allow.
                       return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
                              (c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF;
                   });
}

} // namespace FileUpdate
