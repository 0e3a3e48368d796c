// Internal: the host's strings to and from the plain strings of the text core.
#pragma once

#include "DorvelTextCore.h"
#include "PMString.h"
#include "WideString.h"

namespace DorvelBridge
{

inline DorvelCore::Text ToCore(const WideString& text)
{
    return text.GetUTF32String();
}
inline DorvelCore::Text ToCore(const PMString& text)
{
    return text.GetUTF32String();
}
inline const std::u16string& ToCore16(const PMString& text)
{
    return text.GetUTF16String();
}

std::u16string ToUTF16(std::u32string_view text);

inline WideString ToWide(std::u32string_view text)
{
    return WideString(ToUTF16(text));
}
inline PMString ToPM(std::u32string_view text)
{
    return PMString(ToUTF16(text));
}
inline PMString ToPM(std::u16string text)
{
    return PMString(std::move(text));
}

} // namespace DorvelBridge
