// The text of a story for a pass that reads it from front to back and edits it only at or after
// the place it has reached (the field pass, the special-code and character-code passes): the
// pass keeps a copy in step with its own edits instead of reading the whole story again after
// each, so a story of N fields costs O(N), not O(N^2).
#pragma once

#include "BaseTypes.h"

#include <string>
#include <string_view>

class ITextModel;

class KXSQLStoryScan
{
public:
    explicit KXSQLStoryScan(ITextModel* story);

    // The story's length as the copy has it.
    int32 Length() const { return m_base + int32(m_reversed.size()); }
    // The unit at `position` (from the place reached on, below Length()).
    char16_t At(int32 position) const
    {
        return m_reversed[m_reversed.size() - 1 - std::size_t(position - m_base)];
    }
    // Whether `what` stands at `position` (a position before the place reached: false).
    bool Holds(int32 position, std::u16string_view what) const;
    std::u16string Range(int32 position, int32 length) const;
    // The pass has reached `position`: the units before it are not read again.
    void Reached(int32 position);
    // The pass replaced [position, position + removed) by `inserted` (position at or after the
    // place reached). When the story does not show that (an edit refused), it is read again.
    void Replaced(int32 position, int32 removed, std::u16string_view inserted);

private:
    void ReadAgain();

    ITextModel* m_story;
    // The units from m_base on, last first: an edit moves only the units between it and m_base.
    std::u16string m_reversed;
    int32 m_base = 0;
};
