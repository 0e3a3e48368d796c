#pragma once
// The text of a story (host internal): UTF-16 units in a buffer with a gap at the last edit.
// An edit moves the gap to its place, then takes the removed units into the gap and fills the
// inserted ones from it, so it moves the units between it and the last edit, not the rest of the
// story: edits that go through a story from front to back (a merge of many fields) cost what
// they change. The gap grows by a quarter of the text when an insertion does not fit.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

class StoryText {
public:
    StoryText() = default;
    StoryText(std::size_t count, char16_t unit) : m_units(count, unit) {}

    std::size_t size() const { return m_units.size() - GapLength(); }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t at) const { return m_units[at < m_gapStart ? at : at + GapLength()]; }
    char16_t back() const { return (*this)[size() - 1]; }

    // Units [at, at + count), clipped to the text.
    std::u16string substr(std::size_t at, std::size_t count) const
    {
        at = std::min(at, size());
        count = std::min(count, size() - at);
        std::u16string out;
        out.reserve(count);
        const std::size_t end = at + count;
        if (at < m_gapStart)
            out.append(m_units, at, std::min(end, m_gapStart) - at);
        if (end > m_gapStart) {
            const std::size_t from = std::max(at, m_gapStart);
            out.append(m_units, from + GapLength(), end - from);
        }
        return out;
    }
    std::u16string str() const { return substr(0, size()); }

    // How many units of [from, to) satisfy `test`.
    template <class Test> std::size_t CountIf(std::size_t from, std::size_t to, Test test) const
    {
        std::size_t count = 0;
        for (std::size_t at = from; at < to; ++at)
            count += test((*this)[at]) ? 1 : 0;
        return count;
    }

    // Replaces [at, at + removed) (clipped to the text) by `inserted`.
    void replace(std::size_t at, std::size_t removed, std::u16string_view inserted)
    {
        at = std::min(at, size());
        removed = std::min(removed, size() - at);
        MoveGapTo(at);
        m_gapEnd += removed;
        if (inserted.size() > GapLength())
            Widen(inserted.size());
        std::copy(inserted.begin(), inserted.end(), m_units.begin() + std::ptrdiff_t(m_gapStart));
        m_gapStart += inserted.size();
    }

    friend bool operator==(const StoryText& a, const StoryText& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t at = 0; at < a.size(); ++at)
            if (a[at] != b[at])
                return false;
        return true;
    }

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }

    void MoveGapTo(std::size_t at)
    {
        const auto units = m_units.begin();
        if (at < m_gapStart)
            std::copy_backward(units + std::ptrdiff_t(at), units + std::ptrdiff_t(m_gapStart),
                units + std::ptrdiff_t(m_gapEnd));
        else if (at > m_gapStart)
            std::copy(units + std::ptrdiff_t(m_gapEnd), units + std::ptrdiff_t(m_gapEnd + at - m_gapStart),
                units + std::ptrdiff_t(m_gapStart));
        m_gapEnd = at + GapLength();
        m_gapStart = at;
    }

    void Widen(std::size_t needed)
    {
        const std::size_t gap = std::max({needed, size() / 4, std::size_t(64)});
        const std::size_t after = m_units.size() - m_gapEnd;
        std::u16string units;
        units.reserve(size() + gap);
        units.append(m_units, 0, m_gapStart);
        units.append(gap, u'\0');
        units.append(m_units, m_gapEnd, after);
        m_units = std::move(units);
        m_gapEnd = m_gapStart + gap;
    }

    std::u16string m_units; // [0, m_gapStart) and [m_gapEnd, end) hold the text
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace kx
