// Records merged into built items by the loaded plug-ins: the data string each placed item keeps,
// a barcode rebuilt from its record (read back by zbarimg), and an exported build read by
// pdftotext in page order.
#include "KxMainFixture.h"

#include "DorvelTextHandlers.h"
#include "IKxBarsRemote.h"
#include "IKxIOInputOutput.h"
#include "KXSQLSharedUtils.h"
#include "KestrixMainLoop.h"
#include "render/PageOutput.h"
#include "render/RenderFixture.h"

#include <cairo.h>

using namespace kxmain::test;
using kx::test::RunTool;

namespace
{

// Nine fields, each closed by a semicolon. Digits asks for field 10 of the data a barcode keeps.
const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";
// Twelve digits without the check digit, which the symbol adds: the weighted sum is 89, so the
// reader sees 4006381333931.
const char* const kDesignDigits = "400638133393";

// SetUp writes no design here, so each test writes the one it needs before it builds.
class KxMainMergeTest : public KxMainTest
{
protected:
    static InterfacePtr<IKxBarsRemote> Bars()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    // "Label.inds": a name frame and, below it, an EAN-13 barcode that carries "[EAN]".
    void WriteLabelDesign()
    {
        const UIDRef source = NewDocument();
        const PMRect margin = MarginBox(source, 1);
        const UIDRef name = NewFrame(source, PMRect(margin.Left(), margin.Top(), margin.Left() + 200,
                                                    margin.Top() + 30),
                                     IPathUtils::kTextFrame, 0, "[Name]");
        // The new barcode comes back in the first reference; the second one names the layer it
        // goes to.
        UIDRef barcode, where = SpreadLayer(source);
        Bars()->CreateBarCode(kEan13, kDesignDigits, margin.Left(), margin.Top() + 40,
                              margin.Left() + 200, margin.Top() + 140, barcode, where, 1, "");
        // A reference without a database means that no barcode was made. ASSERT_NE can be used
        // here because the method returns void.
        ASSERT_NE(barcode.GetDataBase(), nullptr) << Bars()->GetLastRefusal().GetUTF8String();
        // The first string is the placeholder that a build replaces with the record's EAN column;
        // GetKXSQLData returns it first as well.
        SetKXSQLData(barcode, "[EAN]", "", "", "", "", "");
        // The name goes first and the barcode second, the order in which the grid test expects
        // them in each cell.
        UIDList items(name);
        items.Append(barcode.GetUID());
        Remote()->RemoteExportToFile(items, (folder.Text("designs") + "/Label.inds").c_str(), false);
    }
    // Gives an empty string for an item without barcode data, which IsBarcode uses to tell the two
    // kinds of item apart.
    static std::string Digits(const UIDRef& item)
    {
        PMString data;
        Bars()->GetPersistBarVarData(item, data);
        return myGetLine(data, ';', 10).GetUTF8String();
    }
    static bool IsBarcode(const UIDRef& item) { return !Digits(item).empty(); }
    // One call fetches all the stored values, so the settings are handed out along with the key
    // when the caller passes a string for them.
    static std::string KeyOf(const UIDRef& item, std::string* settings = nullptr)
    {
        PMString carried, key, stored, objectSettings, buildOrder, date;
        GetKXSQLData(item, carried, key, stored, objectSettings, buildOrder, date);
        if (settings != nullptr)
            *settings = stored.GetUTF8String();
        return key.GetUTF8String();
    }
    // What zbarimg reads from the item's area of the first spread drawn at 600 dpi.
    std::string Decode(const UIDRef& document, const UIDRef& item)
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        const PMRect box = PathBounds(item);
        // The 24 points around the item keep the blank zone a barcode reader needs at both ends of
        // the bars. At 600 dpi they are 200 pixels.
        const PMRect area(box.Left() - 24, box.Top() - 24, box.Right() + 24, box.Bottom() + 24);
        cairo_surface_t* image =
            kx::RenderSpreadAreaImage(::GetUIDRef(spread.get()), area, 600.0 / 72.0);
        // This text matches no expected code, so a failed drawing shows up as such in the test's
        // message.
        if (image == nullptr)
            return "(not drawn)";
        std::string png;
        kx::EncodePNG(image, png);
        cairo_surface_destroy(image);
        folder.Write("barcode.png", png);
        std::string output;
        RunTool("zbarimg -q '" + folder.Text("barcode.png") + "'", &output);
        // The tool ends its output with a line break. One between two codes would stay, so a
        // second code read from the area would fail the comparison.
        while (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }
};

TEST_F(KxMainMergeTest, APlacementListsTheRebuiltBarcodeAndLinksEveryItemToItsRecord)
{
    WriteLabelDesign();
    const UIDRef document = NewDocument();
    // Kept in one variable because every placed item must store exactly the string given to the
    // build.
    const std::string settings = Settings();
    struct Case
    {
        const char* record;
        const char* name;
        const char* digits;
        const char* decoded;
        // The second label goes 300 points below the first. A label is 140 points high, so the 24
        // points that Decode adds don't reach the other barcode.
        PMReal top;
    };
    const Case cases[] = {
        {"A1\tPen\t978020137962\t", "Pen", "978020137962", "EAN-13:9780201379624", 0},
        // The design's own digits: the barcode stays the one placed.
        {"B2\tInk\t400638133393\t", "Ink", kDesignDigits, "EAN-13:4006381333931", 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // ItemsOf lists in creation order, so cutting off as many items as stood there before
        // leaves those of this placement.
        const std::vector<UIDRef> before = ItemsOf(document);
        UIDList placed(document.GetDataBase());
        PMString threading;
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        CreateCS4SnippetItem(Doc(document),
                             UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(0)),
                             document.GetDataBase(), WideString(PMString(c.record)),
                             WideString(PMString("Code\tName\tEAN\t")), c.top, 0, placed,
                             folder.Text("designs/Label.inds").c_str(), threading, LogPath(), 100,
                             100, settings.c_str(), WideString());
        std::vector<UIDRef> added = ItemsOf(document);
        added.erase(added.begin(), added.begin() + std::ptrdiff_t(before.size()));
        // The list holds what now stands on the page: the rebuilt barcode, not the one placed.
        ASSERT_EQ(placed.Length(), 2);
        EXPECT_EQ(UIDs(placed), (std::vector<UID>{added[0].GetUID(), added[1].GetUID()}));
        // One threading line per placed item, the rebuilt barcode's too.
        EXPECT_EQ(std::string(threading.GetUTF8String()), "\r\r");
        // The items are found by what they hold, so these checks don't depend on which of the two
        // comes first.
        const auto barcode = std::find_if(added.begin(), added.end(), IsBarcode);
        const auto text = std::find_if_not(added.begin(), added.end(), IsBarcode);
        ASSERT_TRUE(barcode != added.end() && text != added.end());
        EXPECT_EQ(Digits(*barcode), c.digits);
        EXPECT_EQ(Decode(document, *barcode), c.decoded);
        EXPECT_EQ(StoryText(*text), c.name);
        for (const UIDRef& item : added)
        {
            std::string stored;
            // The keys are the first two characters of the records, "A1" and "B2".
            EXPECT_EQ(KeyOf(item, &stored), std::string(c.record).substr(0, 2));
            EXPECT_EQ(stored, settings);
        }
        // The placeholder stays with the barcode after the merge, although its digits now come
        // from the record.
        EXPECT_EQ(RawData(*barcode).substr(0, 5), "[EAN]");
    }
}

TEST_F(KxMainMergeTest, AGridBuildMergesEachRecordIntoItsCellAndLinksItsItems)
{
    folder.Write("base.txt", "Code\tName\tEAN\rA1\tPen\t978020137962\rB2\tInk\t400638133393\r"
                             "C3\tPad\t501234567890\r");
    WriteLabelDesign();
    const UIDRef document = NewDocument();
    ASSERT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 1, 2, 10, 10,
                                            folder.Text("designs/Label.inds").c_str(), 1, true,
                                            LogPath(), 100, 100, Settings().c_str()),
              0);
    // One row of two columns holds two records a page, so the three records need a second page
    // with C3 alone on it.
    ASSERT_EQ(PageCount(document), 2);
    // Each item becomes "key:content", page by page, so one comparison covers the order, the link
    // to the record and the merged value. A barcode merged from the wrong record would show as
    // "A1:400638133393".
    std::vector<std::string> shown;
    for (int32 spread = 0; spread < 2; ++spread)
        for (const UIDRef& item : ItemsOf(document, spread))
            shown.push_back(KeyOf(item) + ":" +
                            (IsBarcode(item) ? Digits(item) : StoryText(item)));
    EXPECT_EQ(shown, (std::vector<std::string>{"A1:Pen", "A1:978020137962", "B2:Ink",
                                               "B2:400638133393", "C3:Pad", "C3:501234567890"}));
}

TEST_F(KxMainMergeTest, AnExportedBuildShowsTheRecordsInPageOrder)
{
    WriteFileBase(5);
    WriteDesign("Box.inds", 200, 40);
    const UIDRef document = NewDocument();
    // One record a cell, two cells a page: three pages.
    ASSERT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 2, 1, 10, 10,
                                            folder.Text("designs/Box.inds").c_str(), 1, true,
                                            LogPath(), 100, 100, Settings().c_str()),
              0);
    ASSERT_EQ(PageCount(document), 3);
    InterfacePtr<IKxIOInputOutput> io(static_cast<IKxIOInputOutput*>(
        ::CreateObject(kKxIOInputOutputBoss, IID_IKXIOINPUTOUTPUT)));
    ASSERT_NE(io, nullptr);
    const std::string pdf = folder.Text("built.pdf");
    // The export gets a log file of its own, apart from the one the build writes.
    ASSERT_EQ(io->ExportAsPDF(Doc(document), pdf.c_str(), "[Press Quality]", "ALL", false,
                              LogPath("export-log.txt")),
              0);
    for (int32 page = 1; page <= 3; ++page)
    {
        std::string text;
        // The same number as first and last page makes pdftotext read a single page, and the "-"
        // sends its text to standard output, where RunTool collects it.
        const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page);
        ASSERT_EQ(RunTool("pdftotext" + range + " '" + pdf + "' -", &text), 0);
        // Page 2 should show "Name 3" above "Name 4". Page 3 has "Name 5" alone, since the file
        // base ends at five records and "Name 6" must not appear.
        const std::string first = "Name " + std::to_string(2 * page - 1);
        const std::string second = "Name " + std::to_string(2 * page);
        SCOPED_TRACE(text);
        ASSERT_NE(text.find(first), std::string::npos);
        if (page < 3)
            EXPECT_LT(text.find(first), text.find(second));
        else
            EXPECT_EQ(text.find(second), std::string::npos);
    }
}

} // namespace
