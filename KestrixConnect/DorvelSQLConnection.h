// Internal: the MySQL back end's connection to the server (MariaDB client library), and the
// fields of a table as read over it.
#pragma once

#include "DorvelSQLText.h"
#include "IKXCORemote.h"
#include "KXCOKeyLookup.h"
#include "KXCOServerSession.h"
#include "PMString.h"

#include <mysql.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DorvelSQL
{
using KXCOKeyLookup::ColumnKind;
using Value = std::optional<std::string>; // nullopt for NULL
using Row = std::vector<Value>;

// A value bound to a statement: text, or a whole number (a BIT column stores a number's bits,
// where a text's bytes would be stored as they are).
struct Parameter
{
    std::string text; // for a number, its decimal digits (KXCOBitValue::NumberOf holds)
    bool number = false;
};

// Parameters of text.
std::vector<Parameter> TextParameters(const std::vector<std::string>& texts);

// A statement's answer as UTF-8 bytes: column names and every row (a BIT's value its number in
// decimal, KXCOBitValue.h).
struct Rows
{
    std::vector<std::string> names;
    std::vector<Row> rows;
};

struct ResultFreer
{
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultFreer>;

// How a statement's answer moves on as it comes (when it starts, and with each row), so that the
// wait for it runs from the last move (KXCOConnecting.h); null where nothing waits.
using Progress = std::atomic<unsigned long>;

// What a statement run on a connection answered besides its rows.
struct StatementAnswer
{
    Rows rows;
    my_ulonglong affected = 0;
    unsigned int warnings = 0; // the server's warnings and notes of the statement
    std::string error; // a failed prepared statement's own error text and number
    unsigned int errorNumber = 0;
};

// One connection, opened in utf8mb4 when made and closed when it goes. It is made, and on the
// host's main thread each statement is run, where it can be left (KXCOConnecting.h): within the
// connection time, however slowly the server greets, within the answer time for a statement (a
// lock another session holds is given a second less), or as long as the person or the script
// lets the main thread wait; an answer whose rows keep coming is waited for to its end. A
// statement that was left leaves the connection with it: the server is told to stop it (KILL
// QUERY over a connection of its own, where its session is still the connection's, before the
// wait returns) and the connection is closed, nothing more is sent over it, and it fails as one
// that was not made (Left(), Error()).
class Connection
{
public:
    // database may be null (no default database). IsOpen() tells whether the server took it.
    // evenAfterDeadline: asked although its server ran into the deadline in this build or pass.
    Connection(const PMString& host, int32 port, const PMString& user, const PMString& password,
               const PMString* database, unsigned long flags = 0, bool evenAfterDeadline = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_connected; }
    // Whether the connection was left, before it was made or while a statement waited (Error()
    // says why), or refused because its server ran into the deadline earlier in this build or
    // pass (KXCODeadlineMemory).
    bool Left() const { return !m_left.empty(); }
    // Whether a statement failed at the deadline: left, or failed by the driver's own time-out.
    bool RanIntoDeadline() const { return m_ranIntoDeadline; }
    MYSQL* Handle() const { return m_handle; }
    std::string Error() const;
    // The client library's number of the connection's last error; 0 without a handle.
    unsigned int ErrorNumber() const { return m_handle ? mysql_errno(m_handle) : 0; }
    // The failed statement's own error text, else the connection's.
    std::string LastError() const;
    // The failed statement's own error number, else the connection's.
    unsigned int LastErrorNumber() const;

    // Runs sql (UTF-8) with its parameters bound as text; rows receive every value. False on
    // any error (the error text is then LastError()).
    bool Run(const std::string& sql, const std::vector<std::string>& params, Rows* rows);
    // The same with each parameter bound as it says (a number as an unsigned 64-bit integer).
    bool RunWithParameters(const std::string& sql, std::vector<Parameter> params, Rows* rows);

    // The field names of table; nullopt when the database has no such table (or view). kinds,
    // when given, receives what each field holds; joinable, whether the field compares with a
    // column of the connection's text as it compares with a text value (ComparesAsValue);
    // bitWidths, how many bits a BIT field holds (0 for other fields); keepsBlanks, whether the
    // field is a string of varying length (VARCHAR, TEXT, VARBINARY, BLOB), which keeps trailing
    // blanks as given.
    std::optional<std::vector<std::string>> Fields(const std::string& table,
                                                   std::vector<ColumnKind>* kinds = nullptr,
                                                   std::vector<bool>* joinable = nullptr,
                                                   std::vector<unsigned>* bitWidths = nullptr,
                                                   std::vector<bool>* keepsBlanks = nullptr);

    // Runs sql (no parameters) and writes its rows into text as the record loop answers them
    // (LoopText, DorvelSQLResults.h) as they come; false on failure. A statement without a
    // result leaves text empty.
    bool Loop(const std::string& sql, std::u16string& text);

    // Whether the server takes sql: prepared, never run; refusal receives the server's error
    // ("error 1064, SQLSTATE 42000: ...") when it does not (empty when the statement was not
    // answered: Error() says why).
    bool Prepared(const std::string& sql, std::string& refusal);

    my_ulonglong AffectedRows() const { return m_affected; }
    // How many warnings and notes the server gave the last statement (SHOW WARNINGS tells them).
    unsigned int Warnings() const { return m_warnings; }
    // Whether the last statement's answer was lost: the connection lost under it, or the
    // statement left at its deadline (whether the server ran it is not known).
    bool AnswerLost() const;
    // The server's session of the connection (its id 0 when it was not made).
    const KXCOServerSession& Session() const { return m_session; }
    // How the server reads the text of a statement in the session's sql_mode (its quotes, its
    // backslashes, its comments).
    DorvelSQLText::Dialect SQLDialect() const
    {
        return DorvelSQLText::MySQLDialectOf(m_session.sqlMode);
    }

private:
    // Runs statement on the handle: on the main thread where it can be left, within the answer
    // time from its answer's last move; statement may hold only copies and shared state, which
    // is read only when it was answered (not left: StatementLeft()). sent: the statement's text,
    // as the server lists it while it runs (empty where it is not one text).
    bool Answered(std::function<bool(MYSQL*, Progress*)> statement, std::string sent);
    // Tells the server to stop the statement left on this connection, over a connection of its
    // own within the connection time, and closes its socket so that the client library returns;
    // empty when it has ended, else why it may still run.
    std::string EndLeftStatement() const;
    // The server told to stop the connection's statement, where its session is still the
    // connection's (DorvelSQLConnectionEnd.cpp).
    std::string EndStatementOnServer() const;
    // Notes a statement that ran into the deadline for the build or pass (KXCODeadlineMemory),
    // once, and tells the server to stop one the client library gave up on (its time-out, or the
    // connection lost under it), which the server may still run; answers answered.
    bool Noted(bool answered);
    bool ComparesAsValue(const MYSQL_FIELD& field) const;

    // The handle, shared with the thread that connects it: a connection that is left is closed
    // there, once the client library returns.
    struct Client;
    std::shared_ptr<Client> m_client;
    MYSQL* m_handle = nullptr;
    bool m_connected = false;
    std::string m_left;   // the words of a left connection
    std::string m_server; // "the MySQL server at H:P"
    std::string m_source; // the server, as the left connections and the deadline memory know it
    bool m_ranIntoDeadline = false;
    bool m_deadlineNoted = false;
    bool m_statementLeft = false; // the last statement was left (its answer is not read)
    bool m_lostStatementEnded = false; // the server told to stop a statement whose answer was lost
    // What the server is told a left statement's connection by, and who tells it.
    KXCOServerSession m_session;
    std::string m_sent; // the text of the last statement run
    std::string m_hostText, m_userText, m_passwordText;
    int32 m_port = 0;
    my_ulonglong m_affected = 0;
    unsigned int m_warnings = 0;
    std::string m_statementError;
    unsigned int m_statementErrorNumber = 0;
};

// A statement run on handle, in the calling thread: its parameters bound as they say
// (RunPreparedOn) or none (RunTextOn); rows, when given, receive every value, read as they come
// (progress, when given, moved on as the answer starts and with each row).
bool RunPreparedOn(MYSQL* handle, const std::string& sql, const std::vector<Parameter>& params,
                   Rows* rows, StatementAnswer& answer, Progress* progress = nullptr);
bool RunTextOn(MYSQL* handle, const std::string& sql, Rows* rows, StatementAnswer& answer,
               Progress* progress = nullptr);
bool StoreOn(MYSQL* handle, const std::string& sql, ResultPtr& result);

// The fields of a table as the record fetch needs them: names (empty when the table is not
// there) and what each holds.
struct TableFields
{
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    std::vector<bool> joinable; // see Connection::Fields
};

TableFields FieldsOf(Connection& connection, const std::string& table);

// Whether the field named name compares with a column of keys as with a bound key.
bool JoinableField(const TableFields& fields, const std::string& name);

// The kind of the field named name (Other when it is not there).
ColumnKind KindOfField(const std::vector<std::string>& names, const std::vector<ColumnKind>& kinds,
                       const std::string& name);
// How many bits the field named name holds where it is a BIT field (Fields' bitWidths), else 0.
unsigned BitWidthOfField(const std::vector<std::string>& names,
                         const std::vector<unsigned>& bitWidths, const std::string& name);

// The statements that end a server's session (KXCOServerSession.h): run on handle in the calling
// thread, or over connection, each where it can be left (DorvelSQLConnectionEnd.cpp).
KXCOSessionStatement StatementsOn(MYSQL* handle);
KXCOSessionStatement StatementsOver(Connection& connection);

// Shows a server's or statement's error text in an information alert.
void ShowError(const std::string& text);

// What a server is logged in to with.
struct Login
{
    PMString host;
    int32 port = 0;
    PMString user, password, database;
};

// After the answer to a write over the server's session lost was lost: runs the read sql over a
// connection of its own, once that session has been ended where it is still the write's
// (nothing of it is still to come: a write it had not begun is never made, one it was making is
// undone unless committed; a session of an earlier start of the server has ended) and, sql being
// a locking read, once the row is no longer held; the read asks the server even when it ran into
// the deadline. nullopt, with why, when it cannot be read or the session could not be ended.
// then, when given, runs over the same connection after the read, given its rows.
std::optional<Rows>
ReadAfterLostAnswer(const Login& login, const KXCOServerSession& lost, const std::string& sql,
                    const std::vector<std::string>& params, std::string& why,
                    const std::function<void(Connection&, const Rows&)>& then = {});

// "The table "T" of the MySQL server at H:P cannot be read (words).": a statement of the data
// that failed, in its own words.
PMString TableNotRead(const PMString& host, int32 port, const std::string& table,
                      const std::string& words);

// Why a connection that did not open failed, as one sentence naming the cause the client library
// reports (server not reachable, access denied, no password given, unknown database).
PMString WhyNotConnected(const Connection& connection, const PMString& host, int32 port,
                         const PMString& user, const PMString& password, const PMString& database);

// A write's connection counts the rows found, not those changed: a record that held the value
// already is no failure. Reads are the same over it.
inline constexpr unsigned long kFoundRows = CLIENT_FOUND_ROWS;
// A lock is waited for a second at a time, so that the wait can be shown and left.
inline constexpr const char* kSecondLockWait =
    "SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1";

// WhyBaseUnreadableSQL's check of table over an open connection to login (DorvelSQL.h).
PMString WhyTableUnreadableOn(Connection& connection, const Login& login, const PMString& table,
                              const PMString& query, PMString* queryRefusal, bool* locked);

// UpdateFieldsSQL's edits over an open connection to login made with kFoundRows whose session
// waits kSecondLockWait (DorvelSQL.h).
void UpdateFieldsOn(Connection& connection, const Login& login, const PMString& table,
                    const PMString& idField, std::vector<KXCOFieldEdit>& edits);

} // namespace DorvelSQL
