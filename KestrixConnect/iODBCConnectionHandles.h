// Internal: what the files of one ODBC connection share (iODBCConnection.h): the handles that
// the connection's threads share, and the driver calls' helpers.
#pragma once

#include "KXCOServerSession.h"
#include "KXCOSockets.h"
#include "iODBCConnection.h"

#include <atomic>
#include <string>
#include <vector>

namespace KXCOODBC
{

inline SQLWCHAR* W(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

inline bool Succeeded(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

inline std::u16string Widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

struct Connection::Handles
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN connected = SQL_ERROR; // SQLDriverConnect's result
    bool locked = false;             // a SQLite database that another connection holds
    KXCOServerSession session;       // who a MariaDB server lists the connection as (KILL QUERY)
    // Made, and its session being read: looked at by the waiting thread when the wait was left.
    std::atomic<bool> reached{false};
    // The TCP socket the driver opened to connect to the data source's port, where it is known
    // (freed after the connection).
    KXCOSocketWatch socket;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles();

    // On the connecting thread: the connection, its statement handle, and for SQLite a first
    // read of the database, where a lock is met.
    void Connect(std::u16string& text, DriverKind driver, int port);
};

// What a result's column holds, as the back end reads it.
struct ColumnShape
{
    ColumnKind kind = ColumnKind::Other;
    bool binary = false; // a binary string
    unsigned bits = 0;   // a BIT column's width, where the driver names the type (MariaDB's)
    bool keepsBlanks =
        false; // a string of varying length (VARCHAR, TEXT): its trailing blanks count
};

// The names (and shapes) of the result's columns, the driver's kind telling what it names; the
// failed call's label, or null (iODBCConnectionResults.cpp).
const char* ReadNamesOn(SQLHSTMT stmt, std::vector<std::u16string>& names,
                        std::vector<ColumnShape>* shapes, DriverKind driver);
// Every result's rows; progress moves on with each row read. Through MariaDB's and SQLite's
// drivers binary columns are read as their bytes (ReadBytesOn), through MariaDB's a BIT as its
// number.
const char* ReadResultOn(SQLHSTMT stmt, Rows& rows, std::atomic<unsigned long>& progress,
                         DriverKind driver = DriverKind::kOther);
// A diagnostic record of a handle.
struct DiagnosticRecord
{
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};
// The handle's diagnostic records, five at most (iODBCConnectionResults.cpp).
std::vector<DiagnosticRecord> DiagnosticRecordsOf(SQLSMALLINT type, SQLHANDLE handle);
// The statement's diagnostic records ("SQLSTATE 01000: ..."), five at most, joined by "; ": what
// the driver told of a call that answered SQL_SUCCESS_WITH_INFO, read right after it.
std::string InformationOn(SQLHSTMT stmt);

// The statements that end a MariaDB server's session (KXCOServerSession.h), run on stmt in the
// calling thread, prepared (the driver faults on a connection lost in the answer of a statement
// it runs directly).
KXCOSessionStatement StatementsOn(SQLHSTMT stmt);

} // namespace KXCOODBC
