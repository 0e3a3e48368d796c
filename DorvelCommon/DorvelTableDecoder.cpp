// Table-driven UTF-8, Windows-1252 and UTF-16 decoding of file base blocks.
#include "DorvelTableDecoder.h"

#include "DorvelFileBytes.h"
#include "StringUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DorvelTable
{

namespace
{
// Well-formed UTF-8 (the Unicode standard's table 3-7): by lead byte, the sequence length (0 for
// a byte that leads none) and the range of the second byte; later bytes are 80..BF.
struct Lead
{
    uint8_t length, low, high;
};
constexpr std::array<Lead, 256> kLeads = []
{
    std::array<Lead, 256> leads{};
    for (int b = 0; b < 256; ++b)
    {
        Lead lead{0, 0x80, 0xBF};
        if (b >= 0xC2 && b <= 0xDF)
            lead.length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            lead.length = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            lead.length = 4;
        if (b == 0xE0)
            lead.low = 0xA0; // no overlong forms
        else if (b == 0xED)
            lead.high = 0x9F; // no surrogates
        else if (b == 0xF0)
            lead.low = 0x90;
        else if (b == 0xF4)
            lead.high = 0x8F; // nothing above U+10FFFF
        leads[std::size_t(b)] = lead;
    }
    return leads;
}();

// Bytes of the well-formed prefix of a sequence at p (at most its length), available bytes.
std::size_t MatchingBytes(const uint8_t* p, std::size_t available, const Lead& lead)
{
    std::size_t i = 1;
    for (; i < lead.length && i < available; ++i)
    {
        const uint8_t low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
        if (p[i] < low || p[i] > high)
            break;
    }
    return i;
}

const std::array<char16_t, 256>& Windows1252()
{
    static const std::array<char16_t, 256> table = []
    {
        std::array<char16_t, 256> units{};
        for (int b = 0; b < 256; ++b)
            units[std::size_t(b)] = char16_t(StringUtils::Windows1252ToUnicode(uint8(b)));
        return units;
    }();
    return table;
}

constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
constexpr bool HasZeroByte(uint64_t w)
{
    return ((w - kOnes) & ~w & kHigh) != 0;
}
// Eight bytes that are all plain ASCII (no NUL, LF, VT, CR or byte above 0x7F).
inline bool PlainWord(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & kHigh) == 0 && !HasZeroByte(w) && !HasZeroByte(w ^ (kOnes * 0x0A)) &&
           !HasZeroByte(w ^ (kOnes * 0x0B)) && !HasZeroByte(w ^ (kOnes * 0x0D));
}

inline char16_t* PutCodePoint(char16_t* out, uint32_t cp)
{
    if (cp < 0x10000)
    {
        *out++ = char16_t(cp);
        return out;
    }
    cp -= 0x10000;
    *out++ = char16_t(0xD800 + (cp >> 10));
    *out++ = char16_t(0xDC00 + (cp & 0x3FF));
    return out;
}
} // namespace

namespace
{
// Asks for huge pages for a large buffer: a 50 MB table's text then takes about fifty page
// faults instead of twenty-five thousand. Only advice; nothing changes where it is not taken.
void AdviseHugePages(void* start, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes < 4 * kHugePage)
        return;
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// Appends n zero units by block copies (resize() fills them one unit at a time).
void AppendZeros(std::u16string& units, std::size_t n)
{
    static constexpr char16_t kZeros[4096] = {};
    for (std::size_t k; n > 0; n -= k)
    {
        k = std::min(n, std::size(kZeros));
        units.append(kZeros, k);
    }
}
} // namespace

char16_t* UnitBuffer::Reserve(std::size_t n)
{
    if (_units.size() - _size < n)
    {
        if (_units.capacity() < _size + n)
            Expect(std::max(_size + n, _units.capacity() + _units.capacity() / 2));
        // Only the room asked for is made (and zeroed) now, so that it is still in the cache
        // when the text is written into it.
        AppendZeros(_units, _size + n - _units.size());
    }
    return _units.data() + _size;
}

void ReserveUnits(std::u16string& units, std::size_t n)
{
    if (n <= units.capacity())
        return;
    units.reserve(n);
    AdviseHugePages(units.data(), units.capacity() * sizeof(char16_t));
}

void ReserveBytes(std::string& bytes, std::size_t n)
{
    if (n <= bytes.capacity())
        return;
    bytes.reserve(n);
    AdviseHugePages(bytes.data(), bytes.capacity());
}

void UnitBuffer::Expect(std::size_t n)
{
    ReserveUnits(_units, n);
}

std::u16string UnitBuffer::Take()
{
    _units.resize(_size);
    std::u16string text = std::move(_units);
    Release();
    return text;
}

void UnitBuffer::Release()
{
    std::u16string().swap(_units);
    _size = 0;
}

TableDecoder::TableDecoder(std::string_view firstBytes, uint64_t fileSize)
{
    if (firstBytes.starts_with("\xEF\xBB\xBF"))
    {
        _coding = Coding::MarkedUTF8;
        _markLength = 3;
    }
    else if (firstBytes.starts_with("\xFF\xFE") || firstBytes.starts_with("\xFE\xFF"))
    {
        _coding = firstBytes[0] == '\xFE' ? Coding::UTF16BE : Coding::UTF16LE;
        _markLength = 2;
    }
    else if (const char* utf16 = DorvelFileBytes::GuessUTF16(firstBytes, std::size_t(fileSize)))
        _coding = std::string_view(utf16) == "UTF-16 Big Endian" ? Coding::UTF16BE : Coding::UTF16LE;
}

std::size_t TableDecoder::Feed(const uint8_t* bytes, std::size_t n, bool last, UnitBuffer& out,
                               std::vector<uint32_t>& lineStarts)
{
    if (_ended)
        return n;
    return _coding == Coding::UTF16LE || _coding == Coding::UTF16BE
               ? FeedUnits(bytes, n, last, out, lineStarts)
               : FeedBytes(bytes, n, last, out, lineStarts);
}

std::size_t TableDecoder::FeedBytes(const uint8_t* p, std::size_t n, bool last, UnitBuffer& out,
                                    std::vector<uint32_t>& lineStarts)
{
    const bool marked = _coding == Coding::MarkedUTF8;
    const std::array<char16_t, 256>& ansi = Windows1252();
    // Before the last block, stop where a sequence could run past the block.
    const std::size_t end = last ? n : (n > 3 ? n - 3 : 0);
    char16_t* begin = out.Reserve(end);
    char16_t* o = begin;
    std::size_t i = 0;
    auto previous = [&] { return i > 0 ? p[i - 1] : _previousByte; };
    while (i < end)
    {
        // Plain ASCII is widened sixteen bytes at a time, up to the first byte that is not.
        // (There is always room for the whole block: the text never has fewer units left
        // than the block has bytes.)
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), lf = _mm_set1_epi8('\n'), vt = _mm_set1_epi8('\v'),
                      cr = _mm_set1_epi8('\r');
        while (i + 16 <= end)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, vt)));
            const unsigned mask = unsigned(_mm_movemask_epi8(v) | _mm_movemask_epi8(special));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            const std::size_t plain = mask ? std::size_t(__builtin_ctz(mask)) : 16;
            o += plain;
            i += plain;
            if (mask)
                break;
        }
#else
        while (i + 8 <= end && PlainWord(p + i))
        {
            for (std::size_t k = 0; k < 8; ++k)
                o[k] = p[i + k];
            o += 8;
            i += 8;
        }
#endif
        if (i >= end)
            break;
        const uint8_t b = p[i];
        if (b < 0x80)
        {
            if (b == '\r' || (b == '\n' && previous() != '\r'))
            {
                *o++ = u'\r';
                AddLineStart(lineStarts, uint32_t(out.Size() + std::size_t(o - begin)));
            }
            else if (b == '\n')
            {
            }
            else if (b == '\v' && !marked)
            {
                // "<br>" takes four units for one byte.
                out.Commit(std::size_t(o - begin));
                begin = out.Reserve(end - i + 4);
                std::memcpy(begin, u"<br>", 4 * sizeof(char16_t));
                o = begin + 4;
            }
            else if (b == 0 && marked)
            {
                _ended = true;
                break;
            }
            else
                *o++ = char16_t(b);
            ++i;
            continue;
        }
        const Lead& lead = kLeads[b];
        const std::size_t available = n - i;
        const std::size_t matching = MatchingBytes(p + i, available, lead);
        if (lead.length != 0 && matching == lead.length)
        {
            uint32_t cp = b & (0x7F >> lead.length);
            for (std::size_t k = 1; k < lead.length; ++k)
                cp = (cp << 6) | (p[i + k] & 0x3F);
            o = PutCodePoint(o, cp);
            i += lead.length;
        }
        else if (marked)
        {
            *o++ = u'\xFFFD';
            i += matching;
        }
        else
        {
            *o++ = ansi[b];
            ++i;
        }
    }
    out.Commit(std::size_t(o - begin));
    if (i > 0)
        _previousByte = p[i - 1];
    return _ended ? n : i;
}

std::size_t TableDecoder::FeedUnits(const uint8_t* p, std::size_t n, bool last, UnitBuffer& out,
                                    std::vector<uint32_t>& lineStarts)
{
    const bool big = _coding == Coding::UTF16BE;
    const std::size_t end = n & ~std::size_t(1); // an odd last byte is no unit
    char16_t* const begin = out.Reserve(end / 2);
    char16_t* o = begin;
    char16_t previous = _previousUnit;
    std::size_t i = 0;
    for (; i < end; i += 2)
    {
        const char16_t unit = big ? char16_t((p[i] << 8) | p[i + 1]) : char16_t((p[i + 1] << 8) | p[i]);
        if (unit == 0)
        {
            _ended = true;
            break;
        }
        if (unit == u'\r' || (unit == u'\n' && previous != u'\r'))
        {
            *o++ = u'\r';
            AddLineStart(lineStarts, uint32_t(out.Size() + std::size_t(o - begin)));
        }
        else if (unit != u'\n')
            *o++ = unit;
        previous = unit;
    }
    _previousUnit = previous;
    out.Commit(std::size_t(o - begin));
    return _ended || last ? n : i;
}

} // namespace DorvelTable
