// Text replacement and encoding helpers.
#pragma once

#include <cstddef>
#include <string>

namespace gui
{

// Replaces every occurrence, left to right without overlap, ignoring ASCII letter case.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with);
// Replaces every occurrence, byte for byte; with a unit of 2, only occurrences that start at an
// even offset (UTF-16 text without its byte-order mark).
std::string ReplaceAllB(const std::string& text, const std::string& find, const std::string& with,
                        size_t unit = 1);

// Encodings that a text file announces by its first bytes.
enum class TextEncoding
{
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Utf8,       // no byte-order mark, valid UTF-8
    Windows1252 // no byte-order mark, not valid UTF-8
};

TextEncoding DetectEncoding(const std::string& bytes);
// The bytes of the encoding's byte-order mark (0, 2 or 3) and of its code unit (1 or 2).
size_t ByteOrderMarkSize(TextEncoding encoding);
size_t CodeUnitSize(TextEncoding encoding);
// The text without its byte-order mark, as UTF-8.
std::string DecodeToUtf8(const std::string& bytes, TextEncoding encoding);
// UTF-8 text in the given encoding, with the byte-order mark the encoding has. A character
// that Windows-1252 cannot hold is written as an XML character reference.
std::string EncodeFromUtf8(const std::string& utf8, TextEncoding encoding);

} // namespace gui
