// Why a MySQL base cannot be read, as the client library reports it (DorvelSQL.h).
#include "DorvelSQL.h"
#include "DorvelSQLConnection.h"
#include "DorvelSQLStatements.h"
#include "KXCOLockWait.h"
#include "KXCOSearch.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using DorvelSQL::Connection;

namespace
{

std::string ServerText(const PMString& host, int32 port)
{
    return "the MySQL server at " + host.GetUTF8String() + ":" + std::to_string(port);
}

// For messages only: a quote inside the text is not escaped, so the result must not go into a
// statement; QuoteTable does that job.
std::string QuotedText(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

} // namespace

// Expects a connection that did not open. Whether it was left is asked first, then the client's
// error number picks the sentence.
PMString DorvelSQL::WhyNotConnected(const Connection& connection, const PMString& host, int32 port,
                                    const PMString& user, const PMString& password,
                                    const PMString& database)
{
    const std::string server = ServerText(host, port);
    const std::string reason = " (" + KXCOLockWords(connection.Error()) + ")";
    // A left connection has given up its handle, so its stored words, not an error number, tell
    // the cause.
    if (connection.Left())
        return PMString("Cannot reach " + server + reason + ".");
    switch (connection.ErrorNumber())
    {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_LOST:
        // The client library reads "localhost" as its local socket, not as TCP.
        return PMString("Cannot reach " + server + reason +
                        (host == PMString("localhost")
                             ? "; \"localhost\" means the local socket, 127.0.0.1 means TCP."
                             : "."));
    // The server refuses a missing and a wrong password with this same error, so the empty
    // password is what tells the two sentences apart.
    case ER_ACCESS_DENIED_ERROR:
        if (password.empty())
            return PMString("No password is given for user " + QuotedText(user) + ", and " +
                            server + " asks for one" + reason + ".");
        return PMString("Access denied for user " + QuotedText(user) + " by " + server + reason +
                        ".");
    // Here the server knows the user and password but grants no right to this database.
    case ER_DBACCESS_DENIED_ERROR:
        return PMString("Access denied for user " + QuotedText(user) + " to the database " +
                        QuotedText(database) + " of " + server + reason + ".");
    // The server's own words would only repeat this sentence, so they are left out.
    case ER_BAD_DB_ERROR:
        return PMString("Unknown database " + QuotedText(database) + " on " + server + ".");
    default:
        return PMString("Cannot connect to " + server + reason + ".");
    }
}

PMString DorvelSQL::TableNotRead(const PMString& host, int32 port, const std::string& table,
                                 const std::string& words)
{
    return PMString("The table \"" + table + "\" of " + ServerText(host, port) +
                    " cannot be read (" + KXCOLockWords(words) + ").");
}

namespace
{

// Why the server refuses the grouped loop's statement of query: prepared, never run; fields: the
// table's.
PMString WhyRefused(Connection& connection, const PMString& host, int32 port, const PMString& table,
                    const PMString& query, const std::vector<std::string>& fields)
{
    const std::string queryText = query.GetUTF8String();
    // The dialect matters because the same text can be read differently by another kind of server.
    const KXCOSearch::SearchKind kind = KXCOSearch::KindOf(queryText, connection.SQLDialect());
    if (kind != KXCOSearch::SearchKind::Clause && kind != KXCOSearch::SearchKind::Statement)
        return PMString();
    // A clause becomes a whole statement first: for the table products, "WHERE price > 5" is
    // prepared as SELECT * FROM, the quoted table name, then WHERE price > 5.
    const std::string sql =
        kind == KXCOSearch::SearchKind::Statement
            ? queryText
            : "SELECT * FROM " + DorvelSQL::QuoteTable(table.GetUTF8String()) + " " + queryText;
    std::string refusal;
    if (connection.Prepared(sql, refusal))
        return PMString();
    // Each probe is one more prepare on the same connection. It fills its own string, so the words
    // of the query's refusal stay intact.
    const auto reserved = [&connection](const std::string& word)
    {
        std::string refused;
        // Only a refusal that comes with words counts: a wait that was given up also returns
        // false, but with an empty text, and says nothing about the word.
        return !connection.Prepared(KXCOSearch::WordOfSQLProbe(word), refused) && !refused.empty();
    };
    return PMString("is refused by " + ServerText(host, port) + " (" + refusal + ")" +
                    KXCOSearch::RefusalEnding(refusal, fields, reserved));
}

} // namespace

// Stops at the first cause found, cheapest check first. The early returns leave queryRefusal and
// locked untouched, so the caller must initialise both.
PMString WhyBaseUnreadableSQL(const PMString& host, int32 port, const PMString& user,
                              const PMString& password, const PMString& database,
                              const PMString& table, const PMString& query, PMString* queryRefusal,
                              bool* locked)
{
    const std::string server = ServerText(host, port);
    const std::string quotedDatabase = QuotedText(database);
    if (database.empty())
        return PMString("No database is set for " + server + ".");
    if (table.empty())
        return PMString("No table is set for the database " + quotedDatabase + " of " + server +
                        ".");
    // Naming the database here makes the server check it while connecting, so an unknown or
    // forbidden one is reported by WhyNotConnected, before any table is asked for.
    Connection connection(host, port, user, password, &database);
    if (!connection.IsOpen())
        return DorvelSQL::WhyNotConnected(connection, host, port, user, password, database);
    return DorvelSQL::WhyTableUnreadableOn(connection, {host, port, user, password, database},
                                           table, query, queryRefusal, locked);
}

// Works on a connection the caller already holds and leaves it open. Listing the table's fields is
// the whole test of readability.
PMString DorvelSQL::WhyTableUnreadableOn(Connection& connection, const Login& login,
                                         const PMString& table, const PMString& query,
                                         PMString* queryRefusal, bool* locked)
{
    const PMString& host = login.host;
    const int32 port = login.port;
    const std::string server = ServerText(host, port);
    const std::string quotedDatabase = QuotedText(login.database);
    const std::optional<std::vector<std::string>> fields = connection.Fields(table.GetUTF8String());
    if (!fields)
    {
        // After a wait that was left there is no server error to judge, so locked keeps the
        // caller's value. Otherwise it is set either way, to false for a failure that is no lock
        // wait.
        if (!connection.Left())
        {
            if (locked != nullptr)
                *locked = IsLockWait(connection.ErrorNumber());
            if (connection.ErrorNumber() == ER_NO_SUCH_TABLE)
                return PMString("Unknown table \"" + table.GetUTF8String() + "\" in the database " +
                                quotedDatabase + " of " + server + ".");
        }
        // Covers the left connection too, since Error() then returns the words stored when it was
        // left.
        return DorvelSQL::TableNotRead(host, port, table.GetUTF8String(), connection.Error());
    }
    // The data query is asked over the same connection.
    if (queryRefusal != nullptr)
        *queryRefusal = WhyRefused(connection, host, port, table, query, *fields);
    // Empty means the table is readable, even when the query was refused: that is told through
    // queryRefusal alone.
    return PMString();
}
