#pragma once
// A sequence (host internal) kept in one array with a gap at the last edit: an edit moves the
// gap to its place, takes the removed items into the gap and fills the inserted ones from it,
// so it moves the items between it and the last edit, not the rest of the sequence. Edits that
// go through a story from front to back (a merge of many fields) cost what they change. The
// gap grows by a quarter of the items when an insertion does not fit; items in the gap are
// default values.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace kx
{

template <class T> class GapArray
{
public:
    GapArray() = default;
    GapArray(std::size_t count, const T& value) : m_items(count, value) {}
    GapArray(std::initializer_list<T> items) : m_items(items) {}

    std::size_t size() const { return m_items.size() - GapLength(); }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t at) const { return m_items[Slot(at)]; }
    T& operator[](std::size_t at) { return m_items[Slot(at)]; }
    const T& back() const { return (*this)[size() - 1]; }

    // Copies [at, at + count) (clipped to the sequence) to `out`; answers the end of the copy.
    template <class Out> Out CopyTo(std::size_t at, std::size_t count, Out out) const
    {
        at = std::min(at, size());
        const std::size_t end = at + std::min(count, size() - at);
        const auto items = m_items.begin();
        if (at < m_gapStart)
            out = std::copy(items + std::ptrdiff_t(at),
                            items + std::ptrdiff_t(std::min(end, m_gapStart)), out);
        if (end > m_gapStart)
            out = std::copy(items + std::ptrdiff_t(std::max(at, m_gapStart) + GapLength()),
                            items + std::ptrdiff_t(end + GapLength()), out);
        return out;
    }

    // Replaces [at, at + removed) (clipped to the sequence) by the items of [first, last).
    template <class Iterator>
    void Replace(std::size_t at, std::size_t removed, Iterator first, Iterator last)
    {
        at = std::min(at, size());
        removed = std::min(removed, size() - at);
        MoveGapTo(at);
        for (std::size_t i = m_gapEnd; i < m_gapEnd + removed; ++i)
            m_items[i] = T();
        m_gapEnd += removed;
        const std::size_t count = std::size_t(std::distance(first, last));
        if (count > GapLength())
            Widen(count);
        for (; first != last; ++first)
            m_items[m_gapStart++] = *first;
    }
    void Insert(std::size_t at, T item)
    {
        Replace(at, 0, std::make_move_iterator(&item), std::make_move_iterator(&item + 1));
    }
    void Insert(std::size_t at, std::size_t count, const T& item)
    {
        const std::vector<T> copies(count, item);
        Replace(at, 0, copies.begin(), copies.end());
    }
    void Erase(std::size_t from, std::size_t to)
    {
        const T* none = nullptr;
        Replace(from, to - from, none, none);
    }
    void Assign(std::size_t count, const T& value)
    {
        m_items.assign(count, value);
        m_gapStart = m_gapEnd = 0;
    }

    friend bool operator==(const GapArray& a, const GapArray& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t at = 0; at < a.size(); ++at)
            if (!(a[at] == b[at]))
                return false;
        return true;
    }

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    std::size_t Slot(std::size_t at) const { return at < m_gapStart ? at : at + GapLength(); }

    void MoveGapTo(std::size_t at)
    {
        const auto items = m_items.begin();
        // Without a gap there is nothing to move (and an item moved onto itself may lose what it
        // holds).
        if (GapLength() == 0)
            ;
        else if (at < m_gapStart)
            std::move_backward(items + std::ptrdiff_t(at), items + std::ptrdiff_t(m_gapStart),
                               items + std::ptrdiff_t(m_gapEnd));
        else if (at > m_gapStart)
            std::move(items + std::ptrdiff_t(m_gapEnd),
                      items + std::ptrdiff_t(m_gapEnd + at - m_gapStart),
                      items + std::ptrdiff_t(m_gapStart));
        m_gapEnd = at + GapLength();
        m_gapStart = at;
    }

    void Widen(std::size_t needed)
    {
        const std::size_t gap = std::max({needed, size() / 4, std::size_t(16)});
        std::vector<T> items;
        items.reserve(size() + gap);
        std::move(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_gapStart),
                  std::back_inserter(items));
        items.resize(m_gapStart + gap);
        std::move(m_items.begin() + std::ptrdiff_t(m_gapEnd), m_items.end(),
                  std::back_inserter(items));
        m_items = std::move(items);
        m_gapEnd = m_gapStart + gap;
    }

    std::vector<T> m_items; // [0, m_gapStart) and [m_gapEnd, end) hold the sequence
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace kx
