// An EAN the barcode engine refuses, in the build and in the refresh: the record's card keeps an
// empty barcode, never the barcode of other digits (the design's sample is another product's
// EAN), and the summary or the refresh's log names the record; blank lines beside it place no
// card. zbarimg reads every page of the PDF back; pdftotext finds the card.
#include "CatalogueBuildFixture.h"

using namespace catalogue::test;

namespace
{

constexpr int kItemsPerPage = 4;
constexpr int kRefusedRow = 6; // KX006, "Ruler 30 cm"
constexpr int kRefusedPage = (kRefusedRow - 1) / kItemsPerPage + 1;

struct RefusedEan
{
    const char* ean;
    const char* reason; // the barcode engine's
};

constexpr RefusedEan kRefusedEans[] = {
    {"40063813X0145", "EAN-13: only the digits 0 to 9 can be encoded, not \"X\" at position 9."},
    {"12345", "EAN-13: needs 12 digits, but only 5 are given."},
};

// Every code zbarimg reads on the pages of the PDF (rendered at once by pdftoppm), with the
// page it stands on.
std::multimap<std::string, int> BarcodesOfPdf(const kxco::test::TempFolder& folder,
                                              const std::string& pdf)
{
    const std::filesystem::path pages = folder.Path("pages");
    std::filesystem::remove_all(pages);
    std::filesystem::create_directories(pages);
    RunTool("pdftoppm -r 150 -gray -png " + Quoted(pdf) + " " + Quoted((pages / "page").string()),
            nullptr);
    std::multimap<std::string, int> codes;
    int rendered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pages))
    {
        // page-01.png, page-02.png, ...
        const std::string name = entry.path().stem().string();
        const int page = std::stoi(name.substr(name.rfind('-') + 1));
        ++rendered;
        std::string decoded;
        RunTool("zbarimg -q --raw -Sean13.enable " + Quoted(entry.path().string()), &decoded,
                false);
        std::stringstream lines(decoded);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                codes.emplace(line, page);
    }
    EXPECT_EQ(rendered, PageCount(pdf)) << pdf;
    return codes;
}

// The sample's EANs but the refused record's, each once; the refused page holds its other
// three cards' codes only.
void ExpectEveryOtherEanOnceAndNoneForTheRecord(const kxco::test::TempFolder& folder,
                                                const std::string& pdf, const std::string& pageText)
{
    const std::multimap<std::string, int> codes = BarcodesOfPdf(folder, pdf);
    const std::vector<Product> products = Products();
    std::multiset<std::string> expected, expectedOnPage, onPage;
    for (std::size_t i = 0; i < products.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        if (row == kRefusedRow)
            continue;
        expected.insert(products[i].EAN());
        if ((row - 1) / kItemsPerPage + 1 == kRefusedPage)
            expectedOnPage.insert(products[i].EAN());
    }
    std::multiset<std::string> read;
    for (const auto& [code, page] : codes)
    {
        read.insert(code);
        EXPECT_EQ(codes.count(code), 1u) << code << " is read more than once";
        if (page == kRefusedPage)
            onPage.insert(code);
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(onPage, expectedOnPage);
    EXPECT_NE(pageText.find(products[kRefusedRow - 1].Name()), std::string::npos) << pageText;
}

} // namespace

// Blank lines in the same file base place no card either: a card of their own would carry the
// design's sample, another product's barcode.
TEST(CatalogueRefusedBarcodeTest, ABuiltCardWithARefusedEanCarriesNoOtherProductsBarcode)
{
    for (const RefusedEan& refused : kRefusedEans)
    {
        SCOPED_TRACE(refused.ean);
        CatalogueBuild build;
        Rows rows = SampleRows();
        rows[kRefusedRow][4] = refused.ean;
        rows.insert(rows.begin() + 3, {""}); // line 4
        rows.push_back({""});                // line 43
        WriteFileBase(build.FileBase(), rows);
        std::string said;
        ASSERT_EQ(build.Build(&said), 0) << said;
        EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 39,"), std::string::npos)
            << said;
        EXPECT_NE(said.find("\n2 lines without a key skipped (no card): lines 4, 43\n"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("\n1 barcode refused by the barcode engine, left empty: " +
                            std::string(refused.ean) + " (KX006): " + refused.reason + "\n"),
                  std::string::npos)
            << said;
        ExpectEveryOtherEanOnceAndNoneForTheRecord(build.folder, build.Pdf(),
                                                   PageText(build.Pdf(), kRefusedPage));
    }
}

// The refresh meets the refused EAN on a built card: the card's barcode (the record's old EAN)
// gives way to an empty one, the log names the record, the next pass finds it current, and a
// good EAN draws the barcode again.
TEST(CatalogueRefusedBarcodeTest, TheRefreshEmptiesABarcodeWhoseNewEanIsRefused)
{
    const RefusedEan& refused = kRefusedEans[0];
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const Product ruler = Products()[kRefusedRow - 1];

    ChangeProduct(build.FileBase(), ruler.Key(), ruler.Name(), refused.ean);
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    const std::string log = "Quillmark: the barcode of record KX006 is left empty: the barcode "
                            "engine refused \"" +
                            std::string(refused.ean) + "\": " + refused.reason + "\n";
    EXPECT_NE(said.find(log), std::string::npos) << said;
    EXPECT_NE(said.find("refresh: 1 item changed, 199 unchanged; undo steps: 1\n"),
              std::string::npos)
        << said;
    const std::string exported = build.folder.Text("refreshed.pdf");
    const std::string exportScript = std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/export.jsx";
    ASSERT_EQ(RunScript(build.folder, exportScript, {build.Document(), exported}, &said), 0)
        << said;
    ExpectEveryOtherEanOnceAndNoneForTheRecord(build.folder, exported,
                                               PageText(exported, kRefusedPage));

    // Saved and opened again, the empty barcode shows the record: nothing to change, nothing
    // said again.
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("left empty"), std::string::npos) << said;

    ChangeProduct(build.FileBase(), ruler.Key(), ruler.Name(), ruler.EAN());
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    ASSERT_EQ(RunScript(build.folder, exportScript, {build.Document(), exported}, &said), 0)
        << said;
    EXPECT_EQ(BarcodesOnPage(build.folder, exported, kRefusedPage).count(ruler.EAN()), 1u);
}

// Records without an EAN: their cards' barcodes are left empty, so the summary does not count them
// as drawn and names them among the problems; the PDF holds the other 38.
TEST(CatalogueRefusedBarcodeTest, ABarcodeLeftEmptyForAnEmptyEanIsNamedAndNotCounted)
{
    CatalogueBuild build;
    Rows rows = SampleRows();
    rows[kRefusedRow][4] = "";
    rows[10][4] = ""; // KX010
    WriteFileBase(build.FileBase(), rows);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 38,"), std::string::npos)
        << said;
    EXPECT_NE(said.find("\n2 barcodes left empty (no value in their records): KX006, KX010\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(BarcodesOfPdf(build.folder, build.Pdf()).size(), 38u);
}

// Two lines of the base share a key, both without an EAN, and two others share one, both with an
// EAN the barcode engine refuses (a repeated key places one card): the summary counts the
// barcodes zbarimg reads, none of those left empty.
TEST(CatalogueRefusedBarcodeTest, TheBarcodeCountIsWhatIsReadUnderRepeatedKeysToo)
{
    CatalogueBuild build;
    Rows rows = SampleRows();
    rows[11][4] = "";
    rows[12] = rows[11];
    rows[kRefusedRow][4] = kRefusedEans[1].ean;
    rows[10] = rows[kRefusedRow];
    WriteFileBase(build.FileBase(), rows);
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_EQ(BarcodesOfPdf(build.folder, build.Pdf()).size(), 36u);
    EXPECT_NE(said.find("records: 38, barcodes: 36,"), std::string::npos) << said;
}
