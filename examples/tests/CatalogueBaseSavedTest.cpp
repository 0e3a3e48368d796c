// A build while another program saves the file base in place, paused between its pieces: on every
// road (build.jsx through doc.buildCatalogue, the palette's create through app.ui) the build waits
// for the save and reads the whole base once it ends, or, when the save does not end within 10 s
// (or the script's limit comes first), is refused in one sentence naming the base: never a
// catalogue of the records written so far passed for a whole one. So for every kind of save: the
// file kept open (half written, emptied and nothing written yet, a map of NUL bytes being
// filled), closed between its pieces, or kept open where no lease can be had (another account's
// file); for a write-back, which waits as a build does and writes into the whole save; and for
// the refresh, which merges nothing of a half save and takes its note away once it reads the base
// whole.
#include "CatalogueBuildFixture.h"
#include "ChildProcess.h"
#include "FileBaseSaves.h"

#include <unistd.h>

using namespace catalogue::test;

namespace
{

// The account that owns "another account's file": nobody.
constexpr kxco::test::ChildProcess::Account kOtherAccount{65534, 65534, 022};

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

    // The other program (KXCOInPlaceSaver with options), paused after the first part of its save
    // until told to go on (or as its options say), running as account when given.
    kxco::test::ChildProcess
    Saver(const std::vector<std::string>& options = {},
          std::optional<kxco::test::ChildProcess::Account> account = std::nullopt) const
    {
        std::vector<std::string> arguments{KX_IN_PLACE_SAVER, FileBase(), folder.Text("saved.txt")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return kxco::test::ChildProcess(arguments, account);
    }

    // build.jsx as Build runs it, by an account that cannot take a lease on the base (root without
    // CAP_LEASE, on a file it does not own).
    int BuildWithoutLease(std::string* said) const
    {
        std::filesystem::create_directories(folder.Path("out"));
        const std::string line = ScriptCommand(
            folder, kCatalogueDir + "/build.jsx",
            {"Catalogue", Design(), FileBase(), Pdf(), Document()});
        return RunTool("setpriv --bounding-set -lease sh -c " + Quoted(line), said);
    }

    std::string BeingWritten() const
    {
        return "The file base \"" + FileBase() + "\" is being written by another program";
    }
    std::string Sentence() const { return BeingWritten() + ": its save did not end within 10 s."; }
};

// Lets the paused save go on to its end.
void EndSave(kxco::test::ChildProcess& saver)
{
    ASSERT_TRUE(saver.WriteLine("go"));
    EXPECT_EQ(saver.ReadLine(), "saved");
    EXPECT_EQ(saver.Wait(), 0);
}

// A save paused between two pieces, in every form a build meets: the save goes on once the
// build's reader has looked at the base a few times (as many as a read of the base and its check
// make: a build that read the base at once would have read the first part alone).
struct PausedSave
{
    const char* name;
    std::vector<std::string> options;
    bool otherAccount = false;
};
const PausedSave kPausedSaves[] = {
    {"kept open, half written", {}},
    {"kept open, emptied and nothing written yet", {"--first", "nothing"}},
    {"kept open, a map of NUL bytes being filled", {"--first", "nuls"}},
    {"closed between its pieces", {"--close-between", "--dated-ahead"}},
    {"kept open, another account's file", {"--dated-ahead"}, true},
};
constexpr const char* kLooksBeforeItGoesOn = "8";

} // namespace

TEST(CatalogueBaseSavedTest, ABuildWaitsForASaveThatEndsAndBuildsEveryRecord)
{
    for (const PausedSave& save : kPausedSaves)
    {
        SCOPED_TRACE(save.name);
        SavedBaseBuild build;
        std::vector<std::string> options{"--go-after-opens", kLooksBeforeItGoesOn};
        options.insert(options.end(), save.options.begin(), save.options.end());
        if (save.otherAccount)
        {
            ASSERT_EQ(::chown(build.FileBase().c_str(), kOtherAccount.uid, kOtherAccount.gid), 0);
        }
        kxco::test::ChildProcess saver =
            build.Saver(options, save.otherAccount ? std::optional(kOtherAccount) : std::nullopt);
        ASSERT_EQ(saver.ReadLine(), "half");
        std::string said;
        EXPECT_EQ(save.otherAccount ? build.BuildWithoutLease(&said) : build.Build(&said), 0)
            << said;
        // A save the build did not wait for is still paused: it goes when the test ends.
        const std::optional<std::string> saved = saver.ReadLine();
        EXPECT_EQ(saved, "saved");
        if (saved == "saved")
        {
            EXPECT_EQ(saver.Wait(), 0);
        }
        EXPECT_NE(said.find("pages: 10, items: 240, records: 40, barcodes: 40,"), std::string::npos)
            << said;
    }
}

TEST(CatalogueBaseSavedTest, ABuildWhoseBaseIsStillBeingSavedAfter10SecondsIsRefused)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess saver = build.Saver();
    ASSERT_EQ(saver.ReadLine(), "half");
    std::string said;
    EXPECT_EQ(build.Build(&said), 1) << said;
    EXPECT_NE(said.find(build.Sentence()), std::string::npos) << said;
    EXPECT_EQ(said.find("records:"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
    EXPECT_FALSE(std::filesystem::exists(build.Document()));
    EndSave(saver);
}

// Another program appends a record each time a reader has looked at the base (open, write, close:
// no lease tells it): the build waits for it, its bar naming the base, without reading a byte of
// it, and the script's limit ends the wait, looked at between the looks.
TEST(CatalogueBaseSavedTest, TheScriptsLimitEndsTheWaitForABaseAnotherProgramKeepsAppendingTo)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess appender =
        build.Saver({"--dated-ahead", "--append-on-looks",
                     "KX999\tAppended\tOne more\t1.00\t4006381333931\tp001.png\tOffice"});
    ASSERT_EQ(appender.ReadLine(), "half");
    ASSERT_TRUE(appender.WriteLine("go"));
    ASSERT_EQ(appender.ReadLine(), "saved");
    const kxco::test::FileReadsWatch reads(build.FileBase());
    build.hostOptions = "--script-timeout 2";
    std::string said;
    EXPECT_EQ(build.Build(&said), 1) << said;
    EXPECT_NE(said.find("the script ran longer than 2000 ms and was stopped"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Waiting for the file base \"" + build.FileBase() +
                        "\", which another program is writing: "),
              std::string::npos)
        << said;
    EXPECT_FALSE(reads.Read()) << "the build read the base";
    EXPECT_FALSE(std::filesystem::exists(build.Pdf()));
    ASSERT_TRUE(appender.WriteLine("end"));
    const std::optional<std::string> appended = appender.ReadLine();
    ASSERT_TRUE(appended);
    EXPECT_NE(*appended, "appended 0");
    EXPECT_EQ(appender.Wait(), 0);
}

// A write-back started while another program saves the base (kept open, or closed between its
// pieces, its last piece a moment ago) waits for the save as a build does, and writes its edit
// into the whole save.
TEST(CatalogueBaseSavedTest, AWriteBackWaitsForTheSaveAndWritesItsEditIntoIt)
{
    for (const PausedSave& save : {kPausedSaves[0], kPausedSaves[3]})
    {
        SCOPED_TRACE(save.name);
        SavedBaseBuild build;
        std::string said, errors;
        ASSERT_EQ(build.Build(&said), 0) << said;
        const Product towel = Products()[19];
        ChangeProduct(build.folder.Text("saved.txt"), towel.Key(), "Dish Towel", towel.EAN());
        const std::string theirs = build.folder.Read("saved.txt");
        std::vector<std::string> options{"--go-after-opens", kLooksBeforeItGoesOn};
        options.insert(options.end(), save.options.begin(), save.options.end());
        kxco::test::ChildProcess saver = build.Saver(options);
        ASSERT_EQ(saver.ReadLine(), "half");

        EXPECT_EQ(RunScript(build.folder,
                            std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                            {build.Document(),
                             R"([{"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"},
                                 {"writeBack": true}])"},
                            &said, &errors),
                  0)
            << errors;
        EXPECT_EQ(said, "alert: 1 edit was written back to the file base \"" + build.FileBase() +
                            "\".\nwriteback: true\n");
        // A save the write-back did not wait for is still paused: it goes when the test ends.
        const std::optional<std::string> saved = saver.ReadLine();
        EXPECT_EQ(saved, "saved");
        if (saved == "saved")
        {
            EXPECT_EQ(saver.Wait(), 0);
        }
        EXPECT_EQ(build.folder.Read("products.txt"), WithValue(theirs, "KX001", 1, "Notebook A4"));
    }
}

TEST(CatalogueBaseSavedTest, ThePalettesCreateWhileTheBaseIsStillBeingSavedIsRefused)
{
    SavedBaseBuild build;
    kxco::test::ChildProcess saver = build.Saver();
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

// The refresh meets the base half saved (kept open, or closed between its pieces): nothing is
// merged from it (no record's fields taken from the cut line, no record taken for gone), the base
// is named as being written; once the save has ended (a while ago), the next refresh reads it
// whole.
TEST(CatalogueBaseSavedTest, TheRefreshMergesNothingOfAHalfSavedBaseAndReadsItWhenWhole)
{
    for (const PausedSave& save : {kPausedSaves[0], kPausedSaves[3]})
    {
        SCOPED_TRACE(save.name);
        SavedBaseBuild build;
        std::string said;
        ASSERT_EQ(build.Build(&said), 0) << said;
        const Product towel = Products()[19]; // KX020, the line the save pauses near
        ChangeProduct(build.folder.Text("saved.txt"), towel.Key(), "Dish Towel", towel.EAN());
        kxco::test::ChildProcess saver = build.Saver(save.options);
        ASSERT_EQ(saver.ReadLine(), "half");

        ASSERT_EQ(build.Refresh(&said), 0) << said;
        EXPECT_EQ(said.find("changed: record"), std::string::npos) << said;
        EXPECT_NE(said.find(build.BeingWritten() + "."), std::string::npos) << said;
        EXPECT_NE(said.find("refresh: 0 items changed, 0 unchanged, 200 not compared (their base "
                            "could not be read); undo steps: 0"),
                  std::string::npos)
            << said;

        EndSave(saver);
        ASSERT_TRUE(kxco::test::DateBack(build.FileBase()));
        ASSERT_EQ(build.Refresh(&said), 0) << said;
        EXPECT_NE(said.find("changed: record KX020: "), std::string::npos) << said;
        EXPECT_NE(said.find("Dish Towel"), std::string::npos) << said;
        EXPECT_EQ(said.find("being written"), std::string::npos) << said;
    }
}
