// A catalogue whose cards anchor a design that anchors a second one (the second places a frame
// "grp [Group]" beside its anchored frame): a user types a card's anchor character away through
// app.ui, which takes its designs with it, and saves; the refresh leaves the card so until its
// record changes; then, in a new pagehost, the card's next merge (the refresh's, or the
// palette's update from a file base chosen for the run) places its designs anew and the items
// the earlier placement put on the page go: every page of the PDF holds the words of a fresh
// build's, the record's old value on none, and the document as many page items.
#include "CatalogueBuildFixture.h"

#include <functional>
#include <iterator>
#include <set>
#include <sstream>

using namespace catalogue::test;

namespace
{

const std::string kNestedDesignScript =
    std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/nested-design.jsx";

// The words of each page of the PDF, sorted.
std::vector<std::multiset<std::string>> WordsOfPages(const std::string& pdf)
{
    std::vector<std::multiset<std::string>> pages;
    for (int page = 1; page <= PageCount(pdf); ++page)
    {
        std::stringstream text(PageText(pdf, page));
        pages.emplace_back(std::istream_iterator<std::string>(text),
                           std::istream_iterator<std::string>());
    }
    return pages;
}

class CatalogueNestedDesign : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(build.folder.Path("designs"));
        std::filesystem::create_directories(build.folder.Path("out"));
        build.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                           SettingsFile({{"DesignPath", build.folder.Text("designs") + "/"}}));
        ASSERT_EQ(Run({"designs", build.folder.Text("designs") + "/"}), "");
        WriteProducts("G-KX001");
    }

    // Three products, each of a group of its own: KX001's named `group`, the others "G-" and
    // their key; in the build's file base, or in `fileBase`; without KX002 when `withoutSecond`;
    // changed as `change` changes them.
    void WriteProducts(const std::string& group, const std::string& fileBase = {},
                       bool withoutSecond = false,
                       const std::function<void(Rows&)>& change = nullptr) const
    {
        Rows rows = SampleRows();
        rows.resize(4);
        for (std::size_t r = 1; r < rows.size(); ++r)
            rows[r][6] = r == 1 ? group : "G-" + rows[r][0];
        if (withoutSecond)
            rows.erase(rows.begin() + 2);
        if (change)
            change(rows);
        WriteFileBase(fileBase.empty() ? build.FileBase() : fileBase, rows);
    }

    // The script's step in a new pagehost; its output (standard error apart).
    std::string Run(const std::vector<std::string>& arguments)
    {
        std::string said, errors;
        EXPECT_EQ(RunScript(build.folder, kNestedDesignScript, arguments, &said, &errors), 0)
            << said << errors;
        return said;
    }
    std::string Build(const std::string& document, const std::string& pdf,
                      const std::string& fileBase = {}, const std::string& design = "card.idms")
    {
        return Run({"build", fileBase.empty() ? build.FileBase() : fileBase,
                    build.folder.Text("designs/" + design), document, pdf});
    }

    // The live document refreshed by a new pagehost (which writes out/live.pdf) against a fresh
    // build of the design from the file as it stands (made again unless `builtAlready`): as many
    // items, the same words on every page, the same barcodes read from KX001's page (the others'
    // cards are not edited).
    void ExpectRefreshedAsAFreshBuild(const std::string& design, const std::string& when,
                                      bool builtAlready = false)
    {
        SCOPED_TRACE(when);
        const std::string live = build.folder.Text("out/live.indd");
        const std::string refreshed = Run({"refresh", live, build.folder.Text("out/live.pdf")});
        if (!builtAlready)
            m_freshItems = Build(build.folder.Text("out/fresh.indd"),
                                 build.folder.Text("out/fresh.pdf"), {}, design);
        EXPECT_EQ(refreshed.substr(0, refreshed.find(',')),
                  m_freshItems.substr(0, m_freshItems.find(',')))
            << refreshed << m_freshItems;
        const auto livePages = WordsOfPages(build.folder.Text("out/live.pdf"));
        ASSERT_EQ(livePages.size(), 3u);
        EXPECT_EQ(livePages, WordsOfPages(build.folder.Text("out/fresh.pdf")));
        EXPECT_EQ(BarcodesOnPage(build.folder, build.folder.Text("out/live.pdf"), 1),
                  BarcodesOnPage(build.folder, build.folder.Text("out/fresh.pdf"), 1));
    }

    CatalogueBuild build;
    std::string m_freshItems; // what the last fresh build said
};

} // namespace

TEST_F(CatalogueNestedDesign, ACardsDesignsTypedAwayLeaveNoItemOnThePageAtItsNextMerge)
{
    const std::string live = build.folder.Text("out/live.indd");
    const std::string built = Build(live, build.folder.Text("out/built.pdf"));
    // Each card a page, with the frame that the inner design places beside its anchored one.
    EXPECT_EQ(built, "items: 6, undo steps: 1\n");
    EXPECT_EQ(WordsOfPages(build.folder.Text("out/built.pdf"))[0].count("G-KX001"), 1u);

    EXPECT_EQ(Run({"untype", live, "KX001"}),
              "typed: true, Card: <KXIM><Design>nested.idms</Design></KXIM>\n"
              "items: 6, undo steps: 1\n");

    WriteProducts("G-NEW");
    const std::string refreshed = Run({"refresh", live, build.folder.Text("out/live.pdf")});
    const std::string fresh =
        Build(build.folder.Text("out/fresh.indd"), build.folder.Text("out/fresh.pdf"));
    EXPECT_EQ(refreshed.substr(0, refreshed.find(',')), fresh.substr(0, fresh.find(',')))
        << refreshed << fresh;
    const auto livePages = WordsOfPages(build.folder.Text("out/live.pdf"));
    const auto freshPages = WordsOfPages(build.folder.Text("out/fresh.pdf"));
    ASSERT_EQ(livePages.size(), 3u);
    EXPECT_EQ(livePages, freshPages);
    EXPECT_EQ(livePages[0].count("G-NEW"), 1u);
    EXPECT_EQ(livePages[0].count("G-KX001"), 0u);
}

// The same card's anchor typed away, then the palette's update clicked with Shift held, from a
// file base chosen for the run (KX001's group changed there): the update merges the cards from
// that file, linking them to it, and the items the earlier placement put on the page go as they
// go at the refresh: every page holds the words of a fresh build from that file.
TEST_F(CatalogueNestedDesign, ACardsDesignsTypedAwayLeaveNoItemAtThePalettesUpdateFromAChosenFile)
{
    const std::string live = build.folder.Text("out/live.indd");
    EXPECT_EQ(Build(live, build.folder.Text("out/built.pdf")), "items: 6, undo steps: 1\n");
    EXPECT_EQ(Run({"untype", live, "KX001"}),
              "typed: true, Card: <KXIM><Design>nested.idms</Design></KXIM>\n"
              "items: 6, undo steps: 1\n");

    const std::string chosen = build.folder.Text("chosen.txt");
    WriteProducts("G-NEW", chosen);
    const std::string updated = Run({"update", live, chosen, build.folder.Text("out/live.pdf")});
    const std::string fresh =
        Build(build.folder.Text("out/fresh.indd"), build.folder.Text("out/fresh.pdf"), chosen);
    EXPECT_NE(updated.find("update: true\n"), std::string::npos) << updated;
    // The frames the designs placed beside their anchored ones are the cards' (the earlier
    // placement's went with the update): none is named as holding no record key.
    EXPECT_EQ(updated.find("alert: "), std::string::npos) << updated;
    const auto items = [](const std::string& said)
    {
        const std::size_t at = said.find("items: ");
        return at == std::string::npos ? said : said.substr(at, said.find(',', at) - at);
    };
    EXPECT_EQ(items(updated), items(fresh)) << updated << fresh;
    const auto livePages = WordsOfPages(build.folder.Text("out/live.pdf"));
    ASSERT_EQ(livePages.size(), 3u);
    EXPECT_EQ(livePages, WordsOfPages(build.folder.Text("out/fresh.pdf")));
    EXPECT_EQ(livePages[0].count("G-NEW"), 1u);
    EXPECT_EQ(livePages[0].count("G-KX001"), 0u);
}

// The frame a design placed beside its anchored one holds no record key of its own: its card's
// merge places it, from the card's record. The palette's update (clicked alone) names none of a
// fresh build's, and says that the cards are up to date. After a card's anchor was typed away, the frame that card's placement left
// stands on page 1 with nothing to merge it until the card merges again (its record unchanged,
// the update leaves the card as it stands), and is named; before the cards whose record left the
// data.
TEST_F(CatalogueNestedDesign, ThePalettesUpdateNamesNoFrameThatACardsDesignPlaces)
{
    const std::string live = build.folder.Text("out/live.indd");
    const std::string pdf = build.folder.Text("out/live.pdf");
    EXPECT_EQ(Build(live, build.folder.Text("out/built.pdf")), "items: 6, undo steps: 1\n");
    EXPECT_EQ(Run({"update", live, "", pdf}),
              "alert: Nothing was updated: the 3 linked page items of the document are up to date "
              "with their records.\nupdate: true\nitems: 6, undo steps: 0\n");

    EXPECT_EQ(Run({"untype", live, "KX001"}),
              "typed: true, Card: <KXIM><Design>nested.idms</Design></KXIM>\n"
              "items: 6, undo steps: 1\n");
    EXPECT_EQ(Run({"update", live, "", pdf}),
              "alert: The update could not link these items to a record: | 1 linked item on page "
              "1 holds no record key, so no record can be found for it\n"
              "update: true\nitems: 6, undo steps: 0\n");

    WriteProducts("G-KX001", {}, true);
    EXPECT_EQ(Run({"update", live, "", pdf}),
              "alert: The update could not link these items to a record: | 1 linked item on page "
              "1 holds no record key, so no record can be found for it | 1 linked item on page 2: "
              "1 record is no longer in the data: KX002\n"
              "update: true\nitems: 6, undo steps: 0\n");
}

// A card whose design places, beside the frame it anchors, a frame holding a second design
// (card-beside.idms: "grp [Group]" beside the second design's anchored frame) and a barcode: the
// user types the card's anchor away, or deletes the frame holding the second design, through
// app.ui, and saves. Once KX001's group changes, the refresh (in a new pagehost) places the card's
// designs anew and none of the earlier placements' items stays: the PDF holds the words and
// barcodes of a fresh build, the old group on no page; and so again after the document is opened
// and refreshed once more.
TEST_F(CatalogueNestedDesign, ADesignBesideTheCardsAnchoredFrameLeavesNoItemAtItsNextMerge)
{
    struct Edit
    {
        const char* what;
        std::vector<std::string> step;
        std::string said;
    };
    const std::string live = build.folder.Text("out/live.indd");
    const std::vector<Edit> edits = {
        {"the card's anchor typed away",
         {"untype", live, "KX001"},
         "typed: true, Card: <KXIM><Design>beside.idms</Design></KXIM>\n"
         "items: 18, undo steps: 1\n"},
        {"the frame holding the second design, deleted",
         {"remove", live, "KX001", "By "},
         "items: 17, undo steps: 1\n"},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        WriteProducts("G-KX001");
        const std::string built = Build(live, build.folder.Text("out/built.pdf"), {},
                                         "card-beside.idms");
        // Each card a page: the card, "By ", "grp ", the picture frame and its picture, the
        // barcode.
        EXPECT_EQ(built, "items: 18, undo steps: 1\n");
        EXPECT_EQ(Run(edit.step), edit.said);
        WriteProducts("G-NEW");
        // The same data each time: one fresh build serves every edit.
        ExpectRefreshedAsAFreshBuild("card-beside.idms", "KX001's group changed",
                                     &edit != &edits.front());
        const auto pages = WordsOfPages(build.folder.Text("out/live.pdf"));
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].count("G-NEW"), 1u);
        EXPECT_EQ(pages[0].count("G-KX001"), 0u);
        ExpectRefreshedAsAFreshBuild("card-beside.idms", "opened and refreshed again", true);
    }
}

// KX001's design barcode replaced through the barcode dialog and a picture placed into its design
// picture frame, through app.ui: the passes keep both. Once KX001's EAN and picture change in the
// data, the card shows the record's values in its design's places, as a fresh build does: one
// barcode on page 1, the dialog's gone, and as many items as the build.
TEST_F(CatalogueNestedDesign, TheDialogsBarcodeAndAPlacedPictureGiveWayToTheRecordsNewValues)
{
    const std::string live = build.folder.Text("out/live.indd");
    EXPECT_EQ(Build(live, build.folder.Text("out/built.pdf"), {}, "card-beside.idms"),
              "items: 18, undo steps: 1\n");
    EXPECT_EQ(Run({"edit", live, "KX001", "400638133392",
                   std::string(KX_CATALOGUE_IMAGES) + "/p005.png"}),
              "barcodes: 4006381330145 4006381330213 400638133392\n"
              "items: 18, undo steps: 2\n");
    const std::string kept = Run({"refresh", live, build.folder.Text("out/live.pdf")});
    EXPECT_EQ(kept, "items: 18, undo steps: 0\n");
    EXPECT_EQ(BarcodesOnPage(build.folder, build.folder.Text("out/live.pdf"), 1),
              std::multiset<std::string>{"4006381333924"});

    WriteProducts("G-KX001", {}, false,
                  [](Rows& rows)
                  {
                      rows[1][4] = "4006381330084";
                      rows[1][5] = "p004.jpg";
                  });
    ExpectRefreshedAsAFreshBuild("card-beside.idms", "KX001's EAN and picture changed");
    EXPECT_EQ(BarcodesOnPage(build.folder, build.folder.Text("out/live.pdf"), 1),
              std::multiset<std::string>{"4006381330084"});
}
