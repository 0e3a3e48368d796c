// The catalogue's descriptions edited through the page and written back, byte for byte: the
// file bases of the sample's rows in each form, the roads to the server's table and the rows as
// each holds them, and what write-back-steps.jsx says of a write-back.
#pragma once

#include "CatalogueMariaDBFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace catalogue::test
{

// A comma file base of the rows: a value with a comma or a quote between quotes, a description
// as it is given.
inline std::string CommaFile(const Rows& rows)
{
    std::string text;
    for (const auto& row : rows)
    {
        for (std::size_t f = 0; f < row.size(); ++f)
        {
            std::string value = row[f];
            if (f != 2 && value.find_first_of(",\"") != std::string::npos)
            {
                for (std::size_t at = value.find('"'); at != std::string::npos;
                     at = value.find('"', at + 2))
                    value.insert(at, 1, '"');
                value = "\"" + value + "\"";
            }
            text += (f == 0 ? "" : ",") + value;
        }
        text += "\n";
    }
    return text;
}

// An XML file base of the rows: "&", "<" and ">" as entities, a description as it is given.
inline std::string XMLFile(const Rows& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWS>\n";
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        text += "<ROW>";
        for (std::size_t f = 0; f < rows[r].size(); ++f)
        {
            std::string value = rows[r][f];
            if (f != 2)
                value = PMString(EncodeXMLEntities(WideString(PMString(value)))).GetUTF8String();
            text += "<" + rows[0][f] + ">" + value + "</" + rows[0][f] + ">";
        }
        text += "</ROW>\n";
    }
    return text + "</ROWS>\n";
}

// A JSON string of the text (UTF-8 as it stands).
inline std::string Json(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text)
        json += c == '\r'   ? "\\r"
                : c == '\n' ? "\\n"
                : c == '\t' ? "\\t"
                : c == '"'  ? "\\\""
                : c == '\\' ? "\\\\"
                            : std::string(1, c);
    return json + "\"";
}

// Every row of the SQLite database's products, its values joined by "|", byte for byte.
inline std::vector<std::string> SQLiteRows(const std::string& path)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT * FROM products ORDER BY ID", -1, &query, nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(query) == SQLITE_ROW)
        {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(query); ++c)
                row += (c > 0 ? "|" : "") +
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, c)),
                                   std::size_t(sqlite3_column_bytes(query, c)));
            rows.push_back(row);
        }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

// The rows after the first (the field names), each row's values joined by "|", in order.
inline std::vector<std::string> Joined(const Rows& rows)
{
    std::vector<std::string> joined;
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        std::string row;
        for (const std::string& value : rows[r])
            row += (row.empty() ? "" : "|") + value;
        joined.push_back(row);
    }
    std::sort(joined.begin(), joined.end());
    return joined;
}

// What write-back-steps.jsx writes for a write-back of edits to a source.
inline std::string WrittenBack(std::size_t edits, const std::string& to)
{
    return "alert: " + std::to_string(edits) + " edits were written back to " + to +
           ".\nwriteback: true\n";
}

// A road to the server's table "products": the base setting's values, where the alert says the
// edits went, and the rows of the table as they stand, joined as Joined joins them.
struct ServerRoad
{
    const char* road;
    std::map<std::string, std::string> setting;
    std::string toldSource;
    std::function<std::vector<std::string>()> table;
};

// MySQL and MariaDB's ODBC driver on the fixture's server (settings the server's, table its rows)
// and SQLite's ODBC driver on the database sqlite.
inline std::vector<ServerRoad> ServerRoads(const std::map<std::string, std::string>& server,
                                           std::function<std::vector<std::string>()> table,
                                           const std::string& sqlite)
{
    std::map<std::string, std::string> odbc = server;
    odbc["SelectedConnection"] = "ODBC";
    odbc["ODBCBase"] = "kxmaria";
    return {
        {"MySQL", server, "the base setting \"Catalogue\"", table},
        {"MariaDB's ODBC driver", odbc, "the base setting \"Catalogue\"", table},
        {"SQLite's ODBC driver",
         {{"SelectedConnection", "ODBC"},
          {"ODBCBase", "kxsqlite"},
          {"Datatable", "products"},
          {"FileBase", ""}},
         "the ODBC data source \"kxsqlite\"",
         [sqlite] { return SQLiteRows(sqlite); }},
    };
}

// The descriptions of rows on the server (each row's, by its key) and rows as the SQLite
// database's table products; false when either cannot be written.
inline bool HoldDescriptions(MariaDBServer& server, const std::string& sqlite, const Rows& rows)
{
    std::string updates = "USE kxtest;";
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        std::string escaped;
        for (const char c : rows[r][2])
            escaped += c == '\r'   ? "\\r"
                       : c == '\n' ? "\\n"
                       : c == '\t' ? "\\t"
                       : c == '\'' ? "''"
                       : c == '\\' ? "\\\\"
                                   : std::string(1, c);
        updates += "UPDATE products SET Description = '" + escaped + "' WHERE ID = '" +
                   rows[r][0] + "';";
    }
    sqlite3* db = nullptr;
    const std::string create =
        "DROP TABLE IF EXISTS products; CREATE TABLE products (ID TEXT, Name TEXT, "
        "Description TEXT, Price TEXT, EAN TEXT, Image TEXT, \"Group\" TEXT);" +
        ProductsInsertSQL(rows);
    const bool made = sqlite3_open(sqlite.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return server.Execute(updates) && made;
}

} // namespace catalogue::test
