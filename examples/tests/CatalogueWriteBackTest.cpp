// The demo's catalogue written back as its users work: another user changes records after the
// build and the catalogue, written back without an edit, leaves them; a barcode replaced through
// the barcode dialog and a picture placed into a linked frame survive the refresh and are
// written back, the EAN with its check digit; a file base that cannot be written is told once.
// write-back.jsx tells each edit's outcome and the counts. A value written back is left as its
// record's merge gives it: the refresh after the write-back changes nothing.
#include "CatalogueBuildFixture.h"

#include <filesystem>

using namespace catalogue::test;

namespace
{

// write-back.jsx's output; its exit status is 1 (its error naming the count) when an edit was
// not written.
std::string WriteBack(CatalogueBuild& build, int expectedStatus = 0)
{
    std::string said, errors;
    EXPECT_EQ(RunScript(build.folder, kCatalogueDir + "/write-back.jsx", {build.Document()}, &said,
                        &errors),
              expectedStatus)
        << said << errors;
    if (expectedStatus != 0)
    {
        EXPECT_NE(errors.find(" not written back"), std::string::npos) << errors;
    }
    return said;
}

// Another user changes five EANs and one picture name after the build: the catalogue, opened and
// written back with no edit, writes nothing over them.
TEST(CatalogueWriteBack, AStaleCatalogueWritesNothingOverNewerValues)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    Rows rows = SampleRows();
    const std::vector<std::string> newer = {"4006381333931", "4006381333948", "4006381333955",
                                            "4006381333962", "4006381333979"};
    for (std::size_t i = 0; i < newer.size(); ++i)
        rows[i + 2][4] = newer[i];
    rows[3][5] = "p040.png";
    WriteFileBase(build.FileBase(), rows);
    const std::string changed = build.folder.Read("products.txt");

    EXPECT_EQ(WriteBack(build), "writing back: 200 linked items\nalert: No linked value was "
                                "edited: nothing was written back.\nwrite-back: 0 edits written, "
                                "0 not written; the menu item answered true\n");
    EXPECT_EQ(build.folder.Read("products.txt"), changed);
}

// A barcode replaced through the dialog by twelve typed digits and a picture placed into a
// linked frame: the refresh keeps both (their values did not change in the records), the
// write-back writes both into their own cells, the EAN with its check digit, and the catalogue
// reopened is what the records now give.
TEST(CatalogueWriteBack, DialogAndPlacedEditsSurviveTheRefreshAndAreWrittenBack)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string before = build.folder.Read("products.txt");
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit.jsx",
                        {build.Document(), "KX002", "978020137962", "KX003",
                         std::string(KX_CATALOGUE_IMAGES) + "/p005.png"},
                        &said),
              0)
        << said;
    EXPECT_EQ(said, "edited: barcode KX002: 978020137962\n"
                    "after the refresh: barcode KX002: 978020137962\n");

    EXPECT_EQ(WriteBack(build), "writing back: 200 linked items\n"
                                "written: record KX002: EAN\n"
                                "written: record KX003: Image\n"
                                "alert: 2 edits were written back to the file base \"" +
                                    build.FileBase() +
                                    "\".\n"
                                    "write-back: 2 edits written, 0 not written; the menu item "
                                    "answered true\n");
    std::string expected = before;
    expected.replace(expected.find("4006381330145"), 13, "9780201379624");
    const std::size_t kx003 = expected.find("KX003");
    expected.replace(expected.find("p003.png", kx003), 8, "p005.png");
    EXPECT_EQ(build.folder.Read("products.txt"), expected);

    // Written, they are no edits any more; the records now give what the pages show.
    EXPECT_EQ(WriteBack(build), "writing back: 200 linked items\nalert: No linked value was "
                                "edited: nothing was written back.\nwrite-back: 0 edits written, "
                                "0 not written; the menu item answered true\n");
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
}

// The first page of two PDFs drawn alike: pdftoppm's rasters, within the tolerance of
// CatalogueDrawingTest for the edges of outlines.
void ExpectFirstPagesAlike(const kxco::test::TempFolder& folder, const std::string& pdf,
                           const std::string& expectedPdf)
{
    RenderPage(pdf, 1, folder.Text("drawn.png"), 50);
    RenderPage(expectedPdf, 1, folder.Text("expected.png"), 50);
    const GreyImage drawn = ReadGrey(folder.Text("drawn.png"));
    const GreyImage expected = ReadGrey(folder.Text("expected.png"));
    ASSERT_FALSE(expected.pixels.empty());
    const std::size_t differing = PixelsDiffering(drawn, expected, 32);
    EXPECT_LE(differing, expected.pixels.size() / 5000) << differing << " pixels differ";
}

// A picture placed into a card's frame, whose items the build moved from where the design puts
// them, lands at the frame's top left as in a frame of the page: the PDF written after the
// refresh shows it, and once the write-back wrote its name the page is drawn as one built from
// that record. When the record names another picture, the refresh shows that one.
TEST(CatalogueWriteBack, APicturePlacedIntoACardIsDrawnInItsFrameUntilItsRecordChanges)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string built = build.folder.Text("built.pdf");
    std::filesystem::copy_file(build.Pdf(), built);
    const std::string placed = build.folder.Text("placed.pdf");
    ASSERT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/place-picture.jsx",
                        {build.Document(), "KX003",
                         std::string(KX_CATALOGUE_IMAGES) + "/p005.png", placed},
                        &said),
              0)
        << said;
    const std::size_t frame = said.find("frame: "), picture = said.find("picture: ");
    ASSERT_NE(picture, std::string::npos) << said;
    // The pictures are as large as the design's frame.
    EXPECT_EQ(said.substr(picture + 9), said.substr(frame + 7, picture - frame - 7)) << said;

    EXPECT_NE(WriteBack(build).find("written: record KX003: Image\n"), std::string::npos);
    CatalogueBuild written;
    written.folder.Write("products.txt", build.folder.Read("products.txt"));
    ASSERT_EQ(written.Build(&said), 0) << said;
    ExpectFirstPagesAlike(build.folder, placed, written.Pdf());

    // The record names the picture of the build again: the refresh shows it.
    build.folder.Write("products.txt",
                       WithValue(build.folder.Read("products.txt"), "KX003", 5, "p003.png"));
    const std::string refreshed = build.folder.Text("refreshed.pdf");
    ASSERT_EQ(build.Refresh(&said, refreshed), 0) << said;
    EXPECT_NE(said.find("refresh: 1 item changed"), std::string::npos) << said;
    ExpectFirstPagesAlike(build.folder, refreshed, built);
}

// A value edited as a user edits it (typed, a barcode made through the dialog, a picture
// placed) and written back is what a merge of its record now gives: the refresh after the
// write-back makes no undo step and leaves the saved document unmodified, as it does after a
// write-back that had nothing to write. The write-back's changes are its one undo step. A later
// change of the value in the base is merged by the refresh as any change is.
TEST(CatalogueWriteBack, AWrittenEditIsLeftAsMergedAndTheRefreshChangesNothing)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string built = build.folder.Text("built.indd");
    std::filesystem::copy_file(build.Document(), built);
    const std::string sample = build.folder.Read("products.txt");
    const std::string images = std::string(KX_CATALOGUE_IMAGES) + "/";
    struct Case
    {
        std::vector<std::string> edit; // write-back-settles.jsx's arguments after the document
        const char* key;
        std::size_t field;
        const char* written;   // the field's value in the file base after the write-back
        const char* later;     // a value another user gives it then
        const char* refreshed; // refresh.jsx's lines after that change
    };
    const Case cases[] = {
        {{"text", "Notebook A5", "10", "11", "4"},
         "KX001",
         1,
         "Notebook A4",
         "Notebook A3",
         "changed: record KX001: \"Notebook A4\" -> \"Notebook A3\"\n"
         "refresh: 1 item changed, 199 unchanged; undo steps: 1\n"},
        {{"barcode", "KX002", "978020137962"},
         "KX002",
         4,
         "9780201379624",
         "4006381333931",
         "changed: record KX002: \"barcode 978020137962\" -> \"barcode 4006381333931\"\n"
         "refresh: 1 item changed, 199 unchanged; undo steps: 1\n"},
        // The picture placed anew is a new image in the frame, of no record.
        {{"picture", "KX003", images + "p005.png"},
         "KX003",
         5,
         "p005.png",
         "p007.png",
         "changed: record undefined: \"\" -> \"\"\n"
         "refresh: 1 item changed, 200 unchanged; undo steps: 1\n"},
    };
    const std::string alert = "write-back: true: 1 edit was written back to the file base \"" +
                              build.FileBase() + "\".\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit.front());
        std::filesystem::copy_file(built, build.Document(),
                                   std::filesystem::copy_options::overwrite_existing);
        build.folder.Write("products.txt", sample);
        std::vector<std::string> arguments{build.Document()};
        arguments.insert(arguments.end(), c.edit.begin(), c.edit.end());
        std::string errors;
        ASSERT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-settles.jsx",
                            arguments, &said, &errors),
                  0)
            << said << errors;
        EXPECT_EQ(said, "edited: undo steps 1, modified true\n"
                        "refreshed: undo steps 1, modified false\n" +
                            alert +
                            "written back: undo steps 2, modified true\n"
                            "refreshed: undo steps 2, modified false\n")
            << errors;
        const std::string written = WithValue(sample, c.key, c.field, c.written);
        EXPECT_TRUE(build.folder.Read("products.txt") == written);

        // Opened again: nothing to merge, nothing to write.
        ASSERT_EQ(build.Refresh(&said), 0) << said;
        EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0\n"),
                  std::string::npos)
            << said;
        build.folder.Write("products.txt", WithValue(written, c.key, c.field, c.later));
        ASSERT_EQ(build.Refresh(&said), 0) << said;
        EXPECT_EQ(said.substr(said.find("refreshing: ")),
                  "refreshing: 200 linked items\n" + std::string(c.refreshed))
            << said;
    }
}

// A file base that may not be written: its refusal once, in the report that names the file once,
// each edit counted, the menu item answers false and the file stays as it was.
TEST(CatalogueWriteBack, AFileBaseThatCannotBeWrittenIsToldOnce)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/edit.jsx",
                        {build.Document(), "KX002", "978020137962", "KX003",
                         std::string(KX_CATALOGUE_IMAGES) + "/p005.png"},
                        &said),
              0)
        << said;
    const std::string before = build.folder.Read("products.txt");
    std::filesystem::permissions(build.FileBase(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    const std::string refusal =
        "The file base " + build.FileBase() + " was not updated: the file is read-only";
    EXPECT_EQ(WriteBack(build, 1),
              "writing back: 200 linked items\n"
              "not written: record KX002: EAN: " +
                  refusal +
                  "\n"
                  "not written: record KX003: Image: " +
                  refusal +
                  "\n"
                  "alert: No edit was written back; 2 edits were not written back:\n"
                  "alert: 2 edits were not written back to the file base \"" +
                  build.FileBase() + "\": the file is read-only\n"
                  "write-back: 0 edits written, 2 not written; the menu item "
                  "answered false\n");
    EXPECT_EQ(build.folder.Read("products.txt"), before);
}

} // namespace
