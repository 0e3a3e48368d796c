// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks, no terminating zero).
#pragma once

namespace CyoEncode
{
// Writes the Base64 text of length bytes of source to destination, which holds at least
// 4 * ceil(length / 3) bytes; returns the number of characters written. Throws
// std::runtime_error("Invalid parameter") for a missing destination or source.
unsigned long Base64Encode(void* destination, const void* source, unsigned long length);
} // namespace CyoEncode
