// Why an ODBC base cannot be read, in the words of the driver manager and the driver
// (iODBCConnecter.h).
#include "iODBCConnecter.h"

#include "KXCOLockWait.h"
#include "KXCOSearch.h"
#include "iODBCConnection.h"

#include <string>
#include <vector>

using KXCOODBC::Connection;

namespace
{

// Wraps a name in double quotes as UTF-8; quotes inside the name are not escaped, so the result is
// for messages and not for SQL.
std::string Quoted(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

// " (SQLSTATE ...: message)" when the driver gave a diagnostic.
std::string Diagnostic(const Connection& connection)
{
    const std::string& diagnostic = connection.LastDiagnostic();
    // Without a diagnostic the result is empty, not a pair of empty brackets, so the sentences
    // below run straight on to their full stop.
    return diagnostic.empty() ? std::string() : " (" + KXCOLockWords(diagnostic) + ")";
}

} // namespace

PMString KXCOODBC::NotConnectedSentence(const PMString& dataSource, const Connection& connection)
{
    return PMString("Cannot connect to the ODBC data source " + Quoted(dataSource) +
                    Diagnostic(connection) + ".");
}

// For table "Orders" of source "Shop" and no diagnostic this reads: The table "Orders" of the ODBC
// data source "Shop" cannot be read.
PMString KXCOODBC::TableNotReadSentence(const PMString& dataSource, const PMString& table,
                                        const Connection& connection)
{
    return PMString("The table " + Quoted(table) + " of the ODBC data source " +
                    Quoted(dataSource) + " cannot be read" + Diagnostic(connection) + ".");
}

namespace
{

// Why the driver refuses the grouped loop's statement of query: prepared, never run; columns:
// the table's.
PMString WhyRefused(Connection& connection, const PMString& dataSource, const PMString& table,
                    const PMString& query, const std::vector<std::u16string>& columns)
{
    const KXCOSearch::SearchKind kind =
        KXCOSearch::KindOf(query.GetUTF8String(), connection.SQLDialect());
    // Any other kind of search returns an empty text, which means no refusal, and nothing is
    // prepared for it.
    if (kind != KXCOSearch::SearchKind::Clause && kind != KXCOSearch::SearchKind::Statement)
        return PMString();
    // An older message must not be told as the reason for this statement's refusal.
    connection.ForgetDiagnostic();
    // The statement of the grouped loop, as the driver reads it.
    const std::u16string users = connection.UsersSQL(query.GetUTF16String());
    const std::u16string sql =
        kind == KXCOSearch::SearchKind::Statement
            ? users
            : u"SELECT * FROM " + connection.QuoteTable(table.GetUTF16String()) + u" " + users;
    // A statement that prepares is not refused, and a connection lost on the way says nothing
    // about the statement; both give an empty text.
    if (connection.Prepare(sql) || !connection.IsOpen())
        return PMString();
    // Both texts are taken now because the probes in reserved prepare further statements on this
    // connection, which can replace the last diagnostic.
    const std::string refusal = connection.LastDiagnostic(), told = Diagnostic(connection);
    std::vector<std::string> fields;
    for (const std::u16string& column : columns)
        fields.push_back(KXCOODBC::UTF8(column));
    // A word counts as reserved when the driver refuses its probe while the connection stays open;
    // without the second test, a lost connection would make each probed word look reserved.
    const auto reserved = [&connection](const std::string& word)
    {
        return !connection.Prepare(WideString(KXCOSearch::WordOfSQLProbe(word)).GetUTF16String()) &&
               connection.IsOpen();
    };
    // The text starts with the verb, so the caller has to put the subject in front of it.
    return PMString("is refused by the ODBC data source " + Quoted(dataSource) + told +
                    KXCOSearch::RefusalEnding(refusal, fields, reserved));
}

} // namespace

// Checks in the order in which a base can fail: source name, connection, table name, columns. The
// first failure gives the sentence; an empty result means that the columns could be read. locked
// is written only when connecting or reading the columns failed, and queryRefusal only when the
// columns were read, so the caller must initialise both.
PMString WhyBaseUnreadableODBC(const PMString& user, const PMString& password,
                               const PMString& dataSource, const PMString& table,
                               const PMString& query, PMString* queryRefusal, bool* locked)
{
    if (dataSource.empty())
        return PMString("No ODBC data source is set.");
    const std::string source = "the ODBC data source " + Quoted(dataSource);
    if (!KXCOODBC::IsDataSourceName(dataSource.GetUTF16String()))
        return PMString("Cannot connect to " + source +
                        ": a data source name has at most 32 characters, none of "
                        "[]{}(),;?*=!@\\.");
    Connection connection(user, password, dataSource, Connection::Diagnosis::Kept);
    const auto heldByLock = [&]
    {
        if (locked != nullptr)
            *locked = KXCOODBC::HeldByLock(connection.LastDiagnostic());
    };
    if (!connection.IsOpen())
    {
        heldByLock();
        return KXCOODBC::NotConnectedSentence(dataSource, connection);
    }
    if (table.empty())
        return PMString("No table is set for " + source + ".");
    const std::u16string name = table.GetUTF16String();
    // From here on a diagnostic belongs to reading the columns, not to connecting.
    connection.ForgetDiagnostic();
    if (const auto columns = connection.Columns(name))
    {
        // The data query is asked over the same connection.
        if (queryRefusal != nullptr)
            *queryRefusal = WhyRefused(connection, dataSource, table, query, *columns);
        // The base counts as readable even when the query was refused; that refusal travels in
        // queryRefusal alone.
        return PMString();
    }
    heldByLock();
    return KXCOODBC::TableNotReadSentence(dataSource, table, connection);
}

// Opens a connection just to ask for its dialect. An invalid source name and a failed connection
// both give nullopt, so the caller cannot tell them apart.
std::optional<DorvelSQLText::Dialect>
KXCOODBC::DriverDialect(const PMString& user, const PMString& password, const PMString& dataSource)
{
    if (!KXCOODBC::IsDataSourceName(dataSource.GetUTF16String()))
        return std::nullopt;
    const Connection connection(user, password, dataSource, Connection::Diagnosis::Kept);
    if (!connection.IsOpen())
        return std::nullopt;
    return connection.SQLDialect();
}
