// Internal: the one-pass decoder of the file base reader (DorvelTableText.h) and its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DorvelTable
{

// Capacity for n units in all. A buffer of megabytes asks for huge pages, so that filling it
// costs a few page faults rather than thousands: the reader's text, and what is made from a
// table's text (an answer, a record; DorvelTableText.h includes this). Ask while units is still
// empty: what reserve copies is touched before the advice.
void ReserveUnits(std::u16string& units, std::size_t n);
// The same for a file's bytes (the update's copy of a file base).
void ReserveBytes(std::string& bytes, std::size_t n);

// UTF-16 units written through pointers; kept in a host-compatible string so that the whole
// text can be handed over without a copy.
class UnitBuffer
{
public:
    // Room for at least n more units; the end of the text.
    char16_t* Reserve(std::size_t n);
    // Capacity for n units in all, taken now (pages are not touched).
    void Expect(std::size_t n);
    void Commit(std::size_t n) { _size += n; }
    void SetSize(std::size_t n) { _size = n; }
    char16_t* Data() { return _units.data(); }
    const char16_t* Data() const { return _units.data(); }
    std::size_t Size() const { return _size; }
    // The text, taken out; the buffer is left empty.
    std::u16string Take();
    // The buffer holds text from now on.
    void Adopt(std::u16string text)
    {
        _size = text.size();
        _units = std::move(text);
    }
    void Release();

private:
    std::u16string _units; // _size units of text, then room
    std::size_t _size = 0;
};

// Adds the start of the line after a CR (start is the position after it). A line that the CR
// ended empty, but for the first (the header), gives up its entry to the next: blank lines are
// no records, and a file of them takes no memory for its index.
inline void AddLineStart(std::vector<uint32_t>& starts, uint32_t start)
{
    if (starts.size() > 1 && starts.back() + 1 == start)
        starts.back() = start;
    else
        starts.push_back(start);
}

// Decodes a text file block by block exactly as ReadMixedFile decodes it whole: by byte-order
// mark (UTF-8, UTF-16 LE or BE), by the NUL bytes of UTF-16 without a mark, else 8-bit text
// in which valid UTF-8 sequences count as such and other bytes as Windows-1252. CR LF and lone
// LF become CR; VT becomes "<br>" in 8-bit text; a NUL ends marked UTF-8 and UTF-16.
class TableDecoder
{
public:
    // Bytes a block may leave undecoded (an incomplete sequence), carried to the next block.
    static constexpr std::size_t kCarryBytes = 4;

    // firstBytes: the file's first 4096 bytes (or all of a shorter file); fileSize: its size.
    TableDecoder(std::string_view firstBytes, uint64_t fileSize);
    // Bytes of the byte-order mark, skipped before the first Feed.
    std::size_t MarkLength() const { return _markLength; }
    // Decodes bytes[0, n) into out; returns the bytes used (all of them when last). Appends
    // to lineStarts the position after each CR of the text (also one that ends it).
    std::size_t Feed(const uint8_t* bytes, std::size_t n, bool last, UnitBuffer& out,
                     std::vector<uint32_t>& lineStarts);

    enum class Coding
    {
        MarkedUTF8,
        EightBit,
        UTF16LE,
        UTF16BE
    };
    Coding GetCoding() const { return _coding; }

private:
    std::size_t FeedBytes(const uint8_t* bytes, std::size_t n, bool last, UnitBuffer& out,
                          std::vector<uint32_t>& lineStarts);
    std::size_t FeedUnits(const uint8_t* bytes, std::size_t n, bool last, UnitBuffer& out,
                          std::vector<uint32_t>& lineStarts);

    Coding _coding = Coding::EightBit;
    std::size_t _markLength = 0;
    uint8_t _previousByte = 0;
    char16_t _previousUnit = 0;
    bool _ended = false;
};

} // namespace DorvelTable
