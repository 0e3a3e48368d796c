/*
 * Splits a header text into field names, finds the one closest to a name that is lacking, and
 * words the result for a message. ForEachName does the splitting for both HeaderNames and
 * HasNames. LackedFieldEnding asks NearestName for a suggestion, which compares trimmed names by
 * an edit distance, and lets ListedNames write out the fields. The names are views, so the header
 * text must outlive the vector and the name NearestName returns.
 */
#include "DorvelFieldNames.h"

#include "TextExcerpt.h"
#include "WideString.h"

#include <algorithm>
#include <numeric>

namespace DorvelFieldNames
{

namespace
{

// Names longer than this are compared only for equality: no field name needs more, and the
// distance of two long texts costs their lengths multiplied.
constexpr std::size_t kMaxComparedUnits = 256;

// Takes off the outer spaces, then one pair of quotes; spaces inside the quotes stay. A name of
// nothing but spaces gives an empty view.
std::u16string_view Trimmed(std::u16string_view name)
{
    const std::size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    name = name.substr(first, name.find_last_not_of(u' ') + 1 - first);
    // SQL's back quotes name a field as the quotes of a file base's header do.
    if (StandsInQuotes(name) || (name.size() >= 2 && name.front() == u'`' && name.back() == u'`'))
        name = name.substr(1, name.size() - 2);
    return name;
}

// Folds ASCII letters only: an accented capital and its small letter count as two different
// letters.
char16_t Folded(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

// Letters changed, added, left out or swapped with the next between a and b (compared without
// letter case); more than limit answers limit + 1.
std::size_t Distance(std::u16string_view a, std::u16string_view b, std::size_t limit)
{
    // Each surplus letter costs at least one step, so lengths 4 and 9 with limit 1 answer 2
    // without a table. The larger size comes first because the sizes are unsigned.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
    // Three rows of the table: the one before the last, the last and the one being made.
    std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    // Row zero: making the first j letters of b out of nothing takes j additions.
    std::iota(last.begin(), last.end(), std::size_t(0));
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const bool same = Folded(a[i - 1]) == Folded(b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            // Two neighbouring letters swapped cost 1, counted from two rows back. "Naem" against
            // "Name" ends with before[2] + 1 = 1, where the line above alone would give 2.
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
            best = std::min(best, row[j]);
        }
        // No later row can fall below this row's least cell. A swap skips a row, but it costs 1,
        // as does a changed letter leading into this row.
        if (best > limit)
            return limit + 1;
        // The two swaps pass the rows on without copying: last becomes before, row becomes last,
        // and the oldest buffer is overwritten next.
        std::swap(before, last);
        std::swap(last, row);
    }
    return std::min(last[b.size()], limit + 1);
}

} // namespace

namespace
{

// Hands each field name of the header to `take`, in order, while it answers true.
template <class Take> void ForEachName(std::u16string_view header, Take take)
{
    // When no separator is left, end is the header's size and start then passes it, which ends the
    // loop. "ID", TAB, "Name" gives the ranges 0 to 2 and 3 to 7; two separators in a row give an
    // empty name, which is dropped.
    for (std::size_t start = 0; start <= header.size();)
    {
        const std::size_t end = std::min(header.find_first_of(u"\t\r", start), header.size());
        const std::u16string_view name = header.substr(start, end - start);
        if (!name.empty() && name != u"LOOP" && name != u"LINECOUNTER" && !take(name))
            return;
        start = end + 1;
    }
}

} // namespace

std::vector<std::u16string_view> HeaderNames(std::u16string_view header)
{
    std::vector<std::u16string_view> names;
    ForEachName(header,
                [&names](std::u16string_view name)
                {
                    names.push_back(name);
                    return true;
                });
    return names;
}

bool HasNames(std::u16string_view header)
{
    bool found = false;
    ForEachName(header,
                [&found](std::u16string_view)
                {
                    found = true;
                    return false;
                });
    return found;
}

bool StandsInQuotes(std::u16string_view name)
{
    return name.size() >= 2 && name.front() == u'"' && name.back() == u'"';
}

std::u16string_view NearestName(const std::vector<std::u16string_view>& names,
                                std::u16string_view wanted)
{
    const std::u16string_view plainWanted = Trimmed(wanted);
    if (plainWanted.empty())
        return {};
    // Counted on the trimmed name: 3 letters allow 1 difference, 7 still 1, 8 allow 2.
    const std::size_t limit = std::max<std::size_t>(1, plainWanted.size() / 4);
    std::u16string_view nearest;
    // Starting one above the limit, with a strict comparison below, keeps out names that are too
    // far and lets the first of equally near ones stand.
    std::size_t nearestDistance = limit + 1;
    for (const std::u16string_view name : names)
    {
        const std::u16string_view plain = Trimmed(name);
        const std::size_t distance =
            plain.size() == plainWanted.size() &&
                    std::equal(plain.begin(), plain.end(), plainWanted.begin(),
                               [](char16_t a, char16_t b) { return Folded(a) == Folded(b); })
                ? 0
            : plain.size() > kMaxComparedUnits || plainWanted.size() > kMaxComparedUnits
                ? limit + 1
                : Distance(plain, plainWanted, limit);
        if (distance < nearestDistance)
        {
            // The name is kept as the header has it, quotes included, since LackedFieldEnding
            // looks for those quotes.
            nearest = name;
            nearestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return nearest;
}

std::string ListedNames(const std::vector<std::u16string_view>& names, std::string_view open,
                        std::string_view close, std::size_t listed)
{
    std::string text;
    const std::size_t shown = std::min(names.size(), listed);
    for (std::size_t i = 0; i < shown; ++i)
    {
        // The closing "and" belongs to a complete list only: three of three give "a, b and c",
        // while two of five give "a, b" and then ", and 3 more".
        text += i == 0                                              ? ""
                : i + 1 == shown && shown == names.size()           ? " and "
                                                                    : ", ";
        text += std::string(open) + WideString(std::u16string(names[i])).GetUTF8String() +
                std::string(close);
    }
    if (names.size() > shown)
        text += ", and " + std::to_string(names.size() - shown) + " more";
    return text;
}

std::string LackedFieldEnding(const std::vector<std::u16string_view>& fields,
                              std::u16string_view wanted, std::size_t listed)
{
    const std::u16string_view nearest = NearestName(fields, wanted);
    auto excerpt = [](std::u16string_view name)
    { return kx::Excerpt(WideString(std::u16string(name)).GetUTF8String()); };
    std::string ending;
    // Trimmed hides the quotes from the comparison, so ID finds "ID" at distance 0, and a plain
    // suggestion would not show what differs. An empty nearest has no quotes and falls through to
    // the full stop.
    if (StandsInQuotes(nearest) && !StandsInQuotes(wanted))
        ending = ": the data's field names stand in quotes, which are part of each name (its "
                 "field " +
                 excerpt(nearest) + ").";
    else if (!nearest.empty())
        ending = ": did you mean \"" + excerpt(nearest) + "\"?";
    else
        ending = ".";
    if (fields.empty())
        return ending;
    return ending + (fields.size() == 1 ? " Its field is " : " Its fields are ") +
           ListedNames(fields, "\"", "\"", listed) + ".";
}

} // namespace DorvelFieldNames
