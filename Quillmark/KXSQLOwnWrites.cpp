#include "KXSQLOwnWrites.h"

#include "IKXSQLDataTagTextAttr.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace
{

// A field of a record: its tag's table, key and field.
using Field = std::tuple<std::u16string, std::u16string, std::u16string>;
// What the session's write-backs wrote into a field: the value written last, and the values the
// writes went over (the values pages showed, and earlier writes).
struct Writes
{
    std::u16string last;
    std::set<std::u16string> over;
};

std::map<Field, Writes>& OwnWrites()
{
    static std::map<Field, Writes> writes;
    return writes;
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
    const auto [entry, first] = OwnWrites().try_emplace(FieldOf(table, key, field));
    Writes& writes = entry->second;
    if (!first)
        writes.over.insert(writes.last);
    writes.over.insert(Unmarked(before));
    writes.last = Unmarked(written);
}

bool IsOwnWrite(const PMString& table, const PMString& key, const PMString& field,
                const PMString& before, const PMString& now)
{
    const auto found = OwnWrites().find(FieldOf(table, key, field));
    return found != OwnWrites().end() && found->second.last == Unmarked(now) &&
           found->second.over.contains(Unmarked(before));
}
