/*
 * Sorts the CR-ended lines of result text into records and three kinds of line that are no record.
 * ForEachLine classifies each line in one forward pass and hands it to the caller's lambda, which
 * collects indexes, counts records or rebuilds the text. Sharing that pass keeps the three public
 * functions agreed on what a record is.
 */
#include "DorvelRecordKeys.h"

#include "DorvelTableText.h"

#include <string>
#include <unordered_set>

namespace DorvelTable
{
namespace
{

enum class LineKind
{
    Record,
    Blank,
    NoKey,
    RepeatedKey
};

// Calls visit(kind, line, lineWithItsCR) for every CR-ended line of data, in order.
template <class Visit> void ForEachLine(std::u16string_view data, int keyColumn, Visit visit)
{
    // Views of the keys in data: memory beside the text is a set entry per record.
    std::unordered_set<std::u16string_view> keys;
    for (std::size_t start = 0, cr; (cr = data.find(u'\r', start)) != std::u16string_view::npos;
         start = cr + 1)
    {
        const std::u16string_view line = data.substr(start, cr - start);
        // Blank and keyless lines are settled before the insert, so they never enter the set. With
        // keys A, A, B the second insert fails and marks that line as repeated.
        LineKind kind = LineKind::Record;
        if (IsBlankLine(line))
            kind = LineKind::Blank;
        else if (HasNoKey(line, keyColumn))
            kind = LineKind::NoKey;
        else if (keyColumn >= 1 && !keys.insert(TableField(line, keyColumn)).second)
            kind = LineKind::RepeatedKey;
        visit(kind, data.substr(start, cr + 1 - start));
    }
}

} // namespace

std::vector<std::size_t> RepeatedKeyLines(std::u16string_view data, int keyColumn)
{
    std::vector<std::size_t> repeated;
    if (keyColumn < 1)
        return repeated;
    std::size_t index = 0;
    ForEachLine(data, keyColumn,
                [&](LineKind kind, std::u16string_view)
                {
                    if (kind == LineKind::RepeatedKey)
                        repeated.push_back(index);
                    // Counts blank and keyless lines too, so an index is a line's position in
                    // data.
                    ++index;
                });
    return repeated;
}

std::size_t RecordLineCount(std::u16string_view data, int keyColumn)
{
    std::size_t records = 0;
    ForEachLine(data, keyColumn,
                [&](LineKind kind, std::u16string_view) { records += kind == LineKind::Record; });
    return records;
}

std::size_t LeaveOutNonRecordLines(WideString& data, int keyColumn, NonRecordLines how)
{
    const std::u16string_view text = data.GetUTF16String();
    std::size_t nonRecords = 0;
    std::u16string kept; // begun at the first line that changes
    bool changed = false;
    std::size_t visited = 0; // units of text
    ForEachLine(text, keyColumn,
                [&](LineKind kind, std::u16string_view line)
                {
                    // The lines come in order with their CR, so the sum of their sizes is the
                    // offset of the next one.
                    const std::size_t start = visited;
                    visited += line.size();
                    if (kind == LineKind::Record)
                    {
                        if (changed)
                            kept.append(line);
                        return;
                    }
                    ++nonRecords;
                    if (!changed)
                    {
                        kept.reserve(text.size());
                        // Everything before the first non-record is copied at once; later records
                        // are appended one by one.
                        kept.append(text.substr(0, start));
                        changed = true;
                    }
                    // With keys A, A, B this leaves an empty second line, where Dropped leaves two
                    // lines.
                    if (how == NonRecordLines::KeepTheirPlace)
                        kept += u'\r';
                });
    if (!changed)
        return 0;
    // visited now stands just after the last CR, so this adds the unended rest. It must come
    // before data, which text views, is replaced.
    kept.append(text.substr(visited));
    data = WideString(std::move(kept));
    return nonRecords;
}

} // namespace DorvelTable
