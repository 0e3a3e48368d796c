// A linked text of the demo's catalogue edited as a user edits it: typed into through app.ui, the
// idle refresh keeps the typed value and the palette menu's "Write Linked Text Back" writes it
// into the file base; a frame's text replaced by a script (`contents`) is fixed text, which the
// refresh leaves alone (merging the fields it names) and the write-back does not write. A
// refresh that changes nothing makes no undo step and leaves the saved document unmodified.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

const std::string kEditText = std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit-text.jsx";

// The sample's file base as it stands.
std::string Sample()
{
    std::ifstream in(kCatalogueDir + "/products.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample's file base with the value of one record's field replaced.
std::string SampleWith(const std::string& key, std::size_t field, const std::string& value)
{
    return WithValue(Sample(), key, field, value);
}

// The demo's catalogue built once; each edit starts from the built document and the sample's
// file base.
class CatalogueTextEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string said;
        ASSERT_EQ(build.Build(&said), 0) << said;
        std::filesystem::copy_file(build.Document(), build.folder.Path("built.indd"));
    }
    void Restart()
    {
        std::filesystem::copy_file(build.folder.Path("built.indd"), build.Document(),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kCatalogueDir + "/products.txt", build.FileBase(),
                                   std::filesystem::copy_options::overwrite_existing);
        kxco::test::DateBack(build.FileBase());
    }
    // edit-text.jsx on the built document; standard error apart.
    std::string Edit(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{build.Document()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::string said, errors;
        EXPECT_EQ(RunScript(build.folder, kEditText, all, &said, &errors), 0) << said << errors;
        return said;
    }

    CatalogueBuild build;
};

} // namespace

// Typed inside a value, over the whole of it and at its end: the refresh keeps the typed text
// (no undo step, the saved document unmodified), the write-back answers true and tells the one
// edit it wrote, and the file base holds the typed value, every other byte as it was; the refresh
// then finds the value as merged from the base and makes no undo step.
TEST_F(CatalogueTextEdit, ATypedValueStaysThroughTheRefreshAndIsWrittenToTheFileBase)
{
    struct Case
    {
        const char* shown; // the Name the frame shows
        const char* start;
        const char* end;
        const char* typed;
        const char* key;
        const char* edited; // the Name after typing
    };
    const Case cases[] = {
        {"Notebook A5", "10", "11", "4", "KX001", "Notebook A4"},
        {"Fountain Pen", "0", "12", "Ink Pen", "KX002", "Ink Pen"},
        {"Desk Lamp", "9", "9", " LED", "KX003", "Desk Lamp LED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edited);
        Restart();
        const std::string said = Edit({c.shown, c.start, c.end, c.typed});
        const std::string edited = c.edited;
        // Written, the value is what a merge of the record gives: the write-back's changes are
        // its one undo step, and the refresh after it makes none.
        EXPECT_EQ(said, "typed: true\nedited: " + edited +
                            " (undo steps: 1, modified: true)\nrefreshed: " + edited +
                            " (undo steps: 1, modified: false)\nalert:\n1 edit was written back "
                            "to the file base \"" +
                            build.FileBase() + "\".\nwriteback: true\nwritten back: " + edited +
                            " (undo steps: 2, modified: true)\nrefreshed: " + edited +
                            " (undo steps: 2, modified: true)\n");
        EXPECT_TRUE(build.folder.Read("products.txt") == SampleWith(c.key, 1, c.edited))
            << build.folder.Read("products.txt").substr(0, 400);
    }
}

// A frame of one value ("[Name]") whose value is deleted whole and then typed anew, two steps where
// typing over it is one, as a person selects all, presses Delete and types (at once, after a click
// elsewhere and back into the emptied frame, after the refresh ran between, or after text typed
// there was undone): an edit of the
// value, which the refresh keeps and the write-back writes into the file base; and when the
// record's value changes, the record's value replaces it, as it replaces typed text, also in the
// document saved with the typed value and opened again.
TEST_F(CatalogueTextEdit, AOneValueFrameDeletedAndTypedAnewIsAnEditOfItsValue)
{
    for (const char* how : {"deleted", "clicked", "idle", "undone"})
    {
        SCOPED_TRACE(how);
        Restart();
        const std::string said = Edit({"Fountain Pen", "0", "12", "New: ", how});
        EXPECT_EQ(said.substr(0, said.find("edited:")), "deleted: true \"\"\ntyped: true\n") << said;
        EXPECT_NE(said.find("refreshed: New:  (undo steps: 2, modified: false)\n"
                            "alert:\n1 edit was written back to the file base \"" +
                            build.FileBase() +
                            "\".\nwriteback: true\n"
                            "written back: New:  (undo steps: 3, modified: true)\n"
                            "refreshed: New:  (undo steps: 3, modified: true)\n"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(build.folder.Read("products.txt") == SampleWith("KX002", 1, "New: "))
            << build.folder.Read("products.txt").substr(0, 400);
        // The record's value changed later: the document saved with the typed value, opened
        // again, shows the record's.
        build.folder.Write("products.txt", SampleWith("KX002", 1, "Gel Pen"));
        std::string refreshed;
        ASSERT_EQ(build.Refresh(&refreshed), 0) << refreshed;
        EXPECT_NE(refreshed.find("changed: record KX002: \"New: \" -> \"Gel Pen\"\n"
                                 "refresh: 1 item changed, 199 unchanged; undo steps: 1\n"),
                  std::string::npos)
            << refreshed;
        if (std::string(how) == "idle")
            continue; // the refresh between would show the changed record before the typing
        // The record's value changed before the refresh after the typing: the refresh shows it.
        Restart();
        build.folder.Write("products.txt", SampleWith("KX002", 1, "Gel Pen"));
        const std::string followed = Edit({"Fountain Pen", "0", "12", "New: ", how});
        EXPECT_NE(followed.find("refreshed: Gel Pen (undo steps: 3, modified: true)\n"
                                "alert:\nNo linked value was edited: nothing was written back.\n"),
                  std::string::npos)
            << followed;
        EXPECT_TRUE(build.folder.Read("products.txt") == SampleWith("KX002", 1, "Gel Pen"));
    }
}

// A frame's text replaced by a script is the frame's text from then on: without merge fields the
// refresh leaves it as it is without an undo step (also once the document is opened again), with
// one it merges the record into it; the write-back writes nothing of it and says so. Fixed text typed into
// a linked frame gets no undo step from the refresh either.
TEST_F(CatalogueTextEdit, ReplacedTextIsFixedTextThatTheRefreshLeavesAlone)
{
    struct Case
    {
        std::vector<std::string> edit; // edit-text.jsx's arguments after the document
        const char* refreshed;         // its line after the first refresh
        const char* reopened;          // refresh.jsx's last line on the saved document
    };
    const Case cases[] = {
        {{"Fountain Pen", "0", "0", "Fountain pen, steel nib", "contents"},
         "refreshed: Fountain pen, steel nib (undo steps: 1, modified: false)",
         "refresh: 0 items changed, 200 unchanged; undo steps: 0"},
        {{"Stapler", "0", "0", "[Name] (25 sheets)", "contents"},
         "refreshed: Stapler (25 sheets) (undo steps: 2, modified: true)",
         "refresh: 1 item changed, 199 unchanged; undo steps: 1"},
        {{"39.13 EUR", "6", "9", "\xE2\x82\xAC"},
         "refreshed: 39.13 \xE2\x82\xAC (undo steps: 1, modified: false)",
         "refresh: 0 items changed, 200 unchanged; undo steps: 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit[3]);
        Restart();
        const std::string said = Edit(c.edit);
        EXPECT_NE(said.find(std::string(c.refreshed) +
                            "\nalert:\nNo linked value was edited: nothing was written back."
                            "\nwriteback: true\nwritten back:"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(build.folder.Read("products.txt") == Sample())
            << build.folder.Read("products.txt").substr(0, 400);
        std::string refreshed;
        ASSERT_EQ(build.Refresh(&refreshed), 0) << refreshed;
        EXPECT_NE(refreshed.find(std::string(c.reopened) + "\n"), std::string::npos) << refreshed;
    }
}

// A whole line retyped, "39.13 EUR" over the price and the design's " EUR" after it: the typed
// text takes the price's link, and would carry "EUR" into the record; the write-back names it
// and writes nothing.
TEST_F(CatalogueTextEdit, ALineRetypedOverTheDesignsTextIsNamedNotWritten)
{
    Restart();
    EXPECT_EQ(Edit({"39.13 EUR", "0", "9", "18.42 EUR"}),
              "typed: true\n"
              "edited: 18.42 EUR (undo steps: 1, modified: true)\n"
              "refreshed: 18.42 EUR (undo steps: 1, modified: false)\n"
              "alert:\n"
              "No edit was written back; 1 edit was not written back:\n"
              "page 1, record \"KX001\", field \"Price\": the value typed, \"18.42 EUR\", ends "
              "with \"EUR\", the text the design places after [Price]: select and type the value "
              "alone\n"
              "writeback: false\n"
              "written back: 18.42 EUR (undo steps: 1, modified: false)\n"
              "refreshed: 18.42 EUR (undo steps: 1, modified: false)\n");
    EXPECT_TRUE(build.folder.Read("products.txt") == Sample())
        << build.folder.Read("products.txt").substr(0, 400);
}
