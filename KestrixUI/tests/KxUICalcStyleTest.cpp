// The calculation style record built from the palette, saved through the save chooser and read
// back from the design folder.
#include "KxUIFixture.h"

#include "KxUICalcStyle.h"
#include "KxUIMaintainDropList.h"

using namespace kxui::test;

namespace
{

// Drives the calculation style through its whole path: palette widgets are filled, CreateCalcStyle
// turns them into one TAB-separated record, SaveCalcStyle writes that record to a .dac file in the
// design folder, and GetCalcStyle splits it again. SetUp shows the palette and fills the list of
// calculation types before a test picks one by name. The tests share the globals CalcSelection and
// PopCalcSelection: the first is checked against the type in force, the second is set by hand
// before a save and gives the file its name.
class KxUICalcStyleTest : public KxUITest
{
protected:
    InterfacePtr<IPanelControlData> panel;

    void SetUp() override
    {
        KxUITest::SetUp();
        panel = ShowPalette();
        ASSERT_NE(panel, nullptr);
        // The type list has to be filled here, because FillExamplePalette chooses "Breaking" by
        // its text.
        MaintainAnyDropLists(DesignPath, 0xAFEA4, PMString(), panel);
        ShowWidgets(panel, {kKxUICalcTypeWidgetID, kKxUICalcCheck1WidgetID, kKxUICalcCheck2WidgetID,
                            kKxUICalcNumber1WidgetID, kKxUICalcNumber2WidgetID,
                            kKxUICalcTemplate1WidgetID, kKxUICalcTemplate2WidgetID,
                            kKxUICalcTemplate3WidgetID, kKxUICalcTemplate4WidgetID});
    }
    // The palette of the example: 4 rows, 2 columns, gaps 12.5 and 0, both boxes on, the two
    // numbers 1 and 0, "Breaking", templates [A] and [B].
    void FillExamplePalette()
    {
        using kx::ui::TypeText;
        ASSERT_TRUE(TypeText(panel, kKxUIRowsWidgetID, "4"));
        ASSERT_TRUE(TypeText(panel, kKxUIColumnsWidgetID, "2"));
        ASSERT_TRUE(TypeText(panel, kKxUIHorizontalGapWidgetID, "12.5"));
        ASSERT_TRUE(TypeText(panel, kKxUIVerticalGapWidgetID, "0"));
        ASSERT_TRUE(kx::ui::SetChecked(panel, kKxUICalcCheck1WidgetID, true));
        ASSERT_TRUE(kx::ui::SetChecked(panel, kKxUICalcCheck2WidgetID, true));
        // The two numbers differ on purpose: the record stores them in reverse order, number 1 in
        // field 12 and number 2 in field 11, so a swap would show.
        ASSERT_TRUE(TypeText(panel, kKxUICalcNumber1WidgetID, "1"));
        ASSERT_TRUE(TypeText(panel, kKxUICalcNumber2WidgetID, "0"));
        ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUICalcTypeWidgetID, PMString("Breaking")));
        ASSERT_TRUE(TypeText(panel, kKxUICalcTemplate1WidgetID, "[A]"));
        ASSERT_TRUE(TypeText(panel, kKxUICalcTemplate2WidgetID, "[B]"));
    }
};

// Seventeen fields, each ended by a TAB: 1 to 3 empty, 4 and 5 rows and columns, 6 and 7 the gaps,
// 8 to 10 flags, 11 and 12 the numbers, 13 the type, 14 to 17 the templates. The last two
// templates are empty here.
const std::string kExample =
    "\t\t\t4\t2\t12.5\t0\tkFalse\tkTrue\tkTrue\t0\t1\tBreaking\t[A]\t[B]\t\t\t";

TEST_F(KxUICalcStyleTest, TheRecordOfTheExamplePaletteByteForByte)
{
    FillExamplePalette();
    // Starts filled, so a record appended to the old text instead of replacing it would fail.
    PMString record("old");
    ASSERT_TRUE(CreateCalcStyle(record));
    EXPECT_EQ(record.GetUTF8String(), kExample);
    EXPECT_EQ(CalcSelection, PMString("Breaking"));

    // A placement type leaves the calculation type in force.
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUICalcTypeWidgetID, PMString("Measure Placement")));
    ASSERT_TRUE(CreateCalcStyle(record));
    EXPECT_EQ(record.GetUTF8String(), kExample);
}

TEST_F(KxUICalcStyleTest, SavedThroughTheChooserAndReadBack)
{
    FillExamplePalette();
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUICalcTemplate3WidgetID, "Price \x80 [P]"));
    // Only the file name follows this value; field 13 of the saved record still reads "Breaking",
    // the type chosen in the palette.
    PopCalcSelection = "Grid";
    // Accepts whatever path the chooser proposes, so the file lands where the default path points.
    kx::ScopedChooserResponder answer([](const kx::ChooserRecord& chooser)
                                      { return std::optional<std::string>(chooser.defaultPath); });
    SaveCalcStyle(panel);
    ASSERT_EQ(kx::RecordedChoosers().size(), 1u);
    EXPECT_EQ(kx::RecordedChoosers().back().defaultPath, designs + "Grid.dac");
    // The 8-bit file: the euro sign as byte 0x80.
    EXPECT_EQ(
        ReadBytes(fs::path(designs) / "Grid.dac"),
        "\t\t\t4\t2\t12.5\t0\tkFalse\tkTrue\tkTrue\t0\t1\tBreaking\t[A]\t[B]\tPrice \x80 [P]\t\t");
    EXPECT_EQ(Entries(panel, kKxUICalcTypeWidgetID).back(), "Grid.dac");
    EXPECT_EQ(Chosen(panel, kKxUICalcTypeWidgetID), 16);

    // The digits in these names are field positions in the record. Several outputs start with a
    // value other than the expected one, so one that GetCalcStyle leaves untouched is noticed.
    int32 rows = 0, columns = 0, number12 = 0, number11 = 7;
    PMReal horizontalGap = 0, verticalGap = 1;
    bool flag8 = true, flag9 = false, flag10 = false;
    PMString t1, t2, t3, t4, type, image, name, extension("x");
    GetCalcStyle("Grid", rows, columns, horizontalGap, verticalGap, flag8, flag9, flag10, number12,
                 number11, t1, t2, t3, t4, type, image, name, extension);
    EXPECT_EQ(std::make_tuple(rows, columns, horizontalGap, verticalGap),
              std::make_tuple(4, 2, PMReal(12.5), PMReal(0)));
    EXPECT_EQ(std::make_tuple(flag8, flag9, flag10, number12, number11),
              std::make_tuple(false, true, true, 1, 0));
    EXPECT_EQ(type, PMString("Breaking"));
    EXPECT_EQ(t1, PMString("[A]"));
    EXPECT_EQ(t2, PMString("[B]"));
    // The single byte 0x80 of the file comes back as U+20AC, three bytes in UTF-8.
    EXPECT_EQ(t3.GetUTF8String(), "Price \xE2\x82\xAC [P]");
    EXPECT_TRUE(t4.empty() && image.empty() && name.empty() && extension.empty());
}

TEST_F(KxUICalcStyleTest, ReadingLooksForThePlainNameFirstAndCutsNumbersTowardZero)
{
    // Both files exist at first; the 5 by 5 grid in this one must stay unread while a file named
    // plainly "Grid" is there.
    WriteBytes(fs::path(designs) / "Grid.dac", "\t\t\t5\t5\t");
    WriteBytes(fs::path(designs) / "Grid",
               "i\tn\te\t2.9\t-1.5\t1.25\tx\tkTrue\tTRUE\t\t9.9\t-0.5\t");
    int32 rows = 0, columns = 0, number12 = 0, number11 = 0;
    PMReal horizontalGap = 0, verticalGap = 7;
    bool flag8 = false, flag9 = true, flag10 = true;
    PMString t1("x"), t2, t3, t4, type("x"), image, name, extension;
    GetCalcStyle("Grid", rows, columns, horizontalGap, verticalGap, flag8, flag9, flag10, number12,
                 number11, t1, t2, t3, t4, type, image, name, extension);
    // Rounding down would give -2 for "-1.5" and -1 for "-0.5"; cutting gives -1 and 0, and 9.9
    // becomes 9.
    EXPECT_EQ(std::make_tuple(rows, columns, number11, number12), std::make_tuple(2, -1, 9, 0));
    EXPECT_EQ(horizontalGap, 1.25);
    EXPECT_EQ(verticalGap, 0); // "x" holds no number
    // "kTrue" reads as true, while "TRUE" and an empty field read as false.
    EXPECT_EQ(std::make_tuple(flag8, flag9, flag10), std::make_tuple(true, false, false));
    EXPECT_EQ(image.GetUTF8String() + name.GetUTF8String() + extension.GetUTF8String(), "ine");
    EXPECT_TRUE(t1.empty() && type.empty()); // fewer than 17 fields

    // With the plain name gone, the same call falls back to "Grid.dac".
    fs::remove(fs::path(designs) / "Grid");
    GetCalcStyle("Grid", rows, columns, horizontalGap, verticalGap, flag8, flag9, flag10, number12,
                 number11, t1, t2, t3, t4, type, image, name, extension);
    EXPECT_EQ(std::make_tuple(rows, columns), std::make_tuple(5, 5));
}

TEST_F(KxUICalcStyleTest, NoChoiceACancelOrAnUnstorableTemplateSavesNothing)
{
    FillExamplePalette();
    int asked = 0;
    // An empty optional stands for a cancelled chooser; the counter shows whether a save got as
    // far as asking.
    kx::ScopedChooserResponder cancel(
        [&](const kx::ChooserRecord&)
        {
            ++asked;
            return std::optional<std::string>();
        });
    // No text and the list's prompt both count as no choice: each gives one alert, and the chooser
    // is not reached.
    for (const char* choice : {"", "Select a Calculation Type"})
    {
        PopCalcSelection = choice;
        SaveCalcStyle(panel);
    }
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Please Select a Calculation Type!",
                                                  "Please Select a Calculation Type!"}));
    EXPECT_EQ(asked, 0);

    PopCalcSelection = "Breaking";
    SaveCalcStyle(panel);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::is_empty(designs));
    EXPECT_EQ(Chosen(panel, kKxUICalcTypeWidgetID), 5); // "Breaking", as chosen before

    // A TAB or line end would shift the fields; a character outside the 8-bit set would be lost.
    for (const char* bad : {"a\tb", "a\rb", "\xCE\xA9"})
    {
        // Cleared on each pass, so the count below covers this template alone.
        kx::ClearRecordedAlerts();
        ASSERT_TRUE(kx::ui::TypeText(panel, kKxUICalcTemplate2WidgetID, bad));
        PMString record("old");
        EXPECT_FALSE(CreateCalcStyle(record));
        // A refused record is emptied, not left at "old".
        EXPECT_TRUE(record.empty());
        SaveCalcStyle(panel);
        // Still 1 from the cancelled save: the template is refused before the chooser opens.
        EXPECT_EQ(asked, 1);
        // One alert from the direct CreateCalcStyle call and one from SaveCalcStyle.
        ASSERT_EQ(Alerts().size(), 2u);
        EXPECT_NE(Alerts()[0].find("\"Template 2\""), std::string::npos) << Alerts()[0];
    }
    EXPECT_TRUE(fs::is_empty(designs));
}

} // namespace
