// The catalogue calculation: records packed into the cells of page grids, the page files and
// catalogue text it writes, and the build it hands them to.
#include "KxMainFixture.h"

#include "DorvelTextHandlers.h"
#include "TestWatchdog.h"

using namespace kxmain::test;

namespace
{

class KxMainCalcTest : public KxMainTest
{
protected:
    static std::string Number(PMReal value)
    {
        PMString text;
        text.AppendNumber(value, -1, kFalse, kFalse);
        return text.GetUTF8String();
    }
    // A calc style: grid, flags, type and templates over the file base's Height, Width, Key and
    // Item columns.
    static std::string Style(int32 rows, int32 columns, const std::string& type,
                             bool savePagesOnly = true, int32 minimumExtent = 0)
    {
        return "/ads/Ad-1.inds\tBox\tinds\t" + std::to_string(rows) + "\t" +
               std::to_string(columns) + "\t0\t0\t" + (savePagesOnly ? "kTrue" : "kFalse") +
               "\tkFalse\tkFalse\t0\t" + std::to_string(minimumExtent) + "\t" + type +
               "\t[Height]\t[Width]\t[Key]\t[Item]";
    }
    // Records "height width key item", one per entry.
    void WriteRecords(const std::vector<std::string>& records) const
    {
        std::string text = "Code\tHeight\tWidth\tKey\tItem\r";
        int32 n = 0;
        for (const std::string& record : records)
        {
            std::string fields = record;
            std::replace(fields.begin(), fields.end(), ' ', '\t');
            text += "C" + std::to_string(++n) + "\t" + fields + "\r";
        }
        folder.Write("base.txt", text);
    }
    int32 Calculate(const UIDRef& document, const std::string& style, int32 showProgress = 1)
    {
        return Main()->CalcCatalog(Doc(document), showProgress, 1, style.c_str(), LogPath(), 100,
                                   100, nullptr, Settings().c_str());
    }
    // Fields 1 to 6 of each line of a page file.
    std::vector<std::string> PageFile(int32 page) const
    {
        const std::string text = folder.Read("designs/-" + std::to_string(page) + ".dkp");
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', start))
        {
            std::string line = text.substr(start, end - start);
            std::size_t cut = 0;
            for (int32 tabs = 0; tabs < 6 && cut != std::string::npos; ++tabs)
                cut = line.find('\t', cut + (tabs > 0 ? 1 : 0));
            lines.push_back(line.substr(0, cut));
            start = end + 1;
        }
        return lines;
    }
    bool PageFileExists(int32 page) const
    {
        return std::filesystem::exists(folder.Path("designs/-" + std::to_string(page) + ".dkp"));
    }
};

TEST_F(KxMainCalcTest, SixCellsFillColumnByColumnAndTheSeventhStartsAPage)
{
    const UIDRef document = NewDocument();
    const PMRect margin = MarginBox(document, 1);
    const std::string h = Number(margin.Height() / 3), w = Number(margin.Width() / 2);
    WriteRecords({"1 1 - Box-1", "1 1 - Box-1", "1 1 - Box-1", "1 1 - Box-1", "1 1 - Box-1",
                  "1 1 - Box-1", "1 1 - Box-1"});
    kx::ClearRecordedAlerts();
    EXPECT_EQ(Calculate(document, Style(3, 2, "Non-Breaking-Vertical"), 0), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Number of pages calculated 2"}));
    const std::string tail = "\t" + w + "\t" + h + "\t6";
    EXPECT_EQ(PageFile(1), (std::vector<std::string>{
                               "Box-1\t0\t0" + tail, "Box-1\t0\t" + h + tail,
                               "Box-1\t0\t" + Number(2 * (margin.Height() / 3)) + tail,
                               "Box-1\t" + w + "\t0" + tail, "Box-1\t" + w + "\t" + h + tail,
                               "Box-1\t" + w + "\t" + Number(2 * (margin.Height() / 3)) + tail}));
    EXPECT_EQ(PageFile(2), (std::vector<std::string>{"Box-1\t0\t0\t" + w + "\t" + h + "\t1"}));
    EXPECT_EQ(ItemsOf(document).size(), 0u); // save pages only builds nothing
}

TEST_F(KxMainCalcTest, RowWiseFillsTheFirstRowFirst)
{
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - A-1", "1 1 - B-1", "1 1 - C-1"});
    Calculate(document, Style(3, 2, "Non-Breaking-Horizontal"));
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 3), PMString("0")); // B beside A
    EXPECT_NE(myGetLine(page[2].c_str(), '\t', 3), PMString("0")); // C below
}

TEST_F(KxMainCalcTest, ATallItemIsBrokenIntoNamedParts)
{
    const UIDRef document = NewDocument();
    WriteRecords({"5 1 - Tall-5"});
    Calculate(document, Style(3, 2, "Non-Breaking-Vertical"));
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(myGetLine(page[0].c_str(), '\t', 1), PMString("Tall-3"));
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 1), PMString("Tall-2"));
}

TEST_F(KxMainCalcTest, BreakingWritesTheFurtherPartsRecordWithItsLongestFieldEmptied)
{
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - Small-1", "3 1 - Long-3"});
    Calculate(document, Style(3, 2, "Breaking", true, 1));
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 1), PMString("Long-2"));
    EXPECT_EQ(myGetLine(page[2].c_str(), '\t', 1), PMString("Long-1"));
}

TEST_F(KxMainCalcTest, AnItemThatCanNeverFitEndsThePackingWithTheSizeMessage)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> records;
        std::string type;
    };
    for (const Case& c : {Case{"too wide", {"1 1 - A-1", "1 3 - Wide-1"}, "Non-Breaking-Vertical"},
                          Case{"too long without a breaking rule", {"1 3 - Long-1"},
                               "Non-Breaking-Horizontal"},
                          Case{"a bound pair longer than a line", {"2 1 BINDTONEXT B-1", "2 1 - C-1"},
                               "Non-Breaking-Vertical"}})
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path("designs"));
        std::filesystem::create_directories(folder.Path("designs"));
        std::filesystem::remove(folder.Path("log.txt"));
        WriteRecords(c.records);
        const UIDRef document = NewDocument();
        kx::ClearRecordedAlerts();
        EXPECT_EQ(Calculate(document, Style(3, 2, c.type)), 3);
        EXPECT_NE(LogText().find("Error:Height or Width are larger than the number of columns or rows"),
                  std::string::npos);
        // Called as the palette calls it, the message is told once.
        EXPECT_EQ(Alerts(), (std::vector<std::string>{
                                "Height or Width are larger than the number of columns or rows"}));
        EXPECT_FALSE(PageFileExists(3));
    }
}

// A record whose height needs more pages than a build may reach is refused before its parts are
// packed: no page file is written for it.
TEST_F(KxMainCalcTest, ARecordTallerThanThePageLimitIsRefusedAtOnce)
{
    const TestWatchdog watchdog("a calculation of a record taller than the page limit",
                                std::chrono::seconds(60));
    struct Case
    {
        const char* name;
        std::string height;
        std::string type;
    };
    for (const Case& c : {Case{"height 100,000", "100000", "Non-Breaking-Vertical"},
                          Case{"height 100,000, breaking", "100000", "Breaking"},
                          Case{"height past the 32-bit range", "2147483648", "Breaking"},
                          Case{"height 100,000, scale last", "100000", "Breaking Scale Last"}})
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path("designs"));
        std::filesystem::create_directories(folder.Path("designs"));
        std::filesystem::remove(folder.Path("log.txt"));
        WriteRecords({"1 1 - Small-1", c.height + " 1 - Tall-1", "1 1 - After-1"});
        const UIDRef document = NewDocument();
        EXPECT_EQ(Calculate(document, Style(3, 2, c.type, true, 1)), 3);
        EXPECT_NE(LogText().find("Error:The calculation needs more than 9999 pages"),
                  std::string::npos)
            << LogText();
        EXPECT_FALSE(PageFileExists(2));
    }
}

TEST_F(KxMainCalcTest, SpreadRecordsGetFillerPagesAroundThem)
{
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - A-1", "1 1 SPREAD S-1", "1 1 - B-1"});
    Calculate(document, Style(2, 1, "Non-Breaking-Vertical"));
    // Filler -1, A on -2, filler -3, S alone on -4, filler -5, B on -6.
    for (int32 page : {1, 3, 5})
        EXPECT_EQ(myGetLine(PageFile(page).at(0).c_str(), '\t', 1), PMString("Skip Item")) << page;
    EXPECT_EQ(myGetLine(PageFile(2).at(0).c_str(), '\t', 1), PMString("A-1"));
    EXPECT_EQ(PageFile(4).size(), 1u);
    EXPECT_EQ(myGetLine(PageFile(4).at(0).c_str(), '\t', 1), PMString("S-1"));
    EXPECT_EQ(myGetLine(PageFile(6).at(0).c_str(), '\t', 1), PMString("B-1"));
}

TEST_F(KxMainCalcTest, ACalculatedCatalogueIsBuiltThroughThePreDefinedBuild)
{
    WriteDesign("Box-1.inds", 50, 20);
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - Box-1", "1 1 - Box-1", "1 1 - Box-1"});
    EXPECT_EQ(Calculate(document, Style(2, 1, "Non-Breaking-Vertical", false)), 0);
    EXPECT_EQ(PageCount(document), 2);
    EXPECT_EQ(ItemsOf(document, 0).size(), 2u);
    EXPECT_EQ(ItemsOf(document, 1).size(), 1u);
    EXPECT_FALSE(PageFileExists(1)); // pages are saved only when asked

    // With the debug log name the data and the catalogue text are kept in the design folder.
    const UIDRef again = NewDocument();
    Main()->CalcCatalog(Doc(again), 1, 1, Style(2, 1, "Non-Breaking-Vertical", true).c_str(),
                        folder.Text("designs/DEBUGLogCalc.txt").c_str(), 100, 100, nullptr,
                        Settings().c_str());
    const std::string catalogue = folder.Read("designs/tempName-Cat.dkc");
    EXPECT_EQ(catalogue.substr(catalogue.rfind('\r') + 1), "-1***-2***");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("designs/DEBUGDataCalc.txt")));
}

} // namespace

namespace
{

TEST_F(KxMainCalcTest, ATallItemBelowTheTopWaitsForTheNextColumnAndIsDataOnce)
{
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - A-1", "5 1 - Tall-5", "1 1 - B-1"});
    Calculate(document, Style(3, 3, "Non-Breaking-Vertical"), 1);
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 1), PMString("Tall-3"));
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 3), PMString("0")); // at the top of column 2
    EXPECT_EQ(myGetLine(page[2].c_str(), '\t', 1), PMString("Tall-2"));
    EXPECT_EQ(myGetLine(page[3].c_str(), '\t', 1), PMString("B-1"));
}

TEST_F(KxMainCalcTest, ABoundPairMovesOnUntilBothFitInOneLine)
{
    const UIDRef document = NewDocument();
    WriteRecords({"2 1 - A-1", "1 1 BINDTONEXT P-1", "2 1 - Q-1"});
    Calculate(document, Style(3, 2, "Non-Breaking-Vertical"), 1);
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 3u);
    // A takes two cells of column 1; P and Q do not both fit in the one left: both go to column 2.
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 1), PMString("P-1"));
    EXPECT_NE(myGetLine(page[1].c_str(), '\t', 2), PMString("0"));
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 3), PMString("0"));
}

TEST_F(KxMainCalcTest, ScaleLastStretchesTheItemToTheEndOfTheLine)
{
    const UIDRef document = NewDocument();
    WriteRecords({"1 1 - A-1", "1 1 - B-1", "2 1 - C-2"});
    Calculate(document, Style(3, 2, "Non-Breaking Scale Last"), 1);
    const std::vector<std::string> page = PageFile(1);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(myGetLine(page[1].c_str(), '\t', 1), PMString("B-2")); // stretched to the column end
    EXPECT_EQ(myGetLine(page[2].c_str(), '\t', 3), PMString("0"));   // C at the top of column 2
}

// On every road of the calculation (the packing, which builds through the pre-defined build, the
// coordinate and the rubber-band builds) a record whose Item names no design of the design folder,
// or leaves it, places no card and is named in the build's report with its design.
TEST_F(KxMainCalcTest, EveryRoadNamesTheItemDesignsItCouldNotPlace)
{
    WriteDesign("Box.inds", 50, 20, 0, 0, "[Code]");
    WriteRecords({"1 1 1 Box", "1 1 1 Boxx", "1 1 1 ../Box"});
    const std::string designs = folder.Text("designs") + "/";
    const std::string report =
        "The catalogue was built with these problems:\r"
        "the item design \"Boxx\" is not in the design folder \"" + designs +
        "\": 1 record placed no card: C2\r"
        "the item name \"../Box\" leaves the design folder \"" + designs +
        "\": 1 record placed no card: C3";
    for (const char* type : {"Non-Breaking-Vertical", "XY Position Placement", "Measure Placement"})
    {
        SCOPED_TRACE(type);
        const UIDRef document = NewDocument();
        kx::ClearRecordedAlerts();
        EXPECT_EQ(Calculate(document, Style(3, 1, type, false)), kBuildIncomplete);
        EXPECT_EQ(Alerts(), std::vector<std::string>{report});
        EXPECT_EQ(ItemsOf(document).size(), 1u);
    }
}

// The report names a record by its key as a card holds it, with the data's entities and value
// markers read ("R&amp;D" of the data is "R&D"), as the update names the records it finds
// without a card.
TEST_F(KxMainCalcTest, ARecordWithoutACardIsNamedByItsKeyAsACardHoldsIt)
{
    WriteDesign("Box.inds", 50, 20, 0, 0, "[Code]");
    folder.Write("base.txt", "Code\tHeight\tWidth\tKey\tItem\r"
                             "R&amp;D\t1\t1\t-\tBoxx\r");
    const UIDRef document = NewDocument();
    kx::ClearRecordedAlerts();
    EXPECT_EQ(Calculate(document, Style(3, 1, "Non-Breaking-Vertical", false)), kBuildIncomplete);
    const std::string designs = folder.Text("designs") + "/";
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"The catalogue was built with these problems:\r"
                                       "the item design \"Boxx\" is not in the design folder \"" +
                                       designs + "\": 1 record placed no card: R&D"});
}

} // namespace
