// Status lines, placeholders and page texts.
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"

namespace installer_test
{
namespace
{

using GlobaleStatusTest = InstallerTest;

TEST_F(GlobaleStatusTest, LinesGoToTheTextAreaWithLfAndToTheLogWithCrLf)
{
    MainWIN& window = MainWIN::Get();
    // Emptied so that the comparison sees only the lines of this test.
    window.InfoFLD.Text("");
    Globale::Status("first");
    Globale::Status("aborted.\r\n\r\nInstallation aborted.");
    // The text area shows each line end as a line break; the log keeps the bytes.
    EXPECT_EQ(window.InfoFLD.Text(), "first\naborted.\n\nInstallation aborted.\n");
    EXPECT_EQ(Globale::StatusLog, "first\r\naborted.\r\n\r\nInstallation aborted.\r\n");
}

TEST_F(GlobaleStatusTest, ScrollBarFollowsTheEndOfTheText)
{
    MainWIN& window = MainWIN::Get();
    window.InfoFLD.Text("");
    // Each call adds one line, and the bar's maximum is the end line less 21: 30 - 21 = 9. Its
    // value and the text's scroll position must both stand there.
    for (int i = 0; i < 30; ++i)
        Globale::Status("line " + std::to_string(i));
    // 30 lines end with LF: the end line is 30; the newest lines stay in view.
    EXPECT_EQ(window.ScrollBar1.Maximum(), 30 - 21);
    EXPECT_EQ(window.ScrollBar1.Value(), 9);
    EXPECT_EQ(window.InfoFLD.ScrollPosition(), 9);
}

// One row of the table: software fills Dorvel_Software and version fills Adobe_Software.
struct PlaceholderCase
{
    const char* text;
    const char* software;
    const char* version;
    const char* expected;
};

class PlaceholderTest : public InstallerTest, public ::testing::WithParamInterface<PlaceholderCase>
{
};

TEST_P(PlaceholderTest, ReplacesIgnoringCase)
{
    const PlaceholderCase& c = GetParam();
    Globale::DorvelSoftware = c.software;
    Globale::IDversion = c.version;
    EXPECT_EQ(Globale::ReplacePlaceholders(c.text), c.expected);
}

// In the third row the software name itself holds Adobe_Software, which must be filled too: "Kit
// for Adobe_Software" ends as "Kit for Host". Empty names just remove the placeholder, and two
// placeholders side by side are both replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaceholderTest,
    ::testing::Values(
        PlaceholderCase{"Dorvel_Software in Adobe_Software", "Kestrix", "Host CS5",
                        "Kestrix in Host CS5"},
        PlaceholderCase{"DORVEL_SOFTWARE dorvel_software ADOBE_software", "K", "H", "K K H"},
        PlaceholderCase{"Dorvel_Software", "Kit for Adobe_Software", "Host", "Kit for Host"},
        PlaceholderCase{"[Dorvel_Software][Adobe_Software]", "", "", "[][]"},
        PlaceholderCase{"Dorvel_SoftwareDorvel_Software", "x", "", "xx"}));

TEST_F(GlobaleStatusTest, PageTextOfAMissingFileChangesNothing)
{
    MakePackage();
    MainWIN& window = MainWIN::Get();
    // The call reports false and leaves the introduction, which the window opened by MakePackage
    // already shows.
    EXPECT_FALSE(Globale::PageText("Nothing.txt"));
    EXPECT_EQ(window.InfoFLD.Text(), "Welcome to Kestrix Suite for PageHost CS5.\n");
}

} // namespace
} // namespace installer_test
