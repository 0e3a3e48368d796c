// Field names as a refusal or a build's summary tells them: the names a header has, and the one
// nearest to a name it lacks, so that a misspelt or quoted name is told with what the data has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DorvelFieldNames
{

// The field names of a header text (CR or TAB between them), in order, as views of it; empty
// names and the gateway's pseudo-fields "LOOP" and "LINECOUNTER" are left out.
std::vector<std::u16string_view> HeaderNames(std::u16string_view header);
// Whether HeaderNames would give any name: the header is read up to its first.
bool HasNames(std::u16string_view header);

// Whether a name stands in double quotes ("\"ID\"": a TAB-separated file base keeps the quotes
// of its first line as part of each name).
bool StandsInQuotes(std::u16string_view name);

// The name of names nearest to wanted: equal but for letter case, the quotes or SQL's back
// quotes around it and spaces at its ends, else at most one letter changed, added or left out per
// four letters of wanted (at least one); the first of equally near ones. Empty when none is that
// near, or wanted is empty.
std::u16string_view NearestName(const std::vector<std::u16string_view>& names,
                                std::u16string_view wanted);

// "a", "b" and "c" as a sentence lists them: each name between open and close, in UTF-8, at most
// `listed` of them ("..., and 3 more" after the last listed).
std::string ListedNames(const std::vector<std::u16string_view>& names, std::string_view open,
                        std::string_view close, std::size_t listed);

// The end of a sentence that tells a field `wanted` which the data lacks, after its "..., which
// its data does not have": ": did you mean "Name"?" (or, where the data's names stand in quotes
// and wanted does not, that they do, naming the nearest), else "."; then " Its fields are "
// and the first `listed` of fields in quotes, with a full stop. Long names are cut as a refusal
// quotes a value (TextExcerpt.h).
std::string LackedFieldEnding(const std::vector<std::u16string_view>& fields,
                              std::u16string_view wanted, std::size_t listed = 10);

} // namespace DorvelFieldNames
