// TextIterator and InDesign::TextRange: walking and naming ranges of a story.

#include "IDataBase.h"
#include "ITextModel.h"

namespace {

// Looks at the raw unit through CopyRange, and an index outside the story counts as no surrogate.
bool IsLowSurrogateAt(const ITextModel* story, TextIndex at)
{
    WideString unit;
    if (story->CopyRange(at, 1, unit) != 1)
        return false;
    const char16_t value = unit.GetUTF16String()[0];
    return value >= 0xDC00 && value <= 0xDFFF;
}

} // namespace

TextIterator::TextIterator(const ITextModel* story, TextIndex at) : m_story(story), m_at(at)
{
    // The iterator holds its own reference to the story, which the destructor gives back.
    if (m_story != nullptr)
        m_story->AddRef();
}

TextIterator::TextIterator(const TextIterator& other) : TextIterator(other.m_story, other.m_at) {}

TextIterator& TextIterator::operator=(const TextIterator& other)
{
    if (this != &other) {
        // The new story gains its reference before the old one is released, so a story common to
        // both does not dip in count.
        if (other.m_story != nullptr)
            other.m_story->AddRef();
        if (m_story != nullptr)
            m_story->Release();
        m_story = other.m_story, m_at = other.m_at;
    }
    return *this;
}

TextIterator::~TextIterator()
{
    if (m_story != nullptr)
        m_story->Release();
}

bool TextIterator::IsNull() const
{
    // The position just past the last unit is null too, yet operator-- can still step back from
    // it.
    return m_story == nullptr || m_at < 0 || m_at >= m_story->TotalLength();
}

UTF32TextChar TextIterator::operator*() const
{
    return IsNull() ? UTF32TextChar(0) : m_story->GetChar(m_at);
}

TextIterator& TextIterator::operator++()
{
    if (IsNull())
        return *this;
    // A character above 0xFFFF fills two UTF-16 units, so stepping over U+1F600 at index 5 leads
    // to 7.
    m_at += m_story->GetChar(m_at).GetValue() > 0xFFFF ? 2 : 1;
    return *this;
}

TextIterator& TextIterator::operator--()
{
    if (m_story == nullptr || m_at <= 0)
        return *this;
    // Steps back two units only over a complete surrogate pair; a lone low surrogate counts as
    // one.
    m_at -= m_at >= 2 && IsLowSurrogateAt(m_story, m_at - 1) && m_story->GetChar(m_at - 2).GetValue() > 0xFFFF ? 2 : 1;
    return *this;
}

TextIterator& TextIterator::operator+=(int32 count)
{
    // The count is in characters, not units, and the walk stops early at either end of the story.
    for (; count > 0 && !IsNull(); --count)
        ++*this;
    for (; count < 0 && m_story != nullptr && m_at > 0; ++count)
        --*this;
    return *this;
}

namespace InDesign {

ITextModel* TextRange::QueryModel() const
{
    if (m_story != nullptr)
        m_story->AddRef();
    return m_story;
}

UIDRef TextRange::GetStoryRef() const
{
    return m_story != nullptr ? ::GetUIDRef(m_story) : UIDRef();
}

} // namespace InDesign
