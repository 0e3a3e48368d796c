// The file-base table of an update pass: the rows of one file base loaded once, with an index
// of the key column. Internal to the gateway (KXSQLGetSetPrefs): one decoded buffer, each row a
// list of field views into it.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KXSQLFileBaseTable
{
public:
    // data: result text (records separated by CR, fields by TAB). The column count is the
    // number of TABs in the first line plus 1; blank lines are no rows.
    explicit KXSQLFileBaseTable(const WideString& data);

    int32 Rows() const { return static_cast<int32>(m_rows.size()); }
    int32 Columns() const { return m_columns; }
    // The record text (every cell of the row, each followed by CR) of the first row whose
    // cell in `column` (from 1) equals key; empty when none does or the column is not in the
    // table.
    WideString Record(int32 column, const PMString& key) const;

private:
    using Row = std::vector<std::u16string_view>;
    const std::unordered_map<std::u16string_view, int32>& IndexOf(int32 column) const;

    std::u16string m_text;
    int32 m_columns = 0;
    std::vector<Row> m_rows;
    // Built on the first lookup of a column.
    mutable std::unordered_map<int32, std::unordered_map<std::u16string_view, int32>> m_indexes;
};
