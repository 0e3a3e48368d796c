// The build's report of barcodes that their page does not show whole with the quiet zones a
// scanner needs: told of the barcodes where the build leaves them, on every road of the palette
// (Create: a grid; Calculate: items stacked by their heights, moved on to the next column or page
// when they do not fit).
#include "KxMainFixture.h"

#include "IKxBarsRemote.h"
#include "KXSQLSharedUtils.h"

using namespace kxmain::test;

namespace
{

const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";
const std::string kNotWhole = " that its page does not show whole with the quiet zones a scanner "
                              "needs: ";
const std::string kNotWholePlural = " that their page does not show whole with the quiet zones a "
                                    "scanner needs: ";

class KxMainBarcodePlaceTest : public KxMainTest
{
protected:
    static InterfacePtr<IKxBarsRemote> Bars()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    // "Bar.inds": an EAN-13 of the record's [EAN], 190 pt wide (modules of 2 pt) and `height`
    // high, `dx` right of its page's margin corner.
    void WriteBarcodeDesign(PMReal height, PMReal dx)
    {
        const UIDRef source = NewDocument();
        const PMRect margin = MarginBox(source, 1);
        UIDRef barcode, where = SpreadLayer(source);
        Bars()->CreateBarCode(kEan13, "400638133393", margin.Left() + dx, margin.Top(),
                              margin.Left() + dx + 190, margin.Top() + height, barcode, where, 1,
                              "");
        ASSERT_NE(barcode.GetDataBase(), nullptr) << Bars()->GetLastRefusal().GetUTF8String();
        SetKXSQLData(barcode, "[EAN]", "", "", "", "", "");
        Remote()->RemoteExportToFile(UIDList(barcode),
                                     (folder.Text("designs") + "/Bar.inds").c_str(), false);
    }
    // The keys of the built barcodes whose bars with their quiet zones (11 modules of 2 pt
    // before them, 7 after) leave the page that holds their centre.
    static std::set<std::string> KeysNotWhole(const UIDRef& document)
    {
        std::set<std::string> keys;
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s)
            for (const UIDRef& item : ItemsOf(document, s))
            {
                const PMRect bars = PathBounds(item);
                const PMRect readable(bars.Left() - 22, bars.Top(), bars.Right() + 14,
                                      bars.Bottom());
                bool whole = false;
                for (int32 p = 0; p < pages->GetPageCount(); ++p)
                {
                    const PMRect page =
                        PathBounds(UIDRef(document.GetDataBase(), pages->GetNthPageUID(p)));
                    if (page.PointIn(bars.GetCenter()))
                        whole = readable.Left() >= page.Left() &&
                                readable.Right() <= page.Right() && readable.Top() >= page.Top() &&
                                readable.Bottom() <= page.Bottom();
                }
                PMString carried, key, settings, objectSettings, buildOrder, date;
                GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, date);
                if (!whole)
                    keys.insert(key.GetUTF8String());
            }
        return keys;
    }
};

// Each road's report names the barcodes not shown whole where the build left them, and only
// those: a calculation that moves a card past the page's bottom on to the next column or page
// named the card where it was first placed.
TEST_F(KxMainBarcodePlaceTest, TheReportNamesTheBarcodesWhereTheBuildLeavesThem)
{
    const UIDRef probe = NewDocument();
    const PMRect margin = MarginBox(probe, 1);
    folder.Write("base.txt", "Code\tItem\tEAN\rA\tBar\t400638133393\rB\tBar\t978020137962\r"
                             "C\tBar\t501234567890\r");
    const std::string calculation = "\t\t\t0\t2\t12\t10\t\t\t\t\t\tMeasure Placement\t\t\t\t[Item]";
    const struct
    {
        const char* name;
        bool calculate;   // the palette's Calculate, else its Create with a grid of 1 x 2
        PMReal dx;        // the design's barcode right of the margin corner
        std::size_t told; // barcodes named
    } cases[] = {
        // Two of three cards do not fit below the first: the next column, the next page.
        {"calculated, in the margin", true, 0, 0},
        {"grid, in the margin", false, 0, 0},
        // Past the right edge where the design puts it; a card moved to a column's left edge
        // by the calculation lies whole.
        {"calculated, past the right edge", true, 400, 1},
        {"grid, past the right edge", false, 400, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBarcodeDesign(margin.Height() * 0.6, c.dx);
        const UIDRef document = NewDocument();
        kx::ClearRecordedAlerts();
        if (c.calculate)
            ASSERT_EQ(Main()->CalcCatalog(Doc(document), 1, 1, calculation.c_str(), LogPath(), 100,
                                          100, nullptr, Settings().c_str()),
                      0);
        else
            ASSERT_EQ(Main()->CreateCatalogWithGrid(Doc(document), 1, 1, 2, 10, 10,
                                                    (folder.Text("designs") + "/Bar.inds").c_str(),
                                                    1, false, LogPath(), 100, 100,
                                                    Settings().c_str()),
                      0);
        EXPECT_EQ(PageCount(document), 2);
        const std::set<std::string> notWhole = KeysNotWhole(document);
        EXPECT_EQ(notWhole.size(), c.told);
        if (c.told == 0)
        {
            EXPECT_EQ(Alerts(), std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(Alerts().size(), 1u);
        const std::string report = Alerts()[0];
        EXPECT_NE(
            report.find("\r" + std::to_string(c.told) +
                        (c.told == 1 ? " barcode" + kNotWhole : " barcodes" + kNotWholePlural)),
            std::string::npos)
            << report;
        for (const char* key : {"A", "B", "C"})
            EXPECT_EQ(report.find(std::string("(") + key + ", 226 x ") != std::string::npos,
                      notWhole.contains(key))
                << key << " in " << report;
    }
}

} // namespace
