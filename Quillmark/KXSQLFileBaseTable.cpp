#include "KXSQLFileBaseTable.h"

namespace
{

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';

} // namespace

KXSQLFileBaseTable::KXSQLFileBaseTable(const WideString& data) : m_text(data.GetUTF16String())
{
    const std::u16string_view text(m_text);
    const std::u16string_view firstLine = text.substr(0, text.find(kCR));
    m_columns = 1;
    for (char16_t c : firstLine)
        m_columns += c == kTab ? 1 : 0;

    for (std::size_t start = 0; start <= text.size();)
    {
        std::size_t end = text.find(kCR, start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        Row row;
        row.reserve(static_cast<std::size_t>(m_columns));
        std::size_t at = 0;
        for (int32 c = 0; c < m_columns; ++c)
        {
            if (at > line.size())
            {
                row.emplace_back(); // a cell the line lacks is empty
                continue;
            }
            std::size_t next = line.find(kTab, at);
            if (next == std::u16string_view::npos)
                next = line.size();
            row.push_back(line.substr(at, next - at));
            at = next + 1;
        }
        m_rows.push_back(std::move(row));
    }
}

const std::unordered_map<std::u16string_view, int32>& KXSQLFileBaseTable::IndexOf(int32 column) const
{
    auto [entry, made] = m_indexes.try_emplace(column);
    if (made)
    {
        entry->second.reserve(m_rows.size());
        for (int32 r = 0; r < Rows(); ++r)
            entry->second.try_emplace(m_rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column - 1)], r);
    }
    return entry->second;
}

WideString KXSQLFileBaseTable::Record(int32 column, const PMString& key) const
{
    if (column < 1 || column > m_columns)
        return WideString();
    const auto& index = IndexOf(column);
    const auto found = index.find(std::u16string_view(key.GetUTF16String()));
    if (found == index.end())
        return WideString();
    std::u16string record;
    for (std::u16string_view cell : m_rows[static_cast<std::size_t>(found->second)])
    {
        record += cell;
        record += kCR;
    }
    return WideString(std::move(record));
}
