// A private MariaDB server for the refresh tests: a table of two rows, linked frames, the
// project settings that hold the password, and the server's count of connections.
#pragma once

#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "KXSQLBackgroundFetch.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUnreadSources.h"
#include "MariaDBServer.h"

#include <mysql.h>

#include <fstream>
#include <memory>
#include <string>

namespace kxsql::test
{

using kxco::test::MariaDBServer;

// Gives a test a freshly filled table and the helpers to link text frames to its rows and inspect
// them after a refresh. SetUp comes first, because the project settings, the connection count and
// the MySQL settings builders read the port through the server pointer it sets. The text from a
// settings builder goes into LinkedFrame, a refresh run by the test replaces the placeholder, and
// TextOf and DateOf read the outcome. ConnectionsSoFar, asked before and after, shows what the
// refresh opened.
class KXSQLServerRefreshTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        // A failure ends SetUp here, and googletest then skips the test body. The message checks
        // the pointer again because it is also built when there is no server.
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        // Dropped and created anew, so rows changed or deleted by an earlier test do not carry
        // over. Both rows start with the same date.
        ASSERT_TRUE(server->Execute(
            "DROP TABLE IF EXISTS kxtest.qm_refresh;"
            "CREATE TABLE kxtest.qm_refresh (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
            " Changed DATETIME);"
            "INSERT INTO kxtest.qm_refresh VALUES ('A', 'Apple', '2024-01-02 03:04:05'),"
            " ('B', 'Banana', '2024-01-02 03:04:05');"));
    }
    void TearDown() override
    {
        EndRecordFetches();
        KXSQLForgetUnreadSources();
        DeleteArray();
    }

    // Stored settings keep no password: the refresh takes it from the user's project settings.
    void WriteProjectSettings() const
    {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the method returns. The ODBC entry names its data source instead of an address and port.
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
               "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
               "<PortNumber>" << server->Port() << "</PortNumber><User>kx</User>"
               "<Password>" << MariaDBServer::kPassword << "</Password><Database>kxtest</Database>"
               "<SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r"
               "<BaseSettings>\r<BaseSettingName>Shop over ODBC</BaseSettingName><User>kx</User>"
               "<Password>" << MariaDBServer::kPassword << "</Password>"
               "<ODBCBase>kxmaria</ODBCBase><SelectedConnection>ODBC</SelectedConnection>"
               "</BaseSettings>\r";
    }

    // The SQLite file database behind the ODBC data source "kxsqlite".
    static std::string ODBCSettings(const std::string& table)
    {
        SettingsValues s;
        s[6] = table;
        s[7] = "ID";
        s[10] = "ODBC";
        s[11] = "kxsqlite";
        return s.Text();
    }
    static UIDRef LinkedFrame(const UIDRef& document, int32 row, const std::string& key,
                              const std::string& settings)
    {
        // Each row is 60 units below the last and each frame 50 high, so frames never overlap: row
        // 2 runs from 140 to 190.
        const UIDRef frame = NewFrame(document, PMRect(20, 20 + 60 * row, 420, 70 + 60 * row),
                                      IPathUtils::kTextFrame);
        // The placeholder names the column to show. An item that a refresh skipped still reads
        // "[Name]", which tests check for.
        Insert(Story(frame), 0, u"[Name]");
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", key.c_str(), settings.c_str(), "", "", "");
        return frame;
    }
    std::string Settings() const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_refresh";
        s[7] = "Code";
        s[10] = "mySQL";
        // Names the date column, which ValuesOf leaves unset; tests of the date stamp need these
        // settings.
        s[22] = "Changed";
        return s.Text();
    }
    static std::string TextOf(const UIDRef& frame)
    {
        InterfacePtr<ITextModel> story = Story(frame);
        WideString text;
        // The last character is the story's closing paragraph mark, so it is left out.
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }
    static std::string DateOf(const UIDRef& frame)
    {
        PMString carried, key, settings, objectSettings, buildOrder, date;
        GetKXSQLData(frame, carried, key, settings, objectSettings, buildOrder, date);
        return date.GetUTF8String();
    }
    // The server's count of connections ever opened, this question's own included.
    long ConnectionsSoFar() const
    {
        // Each call opens a connection of its own, so a difference of two calls counts one too
        // many: 10 before and 12 after mean 12 - 10 - 1 = 1 opened between them.
        std::unique_ptr<MYSQL, decltype(&mysql_close)> handle(mysql_init(nullptr), &mysql_close);
        if (!mysql_real_connect(handle.get(), "127.0.0.1", MariaDBServer::kUser,
                                MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                unsigned(server->Port()), nullptr, 0) ||
            mysql_query(handle.get(), "SHOW GLOBAL STATUS LIKE 'Connections'") != 0)
            return -1;
        // Declared after the handle and so destroyed before it: the result is freed while the
        // connection still exists.
        std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(
            mysql_store_result(handle.get()), &mysql_free_result);
        MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
        // The row holds the variable's name, then its value as text. The text belongs to the
        // result, so it is converted before that is freed.
        return row != nullptr && row[1] != nullptr ? std::atol(row[1]) : -1;
    }
    static std::string ODBCMariaDBSettings(const std::string& table)
    {
        SettingsValues s;
        s[3] = MariaDBServer::kUser;
        s[4] = MariaDBServer::kPassword;
        s[6] = table;
        s[7] = "Code";
        s[10] = "ODBC";
        s[11] = "kxmaria";
        return s.Text();
    }
    std::string SettingsOf(const std::string& table, const std::string& keyField) const
    {
        return ValuesOf(table, keyField).Text();
    }
    SettingsValues ValuesOf(const std::string& table, const std::string& keyField) const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        // The port stands between semicolons in the finished text; a test finds it that way and
        // puts port 1 in its place.
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[5] = MariaDBServer::kDatabase;
        s[6] = table;
        s[7] = keyField;
        s[10] = "mySQL";
        return s;
    }
    MariaDBServer* server = nullptr;
};

} // namespace kxsql::test
