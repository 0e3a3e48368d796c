// One key, one record: the rule for records whose key an earlier record holds, for every reader
// of records (the build engine, the build's summary, the refresh's file-base table).
//
// Record keys link page items to their records: an item stores its record's key, and the
// refresh finds the first record that holds that key. A later record with the same key could
// only be shown until the first refresh, so it is no record of its own: a build places no card
// for it, as for a line without a key (DorvelTableText.h), and the summary names it.
#pragma once

#include "WideString.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace DorvelTable
{

// The indexes (from 0, in order) of the CR-ended lines of data (result text: values separated
// by TAB) whose value in keyColumn (from 1) an earlier line holds. Lines without a key
// (IsNoKey) are not compared; text after the last CR is no line. None for keyColumn < 1.
std::vector<std::size_t> RepeatedKeyLines(std::u16string_view data, int keyColumn);
// Removes those lines from data; data is not copied when there is none. Answers how many went.
std::size_t DropRepeatedKeyLines(WideString& data, int keyColumn);

} // namespace DorvelTable
