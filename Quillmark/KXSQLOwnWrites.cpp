#include "KXSQLOwnWrites.h"

#include "IKXSQLDataTagTextAttr.h"

#include <algorithm>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace
{

// A field of a record: its tag's table, key and field.
using Field = std::tuple<std::u16string, std::u16string, std::u16string>;

// What is kept stays within a bound however long the session writes (a script writing values
// back all day): the fields written most recently, and for each the values its latest writes went
// over. A page still showing a value older than those, or a field written before them, is told
// changed by someone else, as it was before the session's writes were kept.
constexpr std::size_t kKeptFields = 16384;
constexpr std::size_t kKeptValuesOver = 16;

// What the session's write-backs wrote into a field: the value written last, and the values the
// writes went over (the values pages showed, and earlier writes), distinct, the latest last.
struct Writes
{
    std::u16string last;
    std::deque<std::u16string> over;
    std::list<Field>::iterator written; // its place among the fields in the order last written
};

struct Kept
{
    std::map<Field, Writes> writes;
    std::list<Field> order; // the fields, the one written longest ago first
};

Kept& OwnWrites()
{
    static Kept kept;
    return kept;
}

void KeepOver(Writes& writes, std::u16string value)
{
    std::erase(writes.over, value);
    writes.over.push_back(std::move(value));
    if (writes.over.size() > kKeptValuesOver)
        writes.over.pop_front();
}

// A value as a tag holds it, without the mark of an empty value.
std::u16string Unmarked(const PMString& value)
{
    std::u16string units = value.GetUTF16String();
    std::erase(units, kKXSQLEmptyValueMark);
    return units;
}

Field FieldOf(const PMString& table, const PMString& key, const PMString& field)
{
    return {table.GetUTF16String(), key.GetUTF16String(), field.GetUTF16String()};
}

} // namespace

void NoteOwnWrite(const PMString& table, const PMString& key, const PMString& field,
                  const PMString& before, const PMString& written)
{
    Kept& kept = OwnWrites();
    const Field target = FieldOf(table, key, field);
    const auto [entry, first] = kept.writes.try_emplace(target);
    Writes& writes = entry->second;
    if (first)
        writes.written = kept.order.insert(kept.order.end(), target);
    else
    {
        kept.order.splice(kept.order.end(), kept.order, writes.written);
        KeepOver(writes, std::move(writes.last));
    }
    KeepOver(writes, Unmarked(before));
    writes.last = Unmarked(written);
    if (kept.writes.size() > kKeptFields)
    {
        kept.writes.erase(kept.order.front());
        kept.order.pop_front();
    }
}

bool IsOwnWrite(const PMString& table, const PMString& key, const PMString& field,
                const PMString& before, const PMString& now)
{
    const std::map<Field, Writes>& writes = OwnWrites().writes;
    const auto found = writes.find(FieldOf(table, key, field));
    return found != writes.end() && found->second.last == Unmarked(now) &&
           std::ranges::find(found->second.over, Unmarked(before)) != found->second.over.end();
}

std::size_t OwnWriteValuesKept()
{
    std::size_t kept = 0;
    for (const auto& [field, writes] : OwnWrites().writes)
        kept += 1 + writes.over.size();
    return kept;
}
