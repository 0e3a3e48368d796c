/*
 * Turns bytes into Base64 text in one pass, three bytes at a time into four characters, straight
 * into the caller's buffer.
 */
#include "CyoEncode.h"

#include <stdexcept>

namespace CyoEncode
{

namespace
{
// RFC 4648, table 1.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 64 characters and the terminating zero, so each 6-bit index from 0 to 63 finds one.
static_assert(sizeof(kAlphabet) == 65);
} // namespace

unsigned long Base64Encode(void* destination, const void* source, unsigned long length)
{
    if (destination == nullptr || source == nullptr)
        throw std::runtime_error("Invalid parameter");
    const auto* in = static_cast<const unsigned char*>(source);
    auto* out = static_cast<char*>(destination);
    unsigned long written = 0;
    for (unsigned long i = 0; i < length; i += 3)
    {
        const unsigned long left = length - i;
        // Bytes past the end are not read and count as zero. The single byte 0x4D gives 0x4D0000,
        // hence the indexes 19 and 16 and the text "TQ==".
        const unsigned int group = (unsigned(in[i]) << 16) |
                                   (left > 1 ? unsigned(in[i + 1]) << 8 : 0u) |
                                   (left > 2 ? unsigned(in[i + 2]) : 0u);
        out[written++] = kAlphabet[(group >> 18) & 0x3F];
        out[written++] = kAlphabet[(group >> 12) & 0x3F];
        out[written++] = left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out[written++] = left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return written;
}

} // namespace CyoEncode
