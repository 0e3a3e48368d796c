#include "KXCOBitValue.h"

#include "StringUtils.h"

#include <algorithm>
#include <charconv>

namespace KXCOBitValue
{
namespace
{
std::uint64_t NumberOfBytes(std::string_view bytes)
{
    std::uint64_t number = 0;
    for (const char byte : bytes.substr(bytes.size() > 8 ? bytes.size() - 8 : 0))
        number = number << 8 | static_cast<unsigned char>(byte);
    return number;
}

std::uint64_t Largest(unsigned width)
{
    return width >= 64 ? UINT64_MAX : (std::uint64_t(1) << width) - 1;
}
} // namespace

std::string DecimalOf(std::string_view bytes)
{
    return std::to_string(NumberOfBytes(bytes));
}

char16_t* WriteDecimalOf(char16_t* out, std::string_view bytes)
{
    const std::string digits = DecimalOf(bytes);
    return std::copy(digits.begin(), digits.end(), out);
}

std::optional<std::string> NumberOf(std::u16string_view typed, unsigned width)
{
    if (typed.empty() ||
        !std::all_of(typed.begin(), typed.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const std::string digits(typed.begin(), typed.end());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number > Largest(width))
        return std::nullopt;
    return std::to_string(number);
}

std::string Refusal(std::string_view field, unsigned width, std::u16string_view typed)
{
    return "The field \"" + std::string(field) + "\" is a BIT(" + std::to_string(width) +
           ") column: it takes a whole number from 0 to " + std::to_string(Largest(width)) +
           ", not \"" + StringUtils::ConvertWideStringToUTF8(WideString(std::u16string(typed))) +
           "\".";
}

} // namespace KXCOBitValue
