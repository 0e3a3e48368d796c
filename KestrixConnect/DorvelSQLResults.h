// Internal: the MySQL back end's rows read into the suite's answer texts (header, record and
// result text, DorvelUniCode.h).
#pragma once

#include "DorvelSQLConnection.h"
#include "DorvelTextCore.h"
#include "WideString.h"

#include <string>
#include <string_view>

namespace DorvelSQL
{
inline constexpr char16_t kCR = u'\r';
inline constexpr char16_t kTab = u'\t';

// The paragraph styles that alternate between the lines of a group.
inline constexpr std::u16string_view kLineLight = u"<pstyle:LineLight>",
                                     kLineDark = u"<pstyle:LineDark>";
void SwitchLineStyle(std::u16string_view& style);

std::u16string Decode(const std::string& utf8);
std::u16string DecodeValue(const Value& value); // NULL gives the empty text

// The header text of a table (every name followed by CR) with the word-styling names, and the
// place (from 0) of the last column named like the grouping field (-1 for none).
WideString HeaderOf(const std::vector<std::string>& fields, const PMString& groupField,
                    const WideString& wordStyling, int& groupColumn);

// Record text of a row: each value with CR and TAB as markers, followed by separator.
std::u16string RowText(const Row& row, char16_t separator);

// The record loop's answer: every value without its CRs and followed by TAB, CR after each
// row, written straight from the library's buffers into the text (a value never takes more
// units than bytes) as the rows come; progress, when given, moved on with each.
std::u16string LoopText(MYSQL_RES* result, Progress* progress = nullptr);

// A row's text (values ended by TAB) as a record text of the text core: every TAB a CR. Lone
// surrogates stay as they are, as WideString::GetUTF32String leaves them.
DorvelCore::Text RecordForm(std::u16string_view row);

} // namespace DorvelSQL
