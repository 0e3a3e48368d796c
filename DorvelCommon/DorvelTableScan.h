// Finding units in UTF-16 text eight at a time (SSE2 where the target has it): for the readers
// of a table's text.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DorvelTable
{

// The first position in [from, n) whose unit is a, b, c or d; n when there is none.
inline std::size_t FindAnyOf(const char16_t* p, std::size_t from, std::size_t n, char16_t a,
                             char16_t b, char16_t c, char16_t d)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)),
                  vc = _mm_set1_epi16(short(c)), vd = _mm_set1_epi16(short(d));
    for (; i + 8 <= n; i += 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                          _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
        if (const int mask = _mm_movemask_epi8(hits))
            return i + std::size_t(__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b || p[i] == c || p[i] == d)
            return i;
    return n;
}

// The first position in [from, n) whose unit is a surrogate (D800..DFFF); n when there is none.
inline std::size_t FindSurrogate(const char16_t* p, std::size_t from, std::size_t n)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i high5 = _mm_set1_epi16(short(0xF800)), surrogate = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= n; i += 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high5), surrogate)))
            return i + std::size_t(__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if ((p[i] & 0xF800) == 0xD800)
            return i;
    return n;
}

inline std::size_t FindUnit(const char16_t* p, std::size_t from, std::size_t n, char16_t unit)
{
    return FindAnyOf(p, from, n, unit, unit, unit, unit);
}

// The last position in [0, end) whose unit is unit; end when there is none.
inline std::size_t FindLastUnit(const char16_t* p, std::size_t end, char16_t unit)
{
    std::size_t i = end;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(unit));
    for (; i >= 8; i -= 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 8));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, wanted)))
            return i - 8 + std::size_t((31 - __builtin_clz(unsigned(mask))) >> 1);
    }
#endif
    while (i > 0)
        if (p[--i] == unit)
            return i;
    return end;
}

// Calls piece(start, end) for each piece of p[0, n) split at unit (always at least one), in
// one pass.
template <typename Piece>
inline void ForEachUnit(const char16_t* p, std::size_t n, char16_t unit, Piece&& piece)
{
    std::size_t start = 0, i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(unit));
    for (; i + 16 <= n; i += 16)
    {
        const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), wanted);
        const __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), wanted);
        // One mask bit per unit, sixteen units.
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high))); mask != 0;
             mask &= mask - 1)
        {
            const std::size_t at = i + std::size_t(__builtin_ctz(mask));
            piece(start, at);
            start = at + 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (p[i] == unit)
        {
            piece(start, i);
            start = i + 1;
        }
    piece(start, n);
}

} // namespace DorvelTable
