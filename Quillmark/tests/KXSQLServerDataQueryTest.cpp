// A base setting's DataQuery as the settings file holds it, read by the settings reader into the
// database settings string and the records read by it, on the four sources: a file base, the
// MySQL server, and the same table through MariaDB's and SQLite's ODBC drivers. Every line end a
// file or the settings dialog can write (raw CR, LF, CR LF, and as character references) ends a
// line comment; only a condition or a statement has comments, any other text is looked for as
// written; a backslash escapes in a quoted text only where the data source reads it so.
#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "IKXCORemote.h"
#include "KXSQLSharedPrefs.h"
#include "MariaDBServer.h"
#include "SQLiteODBC.h"

#include <filesystem>
#include <fstream>

using namespace kxsql::test;
using kxco::test::MariaDBServer;

namespace
{

// The table of every source: ID, Name, Kind.
const char* const kRows[][3] = {
    {"1", "Pen", "Office"},   {"2", "Cup -- sale", "Kitchen"}, {"3", "Ink", "Office"},
    {"4", "Pad #2", "Tools"}, {"5", "C:\\", "Tools"},          {"6", "Lamp", "Office"},
};

enum Source
{
    kFile,
    kMySQL,
    kMariaDBODBC,
    kSQLiteODBC,
    kSources
};
const char* const kSourceNames[] = {"file base", "MySQL", "ODBC, MariaDB's driver",
                                    "ODBC, SQLite's driver"};

// What a form builds on each source: the keys of its records, or kRefused.
constexpr const char* kRefused = "refused";
struct Form
{
    const char* query; // "{LE}" stands for the line end
    const char* keys[kSources];
};

const Form kForms[] = {
    // A note on the line before the condition, in each of SQL's comment forms.
    {"-- the office ones{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"# note{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"/* x */ -- y{LE}WHERE Kind = 'Office'", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    {"WHERE Kind = 'Office'{LE}-- the office only", {"1 3 6", "1 3 6", "1 3 6", "1 3 6"}},
    // A note after a line of the condition ends there: the next line is condition again (a file
    // base takes one comparison).
    {"WHERE ID = '1' # c{LE}OR ID = '3'", {kRefused, "1 3", "1 3", "1 3"}},
    {"WHERE ID = '1' -- c{LE}OR ID = '3'{LE}OR ID = '4'", {kRefused, "1 3 4", "1 3 4", "1 3 4"}},
    // SQLite reads "--" before any character as a note (its line's end ends it); MariaDB's server
    // only before a blank, and refuses the minus signs of an unknown column.
    {"WHERE ID = '1' --c{LE}OR ID = '3'", {kRefused, kRefused, kRefused, "1 3"}},
    // A note inside a quoted text is text.
    {"WHERE Name = 'Cup -- sale'{LE}-- the cup", {"2", "2", "2", "2"}},
    // SQLite has no backslash escapes: its quoted text ends at the second quote, the note after
    // it at the line end; MariaDB's server reads the quote as escaped (the text runs on, and the
    // statement is refused in its words).
    {"WHERE Name <> 'C:\\' -- not the root{LE}AND ID = '6'", {kRefused, kRefused, kRefused, "6"}},
    // A text without WHERE is looked for as written, the note with it.
    {"-- a note{LE}Pen", {"", "", "", ""}},
};

// Search texts that begin like a comment: looked for in every field.
const Form kSearchTexts[] = {
    {"#2", {"4", "4", "4", "4"}},
    {"-- sale", {"2", "2", "2", "2"}},
    {"#1 Bestseller", {"", "", "", ""}},
};

// Line ends as a file holds them raw, and as character references.
const char* const kLineEnds[] = {"\r", "\n", "\r\n", "&#10;", "&#13;", "&#13;&#10;"};

std::string WithLineEnd(std::string query, const std::string& lineEnd)
{
    for (std::size_t at; (at = query.find("{LE}")) != std::string::npos;)
        query.replace(at, 4, lineEnd);
    return query;
}

// A value of the settings file as the suite writes it: "&", "<" and ">" as entities.
std::string Written(const std::string& value)
{
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at)
        if (value[at] == '&')
            text += "&amp;";
        else if (value[at] == '<')
            text += "&lt;";
        else if (value[at] == '>')
            text += "&gt;";
        else
            text += value[at];
    return text;
}

class KXSQLServerDataQueryTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        std::string values, fileBase = "ID\tName\tKind\n";
        for (const auto& row : kRows)
        {
            const std::string name = std::string(row[1]) == "C:\\" ? "C:\\\\" : row[1];
            values += std::string(values.empty() ? "" : ",") + "('" + row[0] + "','" + name +
                      "','" + row[2] + "')";
            fileBase += std::string(row[0]) + "\t" + row[1] + "\t" + row[2] + "\n";
        }
        ASSERT_TRUE(server->Execute("DROP TABLE IF EXISTS kxtest.qm_query;"
                                    "CREATE TABLE kxtest.qm_query (ID VARCHAR(10), Name "
                                    "VARCHAR(40), Kind VARCHAR(20));"
                                    "INSERT INTO kxtest.qm_query VALUES " +
                                    values + ";"))
            << server->Problem();
        const char* ini = std::getenv("ODBCINI");
        ASSERT_NE(ini, nullptr);
        // SQLite's text takes a backslash as it stands.
        std::string sqliteValues = values;
        for (std::size_t at; (at = sqliteValues.find("C:\\\\")) != std::string::npos;)
            sqliteValues.replace(at, 4, "C:\\");
        ASSERT_EQ(kx::test::RunSQLite(std::filesystem::path(ini).parent_path() / "test.db",
                                      "DROP TABLE IF EXISTS qm_query;"
                                      "CREATE TABLE qm_query (ID TEXT, Name TEXT, Kind TEXT);"
                                      "INSERT INTO qm_query VALUES " +
                                          sqliteValues + ";"),
                  "");
        m_fileBase = PrefLocation().GetUTF8String() + "qm_query.txt";
        std::ofstream(m_fileBase, std::ios::binary) << fileBase;
    }

    // The record of the base setting "Q" on source with the DataQuery as the file holds it.
    std::string Record(Source source, const std::string& writtenQuery) const
    {
        std::string values = "<DataID>ID</DataID><DataList>Name</DataList>";
        switch (source)
        {
        case kFile:
            values += "<SelectedConnection>File</SelectedConnection><FileBase>" +
                      Written(m_fileBase) + "</FileBase>";
            break;
        case kMySQL:
            values += "<SelectedConnection>mySQL</SelectedConnection><IPNumber>127.0.0.1</"
                      "IPNumber><PortNumber>" +
                      std::to_string(server->Port()) + "</PortNumber><Database>kxtest</Database>";
            break;
        case kMariaDBODBC:
            values += "<SelectedConnection>ODBC</SelectedConnection><ODBCBase>kxmaria</ODBCBase>";
            break;
        case kSQLiteODBC:
            values += "<SelectedConnection>ODBC</SelectedConnection><ODBCBase>kxsqlite</ODBCBase>";
            break;
        case kSources:
            break;
        }
        return "<BaseSettings>\r<BaseSettingName>Q</BaseSettingName>\r<User>" +
               std::string(MariaDBServer::kUser) + "</User>\r<Password>" +
               MariaDBServer::kPassword + "</Password>\r<Datatable>qm_query</Datatable>\r" +
               values + "\r<DataQuery>" + writtenQuery + "</DataQuery>\r</BaseSettings>\r";
    }

    // The keys of the records the setting reads, as the settings file gives it, or kRefused.
    std::string KeysRead(Source source, const std::string& writtenQuery)
    {
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Q</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r"
            << Record(source, writtenQuery);
        GetPrefSettings("Q", "Kestrix Suite");
        PMString settings;
        CreateDBInfo(settings);
        InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
        if (remote == nullptr)
            return "no connector";
        WideString header, data;
        remote->GetColumnsAndGroupDataLoop(settings, WideString(), header, data, PMString());
        if (!remote->WhyDataNotRead().empty() || header.empty())
            return kRefused;
        std::string keys;
        const std::string text = PMString(data).GetUTF8String();
        for (std::size_t start = 0; start < text.size();)
        {
            const std::size_t end = std::min(text.find('\r', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (!line.empty())
                keys += (keys.empty() ? "" : " ") + line.substr(0, line.find('\t'));
            start = end + 1;
        }
        return keys;
    }

    MariaDBServer* server = nullptr;
    std::string m_fileBase;
};

} // namespace

TEST_F(KXSQLServerDataQueryTest, EachFormReadsItsRecordsWithEveryLineEndOnEverySource)
{
    for (const Form& form : kForms)
        for (const char* lineEnd : kLineEnds)
            for (int source = 0; source < kSources; ++source)
            {
                const std::string written = WithLineEnd(Written(form.query), lineEnd);
                SCOPED_TRACE(std::string(kSourceNames[source]) + ": " + written);
                EXPECT_EQ(KeysRead(Source(source), written), form.keys[source]);
            }
    for (const Form& form : kSearchTexts)
        for (int source = 0; source < kSources; ++source)
        {
            SCOPED_TRACE(std::string(kSourceNames[source]) + ": " + form.query);
            EXPECT_EQ(KeysRead(Source(source), Written(form.query)), form.keys[source]);
        }
    EXPECT_TRUE(Alerts().empty());
}
