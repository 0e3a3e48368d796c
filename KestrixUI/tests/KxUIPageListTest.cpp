// The page list of the PageQ mode: filled from the page-queue drop-down with rows selected in
// the palette's list, started with "New Catalogue", loaded from a catalogue file, pages removed
// and added.
#include "KxUIFixture.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IStringListData.h"
#include "KxUIPageList.h"
#include "scripting/ScriptEngine.h"
#include "ui/Responders.h"

namespace kxui::test
{
namespace
{

class KxUIPageListTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    void SetUp() override
    {
        KxUITest::SetUp();
        WriteBytes(fs::path(designs) / "P.dkp", "x");
        WriteBytes(fs::path(designs) / "Book.dkc", "Item\t0\t0\t10\t10\t1\t\rA***B***C***");
        WriteBytes(fs::path(designs) / "Ended.dkc", "Item\t0\t0\t10\t10\t1\t\r");
        WriteBytes(fs::path(designs) / "Open.dkc", "Item\t0\t0\t10\t10\t1\t\rA***B***C");
        panel = ShowPalette();
        ASSERT_TRUE(kx::ui::Click(panel, kKxUIModePageQWidgetID));
    }
    bool Choose(const char* entry) const
    {
        return kx::ui::ChooseEntry(panel, kKxUIPageQueueWidgetID, PMString(entry));
    }
    std::vector<std::string> Rows() const
    {
        InterfacePtr<IStringListData> rows(panel->FindWidget(kKxUIListWidgetID, 9999),
                                           UseDefaultIID());
        std::vector<std::string> texts;
        for (const PMString& row : rows->GetStringList())
            texts.push_back(row.GetUTF8String());
        return texts;
    }
    // Rows "name TAB n" for n = first, first + 1, ...
    static std::vector<std::string> Numbered(const std::vector<std::string>& names)
    {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < names.size(); ++i)
            rows.push_back(names[i] + "\t" + std::to_string(i + 1));
        return rows;
    }
};

TEST_F(KxUIPageListTest, NewCatalogueNamedRowsAndExactlyTheSelectedRowsRemoved)
{
    ASSERT_TRUE(Choose("New Catalogue"));
    EXPECT_EQ(Rows(), Numbered(std::vector<std::string>(20, "")));

    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {2, 3})); // pages 3 and 4
    ASSERT_TRUE(Choose("P.dkp"));
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {5}));
    ASSERT_TRUE(Choose("Skip Page"));
    std::vector<std::string> names(20, "");
    names[2] = names[3] = "P.dkp";
    names[5] = "Skip Page";
    EXPECT_EQ(Rows(), Numbered(names));

    // Pages 2 and 5, selected in either order, leave; the others keep their designs.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {4, 1}));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIRemovePagesWidgetID));
    names.erase(names.begin() + 4);
    names.erase(names.begin() + 1);
    EXPECT_EQ(Rows(), Numbered(names));

    // Nothing selected: a design names no page, and remove removes none.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {}));
    ASSERT_TRUE(Choose("P.dkp"));
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIRemovePagesWidgetID));
    EXPECT_EQ(Rows(), Numbered(names));
}

TEST_F(KxUIPageListTest, ACataloguesPageListIsLoadedAndThePromptChangesNothing)
{
    ASSERT_TRUE(Choose("Book.dkc"));
    EXPECT_EQ(Rows(), Numbered({"A", "B", "C"}));
    ASSERT_TRUE(Choose("Select a Page Design"));
    EXPECT_EQ(Rows(), Numbered({"A", "B", "C"}));
    ASSERT_TRUE(Choose("Ended.dkc")); // its text ends with CR: no page list
    EXPECT_TRUE(Rows().empty());
    // Page names written without the last "***": the last one is a page all the same.
    ASSERT_TRUE(Choose("Open.dkc"));
    EXPECT_EQ(Rows(), Numbered({"A", "B", "C"}));
}

TEST_F(KxUIPageListTest, ThePagesButtonAppendsTheTypedNumberOfEmptyPages)
{
    ASSERT_TRUE(Choose("Book.dkc"));
    kx::ScopedDialogResponder answer(
        [](IDialog& dialog)
        {
            kx::ui::TypeText(dialog.GetDialogPanel(), kKxUIPagesCountWidgetID, "2");
            kx::ui::PressOK(dialog);
        });
    ASSERT_TRUE(kx::ui::Click(panel, kKxUIPagesWidgetID));
    EXPECT_EQ(Rows(), Numbered({"A", "B", "C", "", ""}));
}

TEST_F(KxUIPageListTest, AScriptComposesThePageList)
{
    kx::ScriptRunOptions options;
    options.name = "pages.jsx";
    const kx::ScriptOutcome outcome = kx::RunJavaScript(R"(
        var palette = app.ui.panel(0xAFE00);
        var out = [];
        out.push(palette.chooseEntry(0xAFE3A, "New Catalogue"));
        out.push(palette.selectRows(0xAFE32, [1, 4]));
        out.push(palette.chooseEntry(0xAFE3A, "P.dkp"));
        out.push(palette.selectRows(0xAFE32, [1, 2]));
        out.push(palette.click(0xAFE2F));
        out.join("|");
    )",
                                                        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true|true|true|true|true");
    std::vector<std::string> names(18, "");
    names[2] = "P.dkp"; // page 5, now the third
    EXPECT_EQ(Rows(), Numbered(names));
}

TEST(KxUIPageListEditing, SelectedRowsNameAndRemoveTheirPages)
{
    struct Case
    {
        const char* list;
        const char* rows;
        const char* named;   // after InsertPagesInPageList(list, rows, "N")
        const char* removed; // after RemoveSelectedPages(list, rows)
    };
    const Case cases[] = {
        {"a\rb\rc\rd\re\r", "b\t2\re\t5\r", "a\rN\rc\rd\rN\r", "a\rc\rd\r"},
        {"a\rb\rc\rd\re\r", "e\t5\rb\t2\r", "a\rN\rc\rd\rN\r", "a\rc\rd\r"},
        // A row without a number stands for the last page when removing; naming skips it.
        {"a\rb\rc\r", "x\r", "a\rb\rc\r", "a\rb\r"},
        // Rows beyond the list and the same page twice.
        {"a\rb\r", "z\t9\ra\t1\ra\t1\r", "N\rb\r", "b\r"},
        {"a\rb\r", "", "a\rb\r", "a\rb\r"},
        // A last entry without its CR is named and removed like the others.
        {"a\rb\rc", "c\t3\r", "a\rb\rN\r", "a\rb\r"},
        {"a\rb\rc", "x\r", "a\rb\rc\r", "a\rb\r"},
    };
    for (const Case& c : cases)
    {
        PMString named(c.list), removed(c.list);
        InsertPagesInPageList(named, c.rows, "N");
        RemoveSelectedPages(removed, c.rows);
        EXPECT_EQ(named, PMString(c.named)) << c.list << " | " << c.rows;
        EXPECT_EQ(removed, PMString(c.removed)) << c.list << " | " << c.rows;
    }
}

TEST(KxUIPageListEditing, RemovingAtAPositionAndTheCataloguesList)
{
    // The last entry, "tail", has no CR: it is a page like the others.
    const std::pair<long, const char*> removals[] = {{2, "a\rc\rtail\r"},
                                                     {0, "a\rb\rc\rtail\r"},
                                                     {5, "a\rb\rc\rtail\r"},
                                                     {3, "a\rb\rtail\r"},
                                                     {4, "a\rb\rc\r"}};
    for (const auto& [position, expected] : removals)
    {
        PMString list("a\rb\rc\rtail");
        RemovePagesInPageListAt(list, position);
        EXPECT_EQ(list, PMString(expected)) << position;
    }
    EXPECT_EQ(PageListOfCatalogue("x\t1\r\ry\t2\rP1***Skip Page******"),
              PMString("P1\rSkip Page\r\r"));
    EXPECT_EQ(PageListOfCatalogue("x\t1\rP1***P2"), PMString("P1\rP2\r"));
    EXPECT_EQ(PageListOfCatalogue("x\t1\r"), PMString(""));
    EXPECT_EQ(PageListOfCatalogue(""), PMString(""));
}

} // namespace
} // namespace kxui::test
