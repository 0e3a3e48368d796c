// The data tags' display as an operator switches it on the demo's catalogue: the palette's Tags
// mode, Show Tags pressed once or twice, then the palette menu's "Write Linked Text Back". The
// display is a display: the first press shows each card's field names, the second the values as
// the build showed them (a Name holding "<b>bold</b>" in bold, never its codes as text), with the
// undo steps and the saved document as before; nothing is ever written back for it, and while the
// field names show the write-back says so and writes nothing. The idle refresh leaves the field
// names, also in the document saved and opened again, and shows a record's change once the
// values are shown; an update or a build first shows the values.
#include "CatalogueTagDisplay.h"
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

const std::string kSteps = std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx";

// The demo's catalogue built from a file base whose KX003 is named "Café <b>bold</b> & co".
class CatalogueTagDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        build.folder.Write("products.txt", WithValue(build.folder.Read("products.txt"), "KX003", 1,
                                                     kTagsNamedCard));
        std::string said;
        ASSERT_EQ(build.Build(&said), 0) << said;
        base = build.folder.Read("products.txt");
        built = build.folder.Read("out/catalogue.indd");
    }

    // write-back-steps.jsx on the built document, which it saves at its end.
    std::string Steps(const std::string& steps)
    {
        std::string said, errors;
        EXPECT_EQ(RunScript(build.folder, kSteps, {build.Document(), steps}, &said, &errors), 0)
            << said << errors;
        return said;
    }

    // Whether the first pages of two PDFs are drawn alike (pdftoppm's rasters).
    bool FirstPagesAlike(const std::string& pdf, const std::string& other)
    {
        RenderPage(pdf, 1, build.folder.Text("one.png"), 50);
        RenderPage(other, 1, build.folder.Text("other.png"), 50);
        const GreyImage one = ReadGrey(build.folder.Text("one.png"));
        const GreyImage two = ReadGrey(build.folder.Text("other.png"));
        return !one.pixels.empty() && PixelsDiffering(one, two, 0) == 0;
    }

    CatalogueBuild build;
    std::string base, built;
};

} // namespace

// Pressed twice: the page shows what it showed, with the undo steps it had; the write-back finds
// no edit and writes nothing; the PDF is the build's, "bold" in bold; the document saved is the
// one the build saved, byte for byte.
TEST_F(CatalogueTagDisplay, ShowTagsTwiceGivesThePageBackAndWritesNothing)
{
    const std::string pdf = build.folder.Text("twice.pdf");
    EXPECT_EQ(Steps(R"([{"undoSteps": true}, {"shows": "KX003"}, {"showTags": true},
                        {"shows": "KX003"}, {"showTags": true}, {"shows": "KX003"},
                        {"undoSteps": true}, {"writeBack": true}, {"pdf": ")" +
                    pdf + R"("}])"),
              "undo steps: 0\n" + ValuesShown() + "show tags: true\n" + kFieldNamesShown +
                  "show tags: true\n" + ValuesShown() + "undo steps: 0\n" + kNothingEdited);
    EXPECT_EQ(build.folder.Read("products.txt"), base);
    const std::string page = PageText(pdf, 1);
    EXPECT_NE(page.find("Café bold & co"), std::string::npos) << page;
    EXPECT_EQ(page, PageText(build.Pdf(), 1));
    EXPECT_TRUE(FirstPagesAlike(pdf, build.Pdf()));
    EXPECT_EQ(build.folder.Read("out/catalogue.indd"), built);
}

// Pressed once: the field names show, on the page and in the PDF; the write-back says that the
// values must show first and writes nothing; the refresh leaves the field names. Saved so and
// opened again (another user has changed KX003's price meanwhile), the field names still show,
// the refresh leaves them and the write-back writes nothing (write-back.jsx's too); Show Tags
// shows the values as built, and the refresh then the new price.
TEST_F(CatalogueTagDisplay, ShowTagsOnceShowsFieldNamesThatAreNeverWrittenBack)
{
    const std::string fields = build.folder.Text("fields.pdf");
    EXPECT_EQ(Steps(R"([{"showTags": true}, {"shows": "KX003"}, {"writeBack": true},
                        {"pdf": ")" +
                    fields + R"("}, {"idle": true}, {"shows": "KX003"}, {"undoSteps": true}])"),
              "show tags: true\n" + kFieldNamesShown + kShowValuesFirst + kFieldNamesShown +
                  "undo steps: 1\n");
    EXPECT_EQ(build.folder.Read("products.txt"), base);
    const std::string page = PageText(fields, 1);
    EXPECT_NE(page.find("[Name]"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Café"), std::string::npos) << page;

    // examples/catalogue/write-back.jsx says so too, and ends with status 1.
    std::string said, errors;
    EXPECT_EQ(RunScript(build.folder, kCatalogueDir + "/write-back.jsx", {build.Document()}, &said,
                        &errors),
              1);
    EXPECT_EQ(said, "writing back: 200 linked items\nalert: Nothing was written back: the data "
                    "tags show their field names, not their values; show the values (Show Tags) "
                    "and write back again.\nwrite-back: 0 edits written, 0 not written; the menu "
                    "item answered false\n");
    EXPECT_NE(errors.find("Error: nothing was written back"), std::string::npos) << errors;
    EXPECT_EQ(build.folder.Read("products.txt"), base);

    const std::string changed = WithValue(base, "KX003", 3, "24.50");
    build.folder.Write("products.txt", changed);
    const std::string values = build.folder.Text("values.pdf");
    EXPECT_EQ(Steps(R"([{"shows": "KX003"}, {"idle": true}, {"shows": "KX003"},
                        {"writeBack": true}, {"showTags": true}, {"shows": "KX003"},
                        {"idle": true}, {"shows": "KX003"}, {"writeBack": true}, {"pdf": ")" +
                    values + R"("}])"),
              kFieldNamesShown + kFieldNamesShown + kShowValuesFirst + "show tags: true\n" +
                  ValuesShown() + ValuesShown("24.50") + kNothingEdited);
    EXPECT_EQ(build.folder.Read("products.txt"), changed);
    const std::string shown = PageText(values, 1);
    EXPECT_NE(shown.find("Café bold & co"), std::string::npos) << shown;
    EXPECT_NE(shown.find("24.50 EUR"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << shown;
}

// An update of a card whose record changed, and a build into the document, while the field
// names show: each shows the values first (every card's), and the next press shows field names.
// Text typed after a field name shown stays after its value ("Notebook A5 NEW"), a value typed
// into, which the display then leaves as typed.
TEST_F(CatalogueTagDisplay, AnUpdateOrABuildShowsTheValuesFirst)
{
    build.folder.Write("products.txt", WithValue(base, "KX003", 3, "24.50"));
    const std::string typed = "Notebook A5 NEW";
    const std::string values = " | Cahier ligné, 96 pages, papier recyclé | 39.13 EUR";
    const std::string fields = " | [Description] | [Price] EUR";
    EXPECT_EQ(Steps(R"([{"showTags": true}, {"shows": "KX001"},
                        {"text": "[Name]", "start": 6, "end": 6, "typed": " NEW"},
                        {"shows": "KX001"}, {"updateSelected": "KX003"},
                        {"shows": "KX003"}, {"shows": "KX001"}, {"showTags": true},
                        {"shows": "KX001"}, {"build": ")" +
                    Design() + R"(", "fileBase": ")" + build.FileBase() +
                    R"("}, {"shows": "KX001"}, {"showTags": true}, {"shows": "KX001"},
                        {"writeBack": true}])"),
              "show tags: true\n"
              "shows KX001: [Name]" +
                  fields + "\nshows KX001: [Name] NEW" + fields + "\nupdate selected: true\n" +
                  ValuesShown("24.50") + "shows KX001: " + typed + values +
                  "\nshow tags: true\nshows KX001: " + typed + fields +
                  "\nalert: The catalogue was built with these problems:\n"
                  "alert: 10 pages that already held cards of an earlier build got this build's "
                  "cards too: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
                  "built: 40\nshows KX001: " +
                  typed + values + " | Notebook A5" + values + "\nshow tags: true\nshows KX001: " +
                  typed + fields + " | [Name]" + fields + "\n" + kShowValuesFirst);
}
