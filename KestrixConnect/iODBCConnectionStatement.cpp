// A statement on one ODBC connection: run where it can be left within the answer time, its
// results read, and the catalogue reads made by statements.
#include "iODBCConnection.h"

#include "KXCOConnecting.h"
#include "KXCOWorkerThread.h"
#include "iODBCConnectionHandles.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace KXCOODBC
{

// Runs statements on the connection's one statement handle so that the caller can leave one that
// does not answer in time. Run, Prepare, Tables and Columns wrap their driver calls in a callable
// that returns null or the failed call's label, and Answered runs it, in place on a worker thread
// and otherwise through RunLeavably. What the callable reads goes into state it co-owns, so a
// thread left behind still writes to live memory, and callers take rows or names only after true.
// Once a statement is left or fails at the deadline, m_ranIntoDeadline refuses later ones before
// the driver is reached.
bool Connection::Answered(Statement statement, std::u16string sent)
{
    m_statementLeft = false;
    m_sent = std::move(sent);
    // A refused call leaves m_lastDiagnostic as it was, so the reason the connection stopped is
    // kept.
    if (!m_connected || m_stmt == SQL_NULL_HSTMT || m_ranIntoDeadline)
        return false;
    if (KXCOOnWorkerThread())
    {
        // Here the statement runs in place with no limit of its own, and nothing else reads this
        // count.
        std::atomic<unsigned long> progress{0};
        if (const char* failed = statement(m_stmt, progress))
            return Lost(Fail(failed));
        return true;
    }
    // Shared by this call and the statement's thread. failed is a plain pointer, so it is read
    // below only when the outcome is kEnded.
    struct Answer
    {
        std::atomic<unsigned long> progress{0};
        const char* failed = nullptr;
    };
    const auto answer = std::make_shared<Answer>();
    const std::chrono::milliseconds limit = GetKXCOConnectionLimits().answer;
    KXCOWait wait{PMString("Waiting for ") + m_title, m_source, limit, &answer->progress};
    // A driver may read the whole answer within one call: the packets that come in over its
    // connection tell how the answer moves on (for a protocol not relayed, its bytes).
    if (m_handles->socket.Relayed())
        wait.packets = [handles = m_handles] { return handles->socket.PacketsReceived(); };
    else if (m_handles->socket)
        wait.received = [handles = m_handles] { return handles->socket.Received(); };
    std::string notEnded;
    // Holds this and a local by reference, so it is valid only during this call. It needs
    // m_handles for the socket, which is why they are let go only after the wait.
    wait.end = [this, &notEnded] { notEnded = EndLeftStatement(); };
    const KXCOWaited waited =
        RunLeavably([handles = m_handles, answer, statement = std::move(statement)]() mutable
                    { answer->failed = statement(handles->stmt, answer->progress); },
                    wait);
    m_statementLeft = waited.outcome != KXCOConnecting::kEnded;
    if (waited.outcome == KXCOConnecting::kEnded)
    {
        if (answer->failed == nullptr)
            return true;
        Fail(answer->failed);
        // The time since the last progress is compared, not the whole run: a long answer that kept
        // moving and then failed is not taken for a deadline.
        if (::RanIntoDeadline(waited.sinceProgress, limit))
        {
            m_ranIntoDeadline = true;
            NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
        }
        return Lost(false);
    }
    // Left: its thread frees the handles once the driver returns; nothing more is sent.
    m_handles.reset();
    // These handles may still be in use by the left thread, so the connection forgets them and no
    // later call can touch them.
    m_env = SQL_NULL_HENV;
    m_dbc = SQL_NULL_HDBC;
    m_stmt = SQL_NULL_HSTMT;
    m_connected = false;
    m_ranIntoDeadline = true;
    m_lastDiagnostic = LeftStatementWords(waited.outcome);
    // Noted before the words on the server are added, so the source's note holds only how the wait
    // ended.
    NoteSourceRanIntoDeadline(m_source, m_lastDiagnostic);
    m_lastDiagnostic += MayStillRunWords(
        notEnded, m_driver == DriverKind::kMariaDB ? "the server" : "the data source");
    if (m_diagnosis == Diagnosis::Written)
        std::fprintf(stderr, "1: SQLExecute = %s\n", m_lastDiagnostic.c_str());
    return false;
}

// number is false for each, so "12" is bound as two characters and not as the number 12.
std::vector<Parameter> TextParameters(const std::vector<std::u16string>& texts)
{
    std::vector<Parameter> params;
    params.reserve(texts.size());
    for (const std::u16string& text : texts)
        params.push_back({text, false});
    return params;
}

bool Connection::Run(std::u16string sql, std::vector<std::u16string> params, Rows* rows,
                     SQLLEN* rowCount)
{
    return RunWithParameters(std::move(sql), TextParameters(params), rows, rowCount);
}

// With rows null the result is not read. On failure *rows keeps its old content, while *rowCount
// is still written unless the statement was left, as 0 if SQLRowCount was not reached.
bool Connection::RunWithParameters(std::u16string sql, std::vector<Parameter> params, Rows* rows,
                                   SQLLEN* rowCount)
{
    // SQLBindParameter keeps addresses that the driver reads at SQLExecute, so the text, lengths
    // and numbers live here, owned by the callable too.
    struct RunAnswer
    {
        std::u16string sql;
        std::vector<Parameter> params;
        std::vector<SQLLEN> lengths;
        std::vector<SQLUBIGINT> numbers;
        Rows rows;
        SQLLEN rowCount = 0;
        std::string information;
    };
    auto run = std::make_shared<RunAnswer>();
    run->sql = sql;
    run->params = std::move(params);
    const bool answered = Answered(
        [run, wantRows = rows != nullptr,
         driver = m_driver](SQLHSTMT stmt, std::atomic<unsigned long>& progress) -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(run->sql), SQLINTEGER(run->sql.size()))))
                return "SQLPrepare";
            std::vector<Parameter>& params = run->params;
            // Sized before the first bind, because growing either vector later would move elements
            // whose addresses the driver holds.
            run->lengths.resize(params.size());
            run->numbers.resize(params.size());
            for (std::size_t i = 0; i < params.size(); ++i)
            {
                std::u16string& text = params[i].text;
                SQLRETURN bound = SQL_ERROR;
                if (params[i].number)
                {
                    run->numbers[i] = 0;
                    // "42" gives 4, then 4 * 10 + 2 = 42. The text must be decimal digits only, as
                    // signs and blanks are not handled.
                    for (const char16_t digit : text)
                        run->numbers[i] = run->numbers[i] * 10 + SQLUBIGINT(digit - u'0');
                    bound =
                        SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_UBIGINT,
                                         SQL_BIGINT, 0, 0, &run->numbers[i], 0, &run->lengths[i]);
                }
                else
                {
                    // The length is in bytes and the column size in characters: "abc" gives 6 and
                    // 3. An empty text has length 0, which is not NULL, and column size 1, since
                    // some drivers refuse 0.
                    run->lengths[i] = SQLLEN(text.size() * sizeof(char16_t));
                    bound =
                        SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                         SQL_WVARCHAR, std::max<SQLULEN>(text.size(), 1), 0,
                                         W(text), run->lengths[i], &run->lengths[i]);
                }
                if (!Succeeded(bound))
                    return "SQLBindParameter";
            }
            const SQLRETURN executed = SQLExecute(stmt);
            // ODBC 3 answers SQL_NO_DATA for an UPDATE or DELETE that matched no row, which is no
            // failure.
            if (!Succeeded(executed) && executed != SQL_NO_DATA)
                return "SQLExecute";
            // Read before the next call on the statement clears them.
            if (executed == SQL_SUCCESS_WITH_INFO)
                run->information = InformationOn(stmt);
            // Taken before the rows are read, as SQLMoreResults moves the statement on to later
            // results.
            SQLRowCount(stmt, &run->rowCount);
            if (wantRows)
                if (const char* failed = ReadResultOn(stmt, run->rows, progress, driver))
                    return failed;
            // Leaves the handle ready for the next statement. The early returns above leave this
            // to Fail, which must read the diagnostics first.
            SQLCloseCursor(stmt);
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);
            return nullptr;
        },
        std::move(sql));
    // A left statement's answer is its thread's.
    if (m_statementLeft)
        return false;
    m_lastInformation = answered ? std::move(run->information) : std::string();
    if (rowCount != nullptr)
        *rowCount = run->rowCount;
    if (answered && rows != nullptr)
        *rows = std::move(run->rows);
    return answered;
}

// Gives nullopt when the read failed and an empty list when there are no tables. MariaDB's list
// spans schemas, so a name can occur twice.
std::optional<std::vector<std::u16string>> Connection::Tables()
{
    // MariaDB's driver faults inside its catalogue call when the connection drops in the
    // answer; the statement that call sends, run as any other, fails as a statement does.
    if (m_driver == DriverKind::kMariaDB)
    {
        Rows listed;
        if (!Run(u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES"
                 u" ORDER BY TABLE_SCHEMA, TABLE_NAME",
                 {}, &listed))
            return std::nullopt;
        std::vector<std::u16string> names;
        for (const Row& row : listed.rows)
            names.push_back(row.empty() ? u"" : row.front().value_or(u""));
        return names;
    }
    auto rows = std::make_shared<Rows>();
    const bool read = Answered(
        [rows](SQLHSTMT stmt, std::atomic<unsigned long>& progress) -> const char*
        {
            if (!Succeeded(SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
                return "SQLTables(tables)";
            if (const char* failed = ReadResultOn(stmt, *rows, progress))
                return failed;
            SQLCloseCursor(stmt);
            return nullptr;
        },
        std::u16string());
    if (!read)
        return std::nullopt;
    std::vector<std::u16string> names;
    // SQLTables gives the table's name as its third column, hence index 2. No type is asked for,
    // so views can be listed too.
    for (const Row& row : rows->rows)
        names.push_back(row.size() > 2 ? row[2].value_or(u"") : u"");
    return names;
}

std::optional<std::vector<std::u16string>> Connection::Columns(const std::u16string& table,
                                                               std::vector<ColumnKind>* kinds,
                                                               std::vector<unsigned>* bitWidths,
                                                               std::vector<bool>* keepsBlanks)
{
    // Asked by a statement, not the driver's catalogue call (Tables()): the table is what the
    // driver selects by that name.
    auto names =
        std::make_shared<std::pair<std::vector<std::u16string>, std::vector<ColumnShape>>>();
    if (!SelectNothingFrom(table,
                           [names, driver = m_driver](SQLHSTMT stmt) -> const char*
                           { return ReadNamesOn(stmt, names->first, &names->second, driver); }))
        return std::nullopt;
    // The lists are cleared only after a successful read, so a failure leaves them untouched. Each
    // then runs parallel to the returned names.
    if (kinds != nullptr)
        kinds->clear();
    if (bitWidths != nullptr)
        bitWidths->clear();
    if (keepsBlanks != nullptr)
        keepsBlanks->clear();
    for (const ColumnShape& shape : names->second)
    {
        if (kinds != nullptr)
            kinds->push_back(shape.kind);
        if (bitWidths != nullptr)
            bitWidths->push_back(shape.bits);
        if (keepsBlanks != nullptr)
            keepsBlanks->push_back(shape.keepsBlanks);
    }
    return std::move(names->first);
}

// WHERE 1=0 gives the result's columns without rows. read may be empty, and then only whether the
// table can be selected from is tested.
bool Connection::SelectNothingFrom(const std::u16string& table,
                                   std::function<const char*(SQLHSTMT)> read)
{
    std::u16string sql = u"SELECT * FROM " + QuoteTable(table) + u" WHERE 1=0";
    return Answered(
        [sql, read = std::move(read)](SQLHSTMT stmt,
                                      std::atomic<unsigned long>&) mutable -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(sql), SQLINTEGER(sql.size()))) ||
                !Succeeded(SQLExecute(stmt)))
                return "SQLNumResultCols";
            const char* failed = read ? read(stmt) : nullptr;
            // On failure the cursor stays open for Fail, since closing it here would clear the
            // diagnostics.
            if (failed == nullptr)
                SQLCloseCursor(stmt);
            return failed;
        },
        sql);
}

// Nothing is executed. A driver may put off checking the text until execution, so true does not
// prove that the statement would run.
bool Connection::Prepare(std::u16string sql)
{
    std::u16string sent = sql;
    return Answered(
        [sql](SQLHSTMT stmt, std::atomic<unsigned long>&) mutable -> const char*
        {
            if (!Succeeded(SQLPrepareW(stmt, W(sql), SQLINTEGER(sql.size()))))
                return "SQLPrepare";
            SQLFreeStmt(stmt, SQL_CLOSE);
            return nullptr;
        },
        std::move(sent));
}

// Returns its argument unchanged. It comes after Fail because it adds to the diagnostic written
// there, and the flag keeps the server from being asked again for a later failure.
bool Connection::Lost(bool answered)
{
    // The driver gave up on the statement (its time-out, or the connection lost under it): the
    // server may still run it.
    if (!answered && !m_lostStatementEnded && AnswerLost())
    {
        m_lostStatementEnded = true;
        m_lastDiagnostic += MayStillRunWords(EndStatementOnServer());
    }
    return answered;
}

// The diagnostics are read first, as the next call on the handle clears them. The parameters are
// then unbound because their buffers go away with the caller's answer.
bool Connection::Fail(const char* label)
{
    Diagnostics(label);
    if (m_stmt == SQL_NULL_HSTMT)
        return false;
    SQLCloseCursor(m_stmt);
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    return false;
}

} // namespace KXCOODBC
