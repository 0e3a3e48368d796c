#include "DorvelDataQuery.h"

#include "DorvelSQLText.h"
#include "DorvelXML.h"

#include <algorithm>

namespace
{

using DorvelSQLText::Dialect;

bool IsSQL(std::u16string_view query, Dialect dialect)
{
    const DorvelSQLText::QueryKind kind = DorvelSQLText::KindOf(query, dialect);
    return kind == DorvelSQLText::QueryKind::Clause || kind == DorvelSQLText::QueryKind::Statement;
}

// The text read by one data source, on one line.
std::u16string OneLine(std::u16string_view written, Dialect dialect)
{
    std::u16string query(written);
    if (IsSQL(query, dialect))
        query = DorvelSQLText::WithoutLineComments(query, dialect);
    std::replace_if(
        query.begin(), query.end(),
        [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\t'; }, u' ');
    return query;
}

} // namespace

std::u16string WithLineFeeds(std::u16string_view text)
{
    std::u16string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] != u'\r')
            lines += text[at];
        else if (at + 1 == text.size() || text[at + 1] != u'\n')
            lines += u'\n';
    return lines;
}

std::u16string TypedDataQuery(const WideString& record)
{
    // GetField gives a CR as "<br>" and a TAB as "<tb>"; a "<" the user wrote is written "&lt;",
    // so the two never meet.
    const std::u16string marked = GetField(record, WideString("DataQuery")).GetUTF16String();
    const std::u16string_view view = marked;
    std::u16string query;
    query.reserve(marked.size());
    for (std::size_t at = 0; at < view.size(); ++at)
    {
        const std::u16string_view rest = view.substr(at);
        if (rest.starts_with(u"<br>") || rest.starts_with(u"<tb>"))
        {
            query += rest[1] == u'b' ? u'\r' : u'\t';
            at += 3;
        }
        else
            query += view[at];
    }
    std::u16string lines =
        WithLineFeeds(DecodeXMLEntities(WideString(std::move(query))).GetUTF16String());
    std::replace(lines.begin(), lines.end(), u'\n', u'\r');
    return lines;
}

std::u16string CarriedDataQuery(std::u16string_view written, const PMString& connectionType)
{
    // The session's sql_mode decides how a server reads quotes and backslashes. A line end or a
    // TAB inside a quoted text or name is a character of its value, not a blank.
    std::u16string lines = WithLineFeeds(written);
    const auto quotesLineEnds = [&lines](Dialect dialect)
    { return IsSQL(lines, dialect) && DorvelSQLText::QuotesHoldLineEnds(lines, dialect); };
    const bool odbc = connectionType == PMString("ODBC");
    if (connectionType == PMString("mySQL") || odbc)
    {
        const std::u16string maria = OneLine(lines, Dialect::MySQL);
        for (const Dialect other : DorvelSQLText::kMySQLDialects)
            if (OneLine(lines, other) != maria || quotesLineEnds(other))
                return lines;
        if (odbc && quotesLineEnds(Dialect::SQLite))
            return lines;
    }
    return EarlierCarriedDataQuery(lines, connectionType);
}

std::u16string EarlierCarriedDataQuery(std::u16string_view written,
                                       const PMString& connectionType)
{
    std::u16string lines = WithLineFeeds(written);
    if (connectionType == PMString("mySQL"))
        return OneLine(lines, Dialect::MySQL);
    if (connectionType != PMString("ODBC"))
        return OneLine(lines, Dialect::FileBase);
    // The readings of the driver's database differ on ODBC.
    std::u16string maria = OneLine(lines, Dialect::MySQL);
    if (maria == OneLine(lines, Dialect::SQLite))
        return maria;
    return lines;
}

DorvelSQLText::QueryKind CarriedQueryKind(std::u16string_view carried,
                                          const PMString& connectionType)
{
    using DorvelSQLText::QueryKind;
    if (connectionType == PMString("mySQL"))
        return DorvelSQLText::KindOf(carried, Dialect::MySQL);
    if (connectionType != PMString("ODBC"))
        return DorvelSQLText::KindOf(carried, Dialect::FileBase);
    const QueryKind maria = DorvelSQLText::KindOf(carried, Dialect::MySQL);
    return maria != QueryKind::Term ? maria : DorvelSQLText::KindOf(carried, Dialect::SQLite);
}
