// The data tags' display of the demo's catalogue built from the private MariaDB server, through
// MariaDB's ODBC driver and on the MySQL road, as an operator switches it with the palette's Show
// Tags and writes back with the palette menu: the rows keep every value. While the field names
// show the write-back says that the values must show first; pressed again, the values show as
// built. On the MySQL road, pressed once and saved, the field names stay through the refresh and
// the document opened again; pressed again, the values show as built ("bold" in bold, in the PDF
// too), and the refresh then shows a price another user changed meanwhile.
#include "CatalogueMariaDBFixture.h"
#include "CatalogueTagDisplay.h"

using namespace catalogue::test;

namespace
{

const char* const kCardsRows = "SELECT ID, Name, Description, Price FROM products ORDER BY ID";

std::string RunSteps(CatalogueBuild& build, const std::string& steps)
{
    std::string said, errors;
    EXPECT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                        {build.Document(), steps}, &said, &errors),
              0)
        << said << errors;
    return said;
}

} // namespace

TEST_F(CatalogueMariaDB, TheTagDisplayWritesNothingToTheServer)
{
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    ASSERT_TRUE(server->Execute("USE kxtest; UPDATE products SET Name = '" + kTagsNamedCard +
                                "' WHERE ID = 'KX003';"));
    const std::vector<std::string> rows = Rows(kCardsRows);
    std::map<std::string, std::string> odbc = ServerSetting();
    odbc["SelectedConnection"] = "ODBC";
    odbc["ODBCBase"] = "kxmaria";
    {
        SCOPED_TRACE("ODBC");
        CatalogueBuild build(odbc);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
        EXPECT_EQ(RunSteps(build, R"([{"showTags": true}, {"writeBack": true}, {"showTags": true},
                                      {"shows": "KX003"}, {"writeBack": true}])"),
                  "show tags: true\n" + kShowValuesFirst + "show tags: true\n" + ValuesShown() +
                      kNothingEdited);
        EXPECT_EQ(Rows(kCardsRows), rows);
    }

    SCOPED_TRACE("mySQL");
    CatalogueBuild build(ServerSetting());
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
        << said;
    EXPECT_EQ(RunSteps(build, R"([{"showTags": true}, {"shows": "KX003"}, {"writeBack": true},
                                  {"idle": true}, {"shows": "KX003"}])"),
              "show tags: true\n" + kFieldNamesShown + kShowValuesFirst + kFieldNamesShown);
    EXPECT_EQ(Rows(kCardsRows), rows);

    ASSERT_TRUE(
        server->Execute("USE kxtest; UPDATE products SET Price = '24.50' WHERE ID = 'KX003';"));
    const std::vector<std::string> changed = Rows(kCardsRows);
    const std::string pdf = build.folder.Text("values.pdf");
    EXPECT_EQ(RunSteps(build, R"([{"shows": "KX003"}, {"idle": true}, {"shows": "KX003"},
                                  {"writeBack": true}, {"showTags": true}, {"shows": "KX003"},
                                  {"idle": true}, {"shows": "KX003"}, {"showTags": true},
                                  {"showTags": true}, {"shows": "KX003"}, {"writeBack": true},
                                  {"pdf": ")" +
                                  pdf + R"("}])"),
              kFieldNamesShown + kFieldNamesShown + kShowValuesFirst + "show tags: true\n" +
                  ValuesShown() + ValuesShown("24.50") + "show tags: true\nshow tags: true\n" +
                  ValuesShown("24.50") + kNothingEdited);
    EXPECT_EQ(Rows(kCardsRows), changed);
    const std::string page = PageText(pdf, 1);
    EXPECT_NE(page.find("Café bold & co"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
}
