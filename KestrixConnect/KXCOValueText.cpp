#include "KXCOValueText.h"

#include "KXCOText.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace KXCOValueText
{
namespace
{
std::u16string Decoded(std::string_view value)
{
    WideString text;
    StringUtils::ConvertUTF8RangeToWideString(value, text);
    return text.GetUTF16String();
}

bool Holds(std::string_view value, char c)
{
    return !value.empty() && std::memchr(value.data(), c, value.size()) != nullptr;
}
} // namespace

void AppendDecoded(std::u16string& text, std::string_view value)
{
    // ASCII (most values, whole) is its own UTF-16; the first other byte hands the rest of the
    // value to the full decoder.
    const auto ascii = std::find_if(value.begin(), value.end(), [](char c)
                                    { return c == '\0' || static_cast<unsigned char>(c) >= 0x80; });
    const std::size_t plain = std::size_t(ascii - value.begin());
    const std::size_t start = text.size();
    text.resize(start + plain);
    std::copy(value.begin(), ascii, text.begin() + std::ptrdiff_t(start));
    if (ascii != value.end() && *ascii != '\0')
        text += Decoded(value.substr(plain));
}

char16_t* WriteWithoutCR(char16_t* out, std::string_view value)
{
    // Plain ASCII (most values, whole) is its own UTF-16; anything else takes the full decoder.
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x80 || byte == '\0' || byte == '\r')
        {
            // Decoded first, then the CRs dropped: a CR between two bytes of a broken sequence
            // keeps them apart, as in the decoded text.
            const std::u16string decoded = Decoded(value.substr(i));
            return std::remove_copy(decoded.begin(), decoded.end(), out + i, u'\r');
        }
        out[i] = byte;
    }
    return out + value.size();
}

void AppendEscaped(std::u16string& text, std::string_view value)
{
    if (!Holds(value, '\r') && !Holds(value, '\t'))
        return AppendDecoded(text, value);
    text += KXCOText::EscapeValue(Decoded(value), true, false);
}

} // namespace KXCOValueText
