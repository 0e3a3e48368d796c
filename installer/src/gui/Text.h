// Text replacement and encoding helpers.
#pragma once

#include <string>

namespace gui
{

// Replaces every occurrence, left to right without overlap, ignoring ASCII letter case.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with);
// Replaces every occurrence, byte for byte.
std::string ReplaceAllB(const std::string& text, const std::string& find, const std::string& with);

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
// The text without its byte-order mark, as UTF-8.
std::string DecodeToUtf8(const std::string& bytes, TextEncoding encoding);
// UTF-8 text in the given encoding, with the byte-order mark the encoding has. A character
// that Windows-1252 cannot hold is written as an XML character reference.
std::string EncodeFromUtf8(const std::string& utf8, TextEncoding encoding);

} // namespace gui
