// Internal: the byte rules of the text-file readers and writers, apart from file access.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>
#include <string_view>

namespace DorvelFileBytes
{

// bytes = the whole file, read in one block; false when it cannot be read.
bool ReadWholeFile(const PMString& path, std::string& bytes);

enum class WholeFile
{
    Read,
    Missing,    // no such file
    TooLarge,   // above the limit: refused by its length, before a byte is read
    Unreadable, // no regular file, or the read failed
};
// ReadWholeFile for files of at most maxBytes.
WholeFile ReadWholeFileUpTo(const PMString& path, std::string& bytes, int64 maxBytes);

// The encoding of file content, by byte-order mark; without one, UTF-16 when the NUL bytes
// show it, "UTF-8" for valid UTF-8 with non-ASCII bytes, else "ANSI".
PMString DetectEncoding(std::string_view bytes);

// Without a mark, UTF-16 shows itself by NUL bytes all on one side of its units (looked for in
// the first 4096 bytes of a file of an even size): its encoding name, else nullptr.
const char* GuessUTF16(std::string_view firstBytes, std::size_t totalSize);

// Decodes a whole text file as ReadMixedFile does.
void DecodeMixed(std::string_view bytes, WideString& text);
// Decodes a preference file as ReadUnicodeFileUTF8 does; lineEndsKept: each raw line end (CR,
// LF, CR LF) as the file holds it, for a writer that gives back what nobody changed.
void DecodeUTF8Preferences(std::string_view bytes, WideString& text, bool lineEndsKept = false);
// 8-bit text with CR LF and lone LF as CR.
PMString DecodeSingleByte(std::string_view bytes);

// The bytes DorvelSaveUnicodeFile writes for an encoding name.
std::string EncodeText(const WideString& text, const PMString& encoding);

} // namespace DorvelFileBytes
