#include "KXSQLFileBaseTable.h"

#include "DorvelTableText.h"

#include <algorithm>

namespace
{

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';

} // namespace

KXSQLFileBaseTable::KXSQLFileBaseTable(WideString data) : m_data(std::move(data))
{
    m_text = m_data.GetUTF16String();
    for (std::size_t start = 0; start < m_text.size();)
    {
        std::size_t end = m_text.find(kCR, start);
        if (end == std::u16string_view::npos)
            end = m_text.size();
        const std::u16string_view line = m_text.substr(start, end - start);
        // A blank line (a file's empty line answers as a TAB) holds no key: it is no row, and
        // costs no place in the index (a file of many blank lines).
        if (!DorvelTable::IsBlankLine(line))
        {
            if (m_columns == 0)
                m_columns = 1 + static_cast<int32>(std::count(line.begin(), line.end(), kTab));
            m_lineStarts.push_back(static_cast<uint32_t>(start));
        }
        start = end + 1;
    }
    if (m_columns == 0)
        m_columns = 1;
}

std::u16string_view KXSQLFileBaseTable::CellText(const Cell& cell) const
{
    return m_text.substr(cell.start, cell.length);
}

std::u16string_view KXSQLFileBaseTable::LineAt(std::size_t position) const
{
    const std::size_t before =
        position == 0 ? std::u16string_view::npos : m_text.rfind(kCR, position - 1);
    const std::size_t start = before == std::u16string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(m_text.find(kCR, position), m_text.size());
    return m_text.substr(start, end - start);
}

const std::vector<KXSQLFileBaseTable::Cell>& KXSQLFileBaseTable::IndexOf(int32 column) const
{
    auto [entry, made] = m_indexes.try_emplace(column);
    if (!made)
        return entry->second;
    std::vector<Cell>& cells = entry->second;
    cells.reserve(m_lineStarts.size());
    for (uint32_t start : m_lineStarts)
    {
        const std::size_t end = std::min(m_text.find(kCR, start), m_text.size());
        const std::u16string_view line = m_text.substr(start, end - start);
        const std::u16string_view cell = DorvelTable::TableField(line, column);
        if (!DorvelTable::IsNoKey(cell))
            cells.push_back({static_cast<uint32_t>(cell.data() - m_text.data()),
                             static_cast<uint32_t>(cell.size())});
    }
    // Equal keys keep the order of their rows: the first row wins.
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const Cell& a, const Cell& b) { return CellText(a) < CellText(b); });
    cells.shrink_to_fit();
    return cells;
}

WideString KXSQLFileBaseTable::Record(int32 column, const PMString& key, std::size_t* rows) const
{
    if (rows != nullptr)
        *rows = 0;
    const std::u16string_view wanted = key.GetUTF16String();
    if (column < 1 || column > m_columns || DorvelTable::IsNoKey(wanted))
        return WideString();
    const std::vector<Cell>& cells = IndexOf(column);
    const auto found = std::lower_bound(cells.begin(), cells.end(), wanted,
                                        [&](const Cell& cell, std::u16string_view k)
                                        { return CellText(cell) < k; });
    if (found == cells.end() || CellText(*found) != wanted)
        return WideString();
    if (rows != nullptr)
        for (auto same = found; same != cells.end() && CellText(*same) == wanted; ++same)
            ++*rows;
    const std::u16string_view line = LineAt(found->start);
    std::u16string record;
    DorvelTable::ReserveUnits(record, line.size() + static_cast<std::size_t>(m_columns));
    std::size_t at = 0;
    for (int32 c = 0; c < m_columns; ++c)
    {
        if (at <= line.size())
        {
            const std::size_t next = std::min(line.find(kTab, at), line.size());
            record.append(line.substr(at, next - at));
            at = next + 1;
        }
        record += kCR; // a cell the line lacks is empty
    }
    return WideString(std::move(record));
}
