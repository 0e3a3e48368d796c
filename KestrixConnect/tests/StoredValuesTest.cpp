// What the server made of a written edit (IKXCORemote::UpdateRecordFields), on every road (MySQL,
// MariaDB's and SQLite's ODBC drivers), in the server's strict sql_mode and a lenient one: a value
// it refuses is never told written and refuses only itself, a value it changed (its warnings, a
// trigger, a generated column) is told stored otherwise with its words where it gave any, a
// value it keeps in its own form is written; the cells are compared byte for byte afterwards. A
// write whose answer was lost is told truly by an account that may only read and update.
#include "SQLFixture.h"

#include "FaultyLinkProxy.h"
#include "KXCOWorkerThread.h"
#include "SQLiteODBC.h"

#include <mysql.h>

#include <thread>

using namespace kxco::test;

namespace
{

// One edit and what becomes of it: the record, field, the value it holds (its record text) and
// the typed one; the outcome, the field as the server holds it after, and a part of the reason.
struct Case
{
    const char* key;
    const char* field;
    const char* held;
    const char* typed;
    int32 outcome;
    std::string now;
    std::string words; // a part of the reason ("" where there is none)
};

const char* const kStoredValuesMariaDB =
    "USE kxtest; DROP TABLE IF EXISTS sv_items;"
    "CREATE TABLE sv_items (Code VARCHAR(20) PRIMARY KEY, Price DECIMAL(10,2),"
    " Weight DOUBLE CHECK (Weight >= 0),"
    " Size FLOAT, Kind ENUM('Lamp','Desk'), Name VARCHAR(100),"
    " Description VARCHAR(120) AS (CONCAT('About ', Name)) STORED, Label VARCHAR(100))"
    " ENGINE=InnoDB CHARACTER SET utf8mb4;"
    "CREATE TRIGGER sv_items_label BEFORE UPDATE ON sv_items FOR EACH ROW"
    " SET NEW.Label = UPPER(NEW.Label);"
    "INSERT INTO sv_items (Code, Price, Weight, Size, Kind, Name, Label) VALUES"
    " ('S1', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S2', 23.39, 2.5, 1.5, 'Lamp', 'Lamp',"
    " 'LAMP'), ('S3', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S4', 23.39, 2.5, 1.5, 'Lamp',"
    " 'Lamp', 'LAMP'), ('S5', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S6', 23.39, 2.5, 1.5,"
    " 'Lamp', 'Lamp', 'Lamp'), ('S7', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S8', 23.39, 2.5,"
    " 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S9', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP');";

const char* const kStoredValuesSQLite =
    "DROP TABLE IF EXISTS sv_items;"
    "CREATE TABLE sv_items (Code TEXT PRIMARY KEY, Price REAL, Weight REAL CHECK (Weight >= 0),"
    " Size REAL, Kind TEXT,"
    " Name TEXT, Description TEXT GENERATED ALWAYS AS ('About ' || Name) STORED, Label TEXT);"
    "CREATE TRIGGER sv_items_label AFTER UPDATE OF Label ON sv_items BEGIN"
    " UPDATE sv_items SET Label = upper(NEW.Label) WHERE Code = NEW.Code; END;"
    "INSERT INTO sv_items (Code, Price, Weight, Size, Kind, Name, Label) VALUES"
    " ('S1', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S2', 23.39, 2.5, 1.5, 'Lamp', 'Lamp',"
    " 'LAMP'), ('S3', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S4', 23.39, 2.5, 1.5, 'Lamp',"
    " 'Lamp', 'LAMP'), ('S5', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S6', 23.39, 2.5, 1.5,"
    " 'Lamp', 'Lamp', 'Lamp'), ('S7', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S8', 23.39, 2.5,"
    " 1.5, 'Lamp', 'Lamp', 'LAMP'), ('S9', 23.39, 2.5, 1.5, 'Lamp', 'Lamp', 'LAMP');";

class StoredValues : public SQLBase
{
protected:
    // The tables and the account go with the test: other tests list the base's tables.
    void TearDown() override
    {
        server->Execute("DROP TABLE IF EXISTS kxtest.sv_items; DROP USER IF EXISTS 'kxsu'@'%';");
        kx::test::RunSQLite(server->Folder() + "/test.db", "DROP TABLE IF EXISTS sv_items;");
        SQLBase::TearDown();
    }
    void Seed()
    {
        ASSERT_TRUE(server->Execute(kStoredValuesMariaDB)) << server->Problem();
        ASSERT_EQ(kx::test::RunSQLite(server->Folder() + "/test.db", kStoredValuesSQLite), "");
    }

    // Each row's cells in hexadecimal digits, as the base holds them.
    std::vector<std::string> Cells(bool sqlite)
    {
        std::vector<std::string> cells;
        if (sqlite)
        {
            sqlite3* db = nullptr;
            sqlite3_open((server->Folder() + "/test.db").c_str(), &db);
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT hex(Code) || '|' || hex(Price) || '|' || hex(Weight) || '|'"
                               " || hex(Size) || '|' || hex(Kind) || '|' || hex(Name) || '|' ||"
                               " hex(Description) || '|' || hex(Label) FROM sv_items ORDER BY Code",
                               -1, &read, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW)
                cells.push_back(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
            sqlite3_finalize(read);
            sqlite3_close(db);
            return cells;
        }
        for (const auto& row : server->Query(
                 "SELECT CONCAT_WS('|', HEX(Code), HEX(CAST(Price AS CHAR)), HEX(CAST(Weight AS"
                 " CHAR)), HEX(CAST(Size AS CHAR)), HEX(Kind), HEX(Name), HEX(Description),"
                 " HEX(Label)) FROM kxtest.sv_items ORDER BY Code"))
            cells.push_back(row.empty() || !row.front() ? "NULL" : *row.front());
        return cells;
    }

    // Makes the edits of cases over settings and compares each outcome; the cells of the records
    // not written keep every byte.
    void Check(const std::string& settings, const std::vector<Case>& cases, bool sqlite)
    {
        const std::vector<std::string> before = Cells(sqlite);
        std::vector<KXCOFieldEdit> edits;
        for (const Case& c : cases)
            edits.emplace_back(PMString(c.key), PMString(c.field), WideString(c.held),
                               WideString(c.typed));
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        const std::vector<std::string> after = Cells(sqlite);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.key) + " " + c.field + " \"" + c.typed + "\"");
            const std::string reason = edits[i].reason.GetUTF8String();
            EXPECT_EQ(edits[i].outcome, c.outcome) << reason;
            if (c.outcome == kKXCOWritten || c.outcome == kKXCOWrittenChanged ||
                c.outcome == kKXCOStoredCut || c.outcome == kKXCOValueIgnored)
            {
                EXPECT_EQ(edits[i].now.GetUTF8String(), c.now);
            }
            if (c.words.empty())
            {
                EXPECT_EQ(reason, "");
            }
            else
            {
                EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
            }
            // A record whose edit was not written holds what it held, byte for byte (each case
            // is the only edit of its record, S1 to S9 in order): a value stored cut is given
            // back the value it held.
            const std::size_t row = std::size_t(c.key[1] - '1');
            if (c.outcome != kKXCOWritten && c.outcome != kKXCOWrittenChanged)
            {
                EXPECT_EQ(after[row], before[row]);
            }
        }
    }
};

} // namespace

// The server's default (strict) sql_mode: "22,50" over a DECIMAL, "7,5" over a DOUBLE, a name an
// ENUM does not list and a value typed into a generated column are refused, each alone, in the
// server's or driver's words; a trigger's upper-casing is told stored otherwise without words;
// the DECIMAL's and FLOAT's own forms are written. SQLite keeps the texts typed into its columns
// and refuses the generated column alone.
TEST_F(StoredValues, WhatTheServerRefusedIsNeverToldWritten)
{
    const std::vector<Case> onServer = {
        {"S4", "Description", "About Lamp", "Desk", kKXCOValueRefused, "",
         "generated column 'Description'"},
        {"S1", "Price", "23.39", "22,50", kKXCOValueRefused, "",
         "Data truncated for column 'Price'"},
        {"S2", "Weight", "2.5", "7,5", kKXCOValueRefused, "", "Data truncated for column 'Weight'"},
        {"S3", "Kind", "Lamp", "Desk Light", kKXCOValueRefused, "",
         "Data truncated for column 'Kind'"},
        {"S5", "Name", "Lamp", "Desk", kKXCOWritten, "Desk", ""},
        {"S6", "Label", "Lamp", "Desk Light", kKXCOWrittenChanged, "DESK LIGHT", ""},
        {"S7", "Price", "23.39", "19.9", kKXCOWritten, "19.90", ""},
        {"S8", "Size", "1.5", "19.90", kKXCOWritten, "19.9", ""},
    };
    const std::vector<Case> sqlite = {
        {"S4", "Description", "About Lamp", "Desk", kKXCOValueRefused, "",
         "generated column \"Description\""},
        {"S1", "Price", "23.39", "22,50", kKXCOWritten, "22,50", ""},
        {"S2", "Weight", "2.5", "7,5", kKXCOWritten, "7,5", ""},
        {"S3", "Kind", "Lamp", "Desk Light", kKXCOWritten, "Desk Light", ""},
        {"S5", "Name", "Lamp", "Desk", kKXCOWritten, "Desk", ""},
        {"S6", "Label", "Lamp", "Desk Light", kKXCOWrittenChanged, "DESK LIGHT", ""},
        {"S7", "Price", "23.39", "19.9", kKXCOWritten, "19.9", ""},
        {"S8", "Size", "1.5", "19.90", kKXCOWritten, "19.9", ""},
    };
    const ServerMode mode(*server, "STRICT_TRANS_TABLES");
    ASSERT_TRUE(mode.Set());
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQL("sv_items", "Code")},
             {"kxmaria", ODBC("kxmaria", "sv_items", "Code")},
             {"kxsqlite", ODBC("kxsqlite", "sv_items", "Code")}})
    {
        SCOPED_TRACE(road);
        Seed();
        Check(settings, road == "kxsqlite" ? sqlite : onServer, road == "kxsqlite");
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A lenient sql_mode: the server stores what it makes of a value and warns. A value it cut (a
// number cut at its comma, an ENUM's empty name) is damaged data: not written, the field given
// back the value it held; a value typed into a generated column is ignored: not written; a
// DECIMAL rounded to its places (the server's note) is written, stored otherwise; on both roads
// to it.
TEST_F(StoredValues, WhatTheServerCutOrIgnoredIsNotWritten)
{
    const std::vector<Case> cases = {
        {"S4", "Description", "About Lamp", "Desk", kKXCOValueIgnored, "About Lamp",
         "generated column 'Description'"},
        {"S1", "Price", "23.39", "22,50", kKXCOStoredCut, "22.00",
         "the field \"Price\" takes a number with a decimal point, as \"22.50\""},
        {"S2", "Weight", "2.5", "7,5", kKXCOStoredCut, "7", "Data truncated for column 'Weight'"},
        {"S3", "Kind", "Lamp", "Desk Light", kKXCOStoredCut, "",
         "the field was given back the value it held"},
        {"S5", "Name", "Lamp", "Desk", kKXCOWritten, "Desk", ""},
        {"S6", "Label", "Lamp", "Desk Light", kKXCOWrittenChanged, "DESK LIGHT", ""},
        {"S7", "Price", "23.39", "19.9", kKXCOWritten, "19.90", ""},
        {"S8", "Size", "1.5", "19.90", kKXCOWritten, "19.9", ""},
        {"S9", "Price", "23.39", "22.505", kKXCOWrittenChanged, "22.51",
         "Data truncated for column 'Price'"},
    };
    const ServerMode mode(*server, "");
    ASSERT_TRUE(mode.Set());
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQL("sv_items", "Code")},
             {"kxmaria", ODBC("kxmaria", "sv_items", "Code")}})
    {
        SCOPED_TRACE(road);
        Seed();
        Check(settings, cases, false);
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A trigger that trims the name typed is told stored otherwise on every road, as one that
// upper-cases it is (MariaDB's comparison of texts pads them with blanks, so only their lengths
// tell); a number past the range of its DECIMAL field is told the range the field takes, refused
// by a strict server, stored cut (and given back) by a lenient one. SQLite has no such range.
TEST_F(StoredValues, ATrimmingTriggerAndANumberPastItsFieldAreToldSo)
{
    const std::string range = "the field \"Price\" takes numbers from -99999999.99 to "
                              "99999999.99 (decimal(10,2))";
    const struct
    {
        const char* mode;
        std::vector<Case> onServer;
    } modes[] = {
        {"STRICT_TRANS_TABLES",
         {{"S2", "Name", "Lamp", "Desk ", kKXCOWrittenChanged, "Desk", ""},
          {"S3", "Price", "23.39", "123456789.9", kKXCOValueRefused, "", range}}},
        {"",
         {{"S2", "Name", "Lamp", "Desk ", kKXCOWrittenChanged, "Desk", ""},
          {"S3", "Price", "23.39", "123456789.9", kKXCOStoredCut, "99999999.99", range}}},
    };
    const std::vector<Case> onSQLite = {
        {"S2", "Name", "Lamp", "Desk ", kKXCOWrittenChanged, "Desk", ""},
        {"S3", "Price", "23.39", "123456789.9", kKXCOWritten, "123456789.9", ""}};
    for (const auto& mode : modes)
    {
        const ServerMode set(*server, mode.mode);
        ASSERT_TRUE(set.Set());
        for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
                 {"MySQL", MySQL("sv_items", "Code")},
                 {"kxmaria", ODBC("kxmaria", "sv_items", "Code")},
                 {"kxsqlite", ODBC("kxsqlite", "sv_items", "Code")}})
        {
            SCOPED_TRACE(road + " " + mode.mode);
            const bool sqlite = road == "kxsqlite";
            if (sqlite && *mode.mode == '\0')
                continue; // no server mode
            Seed();
            ASSERT_TRUE(server->Execute("USE kxtest; CREATE TRIGGER sv_items_name BEFORE UPDATE ON "
                                        "sv_items FOR EACH ROW SET NEW.Name = TRIM(NEW.Name);"))
                << server->Problem();
            ASSERT_EQ(kx::test::RunSQLite(server->Folder() + "/test.db",
                                          "CREATE TRIGGER sv_items_name AFTER UPDATE OF Name ON "
                                          "sv_items BEGIN UPDATE sv_items SET Name = "
                                          "trim(NEW.Name) WHERE Code = NEW.Code; END;"),
                      "");
            Check(settings, sqlite ? onSQLite : mode.onServer, sqlite);
        }
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// Values the server keeps in the form of their type are written on both roads to it, as the same
// in their type: a date, a date and time and a time typed without leading zeros or seconds, a
// CHAR typed with trailing blanks (which its type drops). Only a text of another type that the
// server stored without the trailing blanks typed is stored otherwise (the trimming trigger's).
TEST_F(StoredValues, AValueInTheFormOfItsTypeIsWritten)
{
    ASSERT_TRUE(server->Execute(
        "USE kxtest; DROP TABLE IF EXISTS sv_forms; CREATE TABLE sv_forms (Code VARCHAR(20)"
        " PRIMARY KEY, Day DATE, Moment DATETIME, Hour TIME, Fixed CHAR(10), Name VARCHAR(20))"
        " ENGINE=InnoDB CHARACTER SET utf8mb4;"))
        << server->Problem();
    const std::vector<Case> cases = {
        {"S1", "Day", "2024-01-05", "2024-1-6", kKXCOWritten, "2024-01-06", ""},
        {"S1", "Moment", "2024-01-05 10:00:00", "2024-1-6 9:30", kKXCOWritten,
         "2024-01-06 09:30:00", ""},
        {"S1", "Hour", "10:00:00", "9:30", kKXCOWritten, "09:30:00", ""},
        {"S1", "Fixed", "Lamp", "Desk  ", kKXCOWritten, "Desk", ""},
        {"S1", "Name", "Lamp", "Desk  ", kKXCOWritten, "Desk  ", ""},
    };
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQL("sv_forms", "Code")},
             {"kxmaria", ODBC("kxmaria", "sv_forms", "Code")}})
    {
        SCOPED_TRACE(road);
        ASSERT_TRUE(server->Execute("USE kxtest; DELETE FROM sv_forms; INSERT INTO sv_forms VALUES"
                                    " ('S1', '2024-01-05', '2024-01-05 10:00:00', '10:00:00',"
                                    " 'Lamp', 'Lamp');"))
            << server->Problem();
        std::vector<KXCOFieldEdit> edits;
        for (const Case& c : cases)
            edits.emplace_back(PMString(c.key), PMString(c.field), WideString(c.held),
                               WideString(c.typed));
        Remote()->UpdateRecordFields(settings.c_str(), edits);
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            SCOPED_TRACE(cases[i].field);
            EXPECT_EQ(edits[i].outcome, cases[i].outcome) << edits[i].reason.GetUTF8String();
            EXPECT_EQ(edits[i].now.GetUTF8String(), cases[i].now);
        }
    }
    server->Execute("DROP TABLE IF EXISTS kxtest.sv_forms;");
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A value stored cut, and another session's write of the field in the moment before the write's
// read-back (the update's answer held on its way): the other session's value is kept, not taken
// for the cut value and replaced by the one held; the reason says the field was not given back.
TEST_F(StoredValues, AWriteByAnotherSessionAfterACutValueIsKept)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    const ServerMode mode(*server, "");
    ASSERT_TRUE(mode.Set());
    const auto kindOfS3 = [&]
    {
        const auto rows = server->Query("SELECT HEX(Kind) FROM kxtest.sv_items WHERE Code = 'S3'");
        return rows.empty() || rows.front().empty() || !rows.front().front()
                   ? std::string("NULL")
                   : *rows.front().front();
    };
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQLAt(link.Port(), "sv_items", "Code")},
             {"kxmaria", ODBC(MariaDBDataSourceAt(link.Port()), "sv_items", "Code")}})
    {
        SCOPED_TRACE(road);
        Seed();
        link.SetOnRequest("Desk Light", kx::test::LinkFault::Hold(), 1);
        std::vector<KXCOFieldEdit> edits{{"S3", "Kind", WideString("Lamp"), WideString("Desk Light")}};
        const InterfacePtr<IKXCORemote> remote = Remote();
        std::thread write(
            [&, settings = settings]
            {
                const KXCOWorkerThreadScope worker;
                remote->UpdateRecordFields(settings.c_str(), edits);
            });
        // The update made (the ENUM holds the cut ""), its answer held: the other session writes.
        while (kindOfS3() != "")
            std::this_thread::yield();
        EXPECT_TRUE(server->Execute("UPDATE kxtest.sv_items SET Kind = 'Desk' WHERE Code = 'S3';"));
        link.Set(kx::test::LinkFault::Pass());
        write.join();
        EXPECT_EQ(kindOfS3(), "4465736B"); // "Desk"
        EXPECT_EQ(edits.front().outcome, kKXCOStoredCut) << edits.front().reason.GetUTF8String();
        EXPECT_NE(edits.front().reason.GetUTF8String().find("not given back"), std::string::npos)
            << edits.front().reason.GetUTF8String();
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// Each refusal refuses its own edit only, whatever refused it and wherever it stands in the
// edits of one write-back (first, in the middle, last), on every road: a privilege on some
// columns only, a CHECK, a generated column, a value the strict server does not take (told the
// form the field takes). The other edits are written.
TEST_F(StoredValues, EachRefusalRefusesOnlyItsOwnEdit)
{
    Seed();
    ASSERT_TRUE(server->Execute("DROP USER IF EXISTS 'kxcol'@'%'; CREATE USER 'kxcol'@'%'"
                                " IDENTIFIED BY 'col-pw'; GRANT SELECT, UPDATE (Name, Label) ON"
                                " kxtest.sv_items TO 'kxcol'@'%';"))
        << server->Problem();
    const auto asColumnAccount = [](std::string settings)
    {
        const std::string user =
            std::string(";") + MariaDBServer::kUser + ";" + MariaDBServer::kPassword + ";";
        settings.replace(settings.find(user), user.size(), ";kxcol;col-pw;");
        return settings;
    };
    const struct
    {
        const char* cause;
        Case refused;
        bool onSQLite;
        bool asColumnAccount;
    } causes[] = {
        {"column privilege",
         {"S1", "Price", "23.39", "19.90", kKXCOFieldRefused, "", "for column 'Price'"},
         false,
         true},
        {"CHECK", {"S1", "Weight", "2.5", "-1", kKXCOValueRefused, "", "CONSTRAINT"}, false, false},
        {"CHECK", {"S1", "Weight", "2.5", "-1", kKXCOValueRefused, "", "CHECK constraint"}, true,
         false},
        {"generated column",
         {"S1", "Description", "About Lamp", "Desk", kKXCOValueRefused, "", "generated column"},
         false,
         false},
        {"generated column",
         {"S1", "Description", "About Lamp", "Desk", kKXCOValueRefused, "", "generated column"},
         true,
         false},
        {"strict value",
         {"S1", "Price", "23.39", "19,90", kKXCOValueRefused, "",
          "the field \"Price\" takes a number with a decimal point, as \"19.90\""},
         false,
         false},
    };
    const Case others[] = {{"S5", "Name", "Lamp", "Desk", kKXCOWritten, "Desk", ""},
                           {"S7", "Name", "Lamp", "Chair", kKXCOWritten, "Chair", ""}};
    const ServerMode mode(*server, "STRICT_TRANS_TABLES");
    ASSERT_TRUE(mode.Set());
    for (const auto& [road, plain] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", MySQL("sv_items", "Code")},
             {"kxmaria", ODBC("kxmaria", "sv_items", "Code")},
             {"kxsqlite", ODBC("kxsqlite", "sv_items", "Code")}})
        for (const auto& cause : causes)
        {
            const bool sqlite = road == "kxsqlite";
            if (cause.onSQLite != sqlite)
                continue;
            const std::string settings = cause.asColumnAccount ? asColumnAccount(plain) : plain;
            for (const std::size_t position : {0u, 1u, 2u})
            {
                SCOPED_TRACE(road + ", " + cause.cause + ", at " + std::to_string(position));
                Seed();
                std::vector<Case> cases(std::begin(others), std::end(others));
                cases.insert(cases.begin() + std::ptrdiff_t(position), cause.refused);
                Check(settings, cases, sqlite);
            }
        }
    server->Execute("DROP USER IF EXISTS 'kxcol'@'%';");
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// An account that may only read and update the table (no temporary table of its own), its
// update's answer lost (the link drops in the answer's first byte; the server made the write): a
// value written in the server's own form is told written, one never made not written, and one
// the server changed, which no comparison tells from another session's change, may have been
// written, never not written.
TEST_F(StoredValues, ALostAnswerIsToldTrulyWithoutRightsBeyondSelectAndUpdate)
{
    Seed();
    ASSERT_TRUE(server->Execute("DROP USER IF EXISTS 'kxsu'@'%'; CREATE USER 'kxsu'@'%' IDENTIFIED"
                                " BY 'su-pw'; GRANT SELECT, UPDATE ON kxtest.sv_items TO"
                                " 'kxsu'@'%';"))
        << server->Problem();
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    // The settings of the least-privilege account on a road through the link.
    const auto asAccount = [](std::string settings)
    {
        const std::string user =
            std::string(";") + MariaDBServer::kUser + ";" + MariaDBServer::kPassword + ";";
        settings.replace(settings.find(user), user.size(), ";kxsu;su-pw;");
        return settings;
    };
    const ServerMode mode(*server, "STRICT_TRANS_TABLES");
    ASSERT_TRUE(mode.Set());
    using kx::test::LinkFault;
    const struct
    {
        const char* request; // the link drops in the answer to the request holding it
        Case edit;
    } cases[] = {
        {"19.9", {"S7", "Price", "23.39", "19.9", kKXCOWritten, "19.90", ""}},
        {"19.90", {"S8", "Size", "1.5", "19.90", kKXCOWritten, "19.9", ""}},
        {"UPDATE ", {"S5", "Name", "Lamp", "Desk", kKXCOConnectionLost, "", "Lost connection"}},
        {"22.505",
         {"S1", "Price", "23.39", "22.505", kKXCOMayBeWritten, "", "it may have been written"}},
        // The update answered with the server's note, the link lost before its words and the
        // read back: what the field holds is not known.
        {"SHOW WARNINGS",
         {"S6", "Price", "23.39", "22.505", kKXCOMayBeWritten, "",
          "may have been"}},
    };
    for (const auto& [road, settings] : std::vector<std::pair<std::string, std::string>>{
             {"MySQL", asAccount(MySQLAt(link.Port(), "sv_items", "Code"))},
             {"kxmaria", asAccount(ODBC(MariaDBDataSourceAt(link.Port()), "sv_items", "Code"))}})
    {
        SCOPED_TRACE(road);
        Seed();
        for (const auto& [request, c] : cases)
        {
            SCOPED_TRACE(c.typed);
            link.SetOnRequest(request,
                              std::string(request) == "UPDATE " ||
                                      std::string(request) == "SHOW WARNINGS"
                                  ? LinkFault::DropAfter(0)
                                  : LinkFault::DropAfter(1),
                              1);
            std::vector<KXCOFieldEdit> edits{
                {PMString(c.key), PMString(c.field), WideString(c.held), WideString(c.typed)}};
            Remote()->UpdateRecordFields(settings.c_str(), edits);
            EXPECT_EQ(link.Triggered(), 1);
            const std::string reason = edits.front().reason.GetUTF8String();
            EXPECT_EQ(edits.front().outcome, c.outcome) << reason;
            EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
            if (c.outcome == kKXCOWritten)
            {
                EXPECT_EQ(edits.front().now.GetUTF8String(), c.now);
            }
            link.Set(LinkFault::Pass());
        }
        // The record whose edit was not made holds what it held.
        const auto held = server->Query("SELECT CONCAT_WS('|', HEX('S5'), HEX('23.39'), HEX('2.5'),"
                                        " HEX('1.5'), HEX('Lamp'), HEX('Lamp'), HEX('About Lamp'),"
                                        " HEX('LAMP'))");
        ASSERT_FALSE(held.empty() || held.front().empty() || !held.front().front());
        EXPECT_EQ(Cells(false).at(4), *held.front().front());
    }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}
