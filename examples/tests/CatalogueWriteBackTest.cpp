// The demo's catalogue written back as its users work: another user changes records after the
// build and the catalogue, written back without an edit, leaves them; a barcode replaced through
// the barcode dialog and a picture placed into a linked frame survive the refresh and are
// written back, the EAN with its check digit; a file base that cannot be written is told once.
// write-back.jsx tells each edit's outcome and the counts.
#include "CatalogueBuildFixture.h"

#include <filesystem>

using namespace catalogue::test;

namespace
{

std::string WriteBack(CatalogueBuild& build, int expectedStatus = 0)
{
    std::string said;
    EXPECT_EQ(RunScript(build.folder, kCatalogueDir + "/write-back.jsx", {build.Document()}, &said),
              expectedStatus)
        << said;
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

// A file base that may not be written: its refusal once, each edit counted, the menu item
// answers false and the file stays as it was.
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
    EXPECT_EQ(WriteBack(build),
              "writing back: 200 linked items\n"
              "not written: record KX002: EAN: " +
                  refusal +
                  "\n"
                  "not written: record KX003: Image: " +
                  refusal +
                  "\n"
                  "alert: " +
                  refusal +
                  "\n"
                  "alert: No edit was written back; 2 edits were not written back:\n"
                  "alert: 2 edits were not written back to the file base \"" +
                  build.FileBase() + "\": " + refusal +
                  "\n"
                  "write-back: 0 edits written, 2 not written; the menu item "
                  "answered false\n");
    EXPECT_EQ(build.folder.Read("products.txt"), before);
}

} // namespace
