// Values a server keeps in a form of its own (a DECIMAL's two places, a FLOAT's or DOUBLE's
// shortest digits, a ZEROFILL's zeros, a CHAR without its trailing blanks, a BIT's number without
// leading zeros), typed into the
// catalogue built from the private MariaDB server as a user types them (app.ui) and written back
// through the palette menu's "Write Linked Text Back", over MySQL and MariaDB's ODBC driver: the
// page then shows what the server holds, the refresh leaves it so, a later write-back of another
// value writes that one and names none, and the document saved and opened again is as current.
// Where the server changed the value itself (rounded, cut, a trigger, a generated column), the
// user is told what it stored, in its words where it gave any; a value it refuses (its strict
// sql_mode) is not written, refuses only itself, and the page keeps it as typed. A BIT column
// takes only a whole number it holds.
#include "CatalogueMariaDBFixture.h"

#include "FaultyLinkProxy.h"

#include <regex>

using namespace catalogue::test;
using kxco::test::ServerMode;

namespace
{

const std::string kWritten =
    "alert: 1 edit was written back to the base setting \"Catalogue\".\nwriteback: true\n";
const std::string kNothingEdited =
    "alert: No linked value was edited: nothing was written back.\nwriteback: true\n";
const std::string kLampDescription = "Lámpara de escritorio con brazo articulado";

// What KX003's card shows: its name and price.
std::string Shows(const std::string& name, const std::string& price)
{
    return "shows KX003: " + name + " | " + kLampDescription + " | " + price + " EUR\n";
}

// A step of write-back-steps.jsx that types over [start, end) of the frame showing shown.
std::string Typed(const std::string& shown, int start, int end, const std::string& typed)
{
    return "{\"text\": \"" + shown + "\", \"start\": " + std::to_string(start) +
           ", \"end\": " + std::to_string(end) + ", \"typed\": \"" + typed + "\"}";
}

// One form a server keeps a value in: the column changed to the type, what KX003's card showed
// before, the typed text and where, and what the server holds of it (as the page shows it).
struct Form
{
    const char* name;
    const char* alter; // the statements that give the column its type
    bool price;        // the value typed is the price (else the name)
    std::string before, typed, stored;
    int start, end;
    const char* priceText = "Price"; // the price as the server's text of it
};

const char* const kBitPrice =
    "UPDATE products SET Price = ROUND(Price); ALTER TABLE products MODIFY Price BIT(8)";

const Form kForms[] = {
    {"DECIMAL", "ALTER TABLE products MODIFY Price DECIMAL(10,2)", true, "23.39", "19.9", "19.90",
     0, 5},
    {"FLOAT", "ALTER TABLE products MODIFY Price FLOAT", true, "23.39", "19.90", "19.9", 0, 5},
    {"DOUBLE", "ALTER TABLE products MODIFY Price DOUBLE", true, "23.39", "24.50", "24.5", 0, 5},
    {"ZEROFILL",
     "UPDATE products SET Price = ROUND(Price); ALTER TABLE products MODIFY Price INT(6) UNSIGNED "
     "ZEROFILL",
     true, "000023", "42", "000042", 0, 6},
    {"CHAR", "ALTER TABLE products MODIFY Name CHAR(30)", false, "Desk Lamp", "Desk Lamp  ",
     "Desk Lamp", 0, 9},
    // Its number: the server's text of a BIT is its bytes.
    {"BIT", kBitPrice, true, "23", "042", "42", 0, 2, "Price + 0"},
};

class CatalogueServerForms : public CatalogueMariaDB
{
protected:
    std::map<std::string, std::string> ODBCSetting() const
    {
        std::map<std::string, std::string> odbc = ServerSetting();
        odbc["SelectedConnection"] = "ODBC";
        odbc["ODBCBase"] = "kxmaria";
        return odbc;
    }

    // A data source of MariaDB's driver for the server reached at port (a proxy's).
    std::string MariaDBDataSourceAt(int port) const
    {
        const std::string name = "kxmariaat" + std::to_string(port);
        std::ofstream(server->Folder() + "/odbc.ini", std::ios::app)
            << "\n[" << name << "]\nDriver=MariaDB\nServer=127.0.0.1\nPort=" << port
            << "\nDatabase=" << MariaDBServer::kDatabase << "\n";
        return name;
    }

    // Runs write-back-steps.jsx with steps (a JSON array's entries) on the built document.
    std::string Steps(CatalogueBuild& build, const std::string& steps)
    {
        std::string said, errors;
        EXPECT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(), "[" + steps + "]"}, &said, &errors),
                  0)
            << said << errors;
        return said;
    }

    void Build(CatalogueBuild& build)
    {
        std::string said;
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
    }
};

// said with the driver's and server's versions of an ODBC diagnostic ("[ma-3.1.15][10.11.19-
// MariaDB-...]") as "[driver]".
std::string WithoutVersions(const std::string& said)
{
    static const std::regex versions(R"(\[ma-[^\]]*\]\[[^\]]*\])");
    return std::regex_replace(said, versions, "[driver]");
}

// The statements that make the Name column an ENUM of the names the table holds.
const char* const kEnumName =
    "USE kxtest; SET SESSION group_concat_max_len = 65536; "
    "SET @names = (SELECT CONCAT('ALTER TABLE products MODIFY Name ENUM(', "
    "GROUP_CONCAT(DISTINCT QUOTE(Name)), ')') FROM products); "
    "PREPARE alter_name FROM @names; EXECUTE alter_name; DEALLOCATE PREPARE alter_name;";

} // namespace

// Each form on both roads: typed, written back, refreshed, and another value of the record
// written back after it; the document opened again shows the server's value and holds no edit.
TEST_F(CatalogueServerForms, AValueTheServerKeepsInItsOwnFormIsSettledWhenWritten)
{
    const struct
    {
        const char* name;
        std::map<std::string, std::string> setting;
    } roads[] = {{"MySQL", ServerSetting()}, {"MariaDB's ODBC driver", ODBCSetting()}};
    for (const auto& road : roads)
        for (const Form& form : kForms)
        {
            SCOPED_TRACE(std::string(road.name) + ", " + form.name);
            std::string said;
            ASSERT_EQ(Load("--table products", &said), 0) << said;
            ASSERT_TRUE(server->Execute(std::string("USE kxtest; ") + form.alter + ";"))
                << server->Problem();
            CatalogueBuild build(road.setting);
            Build(build);
            const std::string name = form.price ? "Desk Lamp" : form.stored;
            const std::string price = form.price ? form.stored : "23.39";
            // The other value of the record, retyped after the first is written.
            const std::string other = form.price ? Typed("Desk Lamp", 5, 9, "Light")
                                                 : Typed(price + " EUR", 0, 5, "23.40");
            const std::string shownBefore =
                form.price ? form.before + " EUR" : std::string(form.before);
            said = Steps(build, Typed(shownBefore, form.start, form.end, form.typed) +
                                    R"(, {"writeBack": true}, {"shows": "KX003"}, {"idle": true},
                                       {"shows": "KX003"}, )" +
                                    other + R"(, {"writeBack": true}, {"shows": "KX003"})");
            const std::string nameAfter = form.price ? "Desk Light" : name;
            const std::string priceAfter = form.price ? price : "23.40";
            EXPECT_EQ(said, kWritten + Shows(name, price) + Shows(name, price) + kWritten +
                                Shows(nameAfter, priceAfter));
            const std::string select =
                std::string("SELECT Name, ") + form.priceText + " FROM products WHERE ID = 'KX003'";
            const std::vector<std::string> row = Rows(select.c_str());
            EXPECT_EQ(row, std::vector<std::string>{nameAfter + "|" + priceAfter});
            if (form.price && std::string(form.name) == "DECIMAL")
            {
                // Saved and opened again: as current, nothing to write.
                said = Steps(build, R"({"shows": "KX003"}, {"idle": true}, {"shows": "KX003"},
                                       {"writeBack": true})");
                EXPECT_EQ(said, Shows(nameAfter, priceAfter) + Shows(nameAfter, priceAfter) +
                                    kNothingEdited);
            }
        }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// The server rounds what it was given to its own form (a DECIMAL's third place, in its note): the
// value is written, the page shows what the server stored, and the user is told that value and
// the server's words (the menu item answers true: the edit was written). A later write-back of
// another value of the record names none.
TEST_F(CatalogueServerForms, AValueTheServerChangedIsToldInItsWords)
{
    const struct
    {
        const char* name;
        const char* mode;
        const char* alter;
        std::string typed, stored;
    } cases[] = {
        {"rounded", "STRICT_TRANS_TABLES", "MODIFY Price DECIMAL(10,2)", "22.505", "22.51"},
        {"rounded, lenient", "", "MODIFY Price DECIMAL(10,2)", "22.505", "22.51"},
    };
    for (const auto& c : cases)
        for (const auto& setting : {ServerSetting(), ODBCSetting()})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + setting.at("SelectedConnection"));
            std::string said;
            ASSERT_EQ(Load("--table products", &said), 0) << said;
            ASSERT_TRUE(
                server->Execute(std::string("USE kxtest; ALTER TABLE products ") + c.alter + ";"))
                << server->Problem();
            const ServerMode mode(*server, c.mode);
            ASSERT_TRUE(mode.Set()) << server->Problem();
            CatalogueBuild build(setting);
            Build(build);
            said = Steps(build, Typed("23.39 EUR", 0, 5, c.typed) +
                                    R"(, {"writeBack": true}, {"shows": "KX003"}, {"idle": true},
                                       {"shows": "KX003"}, )" +
                                    Typed("Desk Lamp", 5, 9, "Light") + R"(, {"writeBack": true})");
            EXPECT_EQ(said, "alert: 1 edit was written back to the base setting \"Catalogue\"; 1 "
                            "stored otherwise than typed:\n"
                            "alert: page 1, record \"KX003\", field \"Price\": stored as \"" +
                                c.stored + "\", not as typed (\"" + c.typed +
                                "\"); the server said: Data truncated for column 'Price' at row 1\n"
                                "writeback: true\n" +
                                Shows("Desk Lamp", c.stored) + Shows("Desk Lamp", c.stored) +
                                kWritten);
            EXPECT_EQ(Rows("SELECT Name, Price FROM products WHERE ID = 'KX003'"),
                      std::vector<std::string>{"Desk Light|" + c.stored});
        }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// A lenient server cuts what it was given (a comma cuts a number at it; an ENUM name column stores
// a name it does not list as ""): damaged data, not the value typed. The edit is not written, told
// stored cut with the server's words (a number typed with a comma told the form the field
// takes), the field given back the value it held; the page keeps the text typed, also after the
// refresh, and the menu item answers false. On both roads.
TEST_F(CatalogueServerForms, AValueTheServerCutIsNotWrittenAndThePageKeepsIt)
{
    const struct
    {
        const char* name;
        const char* alter;
        std::string shown, typed, field, cut, hint;
        int start, end;
        std::string name_, price; // the page after
    } cases[] = {
        {"cut at a comma", "ALTER TABLE products MODIFY Price DECIMAL(10,2);", "23.39 EUR", "22,50",
         "Price", "22.00", "; the field \"Price\" takes a number with a decimal point, as \"22.50\"",
         0, 5, "Desk Lamp", "22,50"},
        {"a DOUBLE cut at a comma", "ALTER TABLE products MODIFY Price DOUBLE;", "23.39 EUR", "7,5",
         "Price", "7", "; the field \"Price\" takes a number with a decimal point, as \"7.5\"", 0, 5,
         "Desk Lamp", "7,5"},
        {"a name the ENUM does not list", kEnumName, "Desk Lamp", "Desk Light", "Name", "", "", 5, 9,
         "Desk Light", "23.39"},
    };
    const std::string cells = "SELECT HEX(Name), HEX(CAST(Price AS CHAR)) FROM products";
    for (const auto& c : cases)
        for (const auto& setting : {ServerSetting(), ODBCSetting()})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + setting.at("SelectedConnection"));
            std::string said;
            ASSERT_EQ(Load("--table products", &said), 0) << said;
            ASSERT_TRUE(server->Execute(std::string("USE kxtest; ") + c.alter))
                << server->Problem();
            const ServerMode mode(*server, "");
            ASSERT_TRUE(mode.Set()) << server->Problem();
            const std::vector<std::string> before = Rows(cells.c_str());
            CatalogueBuild build(setting);
            Build(build);
            const std::string retyped = c.field == "Price"
                                            ? Typed(c.shown, c.start, c.end, c.typed)
                                            : Typed(c.shown, c.start, c.end, "Light");
            said = Steps(build, retyped + R"(, {"writeBack": true}, {"shows": "KX003"},
                                              {"idle": true}, {"shows": "KX003"})");
            EXPECT_EQ(said, "alert: No edit was written back; 1 edit was not written back:\n"
                            "alert: page 1, record \"KX003\", field \"" +
                                c.field + "\": stored cut as \"" + c.cut + "\", not as typed (\"" +
                                c.typed +
                                "\"): not written (the server said: Data truncated for column '" +
                                c.field + "' at row 1" + c.hint +
                                "; the field was given back the value it held)\n"
                                "writeback: false\n" +
                                Shows(c.name_, c.price) + Shows(c.name_, c.price));
            EXPECT_EQ(Rows(cells.c_str()), before);
        }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// write-back.jsx on a strict server, a third decimal typed into a DECIMAL(10,2) price: the server
// stores it rounded, and the script tells the edit written as the alert does, with what was
// stored, counts it written and exits with 0 (the menu item answers true: nothing was left
// unwritten).
TEST_F(CatalogueServerForms, WriteBackJsxCountsAValueStoredOtherwiseAsWritten)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_TRUE(server->Execute("USE kxtest; ALTER TABLE products MODIFY Price DECIMAL(10,2);"))
        << server->Problem();
    const ServerMode mode(*server, "STRICT_TRANS_TABLES");
    ASSERT_TRUE(mode.Set()) << server->Problem();
    CatalogueBuild build(ServerSetting());
    Build(build);
    EXPECT_EQ(Steps(build, Typed("23.39 EUR", 0, 5, "12.345")), "");
    std::string errors;
    EXPECT_EQ(RunScript(build.folder, kCatalogueDir + "/write-back.jsx", {build.Document()}, &said,
                        &errors),
              0)
        << said << errors;
    const std::string stored = "stored as \"12.35\", not as typed (\"12.345\"); the server said: "
                               "Data truncated for column 'Price' at row 1";
    EXPECT_EQ(said.substr(said.find('\n') + 1),
              "written: record KX003: Price, " + stored +
                  "\nalert: 1 edit was written back to the base setting \"Catalogue\"; 1 stored "
                  "otherwise than typed:\nalert: page 1, record \"KX003\", field \"Price\": " +
                  stored +
                  "\nwrite-back: 1 edit written (1 stored otherwise than typed), 0 not written; "
                  "the menu item answered true\n")
        << errors;
    EXPECT_EQ(Rows("SELECT Price FROM products WHERE ID = 'KX003'"),
              std::vector<std::string>{"12.35"});
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// A line break typed into a name the server then cuts (a lenient server, a VARCHAR(12)): the
// outcome names the value stored cut and the value typed, each on the one line of its edit, with
// its line break as "↵"; write-back.jsx counts one edit not written and exits with 1, and the
// table holds the name as it was, on both roads.
TEST_F(CatalogueServerForms, AValueWithALineBreakStoredOtherwiseIsToldOnOneLine)
{
    for (const auto& setting : {ServerSetting(), ODBCSetting()})
    {
        SCOPED_TRACE(setting.at("SelectedConnection"));
        std::string said;
        ASSERT_EQ(Load("--table products", &said), 0) << said;
        // Lenient first: the longer names of the table are cut too.
        const ServerMode mode(*server, "");
        ASSERT_TRUE(mode.Set()) << server->Problem();
        ASSERT_TRUE(server->Execute("USE kxtest; ALTER TABLE products MODIFY Name VARCHAR(12);"))
            << server->Problem();
        CatalogueBuild build(setting);
        Build(build);
        EXPECT_EQ(Steps(build, Typed("Desk Lamp", 4, 9, "\\rLamp Large")), "");
        std::string errors;
        EXPECT_EQ(RunScript(build.folder, kCatalogueDir + "/write-back.jsx", {build.Document()},
                            &said, &errors),
                  1)
            << said << errors;
        const std::string stored = "stored cut as \"Desk↵Lamp La\", not as typed "
                                   "(\"Desk↵Lamp Large\"): not written (the server said: ";
        EXPECT_NE(said.find("\nnot written: record KX003: Name: " + stored), std::string::npos)
            << said;
        EXPECT_NE(said.find("\nalert: page 1, record \"KX003\", field \"Name\": " + stored),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("\nwrite-back: 0 edits written, 1 not written; the menu item answered "
                            "false\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(Rows("SELECT HEX(Name) FROM products WHERE ID = 'KX003'"),
                  std::vector<std::string>{"4465736B204C616D70"});
    }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// The link drops in the first byte of the update's answer: the server made the write, in its own
// form, which the read again finds and tells written; the page shows the server's value and a
// later write-back names nothing. So too for an account that may only read and update the table.
TEST_F(CatalogueServerForms, AWriteWhoseAnswerWasLostIsReadAgainInTheServersForm)
{
    kx::test::FaultyLinkProxy link(server->Port());
    ASSERT_NE(link.Port(), 0);
    for (const bool leastRights : {false, true})
        for (const char* type : {"mySQL", "ODBC"})
            for (const Form& form : {kForms[0], kForms[1], kForms[4]})
            {
                if (leastRights && std::string(form.name) != "DECIMAL")
                    continue;
                SCOPED_TRACE(std::string(type) + ", " + form.name +
                             (leastRights ? ", SELECT and UPDATE only" : ""));
                std::string said;
                ASSERT_EQ(Load("--table products", &said), 0) << said;
                ASSERT_TRUE(server->Execute(
                    std::string("USE kxtest; ") + form.alter +
                    "; DROP USER IF EXISTS 'kxsu'@'%'; CREATE USER 'kxsu'@'%' IDENTIFIED BY"
                    " 'su-pw'; GRANT SELECT, UPDATE ON kxtest.products TO 'kxsu'@'%';"))
                    << server->Problem();
                std::map<std::string, std::string> setting = ServerSetting();
                setting["PortNumber"] = std::to_string(link.Port());
                if (std::string(type) == "ODBC")
                {
                    setting = ODBCSetting();
                    setting["ODBCBase"] = MariaDBDataSourceAt(link.Port());
                }
                if (leastRights)
                {
                    setting["User"] = "kxsu";
                    setting["Password"] = "su-pw";
                }
                CatalogueBuild build(setting);
                Build(build);
                // The update names the typed value.
                link.SetOnRequest(form.typed, kx::test::LinkFault::DropAfter(1), 1);
                const std::string shownBefore =
                    form.price ? form.before + " EUR" : std::string(form.before);
                said =
                    Steps(build, Typed(shownBefore, form.start, form.end, form.typed) +
                                     R"(, {"writeBack": true}, {"shows": "KX003"}, {"idle": true},
                                           {"writeBack": true})");
                EXPECT_EQ(link.Triggered(), 1);
                const std::string name = form.price ? "Desk Lamp" : form.stored;
                const std::string price = form.price ? form.stored : "23.39";
                EXPECT_EQ(said, kWritten + Shows(name, price) + kNothingEdited);
                link.Set(kx::test::LinkFault::Pass());
            }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products; DROP USER 'kxsu'@'%';"));
}

// A typed value a BIT(8) price cannot hold is refused alone, named with what the column takes,
// and the column keeps its bits; a whole number it holds is written as that number, on both
// roads.
TEST_F(CatalogueServerForms, ABitColumnTakesOnlyAWholeNumberItHolds)
{
    for (const auto& setting : {ServerSetting(), ODBCSetting()})
    {
        SCOPED_TRACE(setting.at("SelectedConnection"));
        std::string said;
        ASSERT_EQ(Load("--table products", &said), 0) << said;
        ASSERT_TRUE(server->Execute(std::string("USE kxtest; ") + kBitPrice + ";"))
            << server->Problem();
        CatalogueBuild build(setting);
        Build(build);
        said = Steps(build, Typed("23 EUR", 0, 2, "256") + R"(, {"writeBack": true}, )" +
                                Typed("256 EUR", 0, 3, "7") + R"(, {"writeBack": true})");
        EXPECT_EQ(said, "alert: No edit was written back; 1 edit was not written back:\n"
                        "alert: page 1, record \"KX003\", field \"Price\": the base refused the "
                        "value: The field \"Price\" is a BIT(8) column: it takes a whole number "
                        "from 0 to 255, not \"256\".\n"
                        "writeback: false\n" +
                            kWritten);
        EXPECT_EQ(Rows("SELECT HEX(Price), Price + 0 FROM products WHERE ID = 'KX003'"),
                  std::vector<std::string>{"7|7"});
    }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// The server's strict sql_mode refuses a decimal comma typed over a DECIMAL price and a name the
// ENUM name column does not list: on both roads neither is told written, each is named with the
// server's words (the ODBC driver's), the page keeps both as typed, also after the refresh, and
// the cells hold every byte they held.
TEST_F(CatalogueServerForms, AValueTheServerRefusesIsNotWrittenAndThePageKeepsIt)
{
    const std::string cells = "SELECT HEX(Name), HEX(CAST(Price AS CHAR)) FROM products";
    for (const auto& setting : {ServerSetting(), ODBCSetting()})
    {
        const bool odbc = setting.at("SelectedConnection") == "ODBC";
        SCOPED_TRACE(setting.at("SelectedConnection"));
        std::string said;
        ASSERT_EQ(Load("--table products", &said), 0) << said;
        ASSERT_TRUE(server->Execute(std::string(kEnumName) +
                                    "ALTER TABLE products MODIFY Price DECIMAL(10,2);"))
            << server->Problem();
        const ServerMode mode(*server, "STRICT_TRANS_TABLES");
        ASSERT_TRUE(mode.Set()) << server->Problem();
        const std::vector<std::string> before = Rows(cells.c_str());
        CatalogueBuild build(setting);
        Build(build);
        said = Steps(build, Typed("23.39 EUR", 0, 5, "22,50") + ", " +
                                Typed("Desk Lamp", 5, 9, "Light") +
                                R"(, {"writeBack": true}, {"shows": "KX003"}, {"idle": true},
                                   {"shows": "KX003"})");
        // The server's words, as each road tells them.
        const auto refused = [&](const std::string& field)
        {
            const std::string words = "Data truncated for column '" + field + "' at row 1";
            const std::string hint =
                field == "Price"
                    ? "; the field \"Price\" takes a number with a decimal point, as \"22.50\""
                    : "";
            return "alert: page 1, record \"KX003\", field \"" + field +
                   "\": the base refused the value: " +
                   (odbc ? "the ODBC data source \"kxmaria\" said: SQLSTATE 01000: [driver]" + words
                         : words) +
                   hint + "\n";
        };
        EXPECT_EQ(WithoutVersions(said),
                  "alert: No edit was written back; 2 edits were not written back:\n" +
                      refused("Name") + refused("Price") + "writeback: false\n" +
                      Shows("Desk Light", "22,50") + Shows("Desk Light", "22,50"));
        EXPECT_EQ(Rows(cells.c_str()), before);
    }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// A BEFORE UPDATE trigger upper-cases the name: on both roads the user is told what the server
// stored, without words the server did not give, the page shows it, and a later write-back of
// another value of the record names none.
TEST_F(CatalogueServerForms, AValueATriggerChangedIsToldStoredOtherwise)
{
    for (const auto& setting : {ServerSetting(), ODBCSetting()})
    {
        SCOPED_TRACE(setting.at("SelectedConnection"));
        std::string said;
        ASSERT_EQ(Load("--table products", &said), 0) << said;
        ASSERT_TRUE(server->Execute("USE kxtest; CREATE TRIGGER products_upper BEFORE UPDATE ON"
                                    " products FOR EACH ROW SET NEW.Name = UPPER(NEW.Name);"))
            << server->Problem();
        CatalogueBuild build(setting);
        Build(build);
        said = Steps(build, Typed("Desk Lamp", 5, 9, "Light") +
                                R"(, {"writeBack": true}, {"shows": "KX003"}, {"idle": true},
                                   {"shows": "KX003"}, )" +
                                Typed("23.39 EUR", 0, 5, "23.40") + R"(, {"writeBack": true})");
        EXPECT_EQ(said, "alert: 1 edit was written back to the base setting \"Catalogue\"; 1 "
                        "stored otherwise than typed:\n"
                        "alert: page 1, record \"KX003\", field \"Name\": stored as \"DESK "
                        "LIGHT\", not as typed (\"Desk Light\")\n"
                        "writeback: true\n" +
                            Shows("DESK LIGHT", "23.39") + Shows("DESK LIGHT", "23.39") + kWritten);
        EXPECT_EQ(Rows("SELECT Name, Price FROM products WHERE ID = 'KX003'"),
                  std::vector<std::string>{"DESK LIGHT|23.40"});
    }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}

// A text typed into a STORED generated column beside two later records' names, one write-back: in
// the strict sql_mode the server refuses that value alone and the names are written, on both
// roads; in a lenient one it keeps the column's own value: the value is ignored, told not written
// with the server's words, and the page keeps the text typed.
TEST_F(CatalogueServerForms, OneValueTheServerRefusesRefusesOnlyItself)
{
    const std::string description = "Cahier ligné, 96 pages, papier recyclé";
    const std::string typed = "Cahier ligné, 100 pages, papier recyclé";
    const std::string ignored = "The value specified for generated column 'Description' in "
                                "table 'products' has been ignored";
    for (const char* sqlMode : {"STRICT_TRANS_TABLES", ""})
        for (const auto& setting : {ServerSetting(), ODBCSetting()})
        {
            const bool odbc = setting.at("SelectedConnection") == "ODBC";
            const bool strict = *sqlMode != '\0';
            SCOPED_TRACE(setting.at("SelectedConnection") + ", sql_mode '" + sqlMode + "'");
            std::string said;
            ASSERT_EQ(Load("--table products", &said), 0) << said;
            ASSERT_TRUE(server->Execute(
                "USE kxtest; ALTER TABLE products RENAME COLUMN Description TO Blurb, ADD COLUMN"
                " Description VARCHAR(200) AS (Blurb) STORED;"))
                << server->Problem();
            const ServerMode mode(*server, sqlMode);
            ASSERT_TRUE(mode.Set()) << server->Problem();
            CatalogueBuild build(setting);
            Build(build);
            said = Steps(build, Typed(description, 14, 16, "100") + ", " +
                                    Typed("Fountain Pen", 0, 8, "Ink") + ", " +
                                    Typed("Desk Lamp", 5, 9, "Light") +
                                    R"(, {"writeBack": true}, {"shows": "KX001"})");
            const std::string named = "alert: page 1, record \"KX001\", field \"Description\": ";
            EXPECT_EQ(WithoutVersions(said),
                      "alert: 2 edits were written back to the base setting \"Catalogue\"; 1 "
                      "edit was not written back:\n" +
                          named +
                          (strict ? "the base refused the value: " +
                                        (odbc ? "the ODBC data source \"kxmaria\" said: SQLSTATE "
                                                "HY000: [driver]" +
                                                    ignored
                                              : ignored)
                                  : "ignored: the field keeps its own value \"" + description +
                                        "\" (the server said: " + ignored + ")") +
                          "\nwriteback: false\nshows KX001: Notebook A5 | " + typed +
                          " | 39.13 EUR\n");
            EXPECT_EQ(Rows("SELECT ID, Name, Description FROM products WHERE ID IN ('KX001', "
                           "'KX002', 'KX003') ORDER BY ID"),
                      (std::vector<std::string>{
                          "KX001|Notebook A5|" + description,
                          "KX002|Ink Pen|Füllfederhalter mit Stahlfeder; Schreibgefühl wie früher",
                          "KX003|Desk Light|" + kLampDescription}));
        }
    EXPECT_TRUE(server->Execute("USE kxtest; DROP TABLE products;"));
}
