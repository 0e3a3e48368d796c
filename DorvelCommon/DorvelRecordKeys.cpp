#include "DorvelRecordKeys.h"

#include "DorvelTableText.h"

#include <string>
#include <unordered_set>

namespace DorvelTable
{

std::vector<std::size_t> RepeatedKeyLines(std::u16string_view data, int keyColumn)
{
    std::vector<std::size_t> repeated;
    if (keyColumn < 1)
        return repeated;
    // Views of the keys in data: memory beside the text is a set entry per record.
    std::unordered_set<std::u16string_view> keys;
    std::size_t index = 0;
    for (std::size_t start = 0, cr; (cr = data.find(u'\r', start)) != std::u16string_view::npos;
         start = cr + 1, ++index)
    {
        const std::u16string_view key = TableField(data.substr(start, cr - start), keyColumn);
        if (!IsNoKey(key) && !keys.insert(key).second)
            repeated.push_back(index);
    }
    return repeated;
}

std::size_t DropRepeatedKeyLines(WideString& data, int keyColumn)
{
    const std::u16string_view text = data.GetUTF16String();
    const std::vector<std::size_t> repeated = RepeatedKeyLines(text, keyColumn);
    if (repeated.empty())
        return 0;
    std::u16string kept;
    kept.reserve(text.size());
    std::size_t index = 0, next = 0;
    std::size_t start = 0;
    for (std::size_t cr; (cr = text.find(u'\r', start)) != std::u16string_view::npos;
         start = cr + 1, ++index)
    {
        if (next < repeated.size() && repeated[next] == index)
        {
            ++next;
            continue;
        }
        kept.append(text.substr(start, cr + 1 - start));
    }
    kept.append(text.substr(start));
    data = WideString(std::move(kept));
    return repeated.size();
}

} // namespace DorvelTable
