// Which lines of the data are records: one rule for every data source and every reader of
// records (the build engine, the build's summary, the refresh's file-base table).
//
// Record keys link page items to their records: an item stores its record's key, and the
// refresh finds the first record that holds that key. A line without a key (DorvelTableText.h)
// links nothing, and a later line with the key of an earlier one could only be shown until the
// first refresh: neither is a record of its own, a build places no card for it, and the summary
// names it. A blank line (nothing but spaces and TABs) is no record either.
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

// How the lines that are no record leave the data: every one of them goes, or each (blank,
// without a key, or with a repeated key) keeps its place as an empty line, for a build that
// places records by their line's position (the pre-defined build leaves that place empty).
enum class NonRecordLines
{
    Dropped,
    KeepTheirPlace
};
// Takes the lines that are no record out of data as `how` says; data is not copied when no line
// changes, and text after the last CR is kept as it is. Answers how many lines are no record.
std::size_t LeaveOutNonRecordLines(WideString& data, int keyColumn, NonRecordLines how);
// How many CR-ended lines of data are records.
std::size_t RecordLineCount(std::u16string_view data, int keyColumn);

} // namespace DorvelTable
