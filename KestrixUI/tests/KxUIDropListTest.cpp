// The design-file lists: which files of a folder each list takes, the head entries, and which
// entry is chosen.
#include "KxUIFixture.h"

#include "KxUIMaintainDropList.h"

using namespace kxui::test;

namespace
{

// The tests fill one folder with design files and near misses, then check the two stages of a
// palette list. FindAnyDropListContent turns the folder into a text of names, each ended by a
// return, for a given widget; MaintainAnyDropLists and FillTextInDropList put entries into the
// widget and choose one. The widget number alone decides which extensions and head entries apply.
class KxUIDropListTest : public KxUITest
{
protected:
    void SetUp() override
    {
        KxUITest::SetUp();
        // Besides ordinary names there are upper-case extensions, names that begin with a dot and
        // an unrelated text file. The dot names must appear in no list.
        for (const char* name :
             {"A.dkp", "B.dkp", "C.dkc", "x.DKP", ".h.dkp", ".idms", ".inds", ".indd", ".jsx",
              "b.inds", "a.idms", "a.jsx", "T.indd", "t.indt", "S.dac", "notes.txt", "Q.IDMS"})
            WriteBytes(fs::path(designs) / name, "x");
        // A folder whose name ends like a page design; the expected lists show that folders are
        // not taken.
        fs::create_directory(fs::path(designs) / "Folder.dkp");
    }
};

TEST_F(KxUIDropListTest, EachListTakesItsFilesByExtensionInByteOrder)
{
    struct Case
    {
        int32 widget;
        const char* list;
    };
    // Byte order puts capitals before small letters, so "Q.IDMS" precedes "a.idms". Page files
    // come before catalogue files, with "-" between the groups. The list of 0xAFE32 takes "t.indt"
    // but not "Q.IDMS", although 0xAFE02 does take that file. The last widget has no file list and
    // gets an empty text.
    const Case cases[] = {
        {0xAFE02, "Q.IDMS\ra.idms\rb.inds\r"},
        {0xAFE18, "A.dkp\rB.dkp\rx.DKP\r-\rC.dkc\r"},
        {0xAFE3A, "A.dkp\rB.dkp\rx.DKP\r-\rC.dkc\r"},
        {0xAFEA4, "S.dac\r"},
        {0xAFE23, "T.indd\rt.indt\r"},
        {0xAFEEC, "a.jsx\r"},
        {0xAFE32, "a.idms\rb.inds\rt.indt\r"},
        {0xAFE05, ""},
    };
    for (const Case& c : cases)
    {
        // Starting with old text shows that the content is replaced and not appended to, even when
        // nothing is found.
        PMString list("left over");
        FindAnyDropListContent(PMString(designs), list, c.widget);
        EXPECT_EQ(list.GetUTF8String(), c.list) << std::hex << c.widget;
    }
    // Without catalogue files no "-" follows the page files; a missing or empty folder path
    // gives nothing.
    fs::remove(fs::path(designs) / "C.dkc");
    PMString list;
    FindAnyDropListContent(PMString(designs), list, 0xAFE18);
    EXPECT_EQ(list.GetUTF8String(), "A.dkp\rB.dkp\rx.DKP\r");
    // The list still holds the three page files here, so an empty result means the call cleared
    // it.
    FindAnyDropListContent(PMString(), list, 0xAFE18);
    EXPECT_TRUE(list.empty());
    FindAnyDropListContent(PMString(designs + "missing/"), list, 0xAFE18);
    EXPECT_TRUE(list.empty());
}

TEST_F(KxUIDropListTest, FillingAListShowsItsHeadsAndChoosesTheSelectedEntry)
{
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    ASSERT_NE(panel, nullptr);
    struct Case
    {
        std::string folder;
        int32 widget;
        const char* selected;
        std::vector<std::string> entries;
        // Position counted from 0, with head entries and separators included.
        int32 chosen;
    };
    const std::vector<std::string> page = {"Select a Page Design",
                                           "-",
                                           "New Page Design",
                                           "-",
                                           "A.dkp",
                                           "B.dkp",
                                           "x.DKP",
                                           "-",
                                           "C.dkc"};
    const std::vector<std::string> item = {
        "Select an Item Design", "-", "Skip Item", "Ad", "-", "Q.IDMS", "a.idms", "b.inds"};
    const std::vector<std::string> calc = {"Select a Calculation Type",
                                           "-",
                                           "Non-Breaking-Vertical",
                                           "Non-Breaking-Horizontal",
                                           "Non-Breaking Scale Last",
                                           "Breaking",
                                           "Breaking Scale Last",
                                           "-",
                                           "Measure Placement",
                                           "Measure Placement-Inline",
                                           "-",
                                           "XY Position Placement",
                                           "Chess Position Placement",
                                           "-",
                                           "Custom Script Placement",
                                           "-",
                                           "S.dac"};
    const std::vector<std::string> queue = {"Select a Page Design",
                                            "-",
                                            "New Catalogue",
                                            "Skip Page",
                                            "-",
                                            "A.dkp",
                                            "B.dkp",
                                            "x.DKP",
                                            "-",
                                            "C.dkc"};
    // In the first case the heads take positions 0 to 3 and "A.dkp" 4, so "B.dkp" is 5. A selected
    // name that is not in the list falls back to the prompt at 0. With an empty folder path only
    // the four heads remain, the closing separator included.
    const Case cases[] = {
        {designs, 0xAFE18, "B.dkp", page, 5},
        {designs, 0xAFE18, "Gone.dkp", page, 0},
        {designs, 0xAFE02, "a.idms", item, 6},
        {designs, 0xAFEA4, "S.dac", calc, 16},
        {designs, 0xAFE3A, "C.dkc", queue, 9},
        {designs,
         0xAFE23,
         "T.indd",
         {"Select an InDesign Template", "-", "None", "-", "T.indd", "t.indt"},
         4},
        {"", 0xAFE18, "A.dkp", {page.begin(), page.begin() + 4}, 0},
    };
    for (const Case& c : cases)
    {
        // All cases share one palette, and the last refills a list that earlier cases had filled,
        // so it also checks that old entries are removed.
        MaintainAnyDropLists(PMString(c.folder), c.widget, PMString(c.selected), panel);
        EXPECT_EQ(Entries(panel, WidgetID(c.widget)), c.entries) << c.selected;
        EXPECT_EQ(Chosen(panel, WidgetID(c.widget)), c.chosen) << c.selected;
    }

    // The script list has no heads: the caller puts "None" and "-" first.
    FillTextInDropList(PMString("None\r-\ra.jsx\r"), 0xAFEEC, PMString("a.jsx"), panel);
    // The return after the last name ends that entry and does not start an empty fourth one.
    EXPECT_EQ(Entries(panel, kKxUIScriptWidgetID),
              (std::vector<std::string>{"None", "-", "a.jsx"}));
    EXPECT_EQ(Chosen(panel, kKxUIScriptWidgetID), 2);
    // An empty line before the chosen entry does not move the choice.
    FillTextInDropList(PMString("None\r\ra.jsx"), 0xAFEEC, PMString("a.jsx"), panel);
    // The empty line takes no position: "None" is 0 and "a.jsx" is 1. The last entry is found
    // although no return follows it.
    EXPECT_EQ(Chosen(panel, kKxUIScriptWidgetID), 1);

    // A widget that is not in the palette, or no palette, is passed over.
    FillTextInDropList(PMString("a\r"), 0xAFEFF, PMString("a"), panel);
    FillTextInDropList(PMString("a\r"), 0xAFE18, PMString("a"), nullptr);
    // Neither the unknown widget nor the null palette may raise an alert, and nor may any fill
    // before them.
    EXPECT_TRUE(Alerts().empty());
}

} // namespace
