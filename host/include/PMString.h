// The host's platform string: names, paths, lists and settings.
//
// Storage is UTF-16; lengths and positions count characters (code points), from 0.
// 8-bit text handed to the constructor from a C string is read as UTF-8, and any byte that is
// not part of a valid UTF-8 sequence as Windows-1252, so both kinds of 8-bit text arrive intact.
// GrabCString() gives UTF-8.
//
// No method throws (short of running out of memory), and no positional method fails on
// out-of-range input: reads give empty text, 0 or -1, edits are clipped to the text. Methods
// that return a new string return a std::unique_ptr that is never null.
#pragma once

#include "PMReal.h"
#include "PlatformChar.h"
#include "UnicodeSavvyString.h"

#include <functional>
#include <memory>
#include <string>

class IPMStream;
class WideString;

class PMString : public UnicodeSavvyString
{
public:
    PMString() = default;
    PMString(const char* cString);
    PMString(const std::string& cString);
    explicit PMString(const WideString& text);
    explicit PMString(std::u16string utf16);
    PMString(const PMString& other) = default;
    PMString(PMString&& other) noexcept = default;
    PMString& operator=(const PMString& other) = default;
    PMString& operator=(PMString&& other) noexcept = default;
    ~PMString() = default;

    void SetString(const PMString& text) { *this = text; }
    void SetString(const char* cString) { *this = PMString(cString); }

    // Character at pos; a 0 character when pos is out of range.
    PlatformChar GetChar(int32 pos) const { return PlatformChar(GetUTF32TextChar(pos)); }
    PlatformChar operator[](int32 pos) const { return GetChar(pos); }
    // Replaces the character at pos; nothing happens when pos is out of range.
    void SetChar(int32 pos, PlatformChar c);

    void Append(const PMString& text);
    void Append(const char* cString);
    void Append(PlatformChar c);
    void Append(const WideString& text);
    PMString& operator+=(const PMString& text)
    {
        Append(text);
        return *this;
    }
    PMString& operator+=(PlatformChar c)
    {
        Append(c);
        return *this;
    }
    friend PMString operator+(PMString a, const PMString& b)
    {
        a.Append(b);
        return a;
    }

    // Inserts text before character pos; pos < 0 inserts at the start, pos > length appends.
    void Insert(const PMString& text, int32 pos = 0);
    void Insert(PlatformChar c, int32 pos = 0);
    // Removes count characters from pos, clipped to the text; nothing for pos out of range.
    void Remove(int32 pos = 0, int32 count = 1);
    // Removes count characters from the end (all of them when count >= length).
    void Truncate(int32 count = 1);
    // Replaces count characters from pos (clipped) by text; pos > length appends.
    void Replace(int32 pos, int32 count, const PMString& text);

    // count characters from pos, clipped to the text; empty when pos is out of range.
    std::unique_ptr<PMString> Substring(int32 pos, int32 count = kMaxInt32) const;
    // Item n (counted from 1) of the text split at the whole delimiter text; empty text when
    // there is no such item. An empty delimiter makes the whole text item 1.
    std::unique_ptr<PMString> GetItem(const PMString& delimiter, int32 n) const;

    // First position from start of the text or character; -1 when absent. An empty text is
    // found at start (when start <= length).
    int32 IndexOfString(const PMString& text, int32 start = 0) const;
    int32 IndexOfCharacter(PlatformChar c, int32 start = 0) const;
    // Last position; -1 when absent.
    int32 LastIndexOfString(const PMString& text) const;
    int32 LastIndexOfCharacter(PlatformChar c) const;
    bool16 Contains(const PMString& text, int32 start = 0) const
    {
        return IndexOfString(text, start) >= 0;
    }

    void ToUpper() { toUpperInPlace(); }
    void ToLower() { toLowerInPlace(); }
    // Removes leading and trailing white space (space, TAB, CR, LF, no-break space).
    void StripWhiteSpace();

    // Three-way comparison by character code; negative when this sorts first.
    int32 Compare(bool16 caseSensitive, const PMString& other) const;
    bool16 IsEqual(const PMString& other, bool16 caseSensitive = kTrue) const
    {
        return Compare(caseSensitive, other) == 0;
    }
    friend bool operator==(const PMString& a, const PMString& b)
    {
        return a.GetUTF16String() == b.GetUTF16String();
    }
    friend bool operator<(const PMString& a, const PMString& b) { return a.Compare(kTrue, b) < 0; }

    // A stable 32-bit hash of the text (FNV-1a over the UTF-16 code units).
    uint32 Hash() const;

    // Decimal text of an integer: "-12", "0".
    void AppendNumber(int32 n);
    void AppendNumber(uint32 n);
    void AppendNumber(int64 n);
    void AppendNumber(uint64 n);
    void AppendNumber(long long n) { AppendNumber(int64(n)); }
    void AppendNumber(unsigned long long n) { AppendNumber(uint64(n)); }
    // Decimal text of a real number, "." as decimal sign, never an exponent.
    // digitsAfterDecimal -1: the shortest text that reads back as exactly the same double
    // ("36", "12.5", "-0.25", "0.1"). digitsAfterDecimal >= 0: rounded to that many digits,
    // trailing zeros (and a bare ".") dropped unless addTrailingZeros. roundToWholeNumbers drops
    // the fraction when the rounded value is whole, even with addTrailingZeros. Negative zero
    // writes "0"; NaN writes "NaN", infinities "Infinity" and "-Infinity".
    void AppendNumber(PMReal n, int32 digitsAfterDecimal = -1, bool16 addTrailingZeros = kFalse,
                      bool16 roundToWholeNumbers = kFalse);

    // The leading integer of the text: optional white space, an optional sign, digits; the rest
    // is ignored. 0 and *error = kTrue when there is none; a value beyond int32 saturates and
    // also sets *error. *error = kFalse otherwise.
    int32 GetAsNumber(bool16* error = nullptr) const;
    // The leading real number: optional white space, an optional sign, digits with an optional
    // "." and fraction, an optional exponent ("12,5" reads 12). 0 and *error = kTrue when there
    // is none; a value beyond the range of a double gives the largest one (with its sign) and
    // sets *error, one too small to represent gives 0. "NaN" and "Infinity" are not numbers.
    PMReal GetAsDouble(bool16* error = nullptr) const;

    // The text as UTF-8, ended by NUL. The pointer stays valid until this string changes, is
    // destroyed, or GrabCString is called again after a change.
    const char* GrabCString() const;

    // Translation through the host's string tables. A string is translatable by default.
    void SetTranslatable(bool16 translatable) { _translatable = translatable; }
    bool16 GetTranslatable() const { return _translatable; }
    // Replaces the text by its translation when it is translatable and the tables hold it.
    void Translate();
    // Installed by the host: looks key up and writes its translation; false when not found.
    using Translator = std::function<bool(const PMString& key, PMString& translation)>;
    static void SetTranslator(Translator translator);

    // Writes the string to a writing stream or reads it from a reading stream
    // (IPMStream::XferString). A failed read leaves the string empty.
    void ReadWrite(IPMStream* stream);

private:
    bool16 _translatable = kTrue;
    mutable std::string _cString;
};
