#pragma once
// The text of a story (host internal): UTF-16 units with a gap at the last edit (GapArray.h).

#include "text/GapArray.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kx
{

class StoryText : public GapArray<char16_t>
{
public:
    using GapArray::GapArray;

    // Units [at, at + count), clipped to the text.
    std::u16string substr(std::size_t at, std::size_t count) const
    {
        at = std::min(at, size());
        std::u16string out(std::min(count, size() - at), u'\0');
        CopyTo(at, out.size(), out.begin());
        return out;
    }
    std::u16string str() const { return substr(0, size()); }
    // Replaces [at, at + removed) (clipped to the text) by `inserted`.
    void replace(std::size_t at, std::size_t removed, std::u16string_view inserted)
    {
        Replace(at, removed, inserted.begin(), inserted.end());
    }
    // How many units of [from, to) satisfy `test`.
    template <class Test> std::size_t CountIf(std::size_t from, std::size_t to, Test test) const
    {
        std::size_t count = 0;
        for (std::size_t at = from; at < to; ++at)
            count += test((*this)[at]) ? 1 : 0;
        return count;
    }
};

} // namespace kx
