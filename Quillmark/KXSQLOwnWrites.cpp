#include "KXSQLOwnWrites.h"

#include "IDataBase.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ITextModel.h"
#include "KXSQLOpenDocuments.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace
{

// A value of a story: the story, and its tag's table, key and field.
using Value = std::tuple<UID, std::u16string, std::u16string, std::u16string>;
// What the last write-back of each wrote: the value it was merged from, and the value written.
using Writes = std::map<Value, std::pair<std::u16string, std::u16string>>;

KXSQLPerOpenDocument<Writes>& OwnWrites()
{
    static KXSQLPerOpenDocument<Writes> writes;
    return writes;
}

// A value as a tag holds it, without the mark of an empty value.
std::u16string Unmarked(const PMString& value)
{
    std::u16string units = value.GetUTF16String();
    std::erase(units, kKXSQLEmptyValueMark);
    return units;
}

Value ValueOf(const UIDRef& story, const PMString& table, const PMString& key,
              const PMString& field)
{
    return {story.GetUID(), table.GetUTF16String(), key.GetUTF16String(), field.GetUTF16String()};
}

} // namespace

void NoteOwnWrite(ITextModel* story, const PMString& table, const PMString& key,
                  const PMString& field, const PMString& before, const PMString& written)
{
    if (story == nullptr)
        return;
    const UIDRef ref = ::GetUIDRef(story);
    if (Writes* writes = OwnWrites().Of(ref.GetDataBase()))
        (*writes)[ValueOf(ref, table, key, field)] = {Unmarked(before), Unmarked(written)};
}

bool IsOwnWrite(ITextModel* story, const PMString& table, const PMString& key,
                const PMString& field, const PMString& before, const PMString& now)
{
    if (story == nullptr)
        return false;
    const UIDRef ref = ::GetUIDRef(story);
    const Writes* writes = OwnWrites().Find(ref.GetDataBase());
    if (writes == nullptr)
        return false;
    const auto found = writes->find(ValueOf(ref, table, key, field));
    return found != writes->end() && found->second.first == Unmarked(before) &&
           found->second.second == Unmarked(now);
}
