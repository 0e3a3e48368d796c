// The reading of an ODBC statement's results: column names and kinds, values whole in pieces.
#include "iODBCConnection.h"

#include "KXCOBitValue.h"
#include "KXCOValueText.h"
#include "iODBCConnectionHandles.h"

#include <algorithm>
#include <atomic>

namespace KXCOODBC
{

std::size_t Connection::CompleteLength(const char16_t* buffer, std::size_t reported,
                                       std::size_t capacity)
{
    std::size_t length = std::min(reported, capacity);
    while (length < capacity && buffer[length] != u'\0')
        ++length;
    return length;
}

namespace
{
bool IsBitTypeName(std::u16string_view name)
{
    return name.size() == 3 && (name[0] | 0x20) == u'b' && (name[1] | 0x20) == u'i' &&
           (name[2] | 0x20) == u't';
}
} // namespace

const char* ReadNamesOn(SQLHSTMT stmt, std::vector<std::u16string>& names,
                        std::vector<ColumnShape>* shapes, DriverKind driver)
{
    SQLSMALLINT columns = 0;
    if (!Succeeded(SQLNumResultCols(stmt, &columns)))
        return "SQLNumResultCols";
    for (SQLSMALLINT c = 1; c <= columns; ++c)
    {
        SQLWCHAR name[1024] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeColW(stmt, SQLUSMALLINT(c), name, 1024, &length, &type, &size,
                                       &digits, &nullable)))
            return "SQLDescribeCol";
        names.emplace_back(reinterpret_cast<char16_t*>(name));
        if (shapes == nullptr)
            continue;
        ColumnShape shape;
        shape.kind = Connection::KindOf(type);
        shape.binary = type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
        shape.keepsBlanks = type == SQL_VARCHAR || type == SQL_WVARCHAR ||
                            type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR ||
                            type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
        // MariaDB's driver names a BIT's type "bit" (SQL_BIT for one bit, binary for more), its
        // size the bits.
        SQLWCHAR typeName[64] = {};
        if (driver == DriverKind::kMariaDB &&
            Succeeded(SQLColAttributeW(stmt, SQLUSMALLINT(c), SQL_DESC_TYPE_NAME, typeName,
                                       sizeof(typeName), nullptr, nullptr)) &&
            IsBitTypeName(reinterpret_cast<const char16_t*>(typeName)))
        {
            shape.kind = ColumnKind::Bits;
            shape.bits = unsigned(size);
        }
        shapes->push_back(shape);
    }
    return nullptr;
}

// Reads a value whole into value, in pieces of buffer as cType, whatever its length: append
// takes each piece (the driver's result and length indicator), text gives the value once the
// last piece has come; nullopt for SQL NULL. The failed call's label, or null.
template <class Unit, std::size_t N, class Append, class Text>
const char* ReadPiecesOn(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, Unit (&buffer)[N],
                         Value& value, Append append, Text text)
{
    for (;;)
    {
        SQLLEN indicator = 0;
        const SQLRETURN result =
            SQLGetData(stmt, column, cType, buffer, sizeof(buffer), &indicator);
        if (result == SQL_NO_DATA)
            break;
        if (!Succeeded(result))
            return "SQLGetData";
        if (indicator == SQL_NULL_DATA)
        {
            value.reset();
            return nullptr;
        }
        append(result, indicator);
        if (result == SQL_SUCCESS)
            break;
    }
    value = text();
    return nullptr;
}

// A value read as its bytes, in pieces of the buffer's size, then made text by toText.
template <std::size_t BufferSize, typename ToText>
const char* ReadBytesOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value, ToText toText)
{
    std::string bytes;
    char buffer[BufferSize];
    return ReadPiecesOn(
        stmt, column, SQL_C_BINARY, buffer, value,
        [&](SQLRETURN, SQLLEN indicator)
        {
            const bool whole =
                indicator != SQL_NO_TOTAL && std::size_t(indicator) <= sizeof(buffer);
            bytes.append(buffer, whole ? std::size_t(indicator) : sizeof(buffer));
        },
        [&] { return toText(bytes); });
}

// A binary value read as its bytes and decoded as the MySQL back end decodes a value (UTF-8, a
// NUL ending it), as the database's own client shows it: the driver's text of it is its
// hexadecimal digits (SQLite's X'4142') or nothing at all (MariaDB's of a BIT(12)).
const char* ReadBytesOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value)
{
    return ReadBytesOn<4096>(stmt, column, value,
                             [](const std::string& bytes)
                             {
                                 std::u16string text;
                                 KXCOValueText::AppendDecoded(text, bytes);
                                 return text;
                             });
}

// A BIT's value as its number: its bytes read (the driver's text of a BIT of more than one bit is
// nothing, or its bytes).
const char* ReadBitsOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value)
{
    return ReadBytesOn<16>(stmt, column, value, [](const std::string& bytes)
                           { return Widened(KXCOBitValue::DecimalOf(bytes)); });
}

// A value read whole, in pieces, whatever its length; nullopt for SQL NULL.
const char* ReadValueOn(SQLHSTMT stmt, SQLUSMALLINT column, Value& value)
{
    std::u16string text;
    char16_t buffer[2048];
    return ReadPiecesOn(
        stmt, column, SQL_C_WCHAR, buffer, value,
        [&](SQLRETURN result, SQLLEN indicator)
        {
            const std::size_t capacity = sizeof(buffer) / sizeof(char16_t) - 1;
            const bool noTotal = indicator == SQL_NO_TOTAL;
            const std::size_t reported = noTotal ? 0 : std::size_t(indicator) / sizeof(char16_t);
            const bool complete = result == SQL_SUCCESS || (!noTotal && reported <= capacity);
            text.append(buffer, complete ? Connection::CompleteLength(buffer, reported, capacity)
                                         : capacity);
        },
        [&] { return std::move(text); });
}

std::vector<DiagnosticRecord> DiagnosticRecordsOf(SQLSMALLINT type, SQLHANDLE handle)
{
    std::vector<DiagnosticRecord> records;
    for (SQLSMALLINT number = 1; number <= 5; ++number)
    {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[512] = {};
        SQLINTEGER native = 0;
        if (!Succeeded(SQLGetDiagRecW(type, handle, number, state, &native, message, 512, nullptr)))
            break;
        records.push_back({UTF8(reinterpret_cast<char16_t*>(state)), native,
                           UTF8(reinterpret_cast<char16_t*>(message))});
    }
    return records;
}

std::string InformationOn(SQLHSTMT stmt)
{
    std::string information;
    for (const DiagnosticRecord& record : DiagnosticRecordsOf(SQL_HANDLE_STMT, stmt))
        information += (information.empty() ? "SQLSTATE " : "; SQLSTATE ") + record.state + ": " +
                       record.message;
    return information;
}

// Every result's rows; progress moves on with each row read.
const char* ReadResultOn(SQLHSTMT stmt, Rows& rows, std::atomic<unsigned long>& progress,
                         DriverKind driver)
{
    // MariaDB's and SQLite's own clients show a binary value as its bytes.
    const bool binaryAsBytes = driver != DriverKind::kOther;
    for (;;)
    {
        std::vector<std::u16string> names;
        std::vector<ColumnShape> shapes;
        if (const char* failed = ReadNamesOn(stmt, names, &shapes, driver))
            return failed;
        if (rows.names.empty())
            rows.names = names;
        const SQLUSMALLINT columns = SQLUSMALLINT(names.size());
        for (;;)
        {
            const SQLRETURN fetched = SQLFetch(stmt);
            if (fetched == SQL_NO_DATA)
                break;
            if (!Succeeded(fetched))
                return "Fetch";
            Row row(columns);
            for (SQLUSMALLINT c = 1; c <= columns; ++c)
            {
                const ColumnShape& shape = shapes[c - 1];
                if (const char* failed = shape.bits > 0 ? ReadBitsOn(stmt, c, row[c - 1])
                                         : binaryAsBytes && shape.binary
                                             ? ReadBytesOn(stmt, c, row[c - 1])
                                             : ReadValueOn(stmt, c, row[c - 1]))
                    return failed;
            }
            rows.rows.push_back(std::move(row));
            progress.fetch_add(1, std::memory_order_relaxed);
        }
        const SQLRETURN more = SQLMoreResults(stmt);
        if (more == SQL_ERROR)
            return "SQLMoreResults";
        if (more != SQL_SUCCESS)
            return nullptr;
    }
}

} // namespace KXCOODBC
