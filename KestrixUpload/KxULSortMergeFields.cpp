/*
 * Sorts the merge-field table, which is kept as five parallel CR-separated lists. The lists are
 * split into rows, the rows are sorted by one joined text each, and the lists are written back in
 * step, so that line n of each list still belongs to the same field.
 */
#include "KxULSortMergeFields.h"

#include "DorvelTextHandlers.h"
#include "KxULDroplist.h"

#include <algorithm>
#include <vector>

namespace
{

struct Row
{
    PMString name, data, maxCharacters, hidden, sort;
};

// The row's sort line: its five values joined by TAB, the sort value first for "Manual", last
// otherwise. Lines compare as text, so sort values order by their characters (1, 10, 2).
PMString SortLine(const Row& row, bool manual)
{
    // Both arrays have five entries and so the same type, which the choice between them in the
    // loop below relies on.
    const PMString* columns[] = {&row.sort, &row.name, &row.data, &row.maxCharacters, &row.hidden};
    const PMString* named[] = {&row.name, &row.data, &row.maxCharacters, &row.hidden, &row.sort};
    PMString line;
    for (const PMString* value : manual ? columns : named)
    {
        line += *value;
        line += "\t";
    }
    return line;
}

} // namespace

void SortMergeFields(PMString& names, PMString& data, PMString& maxCharacters, PMString& hidden,
                     PMString& sort, PMString mode)
{
    // The names decide the number of rows: extra lines in the other lists are dropped and missing
    // ones become empty.
    const int32 count = CountNumber(names, PlatformChar('\r'));
    if (count == 0)
        return;
    const std::vector<PMString> nameLines = SplitLines(names), dataLines = SplitLines(data),
                                maxLines = SplitLines(maxCharacters),
                                hiddenLines = SplitLines(hidden), sortLines = SplitLines(sort);
    const auto line = [](const std::vector<PMString>& lines, int32 i)
    { return std::size_t(i) < lines.size() ? lines[std::size_t(i)] : PMString(); };
    std::vector<Row> rows;
    for (int32 i = 0; i < count; ++i)
        rows.push_back({line(nameLines, i), line(dataLines, i), line(maxLines, i),
                        line(hiddenLines, i), line(sortLines, i)});
    // A mode other than "Manual" or "Dsc" gives the ascending order by name.
    const bool manual = mode == PMString("Manual");
    // Rows whose joined lines are equal keep their order, though "Dsc" turns that round too.
    std::stable_sort(rows.begin(), rows.end(), [manual](const Row& a, const Row& b)
                     { return SortLine(a, manual) < SortLine(b, manual); });
    if (mode == PMString("Dsc"))
        std::reverse(rows.begin(), rows.end());
    // The lists can be emptied only now, as the rows hold their own copies of the values.
    names.clear();
    data.clear();
    maxCharacters.clear();
    hidden.clear();
    sort.clear();
    for (const Row& row : rows)
    {
        names += row.name;
        names += "\r";
        data += row.data;
        data += "\r";
        maxCharacters += row.maxCharacters;
        maxCharacters += "\r";
        hidden += row.hidden;
        hidden += "\r";
        sort += row.sort;
        sort += "\r";
    }
}
