// Loads a file base into a MariaDB (or MySQL) table, read by the suite's own file-base reader,
// so that a base setting can point at a server instead of the file:
//
//   load-mariadb [--host H] [--port P] [--user U] [--database D] [--table T] [--key FIELD] [FILE]
//
// Without FILE it loads the sample catalogue's file base.
//
// Any file base the suite reads is taken (TAB, comma or semicolon tables and XML row tables;
// UTF-8, UTF-16 or Windows-1252; CR, LF or CR LF line ends), with its own field names: one TEXT
// column per field, the values exactly as the connector reads them from the file, and an index
// on the key field (the first field unless --key names another). A line without a key (a blank
// line, or one whose key field is empty or spaces) is no record, as for the connector: it is
// skipped, and the lines skipped are counted in the report. The table is replaced only once
// the new one is complete. Values travel as bound parameters, names as quoted identifiers. The
// password comes from the environment variable MYSQL_PWD (never from the command line, where
// other users could read it); without it the client's option files apply.
//
// Exit status: 0 loaded, 1 the file or the server refused, 2 bad arguments.
#include "DorvelTableText.h"
#include "StringUtils.h"

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

struct Options
{
    std::string host = "127.0.0.1";
    std::string port = "3306";
    std::string user = "kx";
    std::string database = "catalogue";
    std::string table = "products";
    std::string key;
    std::string file;
};

constexpr const char* kUsage =
    "usage: load-mariadb [--host H] [--port P] [--user U] [--database D] [--table T] "
    "[--key FIELD] [FILE]\n";

int Refuse(int status, const std::string& sentence)
{
    std::fprintf(stderr, "load-mariadb: %s\n", sentence.c_str());
    return status;
}

// A letter or "_", then up to 63 letters, digits or "_".
bool IsPlainName(const std::string& name)
{
    const auto letter = [](char c)
    { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && name.size() <= 64 && letter(name[0]) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

// Returns 0 with the options read, else the exit status (the reason already printed).
int ReadOptions(int argc, char** argv, Options& options)
{
    const std::pair<const char*, std::string Options::*> kValued[] = {
        {"--host", &Options::host},   {"--port", &Options::port},
        {"--user", &Options::user},   {"--database", &Options::database},
        {"--table", &Options::table}, {"--key", &Options::key},
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        bool known = false;
        for (const auto& [name, member] : kValued)
        {
            if (argument != name)
                continue;
            if (i + 1 >= argc)
                return Refuse(2, argument + " needs a value");
            options.*member = argv[++i];
            known = true;
        }
        if (known)
            continue;
        if (argument == "-h" || argument == "--help")
        {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (argument.size() > 1 && argument[0] == '-')
            return Refuse(2, "unknown option " + argument);
        if (!options.file.empty())
            return Refuse(2, "one file base at a time: \"" + options.file + "\" and \"" + argument +
                                 "\"");
        options.file = argument;
    }
    // Names become SQL identifiers: only plain ones are taken.
    for (const std::string* name : {&options.database, &options.table})
        if (!IsPlainName(*name))
            return Refuse(2, "\"" + *name + "\" is not a plain database or table name");
    const bool digits = !options.port.empty() && options.port.size() <= 5 &&
                        std::all_of(options.port.begin(), options.port.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(options.port) > 65535)
        return Refuse(2, "\"" + options.port + "\" is not a port number");
    if (options.file.empty())
        options.file = KX_SAMPLE_FILE_BASE;
    return 0;
}

std::string UTF8(std::u16string_view text)
{
    return StringUtils::ConvertWideStringToUTF8(WideString(std::u16string(text)));
}

// A name as a quoted identifier: backticks doubled.
std::string Quote(const std::string& name)
{
    std::string quoted = "`";
    for (char c : name)
        quoted += c == '`' ? std::string("``") : std::string(1, c);
    return quoted + "`";
}

struct Table
{
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> records;
    std::string key;
    std::size_t skipped = 0; // lines without a key
};

// Reads the file base as the connector does; 0, or the exit status with the reason printed.
int ReadFileBase(const Options& options, Table& table)
{
    DorvelTable::TableText text;
    const DorvelTable::ReadStatus status = text.Read(PMString(options.file));
    const std::string cannot = "cannot read the file base \"" + options.file + "\"";
    switch (status)
    {
    case DorvelTable::ReadStatus::Read:
        break;
    case DorvelTable::ReadStatus::Missing:
        return Refuse(1, cannot + ": there is no such file");
    case DorvelTable::ReadStatus::TooShort:
        return Refuse(1, cannot + ": it is empty");
    case DorvelTable::ReadStatus::Refused:
    case DorvelTable::ReadStatus::Unreadable:
        return Refuse(1, cannot + ": " + text.Reason().GetUTF8String());
    }
    std::vector<std::u16string_view> fields;
    DorvelTable::SplitTableFields(text.Header(), fields);
    std::set<std::string> seen;
    for (std::u16string_view field : fields)
    {
        std::string name = UTF8(field);
        if (name.empty() || name.size() > 64 || !seen.insert(name).second)
            return Refuse(1, "\"" + options.file +
                                 "\" has an empty, repeated or too long field "
                                 "name in its first line: \"" +
                                 name + "\"");
        table.fields.push_back(std::move(name));
    }
    table.key = options.key.empty() ? table.fields.front() : options.key;
    if (std::find(table.fields.begin(), table.fields.end(), table.key) == table.fields.end())
        return Refuse(1, "\"" + options.file + "\" has no field \"" + table.key + "\"");
    const std::u16string key16 = PMString(table.key).GetUTF16String();
    table.skipped = DorvelTable::FindKeylessLines(text, key16, 0).Count();
    const int keyColumn = DorvelTable::KeyColumn(text.Header(), key16);
    for (std::size_t i = 1; i < text.LineCount(); ++i)
    {
        const std::u16string_view line = text.Line(i);
        if (DorvelTable::HasNoKey(line, keyColumn))
            continue;
        DorvelTable::SplitTableFields(line, fields);
        std::vector<std::string> record(table.fields.size());
        for (std::size_t f = 0; f < record.size() && f < fields.size(); ++f)
            record[f] = UTF8(fields[f]);
        table.records.push_back(std::move(record));
    }
    return 0;
}

struct Closer
{
    void operator()(MYSQL* connection) const { mysql_close(connection); }
};
struct StatementCloser
{
    void operator()(MYSQL_STMT* statement) const { mysql_stmt_close(statement); }
};
using Connection = std::unique_ptr<MYSQL, Closer>;

bool Run(MYSQL* connection, const std::string& sql)
{
    return mysql_real_query(connection, sql.data(), sql.size()) == 0;
}

// Inserts the records, many to a statement, every value a bound parameter.
bool InsertRecords(MYSQL* connection, const std::string& quotedTable, const Table& table,
                   std::string& error)
{
    const std::size_t columns = table.fields.size();
    // The protocol allows 65,535 parameters to a statement.
    const std::size_t perStatement =
        std::max<std::size_t>(1, std::min<std::size_t>(500, 60000 / columns));
    std::string rowMarks = "(";
    for (std::size_t c = 0; c < columns; ++c)
        rowMarks += c == 0 ? "?" : ",?";
    rowMarks += ")";
    for (std::size_t first = 0; first < table.records.size(); first += perStatement)
    {
        const std::size_t end = std::min(table.records.size(), first + perStatement);
        std::string sql = "INSERT INTO " + quotedTable + " VALUES ";
        for (std::size_t r = first; r < end; ++r)
            sql += (r == first ? "" : ",") + rowMarks;
        std::unique_ptr<MYSQL_STMT, StatementCloser> statement(mysql_stmt_init(connection));
        if (!statement || mysql_stmt_prepare(statement.get(), sql.data(), sql.size()) != 0)
        {
            error = statement ? mysql_stmt_error(statement.get()) : "out of memory";
            return false;
        }
        std::vector<MYSQL_BIND> binds((end - first) * columns);
        std::vector<unsigned long> lengths(binds.size());
        for (std::size_t r = first; r < end; ++r)
            for (std::size_t c = 0; c < columns; ++c)
            {
                const std::size_t at = (r - first) * columns + c;
                const std::string& value = table.records[r][c];
                lengths[at] = value.size();
                binds[at].buffer_type = MYSQL_TYPE_STRING;
                binds[at].buffer = const_cast<char*>(value.data());
                binds[at].buffer_length = lengths[at];
                binds[at].length = &lengths[at];
            }
        if (mysql_stmt_bind_param(statement.get(), binds.data()) ||
            mysql_stmt_execute(statement.get()))
        {
            error = mysql_stmt_error(statement.get());
            return false;
        }
    }
    return true;
}

int Load(const Options& options, const Table& table)
{
    const std::string& key = table.key;
    Connection connection(mysql_init(nullptr));
    if (!connection)
        return Refuse(1, "out of memory");
    const unsigned int tcp = MYSQL_PROTOCOL_TCP, connectSeconds = 10;
    mysql_options(connection.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(connection.get(), MYSQL_OPT_PROTOCOL, &tcp);
    mysql_options(connection.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectSeconds);
    mysql_options(connection.get(), MYSQL_READ_DEFAULT_GROUP, "client");
    const char* password = std::getenv("MYSQL_PWD");
    if (!mysql_real_connect(connection.get(), options.host.c_str(), options.user.c_str(), password,
                            nullptr, static_cast<unsigned int>(std::stoi(options.port)), nullptr,
                            0))
        return Refuse(1, mysql_error(connection.get()));

    const std::string database = Quote(options.database), target = Quote(options.table);
    // The new table is filled under a name of its own and replaces the old one only when full.
    const std::string loading = Quote("kxload_" + std::to_string(getpid()));
    std::string create = "CREATE TABLE " + loading + " (";
    // The server's default collation for utf8mb4, as a table a user makes has it: its text
    // compares without letter case, as a file base and SQLite's LIKE compare. The key alone
    // compares exactly, as the file base's keys do: "a-1" and "A-1" are two of its records.
    for (std::size_t c = 0; c < table.fields.size(); ++c)
        create += (c == 0 ? "" : ", ") + Quote(table.fields[c]) + " TEXT" +
                  (table.fields[c] == key ? " COLLATE utf8mb4_bin" : "") + " NOT NULL";
    create += ", KEY kx_key (" + Quote(key) + "(191))) CHARACTER SET utf8mb4";
    std::string error;
    const bool loaded =
        Run(connection.get(),
            "CREATE DATABASE IF NOT EXISTS " + database + " CHARACTER SET utf8mb4") &&
        Run(connection.get(), "USE " + database) &&
        Run(connection.get(), "DROP TABLE IF EXISTS " + loading) && Run(connection.get(), create) &&
        Run(connection.get(), "START TRANSACTION") &&
        InsertRecords(connection.get(), loading, table, error) && Run(connection.get(), "COMMIT") &&
        Run(connection.get(), "DROP TABLE IF EXISTS " + target) &&
        Run(connection.get(), "RENAME TABLE " + loading + " TO " + target);
    if (!loaded)
    {
        if (error.empty())
            error = mysql_error(connection.get());
        Run(connection.get(), "DROP TABLE IF EXISTS " + loading);
        return Refuse(1, error);
    }
    std::printf("load-mariadb: %zu records of \"%s\" loaded into %s.%s (key field %s)",
                table.records.size(), options.file.c_str(), options.database.c_str(),
                options.table.c_str(), key.c_str());
    if (table.skipped != 0)
        std::printf("; %zu line%s without a key skipped", table.skipped,
                    table.skipped == 1 ? "" : "s");
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = ReadOptions(argc, argv, options); status != 0)
        return status;
    Table table;
    if (const int status = ReadFileBase(options, table); status != 0)
        return status;
    const int status = Load(options, table);
    mysql_library_end();
    return status;
}
