/*
 * Keeps the unread rest of a story in reverse, so that dropping what has been passed is a cut at
 * the end of the string. Reached makes that cut, and Replaced mirrors an edit already made in the
 * story, or reads it again when the lengths disagree.
 */
#include "KXSQLStoryScan.h"

#include "ITextModel.h"
#include "KXSQLTextItems.h"

#include <algorithm>

KXSQLStoryScan::KXSQLStoryScan(ITextModel* story) : m_story(story)
{
    ReadAgain();
}

void KXSQLStoryScan::ReadAgain()
{
    const std::u16string text = StoryUnits(m_story);
    const std::size_t from = std::min(text.size(), std::size_t(std::max(0, m_base)));
    // Leaves out the first units, already passed: "abcd" from 1 is stored as "dcb".
    m_reversed.assign(text.rbegin(), text.rend() - std::ptrdiff_t(from));
    m_base = int32(from);
}

bool KXSQLStoryScan::Holds(int32 position, std::u16string_view what) const
{
    // Summed in 64 bits so that a large position cannot overflow.
    if (position < m_base || int64(position) + int64(what.size()) > int64(Length()))
        return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (At(position + int32(k)) != what[k])
            return false;
    return true;
}

std::u16string KXSQLStoryScan::Range(int32 position, int32 length) const
{
    std::u16string out;
    for (int32 k = 0; k < length && position + k < Length(); ++k)
        out += At(position + k);
    return out;
}

void KXSQLStoryScan::Reached(int32 position)
{
    // Clamped, so a position already passed drops nothing.
    const int32 drop = std::clamp(position - m_base, 0, int32(m_reversed.size()));
    m_reversed.resize(m_reversed.size() - std::size_t(drop));
    m_base += drop;
}

void KXSQLStoryScan::Replaced(int32 position, int32 removed, std::u16string_view inserted)
{
    if (m_story->TotalLength() != Length() - removed + int32(inserted.size()) || position < m_base
        || removed < 0 || position + removed > Length())
    {
        ReadAgain();
        return;
    }
    // The story's [position, position + removed) are the reversed units just before the ones
    // from m_base to position.
    const std::size_t end = m_reversed.size() - std::size_t(position - m_base);
    // For "abcd" stored as "dcba", replacing 2 units at 1 by "XY" gives end = 3 and "dYXa", which
    // reads "aXYd".
    m_reversed.replace(end - std::size_t(removed), std::size_t(removed),
                       std::u16string(inserted.rbegin(), inserted.rend()));
}
