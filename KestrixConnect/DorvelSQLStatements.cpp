/*
 * Builds the SQL that finds records by key, one at a time or in batches. For a batch, AddJoinedKey
 * collects numbered keys and MakeJoin wraps them once, after the last key; AddKeyAlone fills a
 * separate statement. Text and parameters must grow in step, because placeholders are bound by
 * position.
 */
#include "DorvelSQLStatements.h"

#include <algorithm>

namespace DorvelSQL
{

std::string Quote(const std::string& name)
{
    return KXCOSearch::QuoteIdentifier(name, '`');
}

std::string QuoteTable(const std::string& name)
{
    return KXCOSearch::QuoteTableName(name, '`', Quote);
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

KXCOSearch::Condition KeyMatch(const std::string& id, ColumnKind kind, const std::string& key)
{
    int parameters = 0;
    KXCOSearch::Condition condition;
    condition.sql = " WHERE " + KXCOKeyLookup::Condition(Quote(id), kind, key, parameters);
    // Condition has set the count by now; a condition with two placeholders gets the key twice.
    condition.params.assign(std::size_t(parameters), key);
    return condition;
}

void AddJoinedKey(BatchStatement& keys, const std::string& number, const std::string& key)
{
    // Only the first SELECT names the columns i and k, as a UNION takes its names from there.
    keys.sql += keys.sql.empty() ? "SELECT " + number + " AS i, ? AS k"
                                 : " UNION ALL SELECT " + number + ", ?";
    keys.params.push_back(key);
}

void AddKeyAlone(BatchStatement& alone, const std::string& quotedTable, const std::string& id,
                 ColumnKind kind, const std::string& number, const std::string& key)
{
    const KXCOSearch::Condition match = KeyMatch(id, kind, key);
    if (!alone.sql.empty())
        alone.sql += " UNION ALL ";
    alone.sql += "SELECT " + number + ", kx_t.* FROM " + quotedTable + " AS kx_t" + match.sql;
    alone.params.insert(alone.params.end(), match.params.begin(), match.params.end());
}

void MakeJoin(BatchStatement& keys, const std::string& quotedTable, const std::string& condition)
{
    // Without keys the text stays empty, which tells the batch to skip this statement. The
    // parameters are left alone, so condition may bring no placeholder of its own.
    if (!keys.sql.empty())
        keys.sql = "SELECT kx_n.i, kx_t.* FROM (" + keys.sql + ") AS kx_n JOIN " + quotedTable +
                   " AS kx_t ON " + condition;
}

} // namespace DorvelSQL
