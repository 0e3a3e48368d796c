/*
 * Recodes UTF-32 text as UTF-16; a value above U+10FFFF becomes one U+FFFD.
 */
#include "DorvelStringBridge.h"

namespace DorvelBridge
{

std::u16string ToUTF16(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text)
    {
        if (c < 0x10000)
            out.push_back(static_cast<char16_t>(c));
        else if (c <= 0x10FFFF)
        {
            // U+1F600 leaves 0xF600 here, giving the pair D83D, DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(u'\uFFFD');
    }
    return out;
}

} // namespace DorvelBridge
