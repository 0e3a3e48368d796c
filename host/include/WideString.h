// The host's UTF-16 text with access by UTF-32 character: file contents, records, story text.
//
// Lengths and positions count characters (code points), from 0. No method throws, and no
// positional method fails on out-of-range input: reads give empty text, 0 or -1, edits are
// clipped to the text. Substring returns a std::unique_ptr that is never null.
#pragma once

#include "UnicodeSavvyString.h"

#include <memory>
#include <string>

class IPMStream;
class PMString;

class WideString : public UnicodeSavvyString
{
public:
    WideString() = default;
    // From 8-bit text: UTF-8, with bytes outside valid UTF-8 sequences taken as Windows-1252.
    WideString(const char* cString);
    explicit WideString(const std::string& cString);
    WideString(const char16_t* utf16);
    explicit WideString(std::u16string utf16);
    explicit WideString(const PMString& text);

    // The character at pos; 0 when pos is out of range.
    UTF32TextChar operator[](int32 pos) const { return GetUTF32TextChar(pos); }

    void Append(const WideString& text);
    void Append(UTF32TextChar c) { AppendUTF32TextChar(c); }
    void Append(const PMString& text);
    void Append(const char* cString) { Append(WideString(cString)); }
    WideString& operator+=(const WideString& text)
    {
        Append(text);
        return *this;
    }
    WideString& operator+=(UTF32TextChar c)
    {
        Append(c);
        return *this;
    }
    friend WideString operator+(WideString a, const WideString& b)
    {
        a.Append(b);
        return a;
    }

    // Inserts text before character pos; pos < 0 inserts at the start, pos > length appends.
    void Insert(const WideString& text, int32 pos = 0);
    // Removes count characters from pos, clipped to the text; nothing for pos out of range.
    void Remove(int32 pos = 0, int32 count = 1);
    // Removes count characters from the end (all of them when count >= length).
    void Truncate(int32 count = 1);
    // Replaces count characters from pos (clipped) by text; pos > length appends.
    void Replace(int32 pos, int32 count, const WideString& text);

    // count characters from pos, clipped to the text; empty when pos is out of range.
    std::unique_ptr<WideString> Substring(int32 pos, int32 count = kMaxInt32) const;

    // First position from start; -1 when absent. An empty text is found at start.
    int32 IndexOfString(const WideString& text, int32 start = 0) const;
    int32 IndexOfCharacter(UTF32TextChar c, int32 start = 0) const;
    int32 LastIndexOfString(const WideString& text) const;
    int32 LastIndexOfCharacter(UTF32TextChar c) const;
    bool16 Contains(const WideString& text) const { return IndexOfString(text) >= 0; }

    void ToLower() { toLowerInPlace(); }
    void ToUpper() { toUpperInPlace(); }

    // Three-way comparison by character code (a text that begins the other sorts first);
    // negative when this sorts first.
    int32 compare(const WideString& other) const { return compareCodePoints(other); }
    friend bool operator==(const WideString& a, const WideString& b)
    {
        return a.GetUTF16String() == b.GetUTF16String();
    }
    friend bool operator<(const WideString& a, const WideString& b) { return a.compare(b) < 0; }

    // Writes the text to a writing stream or reads it from a reading stream
    // (IPMStream::XferString). A failed read leaves the text empty.
    void ReadWrite(IPMStream* stream);
};
