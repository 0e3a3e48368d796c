// A build while another program saves the file base in place (opened for writing, emptied, half
// written, paused): on every road (build.jsx through doc.buildCatalogue, the palette's create
// through app.ui) the build waits for the save and reads the whole base once it ends, or, when
// the save does not end within 10 s, is refused in one sentence naming the base: never a
// catalogue of the records written so far passed for a whole one.
#include "CatalogueBuildFixture.h"
#include "ChildProcess.h"

using namespace catalogue::test;

namespace
{

// The example's build whose base setting names its own file base and design folder, as the
// palette reads them.
class SavedBaseBuild : public CatalogueBuild
{
public:
    SavedBaseBuild()
    {
        std::filesystem::create_directories(folder.Path("designs"));
        std::filesystem::copy_file(Design(), folder.Path("designs/product.idms"));
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                     SettingsFile({{"DesignPath", folder.Text("designs") + "/"},
                                   {"FileBase", FileBase()}}));
        // The other program saves the base as it was: whole, it is the 40 products again.
        folder.Write("saved.txt", folder.Read("products.txt"));
    }

    // The other program, paused half-way through its save (until told to go on, or, with
    // goWhenOpened, until a reader opens the base).
    kxco::test::ChildProcess Saver(bool goWhenOpened) const
    {
        std::vector<std::string> arguments{KX_IN_PLACE_SAVER, FileBase(), folder.Text("saved.txt")};
        if (goWhenOpened)
            arguments.push_back("--go-when-opened");
        return kxco::test::ChildProcess(arguments);
    }

    std::string Sentence() const
    {
        return "The file base \"" + FileBase() +
               "\" is being written by another program: its save did not end within 10 s.";
    }
};

// Lets the paused save go on to its end.
void EndSave(kxco::test::ChildProcess& saver)
{
    ASSERT_TRUE(saver.WriteLine("go"));
    EXPECT_EQ(saver.ReadLine(), "saved");
    EXPECT_EQ(saver.Wait(), 0);
}

} // namespace

TEST(CatalogueBaseSavedTest, ABuildWaitsForASaveThatEndsAndBuildsEveryRecord)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess saver = build.Saver(true);
    ASSERT_EQ(saver.ReadLine(), "half");
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    EXPECT_EQ(saver.ReadLine(), "saved");
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40,"), std::string::npos)
        << said;
}

TEST(CatalogueBaseSavedTest, ABuildWhoseBaseIsStillBeingSavedAfter10SecondsIsRefused)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess saver = build.Saver(false);
    ASSERT_EQ(saver.ReadLine(), "half");
    std::string said;
    EXPECT_EQ(build.Build(&said), 1) << said;
    EXPECT_NE(said.find(build.Sentence()), std::string::npos) << said;
    EXPECT_EQ(said.find("records:"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
    EXPECT_FALSE(std::filesystem::exists(build.Document()));
    EndSave(saver);
}

TEST(CatalogueBaseSavedTest, ThePalettesCreateWhileTheBaseIsStillBeingSavedIsRefused)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess saver = build.Saver(false);
    ASSERT_EQ(saver.ReadLine(), "half");
    std::string said, errors;
    EXPECT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/palette.jsx",
                        {"product.idms", "create"}, &said, &errors),
              0)
        << errors;
    EXPECT_NE(said.find("alert:\n" + build.Sentence() +
                        " The base setting \"Catalogue\" reads its records there.\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(", linked: 0\n"), std::string::npos) << said;
    EndSave(saver);
}

// The refresh meets the base half saved: nothing is merged from it (no record's fields taken
// from the cut line, no record taken for gone), the base is named as being written; once the
// save ends, the next refresh reads it whole.
TEST(CatalogueBaseSavedTest, TheRefreshMergesNothingOfAHalfSavedBaseAndReadsItWhenWhole)
{
    SavedBaseBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const Product towel = Products()[19]; // KX020, the line the save pauses near
    ChangeProduct(build.folder.Text("saved.txt"), towel.Key(), "Dish Towel", towel.EAN());
    kxco::test::ChildProcess saver = build.Saver(false);
    ASSERT_EQ(saver.ReadLine(), "half");

    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_EQ(said.find("changed: record"), std::string::npos) << said;
    EXPECT_NE(said.find("The file base \"" + build.FileBase() +
                        "\" is being written by another program."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 0 unchanged, 200 not compared (their base could "
                        "not be read); undo steps: 0"),
              std::string::npos)
        << said;

    EndSave(saver);
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("changed: record KX020: "), std::string::npos) << said;
    EXPECT_NE(said.find("Dish Towel"), std::string::npos) << said;
    EXPECT_EQ(said.find("being written"), std::string::npos) << said;
}
