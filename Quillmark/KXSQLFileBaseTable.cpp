#include "KXSQLFileBaseTable.h"

#include "DorvelTableScan.h"
#include "DorvelTableText.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';

} // namespace

KXSQLFileBaseTable::KXSQLFileBaseTable(WideString data) : m_data(std::move(data))
{
    m_text = m_data.GetUTF16String();
    const char16_t* const text = m_text.data();
    for (std::size_t start = 0; start < m_text.size();)
    {
        const std::size_t end = DorvelTable::FindUnit(text, start, m_text.size(), kCR);
        const std::u16string_view line = m_text.substr(start, end - start);
        // A blank line (a file's empty line answers as a TAB) holds no key: it is no row, and
        // costs no place in the index (a file of many blank lines).
        if (!DorvelTable::IsBlankLine(line))
        {
            if (m_columns == 0)
                m_columns = 1 + static_cast<int32>(std::count(line.begin(), line.end(), kTab));
            m_lines.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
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

std::u16string_view KXSQLFileBaseTable::LineText(const Line& line) const
{
    return m_text.substr(line.start, line.end - line.start);
}

std::u16string_view KXSQLFileBaseTable::LineAt(std::size_t position) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                        [](std::size_t at, const Line& line)
                                        { return at < line.start; });
    return after == m_lines.begin() ? std::u16string_view() : LineText(*std::prev(after));
}

const std::vector<KXSQLFileBaseTable::Cell>& KXSQLFileBaseTable::IndexOf(int32 column) const
{
    auto [entry, made] = m_indexes.try_emplace(column);
    if (!made)
        return entry->second;
    std::vector<Cell>& cells = entry->second;
    cells.reserve(m_lines.size());
    for (const Line& row : m_lines)
    {
        const std::u16string_view cell = DorvelTable::TableField(LineText(row), column);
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
    // The row's first m_columns cells, each ended by CR: a cell the line lacks is empty, the
    // values past them (a line of more values than the first row) are left out.
    const std::u16string_view line = LineAt(found->start);
    std::size_t kept = DorvelTable::FindUnit(line.data(), 0, line.size(), kTab); // the first's end
    int32 held = 1; // cells of the line up to kept
    for (; held < m_columns && kept < line.size(); ++held)
        kept = DorvelTable::FindUnit(line.data(), kept + 1, line.size(), kTab);
    std::u16string record;
    DorvelTable::ReserveUnits(record, kept + static_cast<std::size_t>(m_columns));
    record.assign(line.substr(0, kept));
    std::replace(record.begin(), record.end(), kTab, kCR);
    record.append(static_cast<std::size_t>(m_columns - held) + 1, kCR);
    return WideString(std::move(record));
}
