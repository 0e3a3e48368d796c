// The file-base table of an update pass: the rows of one file base loaded once, with an index
// of the key column. Internal to the gateway (KXSQLGetSetPrefs): the answer text itself, each
// row found through its key's place in it, so that memory beside the text is a few bytes a row
// whatever the row holds.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class KXSQLFileBaseTable
{
public:
    // data: result text (records separated by CR, fields by TAB), taken over. The column count
    // is the number of TABs in the first line that is not blank plus 1; blank lines are no rows.
    explicit KXSQLFileBaseTable(WideString data);
    KXSQLFileBaseTable(const KXSQLFileBaseTable&) = delete;
    KXSQLFileBaseTable& operator=(const KXSQLFileBaseTable&) = delete;

    int32 Columns() const { return m_columns; }
    // The record text (every cell of the row, each followed by CR) of the first row whose
    // cell in `column` (from 1) equals key; empty when none does, the column is not in the
    // table or the key is no key (DorvelTable::IsNoKey: a line without a key links nothing).
    // rows, when given, = how many rows hold the key (a key repeated by later rows: more than
    // one, DorvelRecordKeys.h).
    WideString Record(int32 column, const PMString& key, std::size_t* rows = nullptr) const;

private:
    // A row's cell of the indexed column: where it is in the text and how long.
    struct Cell
    {
        uint32_t start;
        uint32_t length;
    };
    // A row: where its line starts in the text and where its CR (or the text's end) is.
    struct Line
    {
        uint32_t start;
        uint32_t end;
    };
    const std::vector<Cell>& IndexOf(int32 column) const;
    std::u16string_view CellText(const Cell& cell) const;
    std::u16string_view LineText(const Line& line) const;
    // The row whose line holds the text's position.
    std::u16string_view LineAt(std::size_t position) const;

    WideString m_data;
    std::u16string_view m_text;
    int32 m_columns = 0;
    std::vector<Line> m_lines; // each found once: a line of many values is not searched again
    // The rows with a key, by their cell of the column (first row first among equal ones);
    // built on the first lookup of a column.
    mutable std::unordered_map<int32, std::vector<Cell>> m_indexes;
};
