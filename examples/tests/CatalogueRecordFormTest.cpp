// The demo's catalogue written back as its users work (app.ui typing, item.place, the palette
// menu's "Write Linked Text Back"), with the record's own form: values that hold "<b>", "<i>",
// "<sup>" and "<br>" edited in one word keep their codes in the file base and through ODBC; a
// picture the setting's image extension would not find again is named, not written; a stopped
// write-back names the edits it did not reach; an edit the base holds already is counted so; the
// other card of an edited record is not named; a value deleted whole is written as the empty
// value and stays linked.
#include "CatalogueBuildFixture.h"

#include "ChildProcess.h"
#include "peers/SQLiteODBC.h"

#include <filesystem>

using namespace catalogue::test;

namespace
{

const std::string kWriteBackStepsScript =
    std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx";

std::string WriteBackSteps(CatalogueBuild& build, const std::string& steps, std::string* errors)
{
    std::string said;
    EXPECT_EQ(
        RunScript(build.folder, kWriteBackStepsScript, {build.Document(), steps}, &said, errors), 0)
        << said << *errors;
    return said;
}

// The one value of a statement on the SQLite database at path.
std::string SQLiteValueOf(const std::string& path, const std::string& statement)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
    {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, statement.c_str(), -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return value;
}

// KX001's description and KX002's name with codes, each edited in one word.
constexpr const char* kCodedDescription = "Cahier <b>ligné</b>, 96 pages<br>papier <i>recyclé</i>";
constexpr const char* kCodedName = "Fountain Pen<sup>TM</sup>";
constexpr const char* kCodedEdits =
    R"([{"text": "Cahier ligné, 96 pages\rpapier recyclé", "start": 14, "end": 16, "typed": "100"},
        {"text": "Fountain PenTM", "start": 0, "end": 8, "typed": "Ink"},
        {"writeBack": true}])";

Rows CodedRows()
{
    Rows rows = SampleRows();
    rows[1][2] = kCodedDescription;
    rows[2][1] = kCodedName;
    return rows;
}

} // namespace

// The file base: every byte but the two edited words as it was, the codes and "<br>" kept.
TEST(CatalogueRecordForm, CodedValuesEditedInOneWordKeepTheirCodesInTheFileBase)
{
    CatalogueBuild build;
    WriteFileBase(build.FileBase(), CodedRows());
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_EQ(WriteBackSteps(build, kCodedEdits, &errors),
              "alert: 2 edits were written back to the file base \"" + build.FileBase() +
                  "\".\nwriteback: true\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"),
              WithValue(WithValue(before, "KX001", 2,
                                  "Cahier <b>ligné</b>, 100 pages<br>papier <i>recyclé</i>"),
                        "KX002", 1, "Ink Pen<sup>TM</sup>"));
}

// Through SQLite's ODBC driver: the rows hold the codes and "<br>" (no raw CR) afterwards.
TEST(CatalogueRecordForm, CodedValuesEditedInOneWordKeepTheirCodesThroughODBC)
{
    CatalogueBuild build(
        {{"SelectedConnection", "ODBC"}, {"ODBCBase", "kxshop"}, {"Datatable", "products"}});
    const std::string database = build.folder.Path("shop.db");
    ASSERT_EQ(kx::test::RunSQLite(database, "CREATE TABLE products (ID TEXT, Name TEXT, "
                                            "Description TEXT, Price TEXT, EAN TEXT, Image TEXT, "
                                            "\"Group\" TEXT);" +
                                                ProductsInsertSQL(CodedRows())),
              "");
    kx::test::WriteSQLiteODBCConfig(build.folder.Path(""), {{"kxshop", database}});
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_EQ(WriteBackSteps(build, kCodedEdits, &errors),
              "alert: 2 edits were written back to the ODBC data source \"kxshop\".\n"
              "writeback: true\n")
        << errors;
    EXPECT_EQ(SQLiteValueOf(database, "SELECT Description FROM products WHERE ID = 'KX001'"),
              "Cahier <b>ligné</b>, 100 pages<br>papier <i>recyclé</i>");
    EXPECT_EQ(SQLiteValueOf(database, "SELECT Name FROM products WHERE ID = 'KX002'"),
              "Ink Pen<sup>TM</sup>");
    EXPECT_EQ(SQLiteValueOf(database, "SELECT Name FROM products WHERE ID = 'KX003'"), "Desk Lamp");
}

// With the image extension "png" and names without it: a JPEG placed has no name the next build
// would find (it would look for ".jpg.png"), so it is named and not written; a PNG is written as
// its name without the extension. The menu item answers false.
TEST(CatalogueRecordForm, APictureTheSettingCannotFindAgainIsNamedNotWritten)
{
    const std::string images = std::string(KX_CATALOGUE_IMAGES) + "/";
    CatalogueBuild build({{"ImageExtention", "png"}, {"ImagePath", images}});
    Rows rows = SampleRows();
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r][5].ends_with(".png"))
            rows[r][5].erase(rows[r][5].size() - 4);
    WriteFileBase(build.FileBase(), rows);
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_EQ(WriteBackSteps(build,
                             R"([{"picture": "KX001", "path": ")" + images + R"(p002.jpg"},
                        {"picture": "KX003", "path": ")" +
                                 images + R"(p005.png"},
                        {"writeBack": true}])",
                             &errors),
              "alert: 1 edit was written back to the file base \"" + build.FileBase() +
                  "\"; 1 edit was not written back:\nalert: page 1, record \"KX001\", field "
                  "\"Image\": the picture \"" +
                  images +
                  "p002.jpg\" has no name the setting reads back: \"p002.jpg\" would "
                  "be read as \"" +
                  images +
                  "p002.jpg.png\" (the setting's image extension is \"png\")\n"
                  "writeback: false\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX003", 5, "p005"));
}

// Cancelled halfway, the write-back writes the edit it reached and names the one it did not;
// with that write-back undone on the page, the next one counts the edit the base already holds as
// such and writes the other.
TEST(CatalogueRecordForm, AStoppedWriteBackNamesWhatItDidNotReachAndHeldEditsAreCounted)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string fileBase = "the file base \"" + build.FileBase() + "\"";
    EXPECT_EQ(WriteBackSteps(build,
                             R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                        {"text": "Toolbox", "start": 0, "end": 4, "typed": "Sand"},
                        {"writeBack": true, "cancelAt": 100},
                        {"undo": true},
                        {"writeBack": true}])",
                             &errors),
              "alert: The write-back was stopped after 100 of 200 items; the items after them "
              "were not written back: 1 edit was not reached.\nalert: 1 edit was written back to " +
                  fileBase +
                  "; 1 edit was not written back:\nalert: page 10, record \"KX040\", field "
                  "\"Name\": not reached: the write-back was stopped before its item\n"
                  "writeback: false\nundo: true\nalert: 1 edit was written back to " +
                  fileBase + "; 1 edit was in the base already.\nwriteback: true\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"),
              WithValue(WithValue(before, "KX001", 1, "Notebook A4"), "KX040", 1, "Sandbox"));
}

// Two cards of one record (the catalogue built twice into the document), the name edited in one:
// that edit is written, the other card is no edit and is not named; written back again, nothing
// is left to write.
TEST(CatalogueRecordForm, TheOtherCardOfAnEditedRecordIsNotNamed)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string fileBase = "the file base \"" + build.FileBase() + "\"";
    const std::string steps =
        R"([{"build": ")" + Design() + R"(", "fileBase": ")" + build.FileBase() + R"("},
        {"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
        {"writeBack": true}, {"writeBack": true}])";
    const std::string told = WriteBackSteps(build, steps, &errors);
    EXPECT_NE(told.find("built: 40\n"), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with("alert: 1 edit was written back to " + fileBase +
                               ".\nwriteback: true\nalert: No linked value was edited: nothing "
                               "was written back.\nwriteback: true\n"))
        << told << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A4"));
}

// KX032's whole name deleted (selected, nothing typed) is an edit to the empty value: the
// write-back writes it and the name stays linked, so that a later change of the record shows in
// place, in the document saved and opened again.
TEST(CatalogueRecordForm, AValueDeletedWholeIsWrittenEmptyAndStaysLinked)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string fileBase = "the file base \"" + build.FileBase() + "\"";
    const std::string told = WriteBackSteps(
        build,
        R"([{"shows": "KX032"},
            {"text": "Screwdriver Set", "start": 0, "end": 15, "typed": ""},
            {"writeBack": true}, {"shows": "KX032"}, {"writeBack": true}])",
        &errors);
    const std::size_t first = told.find('\n');
    ASSERT_NE(first, std::string::npos) << told;
    const std::string shownBefore = told.substr(0, first + 1);
    ASSERT_NE(shownBefore.find("Screwdriver Set"), std::string::npos) << told;
    std::string shownEmpty = shownBefore;
    shownEmpty.erase(shownEmpty.find("Screwdriver Set"), 15);
    EXPECT_EQ(told.substr(first + 1),
              "alert: 1 edit was written back to " + fileBase + ".\nwriteback: true\n" +
                  shownEmpty +
                  "alert: No linked value was edited: nothing was written back.\n"
                  "writeback: true\n")
        << told << errors;
    const std::string written = WithValue(before, "KX032", 1, "");
    EXPECT_EQ(build.folder.Read("products.txt"), written);

    std::ofstream(build.FileBase(), std::ios::binary)
        << WithValue(written, "KX032", 1, "Screwdriver Kit");
    kxco::test::DateBack(build.FileBase());
    std::string shownKit = shownBefore;
    shownKit.replace(shownKit.find("Screwdriver Set"), 15, "Screwdriver Kit");
    EXPECT_EQ(WriteBackSteps(build, R"([{"idle": true}, {"shows": "KX032"}])", &errors), shownKit)
        << errors;
}

// Deleted and not written back, the name stays empty on the page through the refresh while its
// record holds what it was merged from (an undo after the refresh brings it back); the record's
// new value replaces it once it changes.
TEST(CatalogueRecordForm, AValueDeletedWholeStaysEmptyUntilItsRecordChanges)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string told = WriteBackSteps(
        build,
        R"([{"shows": "KX032"},
            {"text": "Screwdriver Set", "start": 0, "end": 15, "typed": ""},
            {"idle": true}, {"shows": "KX032"}, {"undo": true}, {"idle": true},
            {"shows": "KX032"},
            {"text": "Screwdriver Set", "start": 0, "end": 15, "typed": ""},
            {"idle": true}, {"shows": "KX032"}])",
        &errors);
    const std::size_t first = told.find('\n');
    ASSERT_NE(first, std::string::npos) << told;
    std::string shown = told.substr(0, first + 1);
    ASSERT_NE(shown.find("Screwdriver Set"), std::string::npos) << told;
    const std::string shownBefore = shown;
    shown.erase(shown.find("Screwdriver Set"), 15);
    EXPECT_EQ(told.substr(first + 1), shown + "undo: true\n" + shownBefore + shown)
        << told << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), before);

    std::ofstream(build.FileBase(), std::ios::binary)
        << WithValue(before, "KX032", 1, "Screwdriver Kit");
    kxco::test::DateBack(build.FileBase());
    std::string shownKit = shownBefore;
    shownKit.replace(shownKit.find("Screwdriver Set"), 15, "Screwdriver Kit");
    EXPECT_EQ(WriteBackSteps(build, R"([{"idle": true}, {"shows": "KX032"}, {"writeBack": true}])",
                             &errors),
              shownKit + "alert: No linked value was edited: nothing was written back.\n"
                         "writeback: true\n")
        << errors;
}

// KX001's price deleted alone after " NEW" was typed after its " EUR": written as the empty value
// (the base's bytes hold it so), and the price stays linked: a later change of the record shows
// in its place, the typed fixed text kept.
TEST(CatalogueRecordForm, AValueDeletedBesideTypedFixedTextIsWrittenEmptyAndStaysLinked)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string told =
        WriteBackSteps(build,
                       R"([{"text": "39.13 EUR", "start": 9, "end": 9, "typed": " NEW"},
            {"text": "39.13 EUR NEW", "start": 0, "end": 5, "typed": ""},
            {"idle": true}, {"writeBack": true}])",
                       &errors);
    EXPECT_EQ(told, "alert: 1 edit was written back to the file base \"" + build.FileBase() +
                        "\".\nwriteback: true\n")
        << errors;
    const std::string written = WithValue(before, "KX001", 3, "");
    EXPECT_EQ(build.folder.Read("products.txt"), written);

    std::ofstream(build.FileBase(), std::ios::binary) << WithValue(written, "KX001", 3, "12.30");
    kxco::test::DateBack(build.FileBase());
    const std::string shown = WriteBackSteps(build, R"([{"idle": true}, {"shows": "KX001"}])", &errors);
    EXPECT_NE(shown.find("| 12.30 EUR NEW\n"), std::string::npos) << shown << errors;
}

// KX001's price deleted, then a new one typed where it stood (two steps, as typing over it is
// one): the refresh keeps it as an edit of the price, the write-back writes it, and a later change
// of the record shows in its place.
TEST(CatalogueRecordForm, AValueDeletedThenTypedInItsPlaceIsAnEditOfIt)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string told =
        WriteBackSteps(build,
                       R"([{"text": "39.13 EUR", "start": 0, "end": 5, "typed": ""},
            {"text": " EUR", "start": 0, "end": 0, "typed": "42.00"},
            {"idle": true}, {"shows": "KX001"}, {"writeBack": true}])",
                       &errors);
    const std::string card = " | Cahier ligné, 96 pages, papier recyclé | 42.00 EUR\n";
    EXPECT_EQ(told, "shows KX001: Notebook A5" + card + "alert: 1 edit was written back to the "
                    "file base \"" + build.FileBase() + "\".\nwriteback: true\n")
        << errors;
    const std::string written = WithValue(before, "KX001", 3, "42.00");
    EXPECT_EQ(build.folder.Read("products.txt"), written);

    std::ofstream(build.FileBase(), std::ios::binary) << WithValue(written, "KX001", 3, "12.30");
    kxco::test::DateBack(build.FileBase());
    EXPECT_EQ(WriteBackSteps(build,
                             R"([{"idle": true}, {"shows": "KX001"},
                                 {"text": "12.30 EUR", "start": 0, "end": 5, "typed": ""},
                                 {"text": " EUR", "start": 0, "end": 0, "typed": "New: "},
                                 {"idle": true}, {"undo": true}, {"shows": "KX001"}])",
                             &errors),
              "shows KX001: Notebook A5 | Cahier ligné, 96 pages, papier recyclé | 12.30 EUR\n"
              "undo: true\nshows KX001: Notebook A5 | Cahier ligné, 96 pages, papier recyclé |  "
              "EUR\n")
        << errors;
}

// KX034's price deleted together with the " EUR" the design places after it: not written (the
// base keeps 90.42) and named, the other edit written; the menu item answers false.
TEST(CatalogueRecordForm, AValueDeletedWithTheTextAroundItIsNamed)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string told =
        WriteBackSteps(build,
                       R"([{"text": "90.42 EUR", "start": 0, "end": 9, "typed": ""},
            {"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
            {"writeBack": true}])",
                       &errors);
    EXPECT_EQ(told, "alert: 1 edit was written back to the file base \"" + build.FileBase() +
                        "\"; 1 edit was not written back:\nalert: page 9, record \"KX034\", field "
                        "\"Price\": the value was deleted with the text around it (its link went "
                        "with it): delete or type over the value alone\nwriteback: false\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A4"));
}

// A write-back undone on the page leaves the base holding the user's own value: a correction
// typed after the undo is written over it (not refused as changed by someone else), and kept by
// the refresh until it is; with nothing typed after the undo, the refresh shows what the base
// holds, as it shows any value of the record.
TEST(CatalogueRecordForm, ACorrectionAfterAnUndoneWriteBackIsWritten)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string written =
        "alert: 1 edit was written back to the file base \"" + build.FileBase() + "\".\n";
    // Undone, the write-back leaves the typed text: the correction is typed over it.
    EXPECT_EQ(WriteBackSteps(build,
                             R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                                 {"writeBack": true}, {"undo": true},
                                 {"text": "Notebook A4", "start": 9, "end": 11, "typed": "A3"},
                                 {"writeBack": true}])",
                             &errors),
              written + "writeback: true\nundo: true\n" + written + "writeback: true\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A3"));
    // The typing undone too, the page shows the value it was merged from; the refresh shows the
    // base's, or keeps a correction typed since.
    const std::string told =
        WriteBackSteps(build,
                       R"([{"text": "Notebook A3", "start": 9, "end": 11, "typed": "A2"},
            {"writeBack": true}, {"undo": true}, {"undo": true}, {"shows": "KX001"},
            {"idle": true}, {"shows": "KX001"},
            {"text": "Notebook A2", "start": 9, "end": 11, "typed": "A1"},
            {"writeBack": true}, {"undo": true}, {"undo": true},
            {"text": "Notebook A2", "start": 9, "end": 11, "typed": "A0"},
            {"idle": true}, {"shows": "KX001"}, {"writeBack": true}])",
                       &errors);
    const std::string card = " | Cahier ligné, 96 pages, papier recyclé | 39.13 EUR\n";
    EXPECT_EQ(told, written + "writeback: true\nundo: true\nundo: true\nshows KX001: Notebook A3" +
                        card + "shows KX001: Notebook A2" + card + written +
                        "writeback: true\nundo: true\nundo: true\nshows KX001: Notebook A0" + card +
                        written + "writeback: true\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A0"));
}

// The same steps with the document saved under another name between the write-back and its
// undo: the base's value is still the user's own write (the document is the same, its name not),
// so the correction is written over it and the refresh keeps it; the file saved before stays.
TEST(CatalogueRecordForm, ACorrectionAfterSaveAsAndAnUndoneWriteBackIsWritten)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string written =
        "alert: 1 edit was written back to the file base \"" + build.FileBase() + "\".\n";
    const std::string renamed = build.folder.Text("renamed.indd");
    EXPECT_EQ(WriteBackSteps(build,
                             R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                                 {"writeBack": true}, {"saveAs": ")" +
                                 renamed + R"("}, {"undo": true},
                                 {"text": "Notebook A4", "start": 9, "end": 11, "typed": "A3"},
                                 {"writeBack": true}, {"idle": true}, {"shows": "KX001"}])",
                             &errors),
              written + "writeback: true\nsaved as: renamed.indd\nundo: true\n" + written +
                  "writeback: true\nshows KX001: Notebook A3 | Cahier ligné, 96 pages, papier "
                  "recyclé | 39.13 EUR\n")
        << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A3"));
    EXPECT_TRUE(std::filesystem::is_regular_file(build.Document()));
}

// A catalogue built from a file base whose name is as long as a file name may be (255 bytes, a
// two-byte letter where its lock file's name is cut): its edit is written back into it.
TEST(CatalogueRecordForm, AFileBaseOfTheLongestNameIsWrittenBack)
{
    CatalogueBuild build;
    const std::string before = build.folder.Read("products.txt");
    const std::string name = std::string(246, 'p') + "\xC3\xA9" + "ppp.txt";
    ASSERT_EQ(name.size(), 255u);
    std::filesystem::copy_file(build.FileBase(), build.folder.Path(name));
    kxco::test::DateBack(build.folder.Path(name));
    const std::string fileBase = build.folder.Text(name);
    std::string said, errors;
    ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), fileBase, build.Pdf(), build.Document()}), 0)
        << said;
    // The alert gives so long a path shortened, with its length.
    const std::string told =
        WriteBackSteps(build,
                       R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                           {"writeBack": true}])",
                       &errors);
    EXPECT_TRUE(told.starts_with("alert: 1 edit was written back to the file base \"" +
                                 build.folder.Text("ppp")))
        << told << errors;
    EXPECT_TRUE(told.ends_with(" (" + std::to_string(fileBase.size() - 1) + // "é" is one
                               " characters)\".\nwriteback: true\n"))
        << told << errors;
    EXPECT_EQ(build.folder.Read(name), WithValue(before, "KX001", 1, "Notebook A4"));
}

// Another program saves the file base in place, slowly (opened for writing, half written,
// paused), while two pagehosts write edits of their catalogues back: neither takes the half file
// (the first waits 10 s for the save, the second's wait is cancelled); each edit is named as the
// base being written, the write-back answering false, and the other program's whole save is the
// base afterwards. Written back again once that save is done, the edit goes into it.
TEST(CatalogueRecordForm, AFileBaseAnotherProgramIsWritingIsNotWrittenBack)
{
    CatalogueBuild build;
    std::string said, errors;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string other = build.folder.Text("out/other.indd");
    std::filesystem::copy_file(build.Document(), other);
    const std::string theirs = WithValue(build.folder.Read("products.txt"), "KX007", 1, "Ink Pot");
    build.folder.Write("theirs.txt", theirs);
    const auto writeBack = [&](const std::string& document, const std::string& steps)
    {
        std::string told;
        EXPECT_EQ(RunScript(build.folder, kWriteBackStepsScript, {document, steps}, &told, &errors),
                  0)
            << told << errors;
        return told;
    };
    const std::string notWritten = "alert: No edit was written back; 1 edit was not written back:\n"
                                   "alert: page ";
    const std::string beingWritten =
        ": the base is being written by another program: not written; write back again once "
        "that program has saved it\nwriteback: false\n";

    kxco::test::ChildProcess saver({KX_IN_PLACE_SAVER, build.FileBase(), build.folder.Text("theirs.txt")});
    ASSERT_EQ(saver.ReadLine(), "half");
    EXPECT_EQ(writeBack(build.Document(),
                        R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                            {"writeBack": true}])"),
              notWritten + "1, record \"KX001\", field \"Name\"" + beingWritten);
    EXPECT_EQ(writeBack(other, R"([{"text": "Toolbox", "start": 0, "end": 4, "typed": "Sand"},
                                   {"writeBack": true, "cancelWait": true}])"),
              notWritten + "10, record \"KX040\", field \"Name\"" + beingWritten);
    ASSERT_TRUE(saver.WriteLine("go"));
    EXPECT_EQ(saver.ReadLine(), "saved");
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_EQ(build.folder.Read("products.txt"), theirs);
    // Saved a while ago.
    ASSERT_TRUE(kxco::test::DateBack(build.FileBase()));

    EXPECT_EQ(writeBack(build.Document(), R"([{"writeBack": true}])"),
              "alert: 1 edit was written back to the file base \"" + build.FileBase() +
                  "\".\nwriteback: true\n");
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(theirs, "KX001", 1, "Notebook A4"));
}
