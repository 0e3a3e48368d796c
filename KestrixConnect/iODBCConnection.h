// Internal: one ODBC connection of the connector's back end (unixODBC, wide-character calls):
// environment, connection and statement handles, statements with bound text parameters,
// results read whole as UTF-16, the driver's identifier quote, and its diagnostics.
#pragma once

#include "DorvelSQLText.h"
#include "KXCOKeyLookup.h"
#include "KXCOServerSession.h"
#include "PMString.h"

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

namespace KXCOODBC
{
using KXCOKeyLookup::ColumnKind;
using Value = std::optional<std::u16string>; // nullopt for SQL NULL
using Row = std::vector<Value>;

// A value bound to a statement: text, or a whole number (a BIT column stores a number's bits,
// where a text's characters would be stored as they are).
struct Parameter
{
    std::u16string text; // for a number, its decimal digits (KXCOBitValue::NumberOf holds)
    bool number = false;
};

// Parameters of text.
std::vector<Parameter> TextParameters(const std::vector<std::u16string>& texts);

// A result's column names and rows (a BIT's value its number in decimal, through MariaDB's
// driver).
struct Rows
{
    std::vector<std::u16string> names;
    std::vector<Row> rows;
};

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name);
std::string UTF8(const std::u16string& text);
// A data source name as the driver manager accepts it: at most 32 characters, none of the
// connection string grammar's ("[]{}(),;?*=!@"), nor a backslash.
bool IsDataSourceName(const std::u16string& name);

// The drivers the back end knows by their library: their own connection keys bound a
// connection (KXCOConnecting.h), and their databases compare values byte for byte in their own
// words; the others take the ODBC attributes or nothing.
enum class DriverKind
{
    kMariaDB, // libmaodbc
    kSQLite,  // libsqlite3odbc, libsqliteodbc
    kOther,
};

// One connection for one operation, freed when it goes. Diagnostics are left out on a worker
// thread (KXCOWorkerThread.h). It is made where it can be left (KXCOConnecting.h), within the
// connection time: drivers that take them are also given the connection's limits, MariaDB's
// (CONN_TIMEOUT, READ_TIMEOUT, WRITE_TIMEOUT) and SQLite's (Timeout, how long a statement waits
// for a database another connection holds locked) in the connection string, the others as
// SQL_ATTR_LOGIN_TIMEOUT and SQL_ATTR_CONNECTION_TIMEOUT. A SQLite database is read once on the
// way (its schema), so that a lock is waited out where the wait can be left.
class Connection
{
public:
    // Where the driver's diagnostics go: standard error (the operations), or only kept for
    // LastDiagnostic (the base check, which tells them in its sentence).
    enum class Diagnosis
    {
        Written,
        Kept
    };

    // evenAfterDeadline: asked although the data source ran into the deadline in this build or
    // pass.
    Connection(const PMString& user, const PMString& password, const PMString& dataSource,
               Diagnosis diagnosis = Diagnosis::Written, bool evenAfterDeadline = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_connected; }
    // Whether a statement failed at the deadline: left, or failed by the driver's own time-out
    // (its statements fail at once from then on).
    bool RanIntoDeadline() const { return m_ranIntoDeadline; }
    // Whether the last statement's answer was lost: the connection lost under it (SQLSTATE
    // 08S01), or the statement left at its deadline (whether it was run is not known).
    bool AnswerLost() const;
    // Who a MariaDB server lists the connection as (its id 0 for other drivers).
    const KXCOServerSession& Session() const { return m_session; }
    // Ends a MariaDB server's session, with what it has not begun (KILL CONNECTION), over this
    // connection, where it is still that session (EndServerSession): empty when it has ended,
    // else why it may still run.
    std::string EndSession(const KXCOServerSession& session);
    // The first diagnostic record of the last failure that had one ("SQLSTATE IM002: [unixODBC]
    // ..."); empty when none was given.
    const std::string& LastDiagnostic() const { return m_lastDiagnostic; }
    // That record's native error (a MariaDB server's error number, SQLite's result code); 0
    // where none was given.
    SQLINTEGER LastNativeError() const { return m_lastNative; }
    // Forgets it (an informational record of the connection, before a statement is run).
    void ForgetDiagnostic()
    {
        m_lastDiagnostic.clear();
        m_lastNative = 0;
    }
    // What the driver told of the last statement that ran with information (its execution
    // answered SQL_SUCCESS_WITH_INFO): its records ("SQLSTATE 01000: [ma-3.1.15]...Data truncated
    // for column 'Price' at row 1"), joined by "; "; empty for one that ran without. MariaDB's
    // driver tells so a server error of the warning class (SQLSTATE 01xxx), by which a strict
    // server refused the statement.
    const std::string& LastInformation() const { return m_lastInformation; }

    // Writes up to five diagnostic records of each handle to standard error (or keeps them
    // only), not again when they are the lines it wrote last; the first is kept for
    // LastDiagnostic.
    void Diagnostics(const char* label);

    // Runs sql with its parameters bound as text; rows receive the result's names and values
    // (not read when rows is null). False on failure, with diagnostics written.
    bool Run(std::u16string sql, std::vector<std::u16string> params, Rows* rows,
             SQLLEN* rowCount = nullptr);
    // The same with each parameter bound as it says (a number as an unsigned 64-bit integer).
    bool RunWithParameters(std::u16string sql, std::vector<Parameter> params, Rows* rows,
                           SQLLEN* rowCount = nullptr);

    // The tables of the data source (every kind of table-like object); through MariaDB's
    // driver by the statement its catalogue call would send.
    std::optional<std::vector<std::u16string>> Tables();

    // The columns of the table (a name qualified by its catalog or schema, "main.products", or
    // not) as an empty selection of it gives them; nullopt when the driver refuses it. kinds,
    // when given, receives what each column holds; bitWidths, how many bits a BIT column holds
    // (0 for other columns, and for every column where the driver does not name a BIT);
    // keepsBlanks, whether the column is a string of varying length (ColumnShape::keepsBlanks).
    std::optional<std::vector<std::u16string>> Columns(const std::u16string& table,
                                                       std::vector<ColumnKind>* kinds = nullptr,
                                                       std::vector<unsigned>* bitWidths = nullptr,
                                                       std::vector<bool>* keepsBlanks = nullptr);

    // Runs an empty selection of the table (its columns only), then read, when given, on its
    // result (the failed call's label, or null); false with diagnostics written when the driver
    // refuses it.
    bool SelectNothingFrom(const std::u16string& table,
                           std::function<const char*(SQLHSTMT)> read = nullptr);

    // Whether the driver takes sql: prepared, not run (a driver that prepares on the client
    // takes what its server would refuse); false with diagnostics written when it refuses it.
    bool Prepare(std::u16string sql);

    // A table name, qualified or not: each part between dots one identifier, a part that
    // stands in the driver's identifier quotes already as it is.
    std::u16string QuoteTable(const std::u16string& name);

    std::u16string Quote(const std::u16string& name);

    DriverKind Driver() const { return m_driver; }
    // How the driver's database reads comments in a search text: SQLite's own reading, MariaDB's
    // server's in the session's sql_mode, and for another driver MySQL's too, as the suite read
    // every ODBC text before it knew the drivers.
    DorvelSQLText::Dialect SQLDialect() const
    {
        return m_driver == DriverKind::kSQLite ? DorvelSQLText::Dialect::SQLite
                                               : DorvelSQLText::MySQLDialectOf(m_session.sqlMode);
    }
    // A condition or statement of the user's as the driver's database is given it: through
    // SQLite's driver without its "#" notes (MySQL's, which the suite reads as notes on every base
    // and SQLite refuses), else as written.
    std::u16string UsersSQL(std::u16string_view text) const
    {
        return m_driver == DriverKind::kSQLite ? DorvelSQLText::WithoutHashNotes(text)
                                               : std::u16string(text);
    }
    // The quoted column's value in a form the connection reads as text and the database
    // compares byte for byte, where the driver's database can say so (its bytes in hexadecimal
    // digits, so that no collation takes "LAMP" for "Lamp" and a FLOAT, a UUID or a latin1 text
    // compares as it was read), else the column itself, as the database compares.
    std::u16string ExactForm(const std::u16string& quotedColumn) const;
    // The condition that the quoted column (of numbers where number) holds a value in its type,
    // the value bound to each of its `uses` "?": on MariaDB's server as KXCOStoredValue.h's
    // ServerCondition; elsewhere the column's own comparison (SQLite's by the column's affinity:
    // "19.90" is the REAL 19.9, "LAMP" not "Lamp").
    // keepsBlanks: a string of varying length (ColumnShape::keepsBlanks).
    std::u16string SameInType(const std::u16string& quotedColumn, bool number, int& uses,
                              bool keepsBlanks = false) const;

    // The driver's identifier quote ('"' when it names none).
    char16_t QuoteCharacter();

    static ColumnKind KindOf(SQLSMALLINT type);

    // The characters of a complete (not truncated) answer in buffer: what the buffer holds up
    // to its terminating NUL. The length reported counts, so a NUL inside the value stays, but
    // it is no limit: MariaDB's driver reports fewer bytes than it wrote for some text beyond
    // ASCII (38 for 40), which would cut the value's last characters.
    static std::size_t CompleteLength(const char16_t* buffer, std::size_t reported,
                                      std::size_t capacity);

private:
    // The handles, shared with the thread that makes the connection or runs a statement: a
    // connection that is left is freed there, once its driver returns.
    struct Handles;
    void Connect(const PMString& user, const PMString& password, const PMString& dataSource,
                 bool evenAfterDeadline);

    // A statement's driver calls on the statement handle: the failed call's label, or null.
    // It may hold only copies and shared state (it may be left); progress moves on per row.
    using Statement = std::function<const char*(SQLHSTMT, std::atomic<unsigned long>& progress)>;
    // Runs statement: on the main thread where it can be left, within the answer time (moved on
    // by each row read). False with diagnostics written when it fails; a statement that is left
    // leaves the connection with it (closed, LastDiagnostic the words of the wait), and one that
    // ran into the deadline ends the connection's statements. sent: the statement's text, as a
    // MariaDB server lists it while it runs (empty where it is not one text).
    bool Answered(Statement statement, std::u16string sent);

    bool Fail(const char* label);
    // Ends on the server a statement that failed with its answer lost; answers answered.
    bool Lost(bool answered);
    // Shuts the connection's socket down (where it is known) so that the driver returns, and
    // tells a MariaDB server to stop the statement left on this connection, within the
    // connection time (another driver is not called from another thread while the statement's
    // thread runs in it); empty when it has ended, else why it may still run.
    std::string EndLeftStatement() const;
    // Tells a MariaDB server to stop the connection's statement over a connection of its own,
    // where its session is still this connection's, within the connection time: one the driver
    // gave up on (its time-out, or the connection lost under it) may still run there. Other
    // drivers' servers are not known. Empty when it has ended, else why it may still run.
    std::string EndStatementOnServer() const;

    Diagnosis m_diagnosis;
    std::shared_ptr<Handles> m_handles;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
    bool m_ranIntoDeadline = false;
    bool m_statementLeft = false;      // the last statement was left (its answer is not read)
    bool m_lostStatementEnded = false; // the server told to stop a statement whose answer was lost
    std::u16string m_connectionText;   // what a connection to the same data source is made with
    KXCOServerSession m_session;       // who a MariaDB server lists the connection as
    std::u16string m_sent;             // the text of the last statement run
    std::string
        m_source;     // the data source, as the left connections and the deadline memory know it
    PMString m_title; // "the ODBC data source "D""
    char16_t m_quote = 0;
    DriverKind m_driver = DriverKind::kOther;
    std::string m_lastDiagnostic;
    SQLINTEGER m_lastNative = 0;
    std::string m_lastInformation;
    std::string m_writtenDiagnostics; // the lines last written to standard error
};

// "Cannot connect to the ODBC data source "D" (SQLSTATE ...: ...)." for a connection that was
// not made, with its first diagnostic (iODBCBaseCheck.cpp).
PMString NotConnectedSentence(const PMString& dataSource, const Connection& connection);
// "The table "T" of the ODBC data source "D" cannot be read (SQLSTATE ...: ...).", with the
// first diagnostic of the statement that failed.
PMString TableNotReadSentence(const PMString& dataSource, const PMString& table,
                              const Connection& connection);

} // namespace KXCOODBC
