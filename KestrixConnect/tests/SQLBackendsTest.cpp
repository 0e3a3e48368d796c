// The MySQL and ODBC back ends against a private MariaDB server and a SQLite file database,
// through the connector's interface.
#include "SQLFixture.h"

#include "DorvelSQL.h"
#include "DorvelTextHandlers.h"
#include "IKXCOBaseCheck.h"
#include "KXCOConnecting.h"
#include "SilentListener.h"
#include "iODBCConnecter.h"
#include "iODBCConnection.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include <sqlite3.h>

using namespace kxco::test;

namespace
{

class ServerEnvironment : public testing::Environment
{
public:
    void SetUp() override { m_server = std::make_unique<MariaDBServer>(); }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<MariaDBServer> m_server;
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

const char* const kPen = "Pen \xF0\x9F\x98\x80";
const char* const kDataSources[] = {"kxmaria", "kxsqlite"};

} // namespace

TEST_F(SQLBase, MySQLListsSkipTheSystemSchemas)
{
    WideString databases, tables, columns;
    EXPECT_EQ(Remote()->GetDatabaseList(MySQL("products"), databases), 0);
    EXPECT_EQ(U8(databases), "kxtest\r");
    EXPECT_EQ(Remote()->GetTableList(MySQL("products"), tables), 0);
    EXPECT_EQ(U8(tables), "codes\rproducts\rwide\r");
    EXPECT_EQ(Remote()->GetColumnList(MySQL("products"), WideString(), columns), 0);
    EXPECT_EQ(U8(columns), "ID\rName\rGrp\rNotes\r");
    columns.clear();
    Remote()->GetColumnList(MySQL("products", "ID", "", "", "Name", "SELECT Name, ID AS Key2 FROM products"),
                            WideString(), columns);
    EXPECT_EQ(U8(columns), "Name\rKey2\r");
}

TEST_F(SQLBase, MySQLRecordsKeepEveryCharacter)
{
    const struct
    {
        const char* key;
        std::string record;
    } cases[] = {
        {"1", std::string("1\r") + kPen + "\rA\rcr<br>lf\ntab<tb>end\r"},
        {"2", "2\rCup's\rA\r\r"},
        {"abc", ""},       // compared as text: never the record 0
        {"1 OR 1=1", ""},  // a key is a value, never SQL
        {"0", "0\rZero\rZ\rnone\r"},
    };
    for (const auto& c : cases)
    {
        WideString record;
        EXPECT_EQ(Remote()->GetSpecificRecord(MySQL("products"), c.key, WideString(), record), 0);
        EXPECT_EQ(U8(record), c.record) << c.key;
    }
    // A table or key field that the database lacks is a failure, never an empty record.
    for (const auto& [table, id] : {std::pair{"nothing", "ID"}, std::pair{"products", "Nothing"},
                                    std::pair{"products` --", "ID"}})
    {
        WideString record;
        EXPECT_EQ(Remote()->GetSpecificRecord(MySQL(table, id), "1", WideString(), record), 1) << table;
        EXPECT_EQ(U8(record), "") << table;
    }
    WideString grouped;
    Remote()->GetSpecificRecord(MySQL("products", "ID", "Grp", "[Name]"), "2", WideString(), grouped);
    EXPECT_EQ(U8(grouped), std::string("2\rCup's\rA\r\r<pstyle:LineDark>") + kPen +
                               "<br><pstyle:LineLight>Cup's<br><pstyle:LineDark>Pad\r3");
}

TEST_F(SQLBase, MySQLInjectionProbesInKeysAndSearches)
{
    for (const char* key : {"a'b", "x;y", "100%", "back\\slash", "q\"uote", "\xF0\x9F\x98\x80"})
    {
        WideString record;
        Remote()->GetSpecificRecord(MySQL("codes", "Code"), key, WideString(), record);
        EXPECT_EQ(U8(record).substr(0, std::string(key).size() + 1), std::string(key) + "\r") << key;
    }
    const struct
    {
        const char* search;
        const char* list;
    } cases[] = {
        {"a'b", "a'b\tapostrophe\t\r"},
        {"%", "100%\tpercent\t\r"},
        {"_", ""},
        {";", "x;y\tsemicolon\t\r"},
        {"\\", "back\\slash\tbackslash\t\r"},
        {"", "a'b\tapostrophe\t\rback\\slash\tbackslash\t\r\xF0\x9F\x98\x80\temoji\t\r100%\tpercent\t\r"
             "plain\tplain\t\rq\"uote\tquote\t\rx;y\tsemicolon\t\r"},
    };
    for (const auto& c : cases)
    {
        WideString list;
        EXPECT_EQ(Remote()->GetRecordList(MySQL("codes", "Code", "", "", "Label"), list, c.search, 0), 0);
        EXPECT_EQ(U8(list), c.list) << c.search;
    }
}

TEST_F(SQLBase, MySQLGroupedLoop)
{
    WideString answer;
    Remote()->GetGroupDataLoop(MySQL("products", "ID", "Grp", "[Name]"), WideString(), answer,
                               "WHERE ID > 0");
    EXPECT_EQ(U8(answer), std::string("1\t") + kPen + "\tA\tcr<br>lf\ntab<tb>end\t<pstyle:LineDark>" +
                              kPen + "<br><pstyle:LineLight>Cup's\t2\r3\tInk\tB\tx\t<pstyle:LineDark>Ink\t1\r"
                              "4\tPad\tA\ty\t<pstyle:LineLight>Pad\t1");
    WideString loop;
    EXPECT_EQ(Remote()->GetRecordLoop(MySQL("products"), loop, "WHERE ID = 1"), 0);
    EXPECT_EQ(U8(loop), std::string("1\t") + kPen + "\tA\tcrlf\ntab\tend\t\r");
}

TEST_F(SQLBase, MySQLUpdatesWriteExactlyThatValue)
{
    const WideString probe("it's; \"%_\\ \xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(Update("mySQL", "", "codes", "Label", "a'b", probe), 0) << testing::PrintToString(Alerts());
    WideString record, other;
    Remote()->GetSpecificRecord(MySQL("codes", "Code"), "a'b", WideString(), record);
    EXPECT_EQ(U8(record), "a'b\rit's; \"%_\\ \xF0\x9F\x98\x80<br>\r");
    Remote()->GetSpecificRecord(MySQL("codes", "Code"), "plain", WideString(), other);
    EXPECT_EQ(U8(other), "plain\rplain\r");

    kx::ClearRecordedAlerts();
    EXPECT_EQ(Update("mySQL", "", "codes", "Label", "missing", WideString("x")), 1);
    EXPECT_EQ(Update("mySQL", "", "codes", "Label`; DROP TABLE codes; --", "plain", WideString("x")), 1);
    EXPECT_EQ(Alerts().size(), 2u);
    other.clear();
    Remote()->GetSpecificRecord(MySQL("codes", "Code"), "plain", WideString(), other);
    EXPECT_EQ(U8(other), "plain\rplain\r");    EXPECT_EQ(Update("mySQL", "", "codes", "Label", "a'b", WideString("apostrophe")), 0);
}

TEST_F(SQLBase, MySQLServerThatCannotBeReached)
{
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = "1";
    s[10] = "mySQL";
    s[6] = "products";
    WideString answer("kept");
    EXPECT_EQ(Remote()->GetDatabaseList(s.Text(), answer), 1);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].starts_with(
        "NOT CONNECTED TO BASE\nCannot reach the MySQL server at 127.0.0.1:1 ("))
        << Alerts()[0];
    EXPECT_EQ(Remote()->GetColumnList(s.Text(), WideString(), answer), 1);
    EXPECT_EQ(U8(answer), "kept");
}

// A server or data source that no connection reaches, or a table it does not have, is named with
// the base setting that reads its records there, when the caller names it, as the data query's
// refusals are.
TEST_F(SQLBase, ABaseThatCannotBeReadIsNamedWithItsBaseSetting)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    SettingsValues down;
    down[1] = "127.0.0.1";
    down[2] = "1"; // nothing listens on port 1 of a test machine
    down[3] = MariaDBServer::kUser;
    down[5] = MariaDBServer::kDatabase;
    down[6] = "products";
    down[7] = "ID";
    down[10] = "mySQL";
    const struct
    {
        std::string settings;
        std::string sentence; // its beginning
    } cases[] = {
        {down.Text(), "Cannot reach the MySQL server at 127.0.0.1:1 ("},
        {ODBC("kxnone", "products"), "Cannot connect to the ODBC data source \"kxnone\" ("},
        {MySQL("productz"), "Unknown table \"productz\" in the database \""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        const PMString settings(c.settings.c_str());
        const std::string named = check->WhyUnreadableWithQuery(settings, "Shop").GetUTF8String();
        EXPECT_TRUE(named.starts_with(c.sentence) &&
                    named.ends_with(". The base setting \"Shop\" reads its records there."))
            << named;
        const std::string unnamed = check->WhyUnreadableWithQuery(settings, "").GetUTF8String();
        EXPECT_TRUE(unnamed.starts_with(c.sentence) &&
                    unnamed.find("reads its records there") == std::string::npos)
            << unnamed;
    }
}

// Every operation of the interface against the ODBC back end, on both drivers: the two data
// sources hold the same tables, so every answer is the same.
TEST_F(SQLBase, ODBCOperationsOnBothDrivers)
{
    using Call = std::function<int32(IKXCORemote&, const std::string& dsn, WideString& answer)>;
    const std::string penRecord = std::string("1\r") + kPen + "\rA\rcr<br>lf<sr>tab<tb>end\r";
    const struct
    {
        const char* what;
        Call call;
        int32 status;
        std::string answer;
    } cases[] = {
        {"column list", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetColumnList(ODBC(dsn, "products"), WideString(), a); }, 0, "ID\rName\rGrp\rNotes"},
        {"column list of an unknown table", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetColumnList(ODBC(dsn, "products --"), WideString(), a); }, 1, ""},
        {"record list", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products"), a, "", 0); },
         0, std::string("2\tCup's\t\r3\tInk\t\r4\tPad\t\r1\t") + kPen + "\t\r0\tZero\t\r"},
        {"record list, free text", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products"), a, "Cup's", 0); }, 0, "2\tCup's\t\r"},
        {"record list, clause", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products"), a, "WHERE Grp = 'B'", 0); }, 0, "3\tInk\t\r"},
        {"record list, own statement", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products"), a, "SELECT Name, Grp FROM products WHERE ID = 4", 0); },
         0, "Pad\tA\t\r"},
        {"record list, grouped", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products", "ID", "Grp"), a, "WHERE Grp = 'B'", 0); },
         0, "3\tInk\t\r"},
        {"record list, grouping field that names no column", [this](IKXCORemote& r, const std::string& dsn,
                                                                    WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products", "ID", "Nothing"), a, "", 0); }, 1, ""},
        {"record list, \"%\" is no wildcard", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "codes", "Code", "", "", "Label"), a, "%", 0); },
         0, "100%\tpercent\t\r"},
        {"record list, \"_\" is no wildcard", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "codes", "Code", "", "", "Label"), a, "_", 0); }, 0, ""},
        {"record list, \"!\" (the escape) is a letter", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "codes", "Code", "", "", "Label"), a, "!", 0); }, 0, ""},
        {"record list, \"\\\"", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "codes", "Code", "", "", "Label"), a, "\\", 0); },
         0, "back\\slash\tbackslash\t\r"},
        {"record list, unknown list field", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetRecordList(ODBC(dsn, "products", "ID", "", "", "Name FROM codes --"), a, "", 0); },
         1, ""},
        {"record loop is not offered", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             a = WideString("kept");
             return r.GetRecordLoop(ODBC(dsn, "products"), a, ""); }, 1, "kept"},
        {"specific record", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetSpecificRecord(ODBC(dsn, "products"), "1", WideString(), a); }, 0, penRecord},
        {"specific record, NULL value", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetSpecificRecord(ODBC(dsn, "products"), "2", WideString(), a); }, 0, "2\rCup's\rA\r\r"},
        {"specific record, key compared as text", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetSpecificRecord(ODBC(dsn, "products"), "abc", WideString(), a); }, 0, ""},
        {"specific record, key is a value", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetSpecificRecord(ODBC(dsn, "products"), "1' OR '1'='1", WideString(), a); }, 0, ""},
        {"specific record with its group", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             return r.GetSpecificRecord(ODBC(dsn, "products", "ID", "Grp", "[Name]"), "2", WideString(), a); },
         0, penRecord + "<pstyle:LineDark>" + kPen + "<br><pstyle:LineLight>Cup's<br><pstyle:LineDark>Pad"},
        {"grouped loop", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             r.GetGroupDataLoop(ODBC(dsn, "products", "ID", "Grp", "[Name]"), WideString(), a, "WHERE ID > 0");
             return 0; },
         0, std::string("1\t") + kPen + "\tA\tcr<br>lf<sr>tab<tb>end\t<pstyle:LineDark>" + kPen +
                "<br><pstyle:LineLight>Cup's\t2\r3\tInk\tB\tx\t<pstyle:LineDark>Ink\t1\r"
                "4\tPad\tA\ty\t<pstyle:LineLight>Pad\t1"},
        {"grouped loop, data query of the settings", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             r.GetGroupDataLoop(ODBC(dsn, "products", "ID", "", "", "Name", "WHERE Grp = 'B'"), WideString(), a,
                                "WHERE ID = 1");
             return 0; }, 0, "3\tInk\tB\tx\t\r"},
        {"grouped loop, grouping field that names no column", [this](IKXCORemote& r, const std::string& dsn,
                                                                     WideString& a) {
             r.GetGroupDataLoop(ODBC(dsn, "products", "ID", "Nothing", "[Name]"), WideString(), a, "WHERE ID = 3");
             return 0; }, 0, "3\tInk\tB\tx\t\r"},
        {"grouped loop, free text", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             r.GetGroupDataLoop(ODBC(dsn, "products"), WideString(), a, "Pad");
             return 0; }, 0, "4\tPad\tA\ty\t\r"},
        {"a value over 4 KB comes back whole", [this](IKXCORemote& r, const std::string& dsn, WideString& a) {
             const int32 status = r.GetSpecificRecord(ODBC(dsn, "wide"), "1", WideString(), a);
             a = WideString(std::to_string(a.CharCount()));
             return status; }, 0, "6003"},
    };
    WideString tables;
    EXPECT_EQ(Remote()->GetTableList(ODBC("kxmaria", "products"), tables), 0);
    EXPECT_NE(U8(tables).find("\rcodes\rproducts\rwide\r"), std::string::npos) << U8(tables);
    tables.clear();
    EXPECT_EQ(Remote()->GetTableList(ODBC("kxsqlite", "products"), tables), 0);
    EXPECT_EQ(U8(tables), "products\rcodes\rwide\r");
    for (const char* dsn : kDataSources)
        for (const auto& c : cases)
        {
            WideString answer;
            EXPECT_EQ(c.call(*Remote(), dsn, answer), c.status) << dsn << ": " << c.what;
            EXPECT_EQ(U8(answer), c.answer) << dsn << ": " << c.what;
        }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(SQLBase, ODBCInjectionProbesInKeys)
{
    for (const char* dsn : kDataSources)
        for (const char* key : {"a'b", "x;y", "100%", "back\\slash", "q\"uote", "\xF0\x9F\x98\x80"})
        {
            WideString record;
            Remote()->GetSpecificRecord(ODBC(dsn, "codes", "Code"), key, WideString(), record);
            EXPECT_EQ(U8(record).substr(0, std::string(key).size() + 1), std::string(key) + "\r")
                << dsn << ": " << key;
        }
}

TEST_F(SQLBase, ODBCUpdatesAndProbes)
{
    const WideString probe("it's; \"%_\\ \xF0\x9F\x98\x80");
    for (const char* dsn : kDataSources)
    {
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(probe, "Label", "x;y", "", 0, MariaDBServer::kUser,
                                                        MariaDBServer::kPassword, "", "codes", "Code", "ODBC",
                                                        dsn, ""),
                  0)
            << dsn;
        WideString record, other;
        Remote()->GetSpecificRecord(ODBC(dsn, "codes", "Code"), "x;y", WideString(), record);
        EXPECT_EQ(U8(record), "x;y\rit's; \"%_\\ \xF0\x9F\x98\x80\r") << dsn;
        Remote()->GetSpecificRecord(ODBC(dsn, "codes", "Code"), "plain", WideString(), other);
        EXPECT_EQ(U8(other), "plain\rplain\r") << dsn;
        kx::ClearRecordedAlerts();
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(probe, "Label", "nothing", "", 0, MariaDBServer::kUser,
                                                        MariaDBServer::kPassword, "", "codes", "Code", "ODBC",
                                                        dsn, ""),
                  1);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"No record with the key nothing"}) << dsn;
        kx::ClearRecordedAlerts();
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(probe, "Label = 'x' --", "plain", "", 0,
                                                        MariaDBServer::kUser, MariaDBServer::kPassword, "",
                                                        "codes", "Code", "ODBC", dsn, ""),
                  1);
        EXPECT_EQ(Alerts().size(), 1u) << dsn;
        other.clear();
        Remote()->GetSpecificRecord(ODBC(dsn, "codes", "Code"), "plain", WideString(), other);
        EXPECT_EQ(U8(other), "plain\rplain\r") << dsn;
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(WideString("semicolon"), "Label", "x;y", "", 0,
                                                        MariaDBServer::kUser, MariaDBServer::kPassword, "",
                                                        "codes", "Code", "ODBC", dsn, ""),
                  0);
    }
}

// Values beyond ASCII come back whole from both drivers, by key and in a loop; MariaDB's driver
// reports fewer bytes than it writes for some of them.
TEST_F(SQLBase, ODBCValuesBeyondASCIIComeBackWhole)
{
    const std::string values[] = {
        "\xC3\x9Cn\xC3\xAF"
        "c\xC3\xB8"
        "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
        "\xF0\x9F\x98\x80 \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", // Ünïcødé 日本語 😀 עברית
        "\xF0\x9F\x98\x80 \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA", // 😀 עברית
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                      // 日本語
        "tail \xF0\x9F\x98\x80",
    };
    for (const char* dsn : kDataSources)
        for (const std::string& value : values)
        {
            ASSERT_EQ(Update("ODBC", dsn, "codes", "Label", "plain", WideString(value)), 0) << dsn;
            WideString record, loop;
            Remote()->GetSpecificRecord(ODBC(dsn, "codes", "Code"), "plain", WideString(), record);
            EXPECT_EQ(U8(record), "plain\r" + value + "\r") << dsn << ": " << value;
            Remote()->GetGroupDataLoop(ODBC(dsn, "codes", "Code", "", "", "Label"), WideString(),
                                       loop, "WHERE Code = 'plain'");
            EXPECT_EQ(U8(loop), "plain\t" + value + "\t\r") << dsn << ": " << value;
        }
    for (const char* dsn : kDataSources)
        EXPECT_EQ(Update("ODBC", dsn, "codes", "Label", "plain", WideString("plain")), 0) << dsn;
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

TEST_F(SQLBase, ODBCBadDataSource)
{
    testing::internal::CaptureStderr();
    WideString answer("kept");
    EXPECT_EQ(Remote()->GetTableList(ODBC("no such dsn", "t"), answer), 1);
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(U8(answer), "kept");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Unable to connect to the data source!"});
    EXPECT_NE(diagnostics.find("1: SQLDriverConnect = "), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("SQLSTATE=IM002"), std::string::npos) << diagnostics;

    // A data source name cannot bring attributes of its own into the connection string.
    kx::ClearRecordedAlerts();
    testing::internal::CaptureStderr();
    const std::string other = server->Folder() + "/other.db";
    for (const std::string& dsn : {"kxsqlite;Database=" + other, std::string("kxsqlite}"),
                                  std::string(33, 'k')})
    {
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(WideString("x"), "Label", "plain", "", 0, "", "", "",
                                                        "codes", "Code", "ODBC", dsn.c_str(), ""),
                  1);
    }
    const std::string injected = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Alerts(), std::vector<std::string>(3, "Unable to connect to the data source!"));
    EXPECT_NE(injected.find("1: SQLDriverConnect = not a data source name: kxsqlite;Database="),
              std::string::npos)
        << injected;
    EXPECT_FALSE(std::filesystem::exists(other));
}

// Why an ODBC base cannot be read, named with its data source and table and the first
// diagnostic of the driver manager or the driver, without an alert or a line on standard error.
TEST_F(SQLBase, WhyAnODBCBaseCannotBeReadCarriesTheDriversDiagnostic)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    const struct
    {
        std::string settings;
        std::string sentence; // its beginning; empty: readable
        const char* ending = "";
    } cases[] = {
        {ODBC("kxnone", "products"),
         "Cannot connect to the ODBC data source \"kxnone\" (SQLSTATE IM002: [unixODBC][Driver "
         "Manager]Data source name not found and no default driver specified)."},
        {ODBC("kxmaria", "productz"),
         "The table \"productz\" of the ODBC data source \"kxmaria\" cannot be read (SQLSTATE "
         "42S02: [ma-",
         "Table 'kxtest.productz' doesn't exist)."},
        {ODBC("kxsqlite", "productz"),
         "The table \"productz\" of the ODBC data source \"kxsqlite\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: productz (1))."},
        // A qualified name is read by an empty selection, which the driver refuses.
        {ODBC("kxsqlite", "main.productz"),
         "The table \"main.productz\" of the ODBC data source \"kxsqlite\" cannot be read "
         "(SQLSTATE HY000: [SQLite]no such table: main.productz (1))."},
        {ODBC("kxnotadb", "products"),
         "The table \"products\" of the ODBC data source \"kxnotadb\" cannot be read (SQLSTATE "
         "HY000: [SQLite]file is not a database (26))."},
        // SQLite's driver makes an empty database where the file is missing.
        {ODBC("kxmissing", "products"),
         "The table \"products\" of the ODBC data source \"kxmissing\" cannot be read (SQLSTATE "
         "HY000: [SQLite]no such table: products (1))."},
        {ODBC("kxsqlite", ""), "No table is set for the ODBC data source \"kxsqlite\"."},
        {ODBC("", "products"), "No ODBC data source is set."},
        {ODBC("kx{sqlite}", "products"),
         "Cannot connect to the ODBC data source \"kx{sqlite}\": a data source name has "
         "at most 32 characters, none of []{}(),;?*=!@\\."},
        {ODBC("kxmaria", "products"), ""},
        {ODBC("kxsqlite", "products"), ""},
        {ODBC("kxsqlite", "\"main\".\"products\""), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        testing::internal::CaptureStderr();
        const std::string why = check->WhyUnreadable(PMString(c.settings.c_str())).GetUTF8String();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(why.starts_with(c.sentence) && why.ends_with(c.ending)) << why;
        if (c.sentence.empty())
        {
            EXPECT_EQ(why, "");
        }
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A data query the server or the driver refuses is told with its words, naming the base setting
// and the query; one it takes (or one that is no SQL of the user's) is no refusal, also where it
// selects no row: the build tells that as a query that matched no record.
TEST_F(SQLBase, ADataQueryTheServerOrDriverRefusesIsToldWithItsWords)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    const std::string mySQL = "the MySQL server at 127.0.0.1:" + std::to_string(server->Port());
    static constexpr const char* kNearestName =
        ": did you mean \"Name\"? Its fields are \"ID\", \"Name\", \"Grp\" and \"Notes\".";
    const struct
    {
        std::string settings;
        std::string
            sentence; // its beginning, after "The DataQuery "Q" of the base setting "Shop" "
        const char* ending = "";
    } cases[] = {
        // "Group" is a reserved word of SQL.
        {MySQL("products", "ID", "", "", "Name", "WHERE Group = 'A'"),
         "is refused by " + mySQL +
             " (error 1064, SQLSTATE 42000: You have an error in your SQL "
             "syntax;",
         "near 'Group = 'A'' at line 1)."},
        // A field the table lacks: the nearest of the table's fields, and the fields.
        {MySQL("products", "ID", "", "", "Name", "WHERE Nmae = 'Pad'"),
         "is refused by " + mySQL + " (error 1054, SQLSTATE 42S22: Unknown column 'Nmae' in '",
         kNearestName},
        {MySQL("products", "ID", "", "", "Name", "SELECT Nmae FROM products"),
         "is refused by " + mySQL + " (error 1054, SQLSTATE 42S22: Unknown column 'Nmae' in '",
         kNearestName},
        {MySQL("products", "ID", "", "", "Name", "WHERE `Nom` = 'Pad'"),
         "is refused by " + mySQL + " (error 1054, SQLSTATE 42S22: Unknown column 'Nom' in '",
         "'). Its fields are \"ID\", \"Name\", \"Grp\" and \"Notes\"."},
        {MySQL("products", "ID", "", "", "Name", "WHERE `Grp` = 'Z'"), ""},
        {MySQL("products", "ID", "", "", "Name", "SELECT * FROM products WHERE ID > 100"), ""},
        {MySQL("products", "ID", "", "", "Name", "Group = 'A'"), ""}, // a text looked for
        {ODBC("kxsqlite", "products", "ID", "", "", "Name", "WHERE Group = 'A'"),
         "is refused by the ODBC data source \"kxsqlite\" (SQLSTATE HY000: [SQLite]near "
         "\"Group\": syntax error (1)).",
         ""},
        {ODBC("kxsqlite", "products", "ID", "", "", "Name", "WHERE Nmae = 'Pad'"),
         "is refused by the ODBC data source \"kxsqlite\" (SQLSTATE HY000: [SQLite]no such "
         "column: Nmae (1))",
         kNearestName},
        {ODBC("kxmaria", "products", "ID", "", "", "Name", "WHERE Group = 'A'"),
         "is refused by the ODBC data source \"kxmaria\" (SQLSTATE 42000: [ma-",
         "near 'Group = 'A'' at line 1)."},
        {ODBC("kxmaria", "products", "ID", "", "", "Name", "WHERE Nmae = 'Pad'"),
         "is refused by the ODBC data source \"kxmaria\" (SQLSTATE 42S22: [ma-", kNearestName},
        {ODBC("kxsqlite", "products", "ID", "", "", "Name", "WHERE Grp = 'Z'"), ""},
        {ODBC("kxmaria", "products", "ID", "", "", "Name", "WHERE `Grp` = 'Z'"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        const PMString settings(c.settings.c_str());
        testing::internal::CaptureStderr();
        const std::string why = check->WhyUnreadableWithQuery(settings, "Shop").GetUTF8String();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(check->WhyUnreadable(settings).GetUTF8String(), "");
        if (c.sentence.empty())
        {
            EXPECT_EQ(why, "");
            continue;
        }
        const std::string query = myGetLine(settings, ';', 16).GetUTF8String();
        const std::string start =
            "The DataQuery \"" + query + "\" of the base setting \"Shop\" " + c.sentence;
        EXPECT_TRUE(why.starts_with(start) && why.ends_with(c.ending)) << why;
        // Without the name, the base is named.
        EXPECT_NE(check->WhyUnreadableWithQuery(settings, "")
                      .GetUTF8String()
                      .find("The DataQuery \"" + query + "\" of the table \"products\""),
                  std::string::npos);
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A DataQuery that MariaDB's server and SQLite read apart ("--only" opens a note to SQLite only):
// each ODBC data source tells it as its own driver reads it, and a refusal quotes the query as
// the user wrote it, its line end shown.
TEST_F(SQLBase, ADataQueryIsToldAsItsDriverReadsItAndAsItWasWritten)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    using DorvelSQLText::QueryKind;
    const std::string query = "--only pads\nWHERE Grp = 'A'";
    const struct
    {
        std::string settings;
        QueryKind kind;
    } cases[] = {
        {MySQL("products", "ID", "", "", "Name", query), QueryKind::Term},
        {ODBC("kxmaria", "products", "ID", "", "", "Name", query), QueryKind::Term},
        {ODBC("kxsqlite", "products", "ID", "", "", "Name", query), QueryKind::Clause},
        {ODBC("kxnone", "products", "ID", "", "", "Name", query), QueryKind::Clause},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(check->DataQueryKind(PMString(c.settings.c_str())), c.kind);
    }
    const std::string written = "-- the A group\r\nWHERE Nmae = 'Pad'";
    const std::string why =
        check
            ->WhyUnreadableWithQuery(
                PMString(MySQL("products", "ID", "", "", "Name", "WHERE Nmae = 'Pad'").c_str()),
                "Shop", PMString(written.c_str()))
            .GetUTF8String();
    EXPECT_TRUE(why.starts_with("The DataQuery \"-- the A group\u21b5WHERE Nmae = 'Pad'\" of the "
                                "base setting \"Shop\" is refused by "))
        << why;
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A table named with its database or schema, as SQL writes it ("kxsales.catalog",
// "main.products"): every operation reaches that table, each part quoted as an identifier.
TEST_F(SQLBase, TablesQualifiedByTheirDatabaseOrSchema)
{
    ASSERT_TRUE(
        server->Execute("CREATE DATABASE kxsales CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"
                        "CREATE TABLE kxsales.catalog (ID INT PRIMARY KEY, Name VARCHAR(40));"
                        "INSERT INTO kxsales.catalog VALUES (7, 'Stapler'), (8, 'Tape');"
                        "CREATE TABLE kxtest.kxcat AS SELECT * FROM kxsales.catalog;"))
        << server->Problem();
    struct Drop
    {
        MariaDBServer* server;
        ~Drop() { server->Execute("DROP DATABASE kxsales; DROP TABLE kxtest.kxcat;"); }
    } drop{server};
    const struct
    {
        std::string type, dsn, table, settings;
        const char* columns;
    } bases[] = {
        {"mySQL", "", "kxsales.catalog", MySQL("kxsales.catalog"), "ID\rName\r"},
        {"mySQL", "", "kxtest.catalog", MySQL("kxtest.catalog"), nullptr}, // not in that database
        {"ODBC", "kxmaria", "kxsales.catalog", ODBC("kxmaria", "kxsales.catalog"), "ID\rName"},
        // Parts the user quoted already are kept as written.
        {"ODBC", "kxmaria", "`kxsales`.`catalog`", ODBC("kxmaria", "`kxsales`.`catalog`"),
         "ID\rName"},
        {"mySQL", "", "kxsales.`catalog`", MySQL("kxsales.`catalog`"), "ID\rName\r"},
        {"mySQL", "", "`kxcat`", MySQL("`kxcat`"), "ID\rName\r"},
        {"ODBC", "kxmaria", "`kxcat`", ODBC("kxmaria", "`kxcat`"), "ID\rName"},
    };
    for (const auto& base : bases)
    {
        SCOPED_TRACE(base.type + " " + base.dsn + " " + base.table);
        WideString columns, record, list, loop;
        if (base.columns == nullptr)
        {
            EXPECT_EQ(Remote()->GetColumnList(base.settings, WideString(), columns), 1);
            EXPECT_EQ(Remote()->GetSpecificRecord(base.settings, "7", WideString(), record), 1);
            continue;
        }
        EXPECT_EQ(Remote()->GetColumnList(base.settings, WideString(), columns), 0);
        EXPECT_EQ(U8(columns), base.columns);
        // The check before a build reads the same table.
        EXPECT_EQ(base.type == "mySQL"
                      ? WhyBaseUnreadableSQL("127.0.0.1", server->Port(), MariaDBServer::kUser,
                                             MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                             PMString(base.table))
                            .GetUTF8String()
                      : WhyBaseUnreadableODBC(MariaDBServer::kUser, MariaDBServer::kPassword,
                                              PMString(base.dsn), PMString(base.table))
                            .GetUTF8String(),
                  "");
        EXPECT_EQ(Remote()->GetSpecificRecord(base.settings, "7", WideString(), record), 0);
        EXPECT_EQ(U8(record), "7\rStapler\r");
        EXPECT_EQ(Remote()->GetRecordList(base.settings, list, "", 0), 0);
        EXPECT_EQ(U8(list), "7\tStapler\t\r8\tTape\t\r");
        Remote()->GetGroupDataLoop(base.settings, WideString(), loop, "WHERE ID = 8");
        EXPECT_EQ(U8(loop), "8\tTape\t\r");
        EXPECT_EQ(
            Update(base.type, base.dsn, base.table, "Name", "8", WideString("Tape roll"), "ID"), 0)
            << testing::PrintToString(Alerts());
        record.clear();
        Remote()->GetSpecificRecord(base.settings, "8", WideString(), record);
        EXPECT_EQ(U8(record), "8\rTape roll\r");
        EXPECT_EQ(Update(base.type, base.dsn, base.table, "Name", "8", WideString("Tape"), "ID"),
                  0);
    }
    // SQLite's own database is the schema "main"; a part in the driver's quotes stays as written.
    kx::ClearRecordedAlerts();
    for (const char* table :
         {"main.products", "\"main\".\"products\"", "main.\"products\"", "\"products\""})
    {
        SCOPED_TRACE(table);
        WideString columns, record;
        EXPECT_EQ(Remote()->GetColumnList(ODBC("kxsqlite", table), WideString(), columns), 0);
        EXPECT_EQ(U8(columns), "ID\rName\rGrp\rNotes");
        EXPECT_EQ(Remote()->GetSpecificRecord(ODBC("kxsqlite", table), "3", WideString(), record),
                  0);
        EXPECT_EQ(U8(record), "3\rInk\rB\rx\r");
    }
    // Quotes that do not enclose a whole part are part of the name: "products\" OR 1=1 --" is
    // one identifier, which the data source does not have.
    WideString columns("kept");
    EXPECT_EQ(Remote()->GetColumnList(ODBC("kxsqlite", "main.\"products\" OR 1=1 --"), WideString(),
                                      columns),
              1);
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A server that accepts the connection and never answers (the driver waits for its greeting):
// the connection ends at the connector's time, as the MySQL back end's does, and the failure is
// told once with the data source and the driver's cause.
TEST_F(SQLBase, AnODBCServerThatNeverAnswersEndsAtTheConnectionTime)
{
    kx::test::SilentListener silent;
    std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
        << "\n[kxsilent]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << silent.Port()
        << "\nDatabase=kxtest\n";
    const KXCOConnectionLimits saved = GetKXCOConnectionLimits();
    SetKXCOConnectionLimits({std::chrono::seconds(2), std::chrono::seconds(1)});
    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    const std::string why = WhyBaseUnreadableODBC(PMString("u"), PMString("p"),
                                                  PMString("kxsilent"), PMString("products"))
                                .GetUTF8String();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(why.starts_with("Cannot connect to the ODBC data source \"kxsilent\" (SQLSTATE "
                                "08S01: [ma-") &&
                why.find("handshake: reading initial communication packet") != std::string::npos)
        << why;
    EXPECT_EQ(silent.Connections(), 1);

    SetKXCOConnectionLimits(saved);

    // An operation of the plug-in on the same base, at the plug-in's own time (10 s, as the
    // MySQL back end's): one alert, the driver's cause on standard error.
    start = std::chrono::steady_clock::now();
    WideString columns;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Remote()->GetColumnList(ODBC("kxsilent", "products"), WideString(), columns), 1);
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_NE(diagnostics.find("SQLSTATE=08S01"), std::string::npos) << diagnostics;
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Unable to connect to the data source!"});
    EXPECT_EQ(silent.Connections(), 1);
}

namespace
{

// The table "shelf" with a field named by a word of SQL, Group, on the server and in the SQLite
// database, while it lives.
class Shelf
{
public:
    explicit Shelf(MariaDBServer& server) : m_server(server)
    {
        const std::string table = "CREATE TABLE shelf (ID INT PRIMARY KEY, Name VARCHAR(20), "
                                  "`Group` VARCHAR(20));"
                                  "INSERT INTO shelf VALUES (1, 'Pen', 'Office'), (2, 'Cup', "
                                  "'Kitchen'), (3, 'Ink', 'Office');";
        m_made = server.Execute("USE kxtest;" + table) &&
                 sqlite3_open((server.Folder() + "/test.db").c_str(), &m_db) == SQLITE_OK &&
                 sqlite3_exec(m_db, table.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Shelf()
    {
        m_server.Execute("DROP TABLE kxtest.shelf;");
        sqlite3_exec(m_db, "DROP TABLE shelf;", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    bool Made() const { return m_made; }

private:
    MariaDBServer& m_server;
    sqlite3* m_db = nullptr;
    bool m_made = false;
};

} // namespace

// A field named by a word of SQL written without back quotes: the server's or driver's syntax error
// stops at it, and the refusal says how to write it, as the base check tells a field a file base
// lacks ("did you mean ...?"). A syntax error elsewhere, or at a field whose name SQL does not
// reserve, gets no such hint.
TEST_F(SQLBase, AFieldNamedByAWordOfSQLIsToldToBeWrittenInBackQuotes)
{
    const Shelf shelf(*server);
    ASSERT_TRUE(shelf.Made());
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    const std::string hint = ": did you mean \"`Group`\"? GROUP is a word of SQL, which reads it "
                             "as a field's name only in back quotes.";
    const struct
    {
        std::string settings;
        std::string refusal; // a part of the server's or driver's words
        std::string ending;
    } cases[] = {
        {MySQL("shelf", "ID", "", "", "Name", "WHERE Group = 'Office'"),
         "(error 1064, SQLSTATE 42000: You have an error in your SQL syntax;",
         "near 'Group = 'Office'' at line 1)" + hint},
        {MySQL("shelf", "ID", "", "", "Name", "where ID = 1 AND group LIKE 'O%'"),
         "(error 1064, SQLSTATE 42000:", ")" + hint},
        {ODBC("kxmaria", "shelf", "ID", "", "", "Name", "WHERE Group = 'Office'"),
         "(SQLSTATE 42000: [ma-", "near 'Group = 'Office'' at line 1)" + hint},
        {ODBC("kxsqlite", "shelf", "ID", "", "", "Name", "WHERE Group = 'Office'"),
         "(SQLSTATE HY000: [SQLite]near \"Group\": syntax error (1))", hint},
        // Not a field of the table, and a syntax error at another word: the words alone.
        {MySQL("products", "ID", "", "", "Name", "WHERE Group = 'A'"), "(error 1064,",
         "near 'Group = 'A'' at line 1)."},
        {MySQL("shelf", "ID", "", "", "Name", "WHERE Name = = 'Pen'"), "(error 1064,",
         "near '= 'Pen'' at line 1)."},
        // A field whose name is no word of SQL where the syntax breaks: no back quotes help.
        {MySQL("shelf", "ID", "", "", "Name", "WHERE ID = 1 Name = 'Pen'"), "(error 1064,",
         "near 'Name = 'Pen'' at line 1)."},
        {ODBC("kxmaria", "shelf", "ID", "", "", "Name", "WHERE ID = 1 Name = 'Pen'"),
         "(SQLSTATE 42000: [ma-", "near 'Name = 'Pen'' at line 1)."},
        {ODBC("kxsqlite", "shelf", "ID", "", "", "Name", "WHERE ID = 1 Name = 'Pen'"),
         "(SQLSTATE HY000: [SQLite]near \"Name\": syntax error (1)).", "(1))."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        const std::string why =
            check->WhyUnreadableWithQuery(PMString(c.settings.c_str()), "Shop").GetUTF8String();
        EXPECT_TRUE(why.starts_with(
            "The DataQuery \"" + myGetLine(PMString(c.settings.c_str()), ';', 16).GetUTF8String() +
            "\" of the base setting \"Shop\" is refused by "))
            << why;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        EXPECT_TRUE(why.ends_with(c.ending)) << why;
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A DataQuery on a server base is read as SQL reads it: WHERE and SELECT in any letter case,
// after blanks, line ends, TABs or comments, start the user's condition or statement on every
// road; any other text is looked for in every column. A field named with a word of SQL (Group) is quoted
// with backticks, which MySQL, MariaDB's ODBC driver and SQLite's all read as a name; double
// quotes are a name to SQLite's driver only (to MariaDB's a text, which no Group equals).
TEST_F(SQLBase, EachDataQueryFormSelectsTheRecordsItNamesOnEveryRoad)
{
    const Shelf shelf(*server);
    ASSERT_TRUE(shelf.Made());

    const struct
    {
        const char* query;
        const char* keys; // on MySQL, MariaDB's ODBC driver and SQLite's
    } forms[] = {
        {"", "1 2 3 | 1 2 3 | 1 2 3"},
        {"WHERE `Group` = 'Office'", "1 3 | 1 3 | 1 3"},
        {"where `Group` = 'Office'", "1 3 | 1 3 | 1 3"},
        {"  Where `Group`='Office'", "1 3 | 1 3 | 1 3"},
        {"\tWHERE\r\n`Group` = 'Office'", "1 3 | 1 3 | 1 3"},
        {"WHERE(ID = 2)", "2 | 2 | 2"},
        {"select * from shelf where `Group` = 'Office'", "1 3 | 1 3 | 1 3"},
        {" SELECT * FROM shelf WHERE ID > 1", "2 3 | 2 3 | 2 3"},
        {"Office", "1 3 | 1 3 | 1 3"}, // looked for in every column
        {"wherever", " |  | "},
        {"WHERE \"Group\" = 'Office'", " |  | 1 3"},
        // Comments before the first word, as SQL reads them; "#", MySQL's and MariaDB's, is a
        // note on every base: it is taken out before the text reaches SQLite's driver.
        {"-- the office\nWHERE `Group` = 'Office'", "1 3 | 1 3 | 1 3"},
        {"/* the office */ select * from shelf where ID = 2", "2 | 2 | 2"},
        {"# the office\nWHERE ID = 2", "2 | 2 | 2"},
        {"# the office\nselect * from shelf where ID = 2", "2 | 2 | 2"},
        // Only a condition or a statement has comments: a text of only a note is looked for.
        {"-- nothing but a note", " |  | "},
        {"#1", " |  | "},
    };
    const std::string roads[] = {MySQL("shelf"), ODBC("kxmaria", "shelf"),
                                 ODBC("kxsqlite", "shelf")};
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.query);
        std::string keys;
        for (const std::string& road : roads)
        {
            if (&road != &roads[0])
                keys += " | ";
            PMString settings(road.c_str());
            SettingsValues values;
            for (int n = 1; n <= 22; ++n)
                values[n] = myGetLine(settings, ';', n).GetUTF8String();
            values[16] = form.query;
            WideString header, data;
            Remote()->GetColumnsAndGroupDataLoop(values.Text().c_str(), WideString(), header,
                                                 data, "");
            std::string selected;
            std::istringstream lines(U8(data));
            for (std::string line; std::getline(lines, line, '\r');)
                if (!line.empty())
                    selected += (selected.empty() ? "" : " ") + line.substr(0, line.find('\t'));
            keys += selected;
        }
        EXPECT_EQ(keys, form.keys);
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}
