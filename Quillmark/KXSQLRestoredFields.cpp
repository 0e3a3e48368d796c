#include "KXSQLRestoredFields.h"

#include <algorithm>

KXSQLRestoredFields*& KXSQLRestoredFields::Innermost()
{
    static KXSQLRestoredFields* innermost = nullptr;
    return innermost;
}

KXSQLRestoredFields* KXSQLRestoredFields::Of(ITextModel* story)
{
    for (KXSQLRestoredFields* fields = Innermost(); fields != nullptr; fields = fields->Outer())
        if (story != nullptr && fields->m_story == story)
            return fields;
    return nullptr;
}

void KXSQLRestoredFields::NoteField(ITextModel* story, int32 start, int32 length, int32 removed)
{
    if (KXSQLRestoredFields* fields = Of(story); fields != nullptr)
    {
        fields->m_noted.push_back(Noted{start, length, removed});
        fields->m_boundsMade = false;
    }
}

const std::vector<int32>& KXSQLRestoredFields::Bounds() const
{
    if (m_boundsMade)
        return m_bounds;
    m_bounds.clear();
    // Told from the last to the first: a field moves by what the ones before it changed.
    int32 moved = 0;
    for (auto noted = m_noted.rbegin(); noted != m_noted.rend(); ++noted)
    {
        const int32 start = noted->start + moved;
        m_bounds.push_back(start);
        m_bounds.push_back(start + noted->length);
        moved += noted->length - noted->removed;
    }
    std::sort(m_bounds.begin(), m_bounds.end());
    m_boundsMade = true;
    return m_bounds;
}

int32 KXSQLRestoredFields::StretchEnd(int32 at) const
{
    const std::vector<int32>& bounds = Bounds();
    const auto after = std::upper_bound(bounds.begin(), bounds.end(), at);
    return after != bounds.end() ? *after : std::numeric_limits<int32>::max();
}

bool KXSQLRestoredFields::InsideField(int32 at) const
{
    // Each field is a (start, end) pair of the sorted bounds: inside one, an odd count of them
    // stands at or before the position (a field of no length holds none).
    const std::vector<int32>& bounds = Bounds();
    return (std::upper_bound(bounds.begin(), bounds.end(), at) - bounds.begin()) % 2 == 1;
}

bool IsTextTypedAfterTable(std::u16string_view between, std::u16string_view opening,
                           std::u16string_view closing)
{
    return between.size() > 1 && between.front() == u'\u0016' && opening.starts_with(u"<KXTB") &&
           closing == u"</KXTB>";
}
