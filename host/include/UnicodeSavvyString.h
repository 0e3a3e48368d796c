// Common base of PMString and WideString: UTF-16 storage, positions and lengths counted in
// characters (code points; a surrogate pair is one character).
//
// Every positional method takes character positions. Out-of-range positions never fail:
// reads give 0 or empty text, edits are clipped to the text (see each method).
// A string remembers its last looked-up position (so walking a text with surrogate pairs stays
// linear); one object must therefore not be used from two threads at once, even for reading.
#pragma once

#include "BaseTypes.h"

#include <cstddef>
#include <iterator>
#include <string>

class UnicodeSavvyString
{
public:
    // Iterates the characters (code points) of the text.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = UTF32TextChar;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = UTF32TextChar;

        const_iterator() = default;
        UTF32TextChar operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a._at == b._at;
        }

    private:
        friend class UnicodeSavvyString;
        const_iterator(const char16_t* at, const char16_t* end) : _at(at), _end(end) {}
        const char16_t* _at = nullptr;
        const char16_t* _end = nullptr;
    };

    // Number of characters.
    int32 CharCount() const;
    int32 Length() const { return CharCount(); }
    // Number of UTF-16 code units (a character outside the BMP counts 2).
    int32 NumUTF16TextChars() const { return int32(_text.size()); }
    bool16 IsEmpty() const { return _text.empty(); }
    bool empty() const { return _text.empty(); }
    void Clear() { setText(std::u16string()); }
    void clear() { Clear(); }

    // The character at pos (from 0); 0 when pos is out of range.
    UTF32TextChar GetUTF32TextChar(int32 pos) const;
    // Appends one character; a surrogate half or a value above U+10FFFF becomes U+FFFD.
    void AppendUTF32TextChar(UTF32TextChar c);

    // The UTF-16 code units, and the text in UTF-8 / UTF-32.
    const std::u16string& GetUTF16String() const { return _text; }
    std::string GetUTF8String() const;
    std::u32string GetUTF32String() const;

    const_iterator begin() const { return {_text.data(), _text.data() + _text.size()}; }
    const_iterator end() const
    {
        return {_text.data() + _text.size(), _text.data() + _text.size()};
    }

protected:
    UnicodeSavvyString() = default;
    explicit UnicodeSavvyString(std::u16string text) { setText(std::move(text)); }
    UnicodeSavvyString(const UnicodeSavvyString& other) = default;
    // A moved-from string is empty.
    UnicodeSavvyString(UnicodeSavvyString&& other) noexcept;
    UnicodeSavvyString& operator=(const UnicodeSavvyString& other) = default;
    UnicodeSavvyString& operator=(UnicodeSavvyString&& other) noexcept;
    ~UnicodeSavvyString() = default;

    // Replaces the whole text; lone surrogates are kept as they are.
    void setText(std::u16string text);
    // Code-unit index of character pos; the size of the text when pos >= CharCount()
    // (and 0 for a negative pos).
    std::size_t unitIndex(int32 pos) const;
    // Code units of count characters from pos, clipped to the text; returns the unit range.
    void unitRange(int32 pos, int32 count, std::size_t& first, std::size_t& last) const;
    // Character position of code-unit index unit.
    int32 charIndex(std::size_t unit) const;

    void appendUnits(std::u16string_view units);
    void insertUnits(std::size_t at, std::u16string_view units);
    void eraseUnits(std::size_t first, std::size_t last);
    void replaceUnits(std::size_t first, std::size_t last, std::u16string_view units);
    // Character-positioned edits shared by PMString and WideString, clipped as their public
    // forms describe.
    void insertChars(int32 pos, std::u16string_view units);
    void removeChars(int32 pos, int32 count);
    void truncateChars(int32 count);
    void replaceChars(int32 pos, int32 count, std::u16string_view units);
    std::u16string substringUnits(int32 pos, int32 count) const;

    // Search helpers on code units; results are character positions or -1.
    int32 findUnits(std::u16string_view needle, int32 startChar) const;
    int32 findLastUnits(std::u16string_view needle) const;

    // Lower / upper case of every character (simple case mapping of Latin, Greek, Cyrillic).
    void toLowerInPlace();
    void toUpperInPlace();
    // Three-way comparison by code point; negative when this sorts first.
    int32 compareCodePoints(const UnicodeSavvyString& other) const;

private:
    void recountAfterChange();
    void becomeEmpty() noexcept;

    std::u16string _text;
    int32 _charCount = 0;
    bool _hasSurrogates = false;
    // Last position looked up, so that walking a text with surrogates stays linear.
    mutable int32 _hintChar = 0;
    mutable std::size_t _hintUnit = 0;
};
