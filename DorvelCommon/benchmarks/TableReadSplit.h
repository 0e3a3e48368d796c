// The file base's reader as the connector's fetches use it (DorvelTable::TableText), then every
// value of every line as a view, as python3's csv gives every row's values. Shared by the file
// reading benchmarks so that they time the same work.
#pragma once

#include "DorvelTableText.h"
#include "PMString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench
{

// The number of values and their characters, so that the work cannot be left out.
inline std::size_t ReadAndSplit(const std::string& path)
{
    DorvelTable::TableText table;
    table.Read(PMString(path));
    std::vector<std::u16string_view> fields;
    std::size_t count = 0;
    for (std::size_t i = 0; i < table.LineCount(); ++i)
    {
        DorvelTable::SplitTableFields(table.Line(i), fields);
        for (std::u16string_view field : fields)
            count += 1 + field.size();
    }
    return count;
}

} // namespace bench
