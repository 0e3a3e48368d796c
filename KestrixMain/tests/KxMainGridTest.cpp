// The step-and-repeat build on a grid of cells.
#include "KxMainFixture.h"

#include <cmath>
#include <cstdio>

using namespace kxmain::test;

namespace
{

class KxMainGridTest : public KxMainTest
{
protected:
    void SetUp() override
    {
        KxMainTest::SetUp();
        WriteDesign("Box.inds", 20, 20);
    }
    int32 Grid(const UIDRef& document, int32 records, int32 rows, int32 columns, bool columnFirst,
               int32 page = 1, const std::string& settings = "")
    {
        WriteFileBase(records);
        return Main()->CreateCatalogWithGrid(
            Doc(document), 1, rows, columns, 10, 10,
            (folder.Text("designs") + "/Box.inds").c_str(), page, columnFirst, LogPath(), 100, 100,
            (settings.empty() ? Settings() : settings).c_str());
    }
    // Cell (row, column) of each item of page `page` (spread index page - 1).
    std::vector<std::pair<int32, int32>> CellsOf(const UIDRef& document, int32 page, int32 rows,
                                               int32 columns)
    {
        const PMRect margin = MarginBox(document, page);
        const PMReal h = margin.Height() / rows - (rows - 1) * 10 / PMReal(rows);
        const PMReal w = margin.Width() / columns - (columns - 1) * 10 / PMReal(columns);
        std::vector<std::pair<int32, int32>> cells;
        for (const UIDRef& item : ItemsOf(document, page - 1))
        {
            const PMRect b = PathBounds(item);
            cells.emplace_back(ToInt32((b.Top() - margin.Top()) / (h + 10)),
                               ToInt32((b.Left() - margin.Left()) / (w + 10)));
        }
        return cells;
    }
};

using Cells = std::vector<std::pair<int32, int32>>;

TEST_F(KxMainGridTest, FiveRecordsOnTwoByTwoFromPageThree)
{
    for (bool columnFirst : {true, false})
    {
        SCOPED_TRACE(columnFirst);
        const UIDRef document = NewDocument();
        EXPECT_EQ(Grid(document, 5, 2, 2, columnFirst, 3), 0);
        EXPECT_EQ(PageCount(document), 4);
        EXPECT_EQ(CellsOf(document, 3, 2, 2),
                  columnFirst ? (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                              : (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
        EXPECT_EQ(CellsOf(document, 4, 2, 2), (Cells{{0, 0}}));
    }
}

TEST_F(KxMainGridTest, AFullLastPageAddsNoPageAndOneByOnePlacesARecordAPage)
{
    const UIDRef exact = NewDocument();
    Grid(exact, 4, 2, 2, true);
    EXPECT_EQ(PageCount(exact), 1);

    const UIDRef single = NewDocument();
    Grid(single, 3, 1, 1, true);
    EXPECT_EQ(PageCount(single), 3);
    for (int32 page = 1; page <= 3; ++page)
        EXPECT_EQ(CellsOf(single, page, 1, 1), (Cells{{0, 0}}));
}

// The progress counts records from 0; the cancel tells the records done, the last one too.
TEST_F(KxMainGridTest, TheProgressTellsEachRecordAndACancelStillLabelsAndRunsThePostScript)
{
    TrustScripts();
    folder.Write("scripts/post.jsx", "alert('post');");
    const struct
    {
        int32 records;
        const char* cancelLine;
    } cases[] = {
        {5, "the build was cancelled after 3 of its 5 records: its 3 cards stay on the pages, "
            "and undo removes them"},
        {3, "the build was cancelled after 3 of its 3 records: its 3 cards stay on the pages, "
            "and undo removes them"},
    };
    for (const auto& c : cases)
    {
        kx::ClearRecordedAlerts();
        std::vector<std::string> texts;
        kx::ScopedProgressResponder cancel([&texts](const kx::ProgressRecord& p) {
            texts.push_back(p.taskText);
            return p.position >= 2;
        });
        const UIDRef document = NewDocument();
        EXPECT_EQ(Grid(document, c.records, 2, 2, true, 1,
                       Settings("", folder.Text("scripts/post.jsx"))),
                  2);
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "Creating Item 0 of " + std::to_string(c.records)),
                  texts.end());
        const std::vector<UIDRef> items = ItemsOf(document);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(LabelOf(items.back()), (Label{"", 60, 12, 1}));
        EXPECT_EQ(Alerts(), (std::vector<std::string>{
                                "post", std::string("The catalogue was built with these "
                                                    "problems:\r") +
                                            c.cancelLine}));
    }
}

// Every data source leaves out the same lines: a blank line and a line without a key place no
// card, whether a file base or a script base delivers them.
TEST_F(KxMainGridTest, BlankAndKeylessLinesPlaceNoCardFromEveryDataSource)
{
    TrustScripts();
    std::string lines;
    std::string script; // the same lines as a JavaScript string
    for (int32 i = 1; i <= 3; ++i)
    {
        const std::string n = std::to_string(i);
        lines += "R" + n + "\tName " + n + "\r\r \t \r\tno key " + n + "\r";
        script += "R" + n + "\\tName " + n + "\\r\\r \\t \\r\\tno key " + n + "\\r";
    }
    folder.Write("base.txt", "Code\tName\r" + lines);
    folder.Write("scripts/data.jsx", "app.scriptArgs.set('HeaderData', 'Code\\tName');\n"
                                     "app.scriptArgs.set('ProductionData', '" + script + "');\n");
    // The build's report names the lines it skipped: a file base's by their line in the file.
    const struct
    {
        const char* what;
        std::string settings;
        std::string report;
    } sources[] = {
        {"file base", Settings(),
         "The catalogue was built with these problems:\r9 lines without a key skipped (no card): "
         "lines 3, 4, 5, 7, 8, 9, 11, 12, 13"},
        {"script base", Settings(folder.Text("scripts/data.jsx"), "", "Custom"),
         "The catalogue was built with these problems:\r6 blank records in the data: record 2, "
         "record 3, record 6, record 7, record 10, record 11\r3 records without a key skipped (no "
         "card): record 4, record 8, record 12"}};
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.what);
        kx::ClearRecordedAlerts();
        const UIDRef document = NewDocument();
        EXPECT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 2, 10, 10,
                                                (folder.Text("designs") + "/Box.inds").c_str(), 1,
                                                false, LogPath(), 100, 100,
                                                source.settings.c_str()),
                  0);
        EXPECT_EQ(PageCount(document), 1);
        std::vector<std::string> texts;
        for (const UIDRef& item : ItemsOf(document))
            texts.push_back(StoryText(item));
        EXPECT_EQ(texts, (std::vector<std::string>{"Name 1", "Name 2", "Name 3"}));
        EXPECT_EQ(Alerts(), (std::vector<std::string>{source.report}));
    }
}

TEST_F(KxMainGridTest, NoRecordsIsRefusedWithALogLine)
{
    const UIDRef document = NewDocument();
    EXPECT_EQ(Grid(document, 0, 2, 2, true), 1);
    EXPECT_EQ(LogText(), "MainLoop;Error:MainLoop No Text");
}

// What a grid build tells after it, through the remote interface: cards larger than their cell
// (placed as the grid places them), pages that held an earlier build's cards; a key field the
// data lacks refuses the build before anything is placed. One alert each, nothing else.
TEST_F(KxMainGridTest, TheBuildTellsWhatItsCardsAndDataCannotShow)
{
    const std::string report = "The catalogue was built with these problems:\r";
    const PMRect margin = MarginBox(NewDocument(), 1);
    // One row of two columns, 10 pt apart: a cell is half the margin box but 5 pt.
    auto points = [](PMReal value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", std::round(ToDouble(value) * 10) / 10);
        return std::string(text);
    };
    const std::string cell =
        points((margin.Width() - 10) / 2) + " x " + points(margin.Height()) + " pt";
    SettingsValues noKeyField;
    noKeyField[7] = "Nope";
    noKeyField[10] = "File";
    noKeyField[12] = folder.Text("base.txt");
    const struct
    {
        const char* what;
        PMReal designWidth;
        int32 builds; // into the same document
        std::string settings;
        std::string alert; // of the last build
        std::size_t items; // after the last build
    } cases[] = {
        {"a card that fits", 20, 1, "", "", 2},
        // The card as drawn: its frame's stroke of 1 pt makes it 1 pt larger than its path.
        {"a card wider than its cell", margin.Width() / 2 + 40, 1, "",
         report + "the cards of the item design \"" + folder.Text("designs") +
             "/Box.inds\" (" + points(margin.Width() / 2 + 41) + " x 21 pt) are larger than their "
             "cell (" + cell + "): they overlap or fall outside the page",
         2},
        {"built twice on the same page", 20, 2, "",
         report + "1 page that already held cards of an earlier build got this build's cards too: 1",
         4},
        {"a key field the data lacks", 20, 1, noKeyField.Text(),
         "The base setting of the build names the field \"Nope\" as its DataID, which its data "
         "does not have. Its fields are \"Code\" and \"Name\".",
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDesign("Box.inds", c.designWidth, 20);
        const UIDRef document = NewDocument();
        for (int32 n = 0; n < c.builds; ++n)
        {
            kx::ClearRecordedAlerts();
            Grid(document, 2, 1, 2, false, 1, c.settings);
        }
        EXPECT_EQ(Alerts(), c.alert.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.alert});
        EXPECT_EQ(ItemsOf(document).size(), c.items);
    }
}

} // namespace
