// The barcode options: the options file, the settings string fields built from the options and
// loaded back, the saved copy and the bar width typed in the dialog.
#include "KxBarsPrefs.h"
#include "KxBarsSetPrefsFromPersist.h"

#include "objectmodel/Host.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace
{

// Binary mode keeps "\r" and "\r\n" as they are on every platform. A file that can't be opened
// reads as an empty string, just like an empty file.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const PMString& text)
{
    return text.GrabCString();
}

// The options are globals that outlive each test, so SetUp sets every one of them and no test
// depends on the one before.
class KxBarsOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No plug-in folder is given, only the user folder. The host starts before BarsPrefsPath
        // is asked, so that the options file lands in this test's temporary folder.
        m_host = std::make_unique<kx::Host>(kx::HostOptions{{}, m_user.Path()});
        m_file = Text(BarsPrefsPath());
        // Other values than the defaults, so that a test sees what it loads.
        FontName = "Other";
        FontStyleName = "Other";
        PlaceText = false;
        PlaceTextLeft = PlaceTextRight = AddOn = AddOn2 = true;
        BarReductionInProcens = 50;
        // The saved copy outlives a test too; one left behind would be restored by the next test
        // that calls ResetSetBarPrefFromOld.
        ForgetBarPrefOld();
    }
    void TearDown() override { m_host.reset(); }

    kx::test::TemporaryFolder m_user;
    std::unique_ptr<kx::Host> m_host;
    std::filesystem::path m_file;
};

TEST_F(KxBarsOptionsTest, AMissingFileIsWrittenWithTheDefaultsWhichAreLoaded)
{
    ASSERT_FALSE(std::filesystem::exists(m_file));
    GetBarsPrefs();
    EXPECT_EQ(m_file.filename(), "Dorvel BarCodes Pref");
    // Eight fields, each closed by "\r", the last one included: font, style, the five flags in the
    // order PlaceText, PlaceTextLeft, PlaceTextRight, AddOn, AddOn2, then the bar width.
    EXPECT_EQ(ReadBytes(m_file), "Arial\rRegular\rkTrue\rkFalse\rkFalse\rkFalse\rkFalse\r100\r");
    EXPECT_EQ(Text(FontName), "Arial");
    EXPECT_EQ(Text(FontStyleName), "Regular");
    EXPECT_TRUE(PlaceText);
    EXPECT_FALSE(PlaceTextLeft || PlaceTextRight || AddOn || AddOn2);
    EXPECT_EQ(BarReductionInProcens, 100);
}

TEST_F(KxBarsOptionsTest, WindowsAndMacLineEndsReadTheSame)
{
    for (const char* content : {"DejaVu Sans\rBook\rkFalse\rkTrue\rkFalse\rkTrue\rkTrue\r85\r",
                                "DejaVu Sans\r\nBook\r\nkFalse\r\nkTrue\r\nkFalse\r\nkTrue\r\n"
                                "kTrue\r\n85\r\n"})
    {
        kx::test::WriteTextFile(m_file, content);
        GetBarsPrefs();
        EXPECT_EQ(Text(FontName), "DejaVu Sans");
        EXPECT_EQ(Text(FontStyleName), "Book");
        // The settings string shows all eight options at once, so a "\n" left at the start of any
        // field would show up here.
        EXPECT_EQ(Text(PrefInfoToPersist()),
                  "DejaVu Sans;Book;kFalse;kTrue;kFalse;kTrue;kTrue;85;");
    }
}

TEST_F(KxBarsOptionsTest, OnlyExactlykTrueIsOn)
{
    // Four near misses, the last an empty field, fill the first four flags. The correct fifth one
    // shows that the empty field still counts and does not shift those after it.
    kx::test::WriteTextFile(m_file, "A\rB\rktrue\rkTrue \rtrue\r\rkTrue\r100\r");
    GetBarsPrefs();
    EXPECT_FALSE(PlaceText || PlaceTextLeft || PlaceTextRight || AddOn);
    EXPECT_TRUE(AddOn2);
}

TEST_F(KxBarsOptionsTest, ABarWidthTheEngineCannotDrawReadsAsFullWidth)
{
    for (const char* width : {"0", "101", "-5", "", "wide", "99999999999"})
    {
        kx::test::WriteTextFile(m_file, std::string("A\rB\rkTrue\rkTrue\rkTrue\rkTrue\rkTrue\r") +
                                            width + "\r");
        // Set anew for each width, so that the 100 must come from this load and not from the one
        // before.
        BarReductionInProcens = 50;
        GetBarsPrefs();
        EXPECT_EQ(BarReductionInProcens, 100) << "[" << width << "]";
    }
    // The lowest width that is kept, next to the refused 0.
    kx::test::WriteTextFile(m_file, "A\rB\rkTrue\rkTrue\rkTrue\rkTrue\rkTrue\r1\r");
    GetBarsPrefs();
    EXPECT_EQ(BarReductionInProcens, 1);
}

// An empty file is loaded as it stands, not replaced with the defaults as a missing one is: the
// font is empty, not "Arial". The empty style shows as "Normal" only in the settings string.
TEST_F(KxBarsOptionsTest, AnEmptyFileLoadsEmptyNamesAndFlagsOff)
{
    kx::test::WriteTextFile(m_file, "");
    GetBarsPrefs();
    EXPECT_EQ(Text(FontName), "");
    EXPECT_EQ(Text(PrefInfoToPersist()), ";Normal;kFalse;kFalse;kFalse;kFalse;kFalse;100;");
}

TEST_F(KxBarsOptionsTest, SavingWritesTheGlobalsAndReportsAFailure)
{
    FontName = "DejaVu Sans";
    FontStyleName = "Bold";
    BarReductionInProcens = 85;
    ASSERT_TRUE(SaveBarsPrefs());
    EXPECT_EQ(ReadBytes(m_file), "DejaVu Sans\rBold\rkFalse\rkTrue\rkTrue\rkTrue\rkTrue\r85\r");

    // The file has to go first, since a folder can't be created under a name that a file holds.
    std::filesystem::remove(m_file);
    std::filesystem::create_directory(m_file); // a folder where the file belongs
    EXPECT_FALSE(SaveBarsPrefs());
}

TEST_F(KxBarsOptionsTest, SettingsFieldsLoadBackUnchanged)
{
    const PMString fields = PrefInfoToPersist();
    EXPECT_EQ(Text(fields), "Other;Other;kFalse;kTrue;kTrue;kTrue;kTrue;50;");
    SetBarPrefOld();
    FontName = "X";
    PlaceText = true;
    BarReductionInProcens = 7;
    // A full settings string has the symbology before the eight fields and the digits after them;
    // neither may end up in an option. The three options changed above show that the load really
    // sets them.
    SetBarPrefFromPersist(PMString("EAN-13;") + fields + "400638133393");
    EXPECT_EQ(Text(PrefInfoToPersist()), Text(fields));
}

TEST_F(KxBarsOptionsTest, AnEmptyStyleTravelsAsNormal)
{
    FontStyleName = "";
    EXPECT_EQ(Text(PrefInfoToPersist()), "Other;Normal;kFalse;kTrue;kTrue;kTrue;kTrue;50;");
    SetBarPrefFromPersist(PMString("EAN-13;") + PrefInfoToPersist());
    EXPECT_EQ(Text(FontStyleName), "Normal");
}

// Missing fields load as empty, and the width becomes 0. The options file differs here:
// GetBarsPrefs turns an unusable width into 100.
TEST_F(KxBarsOptionsTest, AShortSettingsStringLoadsFlagsOffAndZeroWidth)
{
    SetBarPrefFromPersist("Code 39");
    EXPECT_EQ(Text(PrefInfoToPersist()), ";Normal;kFalse;kFalse;kFalse;kFalse;kFalse;0;");
}

TEST_F(KxBarsOptionsTest, TheSavedCopyRestoresTheOptionsBeforeALoad)
{
    const std::string before = Text(PrefInfoToPersist());
    SetBarPrefOld();
    SetBarPrefFromPersist("UPC-A;DejaVu Sans;Book;kTrue;kFalse;kFalse;kFalse;kFalse;90;12345");
    EXPECT_EQ(Text(PrefInfoToPersist()), "DejaVu Sans;Book;kTrue;kFalse;kFalse;kFalse;kFalse;90;");
    ResetSetBarPrefFromOld();
    EXPECT_EQ(Text(PrefInfoToPersist()), before);
}

// The copy serves one restore of the options a selected barcode replaced; a restore with no
// copy saved since the dialog opened or since the last restore keeps the options as they are.
TEST_F(KxBarsOptionsTest, ARestoreWithoutASavedCopyKeepsTheOptions)
{
    const std::string options = Text(PrefInfoToPersist());
    ResetSetBarPrefFromOld();
    EXPECT_EQ(Text(PrefInfoToPersist()), options);

    // The first restore uses up the copy, which holds PlaceText as false. If the second restore
    // used it again, the flag set in between would be lost.
    SetBarPrefOld();
    ResetSetBarPrefFromOld();
    PlaceText = true;
    ResetSetBarPrefFromOld();
    EXPECT_TRUE(PlaceText);

    // This copy holds PlaceText as true, so a restore that still found it would turn the flag back
    // on.
    SetBarPrefOld();
    ForgetBarPrefOld();
    PlaceText = false;
    ResetSetBarPrefFromOld();
    EXPECT_FALSE(PlaceText);
}

TEST(KxBarsSymbologyList, NamesFindTheirDropDownEntry)
{
    EXPECT_EQ(SymbologyListIndex("Select a BarCode"), 0);
    EXPECT_EQ(SymbologyListIndex(""), 1);
    EXPECT_EQ(SymbologyListIndex("EAN-13"), 3);
    EXPECT_EQ(SymbologyListIndex("CodaBar"), 13);
    EXPECT_EQ(SymbologyListIndex("PostNet"), 23);
    // Names the list does not hold choose no symbology, never PostNet.
    for (const char* name : {"Pharmacode", "ean-13", "EAN-13 ", "Code 93"})
        EXPECT_EQ(SymbologyListIndex(name), 0) << name;
}

TEST(KxBarsBarWidth, OnlyWholeNumbersFromOneToAHundredAreTaken)
{
    struct Case
    {
        const char* text;
        bool taken;
        int32 percent;
    };
    for (const Case& c :
         {Case{"85%", true, 85}, Case{"85", true, 85}, Case{" 100 % ", true, 100},
          Case{"1%", true, 1}, Case{"0%", false, 0}, Case{"101%", false, 0}, Case{"-5%", false, 0},
          Case{"85.5%", false, 0}, Case{"%", false, 0}, Case{"", false, 0}, Case{"85%%", false, 0},
          Case{"eighty", false, 0}, Case{"0085", true, 85}, Case{"1000000000", false, 0}})
    {
        // The -1 shows that a refused text leaves the caller's number untouched, so a caller can
        // keep its old width without saving it first.
        int32 percent = -1;
        EXPECT_EQ(ParseBarWidth(c.text, percent) != kFalse, c.taken) << c.text;
        EXPECT_EQ(percent, c.taken ? c.percent : -1) << c.text;
    }
}

} // namespace
