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

void AppendWithoutCR(std::u16string& text, std::string_view value)
{
    if (!Holds(value, '\r'))
        return AppendDecoded(text, value);
    // Decoded first, then the CRs dropped: a CR between two bytes of a broken sequence keeps
    // them apart, as in the decoded text.
    for (char16_t c : Decoded(value))
        if (c != u'\r')
            text += c;
}

void AppendEscaped(std::u16string& text, std::string_view value)
{
    if (!Holds(value, '\r') && !Holds(value, '\t'))
        return AppendDecoded(text, value);
    text += KXCOText::EscapeValue(Decoded(value), true, false);
}

} // namespace KXCOValueText
