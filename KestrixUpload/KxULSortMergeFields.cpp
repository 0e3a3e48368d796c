#include "KxULSortMergeFields.h"

#include "DorvelTextHandlers.h"
#include "KxULDroplist.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

struct Row
{
    PMString name, data, maxCharacters, hidden, sort;
};

// The value of a sort text made of an optional minus sign and at most 18 digits.
std::optional<long long> WholeNumber(const PMString& text)
{
    const std::string digits = text.GetUTF8String();
    std::size_t at = digits.starts_with("-") ? 1 : 0;
    if (at == digits.size() || digits.size() - at > 18)
        return std::nullopt;
    long long value = 0;
    for (; at < digits.size(); ++at)
    {
        if (digits[at] < '0' || digits[at] > '9')
            return std::nullopt;
        value = value * 10 + (digits[at] - '0');
    }
    return digits.starts_with("-") ? -value : value;
}

// The columns of a row after its leading key, joined by TAB as the sort line holds them.
PMString Rest(const Row& row, bool manual)
{
    PMString text = manual ? row.name : row.data;
    for (const PMString* value :
         manual ? std::vector<const PMString*>{&row.data, &row.maxCharacters, &row.hidden}
                : std::vector<const PMString*>{&row.maxCharacters, &row.hidden, &row.sort})
    {
        text += "\t";
        text += *value;
    }
    return text;
}

bool ManualLess(const Row& a, const Row& b)
{
    const auto rank = [](const PMString& sort) {
        return sort.empty() ? 0 : WholeNumber(sort) ? 1 : 2;
    };
    const int rankA = rank(a.sort), rankB = rank(b.sort);
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == 1 && *WholeNumber(a.sort) != *WholeNumber(b.sort))
        return *WholeNumber(a.sort) < *WholeNumber(b.sort);
    if (rankA == 2 && !(a.sort == b.sort))
        return a.sort < b.sort;
    return Rest(a, true) < Rest(b, true);
}

bool NameLess(const Row& a, const Row& b)
{
    if (!(a.name == b.name))
    {
        // The sort line compares the name followed by TAB.
        PMString nameA = a.name, nameB = b.name;
        nameA += "\t";
        nameB += "\t";
        return nameA < nameB;
    }
    return Rest(a, false) < Rest(b, false);
}

} // namespace

void SortMergeFields(PMString& names, PMString& data, PMString& maxCharacters, PMString& hidden,
                     PMString& sort, PMString mode)
{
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
    const bool manual = mode == PMString("Manual");
    std::stable_sort(rows.begin(), rows.end(), manual ? ManualLess : NameLess);
    if (mode == PMString("Dsc"))
        std::reverse(rows.begin(), rows.end());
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
