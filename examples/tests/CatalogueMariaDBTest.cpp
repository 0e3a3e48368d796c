// examples/load-mariadb.sh against the private MariaDB server: the connector then finds every
// product there with the same values as in the file base, and bad input loads nothing; the
// catalogue built from the table is the one built from the file base, page by page.
#include "CatalogueMariaDBFixture.h"
#include "CatalogueBuildFixture.h"
#include "FaultyLinkProxy.h"
#include "MariaDBServer.h"
#include "SQLiteODBC.h"
#include "StatementRoads.h"
#include "WriteLockedTable.h"

#include <cstring>

using namespace catalogue::test;
using kxco::test::MariaDBServer;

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

} // namespace

TEST_F(CatalogueMariaDB, LoadedTableGivesTheFileBasesRecords)
{
    // The file as it stands (LF) and a copy saved with CR LF line ends, in a folder whose name
    // needs quoting in SQL.
    kxco::test::TempFolder folder;
    std::filesystem::create_directories(folder.Path("it's \\ here"));
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    std::string crlf;
    for (std::string line; std::getline(in, line);)
        crlf += line + "\r\n";
    folder.Write("it's \\ here/products.txt", crlf);
    const struct
    {
        std::string table;
        std::string file;
    } cases[] = {
        {"products", ""},
        {"products_crlf", Quoted(folder.Text("it's \\ here/products.txt"))},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    for (const auto& c : cases)
    {
        std::string said;
        ASSERT_EQ(Load("--table " + c.table + " " + c.file, &said), 0) << said;
        EXPECT_NE(said.find(std::to_string(Products().size())), std::string::npos) << said;
        // Loading again replaces the table rather than failing on duplicate keys.
        ASSERT_EQ(Load("--table " + c.table + " " + c.file, &said), 0) << said;

        const std::string settings = MySQLSettings(c.table);
        WideString columns;
        EXPECT_EQ(remote->GetColumnList(settings, WideString(), columns), 0);
        EXPECT_EQ(kxco::test::U8(columns), "ID\rName\rDescription\rPrice\rEAN\rImage\rGroup\r");
        for (const Product& product : Products())
        {
            WideString record;
            EXPECT_EQ(
                remote->GetSpecificRecord(settings, PMString(product.Key()), WideString(), record),
                0);
            EXPECT_EQ(kxco::test::U8(record), product.RecordText())
                << c.table << " " << product.Key();
        }
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(CatalogueMariaDB, AnyFileBaseLoadsWithItsOwnFieldsAndKey)
{
    // The suite's reader decides: UTF-16 with CR line ends, Windows-1252 with CR LF, a quoted
    // semicolon table; each with other field names than the sample's, the key not first.
    kxco::test::TempFolder folder;
    using namespace std::string_literals;
    const std::string utf16 = "\xFF\xFE"
                              "T\0i\0t\0l\0e\0\t\0C\0o\0d\0e\0\r\0"
                              "\xB1\x03\xB2\x03\t\0A\0-\0\x31\0\r\0"s;
    folder.Write("utf16.txt", utf16);
    folder.Write("cp1252.txt", "Title\tCode\r\nCaf\xE9 \x80\tA-1\r\n");
    folder.Write("semicolon.csv", "Title;Code\n\"\xCE\xB1\xCE\xB2; \"\"q\"\"\";A-1\n");
    const struct
    {
        std::string file;
        std::string title;
    } cases[] = {
        {"utf16.txt", "\xCE\xB1\xCE\xB2"},
        {"cp1252.txt", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"semicolon.csv", "\xCE\xB1\xCE\xB2; \"q\""},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    for (const auto& c : cases)
    {
        std::string said;
        ASSERT_EQ(Load("--table other --key Code " + Quoted(folder.Text(c.file)), &said), 0)
            << said;
        EXPECT_NE(said.find("1 records"), std::string::npos) << said;
        const std::string settings = MySQLSettings("other", "Code");
        WideString columns, record, none;
        EXPECT_EQ(remote->GetColumnList(settings, WideString(), columns), 0);
        EXPECT_EQ(kxco::test::U8(columns), "Title\rCode\r") << c.file;
        EXPECT_EQ(remote->GetSpecificRecord(settings, PMString("A-1"), WideString(), record), 0);
        EXPECT_EQ(kxco::test::U8(record), c.title + "\rA-1\r") << c.file;
        // Keys match exactly, as in the file base.
        remote->GetSpecificRecord(settings, PMString("a-1"), WideString(), none);
        EXPECT_EQ(kxco::test::U8(none).find("A-1"), std::string::npos) << c.file;
    }
    EXPECT_TRUE(Alerts().empty());
}

// The loader reads by the connector's rule: a line without a key (blank, or an empty or blank
// key field) is no record, and the report counts the lines skipped.
TEST_F(CatalogueMariaDB, LinesWithoutAKeyAreNotLoaded)
{
    kxco::test::TempFolder folder;
    folder.Write("keyless.txt", "Title\tCode\n\nPen\tA-1\n\nnameless\t\n  \t \nCup\tA-2\n\n");
    std::string said;
    ASSERT_EQ(Load("--table keyless --key Code " + Quoted(folder.Text("keyless.txt")), &said), 0)
        << said;
    EXPECT_NE(said.find("2 records"), std::string::npos) << said;
    EXPECT_NE(said.find("; 5 lines without a key skipped"), std::string::npos) << said;
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    WideString loop;
    remote->GetRecordLoop(MySQLSettings("keyless", "Code"), loop, "");
    EXPECT_EQ(kxco::test::U8(loop), "Pen\tA-1\t\rCup\tA-2\t\r");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(CatalogueMariaDB, BadInputIsRefusedWithASentenceAndLoadsNothing)
{
    kxco::test::TempFolder folder;
    folder.Write("other.txt", "Key\tTitle\n1\tPen\n");
    folder.Write("twice.txt", "Key\tKey\n1\tPen\n");
    folder.Write("empty.txt", "");
    const struct
    {
        std::string arguments;
        int status;
        const char* sentence;
    } cases[] = {
        {"--table 'x`; DROP DATABASE kxtest; --'", 2, "is not a plain database or table name"},
        {"--table refused " + Quoted(folder.Text("missing.txt")), 1, "cannot read the file base"},
        {"--table refused " + Quoted(folder.Text("empty.txt")), 1, "cannot read the file base"},
        {"--table refused --key ID " + Quoted(folder.Text("other.txt")), 1, "has no field \"ID\""},
        {"--table refused " + Quoted(folder.Text("twice.txt")), 1, "repeated"},
        {"--port 33x06 --table refused", 2, "is not a port number"},
    };
    for (const auto& c : cases)
    {
        std::string said;
        EXPECT_EQ(Load(c.arguments, &said), c.status) << c.arguments;
        EXPECT_NE(said.find(c.sentence), std::string::npos) << said;
    }
    ASSERT_TRUE(server->Execute("SELECT 1 FROM kxtest.refused;") == false) << "no table was made";
}

TEST_F(CatalogueMariaDB, TheCatalogueFromTheTableIsTheFileBasesPageByPage)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    CatalogueBuild fromFile;
    ASSERT_EQ(fromFile.Build(&said), 0) << said;
    // The base setting points at the server; its password stands only in the user's copy.
    CatalogueBuild fromServer(ServerSetting());
    ASSERT_EQ(fromServer.Build(&said, {"Catalogue", Design(), "", fromServer.Pdf()}), 0) << said;
    EXPECT_NE(said.find("records: 40, barcodes: 40"), std::string::npos) << said;

    const int pages = PageCount(fromFile.Pdf());
    ASSERT_GT(pages, 0);
    ASSERT_EQ(PageCount(fromServer.Pdf()), pages);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(PageText(fromServer.Pdf(), page), PageText(fromFile.Pdf(), page)) << page;
    // The same pictures and bars: the pages' rasters are alike.
    for (const CatalogueBuild* build : {&fromFile, &fromServer})
        RunTool("pdftoppm -r 40 -gray " + Quoted(build->Pdf()) + " " +
                    Quoted(build->folder.Text("page")),
                nullptr);
    for (int page = 1; page <= pages; ++page)
    {
        char name[32];
        std::snprintf(name, sizeof name, "page-%02d.pgm", page);
        const std::string raster = fromFile.folder.Read(name);
        EXPECT_FALSE(raster.empty()) << name;
        EXPECT_EQ(fromServer.folder.Read(name), raster) << page;
    }
}

// Each mistake in a base setting that points at the server is refused with the cause the client
// library reported and the base setting, before anything is written, by build.jsx and by the
// palette's create alike.
TEST_F(CatalogueMariaDB, ServerMistakesAreRefusedWithTheirCause)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const std::string at = "the MySQL server at 127.0.0.1:" + std::to_string(server->Port());
    const struct
    {
        const char* what;
        std::map<std::string, std::string> changes;
        std::string sentence;
    } cases[] = {
        // Nothing listens on port 1 of a test machine, and nobody may start a server there.
        {"server down", {{"PortNumber", "1"}}, "Cannot reach the MySQL server at 127.0.0.1:1 ("},
        {"wrong password",
         {{"Password", "wrong"}},
         "Access denied for user \"kx\" by " + at + " (Access denied for user 'kx'@"},
        {"no password",
         {{"Password", ""}},
         "No password is given for user \"kx\", and " + at + " asks for one ("},
        {"unknown database", {{"Database", "shop"}}, "Unknown database \"shop\" on " + at + "."},
        {"unknown table",
         {{"Datatable", "product"}},
         "Unknown table \"product\" in the database \"kxtest\" of " + at + "."},
    };
    for (const auto& c : cases)
    {
        std::map<std::string, std::string> settings = ServerSetting();
        for (const auto& [name, value] : c.changes)
            settings[name] = value;
        CatalogueBuild build(settings);
        EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 1)
            << c.what;
        EXPECT_NE(said.find(c.sentence), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("does not have"), std::string::npos) << c.what << ": " << said;
        // The cause is named with the setting that reads its records there.
        const std::string setting = " The base setting \"Catalogue\" reads its records there.";
        EXPECT_NE(said.find(setting), std::string::npos) << c.what << ": " << said;
        // The setting whose password was used is named for a refused password only.
        EXPECT_EQ(said.find("The password is that of the base setting \"Catalogue\".") !=
                      std::string::npos,
                  std::string(c.what) == "wrong password")
            << c.what << ": " << said;
        EXPECT_TRUE(std::filesystem::is_empty(build.folder.Path("out"))) << c.what;

        // The palette's create tells the same cause and setting in one alert.
        std::filesystem::create_directories(build.folder.Path("designs"));
        std::filesystem::copy_file(Design(), build.folder.Path("designs/product.idms"));
        settings["DesignPath"] = build.folder.Text("designs") + "/";
        build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(settings));
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/palette.jsx",
                            {"product.idms", "create"}, &said, &errors),
                  0)
            << errors;
        EXPECT_TRUE(said.starts_with("alert:\n" + c.sentence)) << c.what << ": " << said;
        // A refused password names the setting whose password it was, as build.jsx does.
        const std::string lender = std::string(c.what) == "wrong password"
                                       ? " The password is that of the base setting \"Catalogue\"."
                                       : "";
        EXPECT_NE(said.find(setting + lender + "\ncreate: true\n"), std::string::npos)
            << c.what << ": " << said;
    }
}

// README's DataQuery on the server: "Group" is a reserved word of SQL, a field that SQL wants in
// back quotes. What the server refuses is told in its words, naming the setting and the query;
// "matches no record" only for a query that ran and found none.
TEST_F(CatalogueMariaDB, ADataQueryIsBuiltOrToldInTheServersWords)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const std::string at = "the MySQL server at 127.0.0.1:" + std::to_string(server->Port());
    const struct
    {
        const char* query;
        int status;
        std::string said;
    } cases[] = {
        {"WHERE `Group` = 'Office'", 0, "records: 10, barcodes: 10"},
        {"WHERE Group = 'Office'", 1,
         "The DataQuery \"WHERE Group = 'Office'\" of the base setting \"Catalogue\" is refused "
         "by " +
             at + " (error 1064, SQLSTATE 42000: You have an error in your SQL syntax;"},
        {"WHERE Grup = 'Office'", 1,
         "The DataQuery \"WHERE Grup = 'Office'\" of the base setting \"Catalogue\" is refused "
         "by " +
             at + " (error 1054, SQLSTATE 42S22: Unknown column 'Grup' in '"},
        {"WHERE `Group` = 'Toys'", 1,
         "The DataQuery \"WHERE `Group` = 'Toys'\" of the base setting \"Catalogue\" matches "
         "no record of its data."},
    };
    for (const auto& c : cases)
    {
        std::map<std::string, std::string> settings = ServerSetting();
        settings["DataQuery"] = c.query;
        CatalogueBuild build(settings);
        EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}),
                  c.status)
            << c.query << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.query << ": " << said;
        EXPECT_EQ(said.find("matches no record") != std::string::npos,
                  c.said.find("matches no record") != std::string::npos)
            << c.query << ": " << said;
    }
}

namespace
{

// While it lives, a session's wait for another session's lock ends after a second (a build over
// a locked table then takes a second, not eight).
class ShortLockWaits
{
public:
    explicit ShortLockWaits(MariaDBServer& server) : m_server(server)
    {
        m_set = server.Execute("SET GLOBAL lock_wait_timeout = 1");
    }
    ~ShortLockWaits() { m_server.Execute("SET GLOBAL lock_wait_timeout = DEFAULT"); }
    ShortLockWaits(const ShortLockWaits&) = delete;
    ShortLockWaits& operator=(const ShortLockWaits&) = delete;
    bool Set() const { return m_set; }

private:
    MariaDBServer& m_server;
    bool m_set = false;
};

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// Another session holds the table locked for writing (a backup, an ALTER, an import): a build
// through build.jsx (doc.buildCatalogue) and through the palette is refused in the server's
// words, once, never as data without records or a DataQuery that matched none; build.jsx shows
// the wait for the server by its title and seconds.
TEST_F(CatalogueMariaDB, ALockedTableIsToldInTheServersWordsOnEveryRoad)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const ShortLockWaits waits(*server);
    ASSERT_TRUE(waits.Set()) << server->Problem();
    const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "products");
    ASSERT_TRUE(locked.Locked());
    // The server's words, with advice that fits a suite that holds no transaction to restart.
    const std::string lock = "Lock wait timeout exceeded: another session holds a lock on the "
                             "data; try again once it is released";
    for (const std::string query : {"", "WHERE `Group` = 'Office'"})
    {
        SCOPED_TRACE(query);
        std::map<std::string, std::string> settings = ServerSetting();
        settings["DataQuery"] = query;
        CatalogueBuild build(settings);
        EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 1)
            << said;
        EXPECT_EQ(Occurrences(said, lock), 1u) << said;
        EXPECT_EQ(said.find("no record"), std::string::npos) << said;
        const std::string setting = " The base setting \"Catalogue\" reads its records there.";
        EXPECT_NE(said.find(setting), std::string::npos) << said;
        EXPECT_NE(said.find("Waiting for the MySQL server at 127.0.0.1:" +
                            std::to_string(server->Port()) + ": 0 s"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("building: record"), std::string::npos) << said;

        // The palette's create, as an operator clicks it.
        std::filesystem::create_directories(build.folder.Path("designs"));
        std::filesystem::copy_file(Design(), build.folder.Path("designs/product.idms"));
        settings["DesignPath"] = build.folder.Text("designs") + "/";
        build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(settings));
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/palette.jsx",
                            {"product.idms", "create"}, &said, &errors),
                  0)
            << errors;
        EXPECT_EQ(Occurrences(said, lock), 1u) << said;
        EXPECT_EQ(said.find("no record"), std::string::npos) << said;
        EXPECT_NE(said.find(setting + "\ncreate: true\n"), std::string::npos) << said;
        EXPECT_NE(said.find("items: 5, linked: 0"), std::string::npos) << said; // the preview
    }
}

// Two base settings name the same server, user, database and table with different passwords:
// a build uses the password of the setting it names, whichever is selected, and a refusal names
// the setting whose password the server refused. The document keeps no password.
TEST_F(CatalogueMariaDB, ABuildUsesThePasswordOfTheSettingItNames)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const auto settingsFile = [&](const std::string& selected)
    {
        std::map<std::string, std::string> values = ServerSetting();
        const std::string right = SettingsFile(values);
        values["Password"] = "old";
        const std::string wrong = SettingsFile(values);
        const auto record = [](const std::string& file, const std::string& name)
        {
            const std::size_t start = file.find("<BaseSettings>");
            const std::size_t end = file.find("</BaseSettings>") + std::strlen("</BaseSettings>");
            std::string text = file.substr(start, end - start);
            const std::string catalogue = "<BaseSettingName>Catalogue</BaseSettingName>";
            text.replace(text.find(catalogue), catalogue.size(),
                         "<BaseSettingName>" + name + "</BaseSettingName>");
            return text;
        };
        std::string file = right.substr(0, right.find("<BaseSettings>")) + record(wrong, "OldPw") +
                           record(right, "ShopMaria");
        const std::string catalogue = "<SelectedBase>Catalogue</SelectedBase>";
        file.replace(file.find(catalogue), catalogue.size(),
                     "<SelectedBase>" + selected + "</SelectedBase>");
        return file;
    };
    for (const std::string selected : {"OldPw", "ShopMaria"})
    {
        CatalogueBuild build;
        build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", settingsFile(selected));
        EXPECT_EQ(build.Build(&said, {"ShopMaria", Design(), "", build.Pdf(), build.Document()}), 0)
            << selected << ": " << said;
        EXPECT_NE(said.find("records: 40"), std::string::npos) << selected << ": " << said;
        // The document stores its texts in UTF-16: the settings, not the password.
        const auto utf16 = [](const std::string& text)
        {
            std::string wide;
            for (char c : text)
                wide += std::string{c, '\0'};
            return wide;
        };
        const std::string document = build.folder.Read("out/catalogue.indd");
        EXPECT_NE(document.find(utf16(MariaDBServer::kDatabase)), std::string::npos);
        EXPECT_EQ(document.find(utf16(MariaDBServer::kPassword)), std::string::npos);
        EXPECT_EQ(build.Build(&said, {"OldPw", Design(), "", build.Pdf(), build.Document()}), 1)
            << selected << ": " << said;
        EXPECT_NE(said.find("(using password: YES)). The base setting \"OldPw\" reads its "
                            "records there. The password is that of the base setting \"OldPw\"."),
                  std::string::npos)
            << selected << ": " << said;
    }
}

// The palette menu's "Write Linked Text Back" on a catalogue built from the server with a value
// typed into it, once the user's setting holds a password the server refuses: the back end's
// alert once, then one alert that names the edit as not written with the cause (the menu item
// answers false). Without an edit the write-back needs nothing of the server and reaches it not.
TEST_F(CatalogueMariaDB, AWriteBackTheServerRefusesIsToldOnce)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::map<std::string, std::string> refused = ServerSetting();
    refused["Password"] = "wrong";
    build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(refused));
    std::string errors;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/palette.jsx",
                        {"product.idms", "open:" + build.Document(), "writeback"}, &said, &errors),
              0)
        << errors;
    EXPECT_EQ(said.substr(0, said.find("writeback: true\n")),
              "alert:\nNo linked value was edited: nothing was written back.\n")
        << said << errors;
    ASSERT_EQ(
        RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                  {build.Document(), R"([{"text": "Desk Lamp", "start": 5, "end": 9,
                                         "typed": "Light"}, {"writeBack": true}])"},
                  &said, &errors),
        0)
        << said << errors;
    const std::string at = "the MySQL server at 127.0.0.1:" + std::to_string(server->Port());
    EXPECT_EQ(said, "alert: No edit was written back; 1 edit was "
                    "not written back:\nalert: 1 edit was not written back to the base setting "
                    "\"Catalogue\": Access denied for user \"kx\" by " +
                        at +
                        " (Access denied for user 'kx'@'localhost' (using password: YES)).\n"
                        "writeback: false\n")
        << said << errors;
    EXPECT_EQ(Rows("SELECT Name FROM products WHERE ID = 'KX003'"),
              std::vector<std::string>{"Desk Lamp"});
}

// A name typed into a catalogue built from the server, as a user types it (app.ui), stays
// through the refresh and the palette menu's "Write Linked Text Back" writes it into the
// table: that record's Name is the typed one, every other value as it was.
TEST_F(CatalogueMariaDB, ATypedValueIsWrittenToTheServer)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::string errors;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit-text.jsx",
                        {build.Document(), "Notebook A5", "10", "11", "4"}, &said, &errors),
              0)
        << said << errors;
    // Written, the value is as a merge of the row gives it: the refresh after the write-back
    // makes no undo step of its own.
    EXPECT_EQ(said,
              "typed: true\nedited: Notebook A4 (undo steps: 1, modified: true)\n"
              "refreshed: Notebook A4 (undo steps: 1, modified: false)\nalert:\n1 edit was written "
              "back to the base setting \"Catalogue\".\nwriteback: true\n"
              "written back: Notebook A4 (undo steps: 2, modified: true)\n"
              "refreshed: Notebook A4 (undo steps: 2, modified: true)\n")
        << errors;
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    const std::string settings = MySQLSettings("products");
    for (Product product : Products())
    {
        if (product.Key() == "KX001")
            product.fields[1] = "Notebook A4";
        WideString record;
        EXPECT_EQ(
            remote->GetSpecificRecord(settings, PMString(product.Key()), WideString(), record), 0);
        EXPECT_EQ(kxco::test::U8(record), product.RecordText()) << product.Key();
    }
}

// A frame of one value ("[Name]") deleted whole and typed anew as a person does it, at once or
// after a click elsewhere and back into the emptied frame: the write-back writes the typed value
// into the row; a later change of the row shows in the document saved with it, opened again.
TEST_F(CatalogueMariaDB, AOneValueFrameRetypedIsWrittenToTheServerAndFollowsIt)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::filesystem::copy_file(build.Document(), build.folder.Path("built.indd"));
    for (const char* how : {"deleted", "clicked"})
    {
        SCOPED_TRACE(how);
        std::filesystem::copy_file(build.folder.Path("built.indd"), build.Document(),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(server->Execute(
            "USE kxtest; UPDATE products SET Name = 'Fountain Pen' WHERE ID = 'KX002';"));
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit-text.jsx",
                            {build.Document(), "Fountain Pen", "0", "12", "New: ", how}, &said,
                            &errors),
                  0)
            << said << errors;
        EXPECT_NE(said.find("alert:\n1 edit was written back to the base setting \"Catalogue\".\n"
                            "writeback: true\n"),
                  std::string::npos)
            << said << errors;
        EXPECT_EQ(Rows("SELECT Name FROM products WHERE ID = 'KX002'"),
                  std::vector<std::string>{"New: "});
        ASSERT_TRUE(server->Execute(
            "USE kxtest; UPDATE products SET Name = 'Gel Pen' WHERE ID = 'KX002';"));
        std::string refreshed;
        ASSERT_EQ(build.Refresh(&refreshed), 0) << refreshed;
        EXPECT_NE(refreshed.find("changed: record KX002: \"New: \" -> \"Gel Pen\"\n"),
                  std::string::npos)
            << refreshed;
    }
}

// The same, but the link to the server drops in the first byte of the update's answer, so that
// its answer never comes whole: the server made the write, which is read again and told written (the menu item
// answers true), never as not written while the table holds it.
TEST_F(CatalogueMariaDB, AWriteWhoseAnswerWasLostIsToldWritten)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    std::map<std::string, std::string> settings = ServerSetting();
    settings["PortNumber"] = std::to_string(link.Port());
    CatalogueBuild build(settings);
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    // The update names the typed value.
    link.SetOnRequest("Notebook A4", kx::test::LinkFault::DropAfter(1), 1);
    std::string errors;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit-text.jsx",
                        {build.Document(), "Notebook A5", "10", "11", "4"}, &said, &errors),
              0)
        << said << errors;
    EXPECT_EQ(link.Triggered(), 1);
    EXPECT_NE(said.find("alert:\n1 edit was written back to the base setting \"Catalogue\".\n"
                        "writeback: true\n"),
              std::string::npos)
        << said << errors;
    EXPECT_EQ(Rows("SELECT Name FROM products WHERE ID = 'KX001'"),
              std::vector<std::string>{"Notebook A4"});
}

// A script that opens a catalogue built from the server, lets the refresh run and ends at once:
// the refresh's worker is still fetching the records (over ODBC, key by key), and the host's end
// waits for it to stop at its next record, so that nothing of the host is left alive at its end.
TEST_F(CatalogueMariaDB, QuittingRightAfterARefreshLeavesNothingAlive)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    std::map<std::string, std::string> odbc = ServerSetting();
    odbc["SelectedConnection"] = "ODBC";
    odbc["ODBCBase"] = "kxmaria";
    for (const auto& settings : {ServerSetting(), odbc})
    {
        SCOPED_TRACE(settings.at("SelectedConnection"));
        CatalogueBuild build(settings);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
        build.folder.Write("quit.jsx", "app.open(arguments[0]);\n"
                                       "app.runIdleTasks(5000);\n"
                                       "app.runIdleTasks(5000);\n");
        std::string errors;
        ASSERT_EQ(RunScript(build.folder, build.folder.Text("quit.jsx"), {build.Document()}, &said,
                            &errors),
                  0)
            << errors;
        EXPECT_EQ(errors.find("still alive"), std::string::npos) << errors;
    }
}

// A one-shot build whose DataQuery the server does not answer in time (the script's limit ends the
// wait, as the deadline does, only sooner): pagehost refuses the build and ends right after, and
// the statement it gave up on no longer runs on the server, on the MySQL road and on MariaDB's ODBC
// driver. A batch or a scheduled build that met a slow query left it running for as long as it
// took, one more with each run.
TEST_F(CatalogueMariaDB, AStatementGivenUpOnEndsBeforeTheBuildDoes)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    std::map<std::string, std::string> odbc = ServerSetting();
    odbc["SelectedConnection"] = "ODBC";
    odbc["ODBCBase"] = "kxmaria";
    for (std::map<std::string, std::string> settings : {ServerSetting(), odbc})
    {
        SCOPED_TRACE(settings.at("SelectedConnection"));
        settings["DataQuery"] = "WHERE SLEEP(30) = 0";
        CatalogueBuild build(settings);
        build.hostOptions = "--script-timeout 1";
        EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 1)
            << said;
        // The server has ended a statement it was told to end when it next looks (at once).
        EXPECT_EQ(kxco::test::StatementsRunningAt(server->Port(), "SLEEP(30)",
                                                  std::chrono::steady_clock::now() +
                                                      std::chrono::seconds(5)),
                  0)
            << said;
    }
}

// Values that hold "<b>", "<i>", "<sup>" and "<br>", edited in one word as a user types them into
// the catalogue built from the server: the rows keep every code and "<br>" as they stood (no raw
// CR takes its place), with only the typed words changed.
TEST_F(CatalogueMariaDB, CodedValuesEditedInOneWordKeepTheirCodesOnTheServer)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_TRUE(server->Execute(
        "USE kxtest; UPDATE products SET Description = "
        "'Cahier <b>ligné</b>, 96 pages<br>papier <i>recyclé</i>' WHERE ID = 'KX001';"
        "UPDATE products SET Name = 'Fountain Pen<sup>TM</sup>' WHERE ID = 'KX002';"));
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::string errors;
    ASSERT_EQ(
        RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                  {build.Document(),
                   R"([{"text": "Cahier ligné, 96 pages\rpapier recyclé", "start": 14, "end": 16,
                        "typed": "100"},
                       {"text": "Fountain PenTM", "start": 0, "end": 8, "typed": "Ink"},
                       {"writeBack": true}])"},
                  &said, &errors),
        0)
        << said << errors;
    EXPECT_EQ(said, "alert: 2 edits were written back to the base setting \"Catalogue\".\n"
                    "writeback: true\n")
        << errors;
    const std::vector<std::string> rows = Rows(
        "SELECT ID, Name, Description FROM products WHERE ID IN ('KX001', 'KX002', 'KX003') "
        "ORDER BY ID");
    const std::vector<Product> products = Products();
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "KX001|Notebook A5|Cahier <b>ligné</b>, 100 pages<br>papier "
                        "<i>recyclé</i>",
                        "KX002|Ink Pen<sup>TM</sup>|" + products[1].fields[2],
                        "KX003|Desk Lamp|" + products[2].fields[2]}));
}

// Two names deleted whole on the page built from the server: the row whose Name may be empty
// takes the empty value; the other, which a CHECK constraint keeps from being empty, is named as
// refused and keeps its name.
TEST_F(CatalogueMariaDB, DeletedValuesAreWrittenEmptyOrNamedWhereTheServerRefusesThem)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_TRUE(server->Execute("USE kxtest; ALTER TABLE products ADD CONSTRAINT name_given "
                                "CHECK (Name <> '' OR ID = 'KX031');"));
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::string errors;
    ASSERT_EQ(
        RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                  {build.Document(),
                   R"([{"text": "Hammer", "start": 0, "end": 6, "typed": ""},
                       {"text": "Screwdriver Set", "start": 0, "end": 15, "typed": ""},
                       {"writeBack": true}])"},
                  &said, &errors),
        0)
        << said << errors;
    EXPECT_TRUE(said.starts_with("alert: 1 edit was written back to the base setting "
                                 "\"Catalogue\"; 1 edit was not written back"))
        << said << errors;
    EXPECT_NE(said.find("record \"KX032\", field \"Name\""), std::string::npos) << said;
    EXPECT_EQ(said.find("KX031"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("writeback: false\n")) << said;
    EXPECT_EQ(Rows("SELECT ID, Name FROM products WHERE ID IN ('KX031', 'KX032') ORDER BY ID"),
              (std::vector<std::string>{"KX031|", "KX032|Screwdriver Set"}));
    EXPECT_TRUE(server->Execute("USE kxtest; ALTER TABLE products DROP CONSTRAINT name_given;"));
}

// A shop that keeps its prices as DOUBLE: the catalogue built from the server shows each price,
// the idle refresh leaves it as it is (not " EUR" without its number), and a price typed into the
// page is written back over the value the page was built from, as the server holds it.
TEST_F(CatalogueMariaDB, ADoublePriceStaysThroughTheRefreshAndATypedOneIsWrittenBack)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_TRUE(server->Execute("USE kxtest; ALTER TABLE products MODIFY Price DOUBLE;"))
        << server->Problem();
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::string errors;
    ASSERT_EQ(
        RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                  {build.Document(),
                   R"([{"shows": "KX003"}, {"idle": true}, {"shows": "KX003"},
                       {"text": "23.39 EUR", "start": 0, "end": 5, "typed": "24.5"},
                       {"writeBack": true}, {"idle": true}, {"shows": "KX003"}])"},
                  &said, &errors),
        0)
        << said << errors;
    const std::string shown = "shows KX003: Desk Lamp | Lámpara de escritorio con brazo "
                              "articulado | ";
    EXPECT_EQ(said, shown + "23.39 EUR\n" + shown + "23.39 EUR\n" +
                        "alert: 1 edit was written back to the base setting \"Catalogue\".\n"
                        "writeback: true\n" +
                        shown + "24.5 EUR\n")
        << errors;
    EXPECT_EQ(Rows("SELECT ID, Price FROM products WHERE ID IN ('KX003', 'KX004') ORDER BY ID"),
              (std::vector<std::string>{"KX003|24.5", "KX004|60.52"}));
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// A write-back to the server undone on the page, then a correction typed and written back: the
// row takes the correction (the value the base held was the user's own write, not someone
// else's), every other value as it was.
TEST_F(CatalogueMariaDB, ACorrectionAfterAnUndoneWriteBackIsWrittenToTheServer)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    std::string errors;
    ASSERT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                        {build.Document(),
                         R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                       {"writeBack": true}, {"undo": true},
                       {"text": "Notebook A4", "start": 9, "end": 11, "typed": "A3"},
                       {"writeBack": true}])"},
                        &said, &errors),
              0)
        << said << errors;
    const std::string written =
        "alert: 1 edit was written back to the base setting \"Catalogue\".\nwriteback: true\n";
    EXPECT_EQ(said, written + "undo: true\n" + written) << errors;
    EXPECT_EQ(Rows("SELECT ID, Name FROM products WHERE ID IN ('KX001', 'KX002') ORDER BY ID"),
              (std::vector<std::string>{"KX001|Notebook A3", "KX002|Fountain Pen"}));
}

namespace
{

// The sample's products in the SQLite database behind the ODBC data source "kxsqlite".
std::string LoadSQLiteProducts()
{
    const char* ini = std::getenv("ODBCINI");
    if (ini == nullptr)
        return "no ODBCINI";
    std::string statements = "DROP TABLE IF EXISTS products; CREATE TABLE products (ID TEXT, "
                             "Name TEXT, Description TEXT, Price TEXT, EAN TEXT, Image TEXT, "
                             "\"Group\" TEXT);";
    for (const Product& product : Products())
    {
        std::string values;
        for (std::string field : product.fields)
        {
            for (std::size_t at = field.find('\''); at != std::string::npos;
                 at = field.find('\'', at + 2))
                field.insert(at, 1, '\'');
            values += (values.empty() ? "'" : ", '") + field + "'";
        }
        statements += "INSERT INTO products VALUES (" + values + ");";
    }
    return kx::test::RunSQLite(std::filesystem::path(ini).parent_path() / "test.db", statements);
}

// A source of the sample's products: the file base, the MySQL server, and the same table through
// MariaDB's and SQLite's ODBC drivers.
struct QuerySource
{
    const char* name;
    std::map<std::string, std::string> settings; // empty: the file base's own setting
    const char* group;                           // the field Group as a condition names it
    std::string misspelt;                        // the field written "Gruop" so
};

std::vector<QuerySource> QuerySources(const std::map<std::string, std::string>& server)
{
    std::map<std::string, std::string> maria = server, sqlite = server;
    maria["SelectedConnection"] = sqlite["SelectedConnection"] = "ODBC";
    maria["ODBCBase"] = "kxmaria";
    sqlite["ODBCBase"] = "kxsqlite";
    return {{"file base", {}, "Group", "Gruop"},
            {"MySQL", server, "`Group`", "`Gruop`"},
            {"ODBC, MariaDB's driver", maria, "`Group`", "`Gruop`"},
            {"ODBC, SQLite's driver", sqlite, "`Group`", "`Gruop`"}};
}

} // namespace

// A DataQuery written over lines in the settings file, as the issue's builds had it: a note on the
// line above the condition and after a line of it ends at its line end (CR, LF or CR LF as the
// file holds it) on the file base, the MySQL server and both ODBC drivers; a text that begins
// like a note is looked for as written; SQLite reads a backslash in a quoted text as itself.
TEST_F(CatalogueMariaDB, ADataQueryOverLinesBuildsItsRecordsOnEverySource)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_EQ(LoadSQLiteProducts(), "");
    const std::vector<QuerySource> sources = QuerySources(ServerSetting());
    const std::string matchesNone = "matches no record of its data: it was looked for as a text";
    const struct
    {
        std::string query; // "{G}" stands for the field Group
        const char* said;  // on the file base, on the SQL sources
        const char* saidBySQL;
    } cases[] = {
        {"-- the office ones\rwhere {G} = 'Office'", "records: 10,", "records: 10,"},
        {"# note\nwhere {G} = 'Office'", "records: 10,", "records: 10,"},
        {"/* x */ -- y\r\nwhere {G} = 'Office'", "records: 10,", "records: 10,"},
        {"WHERE ID='KX007' # c\nOR ID='KX008'", "holds more than one comparison", "records: 2,"},
        {"#1 Bestseller", matchesNone.c_str(), matchesNone.c_str()},
    };
    for (const auto& source : sources)
        for (const auto& c : cases)
        {
            std::string query = c.query;
            if (const std::size_t at = query.find("{G}"); at != std::string::npos)
                query.replace(at, 3, source.group);
            SCOPED_TRACE(std::string(source.name) + ": " + query);
            std::map<std::string, std::string> settings = source.settings;
            settings["DataQuery"] = query;
            CatalogueBuild build(settings);
            const bool fileBase = source.settings.empty();
            const std::string expected = fileBase ? c.said : c.saidBySQL;
            // A server's setting is given no file base.
            const std::vector<std::string> arguments =
                fileBase ? std::vector<std::string>()
                         : std::vector<std::string>{"Catalogue", Design(), "", build.Pdf(),
                                                    build.Document()};
            EXPECT_EQ(build.Build(&said, arguments), expected.starts_with("records:") ? 0 : 1)
                << said;
            EXPECT_NE(said.find(expected), std::string::npos) << said;
        }
    // SQLite has no backslash escapes: the quoted text ends at its second quote, the note at its
    // line end, and the condition's last line holds (MariaDB's server reads an escaped quote).
    std::map<std::string, std::string> settings = sources.back().settings;
    settings["DataQuery"] = "WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'";
    CatalogueBuild build(settings);
    EXPECT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    EXPECT_NE(said.find("records: 1,"), std::string::npos) << said;
}

// A refusal quotes the DataQuery as the user wrote it, its note line and line end shown, and says
// what the base looked for on every source: "--only" before a letter opens no note on MariaDB's
// server or through its ODBC driver, so the text is looked for there, and the query is a note and
// a condition to SQLite's driver and the file base. A misspelt field is told with the table's
// nearest one on every source; text compares without letter case on each, as the loader makes
// the table with the server's default collation.
TEST_F(CatalogueMariaDB, ARefusalQuotesTheDataQueryAsWrittenOnEverySource)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_EQ(LoadSQLiteProducts(), "");
    const std::vector<QuerySource> sources = QuerySources(ServerSetting());
    const std::string lookedFor = " matches no record of its data: it was looked for as a text in "
                                  "every field, since it begins neither with WHERE";
    const std::string noneMatched = " matches no record of its data.";
    const std::string sqlNearest = ": did you mean \"`Group`\"? Its fields are \"ID\", \"Name\"";
    const struct
    {
        std::string query; // "{G}" the field Group, "{M}" it misspelt
        // What is said on each source after the DataQuery quoted as written; "records:" for a
        // build.
        std::string onFile, onMySQL, onMariaDB, onSQLite;
    } cases[] = {
        {"--only office\rWHERE {G} = 'Office'", "records: 10,", lookedFor, lookedFor,
         "records: 10,"},
        {"-- the office ones\nWHERE {G} = 'Toys'", noneMatched, noneMatched, noneMatched,
         noneMatched},
        {"# note\r\nWHERE {M} = 'Office'",
         " names the field \"Gruop\", which its data does not have: did you mean \"Group\"?",
         sqlNearest, sqlNearest, sqlNearest},
        {"WHERE {G} LIKE 'off%'", "records: 10,", "records: 10,", "records: 10,", "records: 10,"},
        // To MariaDB's server the first three minus signs are minus signs (Price less 1), the
        // last two before the TAB a note; to SQLite all five are a note.
        {"WHERE Price -----\tnote\n1 > 85",
         " is not a condition a file base can read: no operator follows its field \"Price\".",
         "records: 3,", "records: 3,", "[SQLite]near \"1\": syntax error (1))."},
    };
    for (const auto& source : sources)
        for (const auto& c : cases)
        {
            std::string query = c.query;
            for (const auto& [mark, value] :
                 {std::pair{"{G}", source.group}, std::pair{"{M}", source.misspelt.c_str()}})
                if (const std::size_t at = query.find(mark); at != std::string::npos)
                    query.replace(at, 3, value);
            SCOPED_TRACE(std::string(source.name) + ": " + query);
            std::string shown = query;
            for (const char* lineEnd : {"\r\n", "\r", "\n"})
                if (const std::size_t at = shown.find(lineEnd); at != std::string::npos)
                    shown.replace(at, std::strlen(lineEnd), "\u21b5");
            const std::string expectedBy[] = {c.onFile, c.onMySQL, c.onMariaDB, c.onSQLite};
            const std::string& expected = expectedBy[&source - sources.data()];
            std::map<std::string, std::string> settings = source.settings;
            settings["DataQuery"] = query;
            CatalogueBuild build(settings);
            const bool fileBase = source.settings.empty();
            const std::vector<std::string> arguments =
                fileBase ? std::vector<std::string>()
                         : std::vector<std::string>{"Catalogue", Design(), "", build.Pdf(),
                                                    build.Document()};
            const bool built = expected.starts_with("records:");
            EXPECT_EQ(build.Build(&said, arguments), built ? 0 : 1) << said;
            EXPECT_NE(said.find(expected), std::string::npos) << said;
            if (!built)
            {
                EXPECT_NE(said.find("The DataQuery \"" + shown + "\" of "), std::string::npos)
                    << said;
            }
        }
}
