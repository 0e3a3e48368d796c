// The Tags mode: the merge fields of the loaded setting from the real connector and a file base,
// and the four merge-tag buttons writing the selected field's tag.
#include "KxUIMergeFields.h"
#include "KxUIFixture.h"
#include "KxUIPrefsFile.h"

#include "IControlView.h"
#include "IStringListData.h"
#include "scripting/ScriptEngine.h"

namespace kxui::test
{
namespace
{

TEST(KxUIMergeFieldList, TheHeaderThenLoopAndLineCounter)
{
    // Line by line: tabs between column names become CR, then a CR and the two fixed entries are
    // added. A header that already ends in CR therefore leaves an empty entry before LOOP, and an
    // empty header leaves one empty entry at the top.
    const std::pair<const char*, const char*> cases[] = {
        {"Code\rName\r", "Code\rName\r\rLOOP\rLINECOUNTER\r"},
        {"Code\tName", "Code\rName\rLOOP\rLINECOUNTER\r"},
        {"", "\rLOOP\rLINECOUNTER\r"},
    };
    for (const auto& [header, list] : cases)
        EXPECT_EQ(MergeFieldListOf(WideString(header)), PMString(list)) << header;
}

TEST(KxUIMergeFieldList, TheTagOfTheFirstSelectedRow)
{
    // A row is its entry, a tab and its number, and the tag takes the text before the first tab:
    // "Price\t3\r" gives "[Price]". With several rows the first counts. An empty entry gives "[]",
    // which must stay distinct from no selection, which gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"Price\t3\r", "[Price]"},
        {"Code\t1\rName\t2\r", "[Code]"},
        {"\t4\r", "[]"}, // a selected empty entry
        {"", ""},        // nothing selected: no tag at all
    };
    for (const auto& [rows, tag] : cases)
        EXPECT_EQ(MergeTagOfRows(rows), PMString(tag)) << rows;
}

class KxUIMergeFieldsTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    void SetUp() override
    {
        KxUITest::SetUp();
        const fs::path base = folder.Path("base.txt");
        // The first line is the header that becomes the merge fields; Price is its third column
        // and so the row with index 2 in the tests.
        WriteBytes(base, "Code\tName\tPrice\rR1\tChair\t12\r");
        // Written before the palette is shown, because showing it loads the selected setting.
        WritePrefsFile("Shop", false,
                       {{"Shop",
                         {{"DataID", "Code"},
                          {"SelectedConnection", "File"},
                          {"FileBase", base.string()},
                          {"DesignPath", designs},
                          {"InDesignTemplatePath", templates},
                          {"ScriptPath", scripts}}}});
        panel = ShowPalette();
        // Switching to the Tags mode is what puts the merge fields into the list; the tests rely
        // on it being done here.
        ASSERT_TRUE(kx::ui::Click(panel, kKxUIModeTagsWidgetID));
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
    // Gives the fields in the order 1 to 4, the order in which the expected values are written.
    std::vector<std::string> Templates() const
    {
        std::vector<std::string> texts;
        for (const WidgetID field : {kKxUICalcTemplate1WidgetID, kKxUICalcTemplate2WidgetID,
                                     kKxUICalcTemplate3WidgetID, kKxUICalcTemplate4WidgetID})
            texts.push_back(kx::ui::GetText(panel, field).GetUTF8String());
        return texts;
    }
    // Fills the fields with "keep" instead of emptying them, so a field that was left alone can be
    // told from one overwritten with an empty tag.
    void ClearTemplates() const
    {
        for (const WidgetID field : {kKxUICalcTemplate1WidgetID, kKxUICalcTemplate2WidgetID,
                                     kKxUICalcTemplate3WidgetID, kKxUICalcTemplate4WidgetID})
            kx::ui::TypeText(panel, field, "keep");
    }
};

TEST_F(KxUIMergeFieldsTest, TheListShowsTheColumnsLoopAndLineCounter)
{
    const std::vector<std::string> rows = Rows();
    // Guards the index arithmetic below: three columns plus the two fixed entries. The count is a
    // minimum because an empty row may stand between them.
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
              (std::vector<std::string>{"Code\t1", "Name\t2", "Price\t3"}));
    // Row numbers count from 1 and indexes from 0, so the row at index size - 2 carries the number
    // size - 1.
    EXPECT_EQ(rows[rows.size() - 2], "LOOP\t" + std::to_string(rows.size() - 1));
    EXPECT_EQ(rows.back(), "LINECOUNTER\t" + std::to_string(rows.size()));
}

TEST_F(KxUIMergeFieldsTest, EachTagButtonWritesItsTemplateOnce)
{
    struct Case
    {
        WidgetID button;
        std::vector<std::string> templates; // 1 to 4
    };
    // Buttons 3 and 4 are crossed: the third writes template 4 and the fourth writes template 3.
    // Keep this when changing the table.
    const Case cases[] = {
        {kKxUIMergeTag1WidgetID, {"[Price]", "keep", "keep", "keep"}},
        {kKxUIMergeTag2WidgetID, {"keep", "[Price]", "keep", "keep"}},
        {kKxUIMergeTag3WidgetID, {"keep", "keep", "keep", "[Price]"}},
        {kKxUIMergeTag4WidgetID, {"keep", "keep", "[Price]", "keep"}},
    };
    // Selected once for the four buttons; a click on a button must not clear the list's selection,
    // or the later cases would write nothing.
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {2}));
    for (const Case& c : cases)
    {
        ClearTemplates();
        ASSERT_TRUE(kx::ui::Click(panel, c.button));
        ASSERT_TRUE(kx::ui::Click(panel, c.button)); // replaced, not extended
        EXPECT_EQ(Templates(), c.templates) << std::hex << c.button.Get();
    }
}

TEST_F(KxUIMergeFieldsTest, WithNoRowSelectedNothingIsWritten)
{
    ClearTemplates();
    ASSERT_TRUE(kx::ui::SelectRows(panel, kKxUIListWidgetID, {}));
    for (const WidgetID button : {kKxUIMergeTag1WidgetID, kKxUIMergeTag2WidgetID,
                                  kKxUIMergeTag3WidgetID, kKxUIMergeTag4WidgetID})
        ASSERT_TRUE(kx::ui::Click(panel, button));
    // Neither "[]" nor an empty text may appear: without a row the buttons leave the fields as
    // they are.
    EXPECT_EQ(Templates(), std::vector<std::string>(4, "keep"));
}

// A script clicks the Price row with text selected, then a merge-tag button.
TEST_F(KxUIMergeFieldsTest, AScriptPutsTheTagIntoTheTextSelectionAndATemplate)
{
    ClearTemplates();
    // The script works on app.activeDocument, so a document has to be open before it starts.
    NewDocumentInWindow();
    kx::ScriptRunOptions options;
    options.name = "tags.jsx";
    // In "Cost: X" the range 6 to 7 is the X. Selecting row 2 has two effects: it replaces that X
    // by the tag at once, and it leaves Price selected for the button clicked next.
    const kx::ScriptOutcome outcome = kx::RunJavaScript(R"(
        var palette = app.ui.panel(0xAFE00);
        var frame = app.activeDocument.pages[0].textFrames.add({geometricBounds: [10, 10, 100, 300]});
        frame.contents = "Cost: X";
        app.ui.selectText(frame, 6, 7);
        var out = [];
        out.push(palette.selectRows(0xAFE32, [2]));
        out.push(frame.contents);
        out.push(palette.click(0xAFE36));
        out.push(palette.getText(0xAFE9F));
        out.join("|");
    )",
                                                        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GrabCString();
    EXPECT_EQ(outcome.value, "true|Cost: [Price]|true|[Price]");
    // Checks from outside the script that the button filled template 1 and left the other three
    // untouched.
    EXPECT_EQ(Templates(), (std::vector<std::string>{"[Price]", "keep", "keep", "keep"}));
}

} // namespace
} // namespace kxui::test
