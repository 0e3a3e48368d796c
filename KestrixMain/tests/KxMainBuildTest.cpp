// The pre-defined build: item lines placed page by page, scripts, labels, logs and undo.
#include "KxMainFixture.h"

#include "FifoHangGuard.h"
#include "IScriptArgs.h"
#include "scripting/ScriptEngine.h"

#include <chrono>
#include <cmath>
#include <filesystem>

using namespace kxmain::test;

namespace
{

// Runs pre-defined builds and checks what they leave behind: where the cards stand, their texts,
// the result code, the log, the alerts and the undo state. A test writes its designs, data and
// scripts into the fixture's folder, hands tab-separated item lines that end in \r to Build, or a
// catalogue file to CreateCatalog, and reads the document back, mostly through Placements.
// Recorded alerts, the log file and the default script time limit outlast a single build, so a
// test that checks one of them again after another build clears or resets it first.
class KxMainBuildTest : public KxMainTest
{
protected:
    // Box is the design that most item lines below name, so it has to be in the design folder
    // before a test body starts its first build.
    void SetUp() override
    {
        KxMainTest::SetUp();
        WriteDesign("Box.inds", 100, 40);
    }
    // Empty settings are replaced by Settings(), and empty data makes the build read its records
    // from the file base instead. The default data holds three records, so a test with more lines
    // than that gets cards with an empty record. The one scale value is passed for both scale
    // arguments.
    int32 Build(const UIDRef& document, const std::string& lines, int32 page = 1,
                const std::string& settings = "", const std::string& data = "Code\tName\rR1\tA\rR2\tB\rR3\tC\r",
                PMReal scale = 100)
    {
        return Main()->CreateCatalogFromCalc(Doc(document), 1, lines.c_str(),
                                             WideString(PMString(data.c_str())), page,
                                             LogPath(), scale, scale,
                                             (settings.empty() ? Settings() : settings).c_str());
    }
    // Where each placed item stands: page (from 1) and offset from that page's margin corner.
    struct Placed
    {
        int32 page;
        int32 x;
        int32 y;
        // Equality over the three fields lets a test compare whole vectors, which checks the
        // number of cards, their order and their positions in one step.
        friend bool operator==(const Placed&, const Placed&) = default;
    };
    // Lists the cards spread by spread, so lines that placed nothing leave no entry and the result
    // can be shorter than the item lines. The page number advances together with the spread index,
    // which is right only while a spread holds one page.
    std::vector<Placed> Placements(const UIDRef& document)
    {
        std::vector<Placed> placed;
        int32 page = 1;
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s, ++page)
        {
            const PMRect margin = MarginBox(document, page);
            for (const UIDRef& item : ItemsOf(document, s))
            {
                // The path bounds leave out the stroke, so a Box placed at 0, 50 yields those very
                // offsets. With Bounds the stroke would shift them.
                const PMRect b = PathBounds(item);
                placed.push_back({page, ToInt32(b.Left() - margin.Left()),
                                  ToInt32(b.Top() - margin.Top())});
            }
        }
        return placed;
    }
};

// The sixth field of a page's first line says how many lines that page takes. In the first case
// the count 2 keeps the lines at y 0 and 50 on page 1, and the third line then opens page 2 with
// its own count of 1.
TEST_F(KxMainBuildTest, PagesFollowTheLineCountsOfTheirFirstLines)
{
    struct Case
    {
        const char* name;
        std::string lines;
        int32 startPage;
        int32 pages;
        std::vector<Placed> placed;
        // A missing picture still gives 0, while a missing design or a refused name gives 3. In
        // both cases the build carries on with the lines that follow.
        int32 result;
    };
    // A line that places nothing still uses up its place in the count: with a count of 3, Skip
    // Item is the second of three lines, so the Box at y 100 stays on page 1. A line is complete
    // only with its \r, so text after the last one is dropped without changing the result.
    const std::vector<Case> cases = {
        {"counts 2 then 1",
         "Box\t0\t0\t\t\t2\rBox\t0\t50\r"
         "Box\t10\t0\t\t\t1\r",
         1, 2, {{1, 0, 0}, {1, 0, 50}, {2, 10, 0}}, 0},
        {"empty count keeps every line on the start page", "Box\t0\t0\rBox\t0\t60\rBox\t0\t120\r", 1, 1,
         {{1, 0, 0}, {1, 0, 60}, {1, 0, 120}}, 0},
        {"start page beyond the end adds pages first", "Box\t5\t5\t\t\t1\r", 3, 3, {{3, 5, 5}}, 0},
        {"skip item takes a slot", "Box\t0\t0\t\t\t3\rSkip Item\t0\t50\rBox\t0\t100\r", 1, 1,
         {{1, 0, 0}, {1, 0, 100}}, 0},
        {"a missing ad image places nothing", "Ad-/no/such.png\t0\t0\t50\t50\t2\rBox\t0\t60\r", 1, 1,
         {{1, 0, 60}}, 0},
        {"a last line without CR is not built", "Box\t0\t0\rBox\t0\t50", 1, 1, {{1, 0, 0}}, 0},
        {"a missing design places nothing", "Gone\t0\t0\rBox\t0\t50\r", 1, 1, {{1, 0, 50}}, 3},
        {"names outside the design folder are refused", "../Box\t0\t0\r/etc/Box\t0\t0\rBox\t0\t50\r",
         1, 1, {{1, 0, 50}}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, because cards and pages of the case before would
        // otherwise show up in the placements.
        const UIDRef document = NewDocument();
        EXPECT_EQ(Build(document, c.lines, c.startPage), c.result);
        EXPECT_EQ(PageCount(document), c.pages);
        EXPECT_EQ(Placements(document), c.placed);
    }
}

// More design lines than records: a line beyond the data's end gets an empty record, so its text
// shows nothing (no mark of an empty value, which stands in for a value of a record). The blank
// line's place stays empty.
TEST_F(KxMainBuildTest, ALineBeyondTheDataShowsAnEmptyRecord)
{
    // Four lines follow the header: A, B, a blank one and C. Against five item lines, A, B and C
    // land at y 0, 50 and 150, the blank line leaves y 100 empty, and the fifth item line at y 200
    // finds no data line.
    folder.Write("base.txt", "Code\tName\rR1\tA\rR2\tB\r\rR3\tC\r");
    const UIDRef document = NewDocument();
    // The empty last argument sends the build to base.txt. Without it the default data would be
    // used, which has no blank line.
    EXPECT_EQ(Build(document,
                    "Box\t0\t0\rBox\t0\t50\rBox\t0\t100\rBox\t0\t150\rBox\t0\t200\r", 1,
                    "", ""),
              0);
    EXPECT_EQ(Placements(document),
              (std::vector<Placed>{{1, 0, 0}, {1, 0, 50}, {1, 0, 150}, {1, 0, 200}}));
    std::vector<std::string> texts;
    for (const UIDRef& item : ItemsOf(document))
        texts.push_back(StoryText(item));
    // The fourth text must be an empty string: the card is placed, but its merge field shows
    // nothing.
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C", ""}));
}

// Records are placed by their line's position: the place of a line that is no record (a key an
// earlier line holds, values without a key, a blank line) stays empty and the records after it
// keep their places. From the file base through a catalogue file, and from data the build is
// given.
TEST_F(KxMainBuildTest, ALineThatIsNoRecordKeepsItsPlaceEmpty)
{
    // Line by line: KX001 is a record, the second KX001 repeats its key, the third line holds only
    // blanks, the fourth has a value but no key, and KX003 is a record again. So only the first
    // and fifth places are filled, at y 0 and 200.
    const std::string data = "Code\tName\rKX001\tA\rKX001\tA again\r \t \r\tno key\rKX003\tC\r";
    folder.Write("base.txt", data);
    // One place for each of the five data lines, with a count of 5 so that they share page 1. If
    // the records closed up instead, C would stand at y 50.
    const std::string places =
        "Box\t0\t0\t\t\t5\rBox\t0\t50\rBox\t0\t100\rBox\t0\t150\rBox\t0\t200\r";
    folder.Write("cat.dkc", places + "-1***");
    for (const bool fromFile : {true, false})
    {
        SCOPED_TRACE(fromFile ? "catalogue file and file base" : "given data");
        const UIDRef document = NewDocument();
        EXPECT_EQ(fromFile ? Main()->CreateCatalog(Doc(document), 1, folder.Text("cat.dkc").c_str(),
                                                   1, LogPath(), 100, 100, Settings().c_str())
                           : Build(document, places, 1, "", data),
                  0);
        EXPECT_EQ(Placements(document), (std::vector<Placed>{{1, 0, 0}, {1, 0, 200}}));
        std::vector<std::string> texts;
        for (const UIDRef& item : ItemsOf(document))
            texts.push_back(StoryText(item));
        EXPECT_EQ(texts, (std::vector<std::string>{"A", "C"}));
    }
}

// The fifth of ten lines has no name. The four before it are placed at y 45 to 180, and the lines
// from 270 on are not built although their names are good, unlike the lines after a missing
// design.
TEST_F(KxMainBuildTest, AnEmptyNameEndsTheBuildAndTheLogTellsTheSteps)
{
    const UIDRef document = NewDocument();
    std::string lines;
    for (int32 i = 1; i <= 10; ++i)
        lines += (i == 5 ? std::string() : std::string("Box")) + "\t0\t" + std::to_string(i * 45) + "\r";
    EXPECT_EQ(Build(document, lines), 3);
    EXPECT_EQ(Placements(document).size(), 4u);
    // The whole log is compared, so this also shows that an empty name adds no error line. Only
    // the result 3 tells of it.
    EXPECT_EQ(LogText(), "**Start MainLoopFloat**;**Start MainLoopFloat Loop**;**End MainLoopFloat Loop**;"
                         "**End MainLoopFloat Tag XML elements**");
    // The last placement carries the build's (empty) label.
    EXPECT_EQ(LabelOf(ItemsOf(document).back()), (Label{"", 60, 12, 1}));
}

// A missing design is logged with its full path in the design folder. Lines without a single \r
// leave nothing to build, which gives the result 1 and an error of its own.
TEST_F(KxMainBuildTest, LogLinesOfMissingSnippetsAndEmptyCatalogues)
{
    const UIDRef document = NewDocument();
    Build(document, "Gone\t0\t0\r");
    EXPECT_NE(LogText().find("Error:Snippet does not exist Main:" + folder.Text("designs") + "/Gone"),
              std::string::npos);
    // The first build's lines have to go, because the next check compares the complete text of the
    // log.
    std::filesystem::remove(folder.Path("log.txt"));
    EXPECT_EQ(Build(document, "no line end"), 1);
    EXPECT_EQ(LogText(), "**Start MainLoopFloat**;Error:myFastLookupPageList Error");
}

TEST_F(KxMainBuildTest, PlacementMovesTheStoredPositionAndScales)
{
    // The design's box is 80 by 30 and stands 20 right of and 10 below its margin corner. The
    // line's 5, 5 is added to that, which gives 25 and 15.
    WriteDesign("Offset.inds", 80, 30, 20, 10);
    const UIDRef document = NewDocument();
    Build(document, "Offset\t5\t5\r");
    const PMRect margin = MarginBox(document, 1);
    PMRect b = PathBounds(ItemsOf(document).front());
    EXPECT_NEAR(b.Left(), margin.Left() + 25, 1e-6);
    EXPECT_NEAR(b.Top(), margin.Top() + 15, 1e-6);
    EXPECT_NEAR(b.Width(), 80, 1e-6);

    // One record and a scale of 50 per cent, to be compared with the unscaled card in the first
    // document.
    const UIDRef scaled = NewDocument();
    Build(scaled, "Offset\t5\t5\r", 1, "", "Code\tName\rR1\tA\r", 50);
    // Scaled first, moved after: the items' box keeps its corner whatever the scale.
    EXPECT_NEAR(Bounds(ItemsOf(scaled).front()).Left(), Bounds(ItemsOf(document).front()).Left(), 1e-6);
    EXPECT_NEAR(Bounds(ItemsOf(scaled).front()).Top(), Bounds(ItemsOf(document).front()).Top(), 1e-6);
    // Resized to half its outer size, its stroke kept: the path inside is the stroke smaller.
    const PMRect outer = Bounds(ItemsOf(document).front());
    // These are bounds with the stroke, since it is the outer size that is halved.
    EXPECT_NEAR(Bounds(ItemsOf(scaled).front()).Width(), outer.Width() / 2, 1e-6);
    EXPECT_NEAR(Bounds(ItemsOf(scaled).front()).Height(), outer.Height() / 2, 1e-6);
    // Taken before b is overwritten with the scaled path. With a difference of 1, for example, the
    // outer width 81 becomes 40.5 and the path inside it 39.5, not 40.
    const PMReal stroke = outer.Width() - b.Width();
    b = PathBounds(ItemsOf(scaled).front());
    EXPECT_NEAR(b.Width(), outer.Width() / 2 - stroke, 1e-6);
    EXPECT_NEAR(b.Height(), outer.Height() / 2 - stroke, 1e-6);

    // A scale that is no number above 0 places the item unscaled, with a line in the log
    // (scaling by it would mirror the item, collapse it or make its bounds not finite).
    for (const double scale : {-50.0, 0.0, std::nan(""), HUGE_VAL})
    {
        SCOPED_TRACE(scale);
        // Removed for each scale, so that the line found below comes from this build and not from
        // the one before.
        std::filesystem::remove(LogPath().GetUTF8String());
        const UIDRef unscaled = NewDocument();
        Build(unscaled, "Offset\t5\t5\r", 1, "", "Code\tName\rR1\tA\r", scale);
        EXPECT_NEAR(PathBounds(ItemsOf(unscaled).front()).Width(), 80, 1e-6);
        EXPECT_NE(LogText().find("Error:Scale not a number above 0, placed unscaled:"),
                  std::string::npos);
    }
}

// Arguments stand in brackets after the script's path and reach the script as one string, so "(a,
// b)" arrives as "a, b". The three builds share one document, which is why the later two also
// report a page that already held cards.
TEST_F(KxMainBuildTest, ScriptsRunFromTheTrustedFolderWithTheirArguments)
{
    TrustScripts();
    folder.Write("scripts/pre.jsx", "alert('pre:' + app.scriptArgs.get('scriptArguments'));");
    folder.Write("scripts/post.jsx", "alert('post:' + app.scriptArgs.get('scriptArguments'));");
    folder.Write("elsewhere.jsx", "alert('untrusted');");
    const std::string pre = folder.Text("scripts/pre.jsx") + "(a, b)";
    const std::string post = folder.Text("scripts/post.jsx") + "(x)";
    // A value set by the caller before the build. It must still be there afterwards, although the
    // build passes its own scriptArguments to the scripts.
    Utils<IScriptArgs>()->Set("mine", "kept");

    const UIDRef document = NewDocument();
    Build(document, "Box\t0\t0\r", 1, Settings(pre, post));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"pre:a, b", "post:x"}));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("mine"), PMString("kept"));

    // Built again on the same page: the report says so.
    const std::string again = "1 page that already held cards of an earlier build got this "
                              "build's cards too: 1";
    kx::ClearRecordedAlerts();
    // With "Custom" the pre-script does not run and the post-script does. The report comes last,
    // after the post-script's alert.
    Build(document, "Box\t0\t0\r", 1, Settings(pre, post, "Custom"));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "post:x", "The catalogue was built with these problems:\r" + again}));

    kx::ClearRecordedAlerts();
    const std::string untrusted = folder.Text("elsewhere.jsx");
    // The script exists but lies outside the script folder, so its own alert must be absent and
    // the reason stands in the report, ahead of the line about the page.
    Build(document, "Box\t0\t0\r", 1, Settings(untrusted, ""));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "The catalogue was built with these problems:\rthe pre-script \"" +
                            untrusted + "\" was not run: \"" + untrusted +
                            "\" is not in a trusted script folder (the ScriptPath of a base "
                            "setting in the project settings files)\r" +
                            again}));
}

// A script named without its folder is taken in the settings' script folder, and shown by its
// name while it runs; one that is not run, or is stopped at its time limit, is named after the
// build with the reason, in the build's alert and on standard error.
TEST_F(KxMainBuildTest, ScriptsAreFoundInTheScriptFolderOrNamedWithWhyTheyDidNotRun)
{
    TrustScripts();
    folder.Write("scripts/pre.jsx", "alert('pre:' + app.scriptArgs.get('scriptArguments'));");
    folder.Write("scripts/loop.jsx", "while (true) {}");
    folder.Write("elsewhere.jsx", "alert('untrusted');");
    const std::string scripts = folder.Text("scripts") + "/";
    const std::string untrusted = folder.Text("elsewhere.jsx");
    const std::string trust = "\" is not in a trusted script folder (the ScriptPath of a base "
                              "setting in the project settings files)";
    const std::string report = "The catalogue was built with these problems:\r";
    const std::string gone = "the pre-script \"gone.jsx\" was not run: it is not found at \"" +
                             scripts + "gone.jsx\"";
    const std::string outside =
        "the post-script \"" + untrusted + "\" was not run: \"" + untrusted + trust;
    const std::string stopped = "the pre-script \"loop.jsx\" was stopped when its time limit "
                                "was up";
    // A script that is refused or not found never gets a progress bar, while one stopped at its
    // limit does, because it had started. The running list keeps these two outcomes apart.
    const struct
    {
        const char* name;
        std::string pre, post, scriptFolder;
        std::vector<std::string> alerts;
        std::string said;                 // standard error, after the script engine's lines
        std::vector<std::string> running; // the progress bars of the scripts
        bool timeLimit = false;           // the scripts run with a limit of 200 ms
    } cases[] = {
        {"a bare name in the script folder",
         "pre.jsx(a)",
         "",
         scripts,
         {"pre:a"},
         "",
         {"Running the pre-script \"pre.jsx\""}},
        {"the script folder without its final /",
         "pre.jsx",
         "",
         folder.Text("scripts"),
         {"pre:"},
         "",
         {"Running the pre-script \"pre.jsx\""}},
        {"a bare name that is not there",
         "gone.jsx",
         "",
         scripts,
         {report + gone},
         "KestrixMain: " + gone + "\n",
         {}},
        {"outside the trusted folders",
         "",
         untrusted + "(x)",
         scripts,
         {report + outside},
         "KestrixMain: " + outside + "\n",
         {}},
        {"stopped at its time limit",
         "loop.jsx",
         "",
         scripts,
         {report + stopped},
         "KestrixMain: " + stopped + "\n",
         {"Running the pre-script \"loop.jsx\""},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        kx::ClearRecordedAlerts();
        std::vector<std::string> running;
        const kx::ScopedProgressResponder progress(
            [&running](const kx::ProgressRecord& p)
            {
                // The build's other progress bars come through the same responder, so only the
                // titles of running scripts are kept.
                if (p.title.starts_with("Running "))
                    running.push_back(p.title);
                // False lets the work go on; true would cancel the build.
                return false;
            });
        // Has to be set before the build, because loop.jsx does not end by itself. The limit is a
        // default for the whole process, so it is put back to 0 right after the build and later
        // tests do not inherit the 200 ms.
        kx::SetDefaultScriptTimeLimit(c.timeLimit ? std::chrono::milliseconds(200)
                                                  : std::chrono::milliseconds(0));
        const UIDRef document = NewDocument();
        testing::internal::CaptureStderr();
        Build(document, "Box\t0\t0\r", 1,
              Settings(c.pre, c.post, "File", "base.txt", c.scriptFolder));
        const std::string said = testing::internal::GetCapturedStderr();
        kx::SetDefaultScriptTimeLimit(std::chrono::milliseconds(0));
        EXPECT_TRUE(said.ends_with(c.said)) << said;
        // The first "KestrixMain:" must be where the expected text starts, which proves that there
        // is just one such message. With nothing expected there must be none, which ends_with
        // cannot show because an empty string always matches.
        EXPECT_EQ(said.find("KestrixMain:"), c.said.empty() ? std::string::npos : said.rfind(c.said))
            << said;
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(running, c.running);
    }
}

// Two lines with a count of 1 each make the build add a page. The single undo therefore has to
// take back the new page as well as the cards, and the redo has to restore both, compared byte for
// byte.
TEST_F(KxMainBuildTest, ABuildIsOneUndoStep)
{
    const UIDRef document = NewDocument();
    const std::vector<uint8> before = Image(document);
    Build(document, "Box\t0\t0\t\t\t1\rBox\t0\t0\t\t\t1\r");
    ASSERT_EQ(PageCount(document), 2);
    const std::vector<uint8> built = Image(document);
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc(document)));
    EXPECT_EQ(Image(document), before);
    ASSERT_TRUE(CmdUtils::RedoLastStep(Doc(document)));
    EXPECT_EQ(Image(document), built);
}

TEST_F(KxMainBuildTest, ACatalogueFileBuildsWithTheFileBase)
{
    WriteFileBase(3);
    // What follows the last \r is no item line and places nothing.
    folder.Write("cat.dkc", "Box\t0\t0\t\t\t2\rBox\t0\t50\r-1***-2***");
    const UIDRef document = NewDocument();
    EXPECT_EQ(Main()->CreateCatalog(Doc(document), 1, folder.Text("cat.dkc").c_str(), 1, LogPath(),
                                    100, 100, Settings().c_str()),
              0);
    EXPECT_EQ(Placements(document), (std::vector<Placed>{{1, 0, 0}, {1, 0, 50}}));
}

// A FIFO, a folder or a device named as the catalogue file, as an "Ad-" picture or as an item
// design is refused without waiting for a writer: nothing of it is placed, the rest is built.
TEST_F(KxMainBuildTest, FilesThatAreNoRegularFilesAreRefusedWithoutWaiting)
{
    WriteFileBase(3);
    const std::string fifo = folder.Text("fifo");
    // Both FIFO paths are handed over before the first build, and the guard lives to the end of
    // the test because Fired is read after the last one.
    const FifoHangGuard guard({fifo, folder.Text("designs/Pipe.inds")});
    // A folder that bears a design's file name, so the name is found but cannot be read as a
    // design.
    std::filesystem::create_directories(folder.Path("designs/Folder.inds"));
    const UIDRef document = NewDocument();
    EXPECT_NE(Main()->CreateCatalog(Doc(document), 1, fifo.c_str(), 1, LogPath(), 100, 100,
                                    Settings().c_str()),
              0);
    EXPECT_TRUE(ItemsOf(document).empty());
    // Reading /dev/zero never reaches an end, so a build that tried to load it as a picture would
    // not come back.
    for (const std::string& line : {"Ad-" + fifo, std::string("Ad-/dev/zero"), std::string("Pipe"),
                                    std::string("Folder")})
    {
        SCOPED_TRACE(line);
        const UIDRef built = NewDocument();
        // The count of 2 covers the refused line and the Box, so the Box at y 60 on page 1 shows
        // that a refused line keeps its place in the count.
        Build(built, line + "\t0\t0\t50\t50\t2\rBox\t0\t60\r");
        EXPECT_EQ(Placements(built), (std::vector<Placed>{{1, 0, 60}}));
    }
    EXPECT_FALSE(guard.Fired()) << "the build waited for a writer to a FIFO";
}

TEST_F(KxMainBuildTest, ACancelKeepsWhatWasBuiltAndStillRunsTheEndSteps)
{
    TrustScripts();
    folder.Write("scripts/post.jsx", "alert('post');");
    // Returning true cancels, here as soon as a progress position reaches 2, after two cards are
    // placed.
    kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& p) { return p.position >= 2; });
    const UIDRef document = NewDocument();
    // The result 2 stands for a cancelled build.
    EXPECT_EQ(Build(document, "Box\t0\t0\rBox\t0\t50\rBox\t0\t100\rBox\t0\t150\r", 1,
                    Settings("", folder.Text("scripts/post.jsx"))),
              2);
    EXPECT_EQ(Placements(document).size(), 2u);
    // The report counts the three records of the default data, not the four item lines. The
    // post-script's alert comes first, since the end steps run before the report.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "post", "The catalogue was built with these problems:\rthe build was "
                                    "cancelled after 2 of its 3 records: its 2 cards stay on the pages, "
                                    "and undo removes them"}));
}

} // namespace
