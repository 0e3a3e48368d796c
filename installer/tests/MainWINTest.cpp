// The wizard's pages and navigation, headless.
#include "MainWIN.h"
#include "AboutWIN.h"
#include "App.h"
#include "Globale.h"
#include "InstallerFixture.h"
#include "LicenseWIN.h"
#include "ManualWIN.h"
#include "gui/Application.h"

namespace installer_test
{
namespace
{

// Walks the wizard by pushing its buttons. State() gathers what a page shows into one value, so
// that a test compares a whole page at once and a failure prints both pages in full.
class MainWINTest : public InstallerTest
{
public:
    // What a page shows, for one comparison per state.
    struct PageState
    {
        std::string step, text, continueCaption;
        bool scrollBar, back, manual;
        // One mark for each step of the wizard, true only if its label is both bold and enabled.
        std::array<bool, 5> bold;
        // Compares all members, so a new one joins by itself; PrintTo has to be extended by hand.
        bool operator==(const PageState&) const = default;
        // googletest finds this overload by argument lookup and prints readable text on a failure.
        friend void PrintTo(const PageState& s, std::ostream* out)
        {
            *out << "{" << s.step << "|" << s.text << "|" << s.continueCaption << "|scroll "
                 << s.scrollBar << "|back " << s.back << "|manual " << s.manual << "|marks";
            for (bool b : s.bold)
                *out << " " << b;
            *out << "}";
        }
    };
    PageState State()
    {
        MainWIN& w = MainWIN::Get();
        // The values go in by position and must keep the order in which PageState declares its
        // members. The marks start as false and are filled by the loop.
        PageState state{w.StepTXT.Text(),
                        w.InfoFLD.Text(),
                        w.ContinueBTN.Caption(),
                        w.ScrollBar1.Visible(),
                        w.BackBTN.Enabled(),
                        w.ManualBTN.Visible(),
                        {}};
        for (int i = 0; i < 5; ++i)
            state.bold[i] = w.ProgressTXT[i].Bold() && w.ProgressTXT[i].Enabled();
        return state;
    }
};

TEST_F(MainWINTest, OpensOnTheIntroductionWithTheVersionFileRead)
{
    // Comes before MainWIN::Get, as it replaces the window.
    MakePackage();
    MainWIN& w = MainWIN::Get();
    // Both names come from "InDesign Version.txt" and are known as soon as the window is open; the
    // introduction below already uses them.
    EXPECT_EQ(Globale::IDversion, "PageHost CS5");
    EXPECT_EQ(Globale::DorvelSoftware, "Kestrix Suite");
    EXPECT_EQ(w.Progress, 0);
    EXPECT_FALSE(w.LicenseAccept);
    EXPECT_EQ(w.Title(), "Dorvel\u00AE Installer");
    EXPECT_EQ(w.Width(), 492);
    EXPECT_EQ(w.Height(), 379);
    EXPECT_EQ(w.InfoFLD.Text(), "Welcome to Kestrix Suite for PageHost CS5.\n");
    EXPECT_FALSE(w.InfoFLD.ScrollbarVertical());
    EXPECT_FALSE(w.MovieBTN.Visible());
    EXPECT_FALSE(w.ProgBar.Visible());
    EXPECT_TRUE(w.ContinueBTN.Default());
    EXPECT_EQ(w.Rectangle2.BorderWidth(), 1);
    EXPECT_EQ(State(), (PageState{"Introduction",
                                  "Welcome to Kestrix Suite for PageHost CS5.\n",
                                  "Continue",
                                  false,
                                  false,
                                  true,
                                  {true, false, false, false, false}}));
}

// Goes once through the wizard, with a step back from the install page, a full run and the final
// Quit. Progress counts the pages from 0 for the introduction to 3 for the install page, and
// becomes 4 when the run is done.
TEST_F(MainWINTest, ContinueAndBackWalkThePagesAndTheRun)
{
    MakePackage();
    MainWIN& w = MainWIN::Get();

    w.ContinueBTN.Push();
    EXPECT_EQ(State(), (PageState{"Read Me",
                                  "Read me: Kestrix Suite.\nSecond line.\n",
                                  "Continue",
                                  true,
                                  true,
                                  false,
                                  {true, true, false, false, false}}));
    // The text has two lines, both ended, so its end line is 2. The bar opens at the top.
    EXPECT_EQ(w.ScrollBar1.Maximum(), 2);
    EXPECT_EQ(w.ScrollBar1.Value(), 0);

    w.ContinueBTN.Push();
    EXPECT_EQ(w.Progress, 2);
    EXPECT_EQ(w.StepTXT.Text(), "License Agreement");

    w.ContinueBTN.Push(); // the responder accepts the agreement
    EXPECT_EQ(State(), (PageState{"Installation",
                                  "Press Install to put Kestrix Suite into PageHost CS5.\n",
                                  "Install",
                                  false,
                                  true,
                                  false,
                                  {true, true, true, true, false}}));

    // Going back withdraws the acceptance, so the next Continue has to pass the agreement again
    // before the install page returns.
    w.BackBTN.Push();
    EXPECT_EQ(w.Progress, 2);
    EXPECT_FALSE(w.LicenseAccept);
    EXPECT_EQ(w.ContinueBTN.Caption(), "Continue");
    EXPECT_FALSE(w.ProgressTXT[3].Enabled());
    w.ContinueBTN.Push();
    EXPECT_EQ(w.Progress, 3);

    // The fixture's queues are empty: the folder chooser takes its suggested folder, and no
    // preference file is in place that would raise a question.
    w.ContinueBTN.Push(); // the run
    EXPECT_FALSE(Globale::stop);
    EXPECT_EQ(w.Progress, 4);
    EXPECT_EQ(w.StepTXT.Text(), "Done!");
    EXPECT_EQ(w.InfoFLD.TextSize(), 10);
    // rfind with position 0 can match only at the start, so the result 0 means that the text
    // begins with this line.
    EXPECT_EQ(w.InfoFLD.Text().rfind("Installation started at 12/14/26\n", 0), 0u);
    // Seven characters: two line feeds and the five of "Done!".
    EXPECT_EQ(w.InfoFLD.Text().substr(w.InfoFLD.Text().size() - 7), "\n\nDone!");
    EXPECT_FALSE(w.BackBTN.Enabled());
    EXPECT_FALSE(w.ProgBar.Visible());
    EXPECT_EQ(w.ProgBar.Maximum(), 1);
    // The log is longer than the view, and its newest lines are the ones shown.
    EXPECT_EQ(w.ScrollBar1.Value(), w.ScrollBar1.Maximum());
    // The button is disabled after the run, so a push must not leave the page.
    w.BackBTN.Push();
    EXPECT_EQ(w.Progress, 4);

    w.ContinueBTN.Push();
    EXPECT_EQ(State(), (PageState{"Finishing",
                                  "Kestrix Suite is installed.\n",
                                  "Quit",
                                  false,
                                  false,
                                  false,
                                  {true, true, true, true, true}}));
    // The run sets size 10 for its log; the closing page goes back to 0.
    EXPECT_EQ(w.InfoFLD.TextSize(), 0);
    // Reaching the last page does not quit yet; only the push on "Quit" does.
    EXPECT_FALSE(gui::QuitRequested());
    w.ContinueBTN.Push();
    EXPECT_TRUE(gui::QuitRequested());
    EXPECT_EQ(gui::ExitStatus(), 0);
}

TEST_F(MainWINTest, BackFromReadMeRestoresTheIntroduction)
{
    MakePackage();
    MainWIN& w = MainWIN::Get();
    w.ContinueBTN.Push();
    w.BackBTN.Push();
    // The same state as on opening, including the manual button that the Read Me page hides.
    EXPECT_EQ(State(), (PageState{"Introduction",
                                  "Welcome to Kestrix Suite for PageHost CS5.\n",
                                  "Continue",
                                  false,
                                  false,
                                  true,
                                  {true, false, false, false, false}}));
}

TEST_F(MainWINTest, RefusedAgreementQuits)
{
    MakePackage();
    // Takes the place of the fixture's whole responder, so messages and folder choosers have no
    // scripted answer here; the test ends before any is needed.
    gui::ModalResponder refuse;
    refuse.window = [](gui::Window& window)
    {
        if (auto* license = dynamic_cast<LicenseWIN*>(&window))
            license->Close(); // closed without Accept
    };
    gui::SetModalResponder(refuse);
    MainWIN& w = MainWIN::Get();
    w.ContinueBTN.Push();
    w.ContinueBTN.Push();
    // The first two pushes lead to the license page and the third opens the agreement. The refusal
    // leaves Progress at 2.
    w.ContinueBTN.Push();
    EXPECT_TRUE(gui::QuitRequested());
    EXPECT_EQ(w.Progress, 2);
}

TEST_F(MainWINTest, StoppedRunStaysOnTheInstallPage)
{
    MakePackage();
    // A single entry: the first run uses it up, and the second finds an empty queue and takes the
    // suggested folder, which is why it can finish.
    folderAnswers = {std::nullopt}; // the docs chooser is cancelled
    MainWIN& w = MainWIN::Get();
    // Four pushes: to Read Me, to the license, through the agreement to the install page, and then
    // the run itself.
    for (int i = 0; i < 4; ++i)
        w.ContinueBTN.Push();
    EXPECT_TRUE(Globale::stop);
    EXPECT_EQ(w.Progress, 3);
    EXPECT_EQ(w.StepTXT.Text(), "Installation");
    EXPECT_EQ(w.ContinueBTN.Caption(), "Install");
    EXPECT_TRUE(w.BackBTN.Enabled());
    EXPECT_FALSE(w.ProgBar.Visible());
    // The page's own text is back in place of the run's lines.
    EXPECT_EQ(w.InfoFLD.Text(), "Press Install to put Kestrix Suite into PageHost CS5.\n");
    // A new run starts from an emptied text area.
    w.ContinueBTN.Push();
    EXPECT_EQ(w.Progress, 4);
}

TEST_F(MainWINTest, PageTextsWithCrLineEndsShowALineBreakAtEach)
{
    MakePackage();
    WriteFile(files / "Read Me" / "Introduction.txt",
              "Welcome to the Dorvel suite.\rThis is the introduction page.\r");
    // CR and LF together make one line break; counted apart, they would show an empty line after
    // each line and double the scroll range.
    WriteFile(files / "Read Me" / "Read Me.txt", "One.\r\nTwo.\r\nThree.\r\n");
    // MakePackage has already opened a window with the former texts, so a new one must read these.
    ReopenWindow();
    MainWIN& w = MainWIN::Get();
    EXPECT_EQ(w.InfoFLD.Text(), "Welcome to the Dorvel suite.\nThis is the introduction page.\n");
    w.ContinueBTN.Push();
    EXPECT_EQ(w.InfoFLD.Text(), "One.\nTwo.\nThree.\n");
    // The scroll bar reaches the end line of the text as shown.
    EXPECT_EQ(w.ScrollBar1.Maximum(), 3);
}

// Packages whose every item is skipped: the run says so and does not end as done.
constexpr const char* kPackageFolders[] = {"Dorvel Docs", "Instructions", "Plugins", "Preferences"};

// One way to spoil the standard package, with a line that the run must then show.
struct NothingInstalledCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*change)(const fs::path& files);
    const char* skipped; // one of the run's "Skipping" lines
    // Prints the name alone instead of the bytes of the struct.
    friend void PrintTo(const NothingInstalledCase& c, std::ostream* out) { *out << c.name; }
};

class NothingInstalledTest : public MainWINTest,
                             public ::testing::WithParamInterface<NothingInstalledCase>
{
};

TEST_P(NothingInstalledTest, RunSaysNothingInstalledAndStaysOnTheInstallPage)
{
    MakePackage();
    // Changed while the window is already open, and without reopening it: the run looks at the
    // package folders when it starts.
    GetParam().change(files);
    MainWIN& w = MainWIN::Get();
    for (int i = 0; i < 4; ++i)
        w.ContinueBTN.Push();

    // A run that installs nothing is neither stopped nor failed, so both signs must stay clear and
    // only InstalledNothing tells it apart from a good one.
    EXPECT_FALSE(Globale::stop);
    EXPECT_TRUE(Globale::Failures.empty());
    EXPECT_TRUE(Globale::InstalledNothing());
    const std::string& shown = w.InfoFLD.Text();
    EXPECT_NE(shown.find(GetParam().skipped), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nothing installed: every item of the package was skipped.\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Done!"), std::string::npos);
    // The log holds CR LF where the text area shows a line feed, and an empty line follows the
    // message.
    EXPECT_NE(Globale::StatusLog.find(
                  "Nothing installed: every item of the package was skipped.\r\n\r\n"),
              std::string::npos);
    // The wizard stays on the install page with Back and Install usable, so the run can be
    // repeated.
    EXPECT_EQ(w.Progress, 3);
    EXPECT_EQ(w.StepTXT.Text(), "Nothing installed");
    EXPECT_EQ(w.ContinueBTN.Caption(), "Install");
    EXPECT_TRUE(w.BackBTN.Enabled());
    EXPECT_FALSE(w.ProgBar.Visible());
    EXPECT_TRUE(fs::is_empty(hostFolder / "Plug-Ins"));
}

// The empty package has no item to skip and so no "Skipping" line; its row looks for the line that
// opens the run.
INSTANTIATE_TEST_SUITE_P(
    Packages, NothingInstalledTest,
    ::testing::Values(
        NothingInstalledCase{"NoTargetsAndNoPlugIns",
                             [](const fs::path& files)
                             {
                                 fs::remove_all(files / "Dorvel Docs");
                                 fs::remove_all(files / "Plugins" / "Mac");
                                 fs::create_directories(files / "Plugins" / "Windows");
                             },
                             "Skipping \"Plugins\": the package holds no \"Mac/Dorvel\" folder.\n"},
        NothingInstalledCase{"EveryItemALink",
                             [](const fs::path& files)
                             {
                                 // kPackageFolders is a constant at namespace scope and needs no
                                 // capture, so the lambda still converts to a function pointer.
                                 for (const char* folder : kPackageFolders)
                                 {
                                     // The folder has to go first, because a link cannot be made
                                     // under a name that exists.
                                     fs::remove_all(files / folder);
                                     fs::create_directory_symlink("/etc", files / folder);
                                 }
                             },
                             "Skipping \"Preferences\": links in the package are not installed.\n"},
        NothingInstalledCase{"EmptyPackage",
                             [](const fs::path& files)
                             {
                                 for (const char* folder : kPackageFolders)
                                     fs::remove_all(files / folder);
                             },
                             "Installation started at 12/14/26\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWINTest, MissingReadMeChangesThePageButNotTheText)
{
    MakePackage();
    // Removed after the window has opened, which works because a page's text is read when the page
    // is entered.
    fs::remove(files / "Read Me" / "Read Me.txt");
    MainWIN& w = MainWIN::Get();
    w.ContinueBTN.Push();
    EXPECT_EQ(w.StepTXT.Text(), "Read Me");
    EXPECT_TRUE(w.BackBTN.Enabled());
    EXPECT_FALSE(w.ManualBTN.Visible());
    // The step name and the buttons belong to the new page, while the text area keeps the
    // introduction and, with it, no scroll bar.
    EXPECT_EQ(w.InfoFLD.Text(), "Welcome to Kestrix Suite for PageHost CS5.\n");
    EXPECT_FALSE(w.ScrollBar1.Visible());
}

TEST_F(MainWINTest, MovieButtonOpensOnlyWebAddresses)
{
    MakePackage();
    // Only http and https open, in upper or lower case; a file address, a bare path and an empty
    // line do not.
    for (const char* url : {"https://example.org/intro.mp4", "file:///etc/passwd",
                            "HTTP://example.org/a", "/usr/bin/xterm", ""})
    {
        WriteFile(files / "Read Me" / "movie URL.txt", std::string(url) + "\n");
        ReopenWindow();
        // The button shows whenever the movie file exists, even with an address that it will not
        // open.
        EXPECT_TRUE(MainWIN::Get().MovieBTN.Visible());
        MainWIN::Get().MovieBTN.Push();
    }
    // The first and the third address, in the order of the pushes.
    EXPECT_EQ(openedURLs,
              (std::vector<std::string>{"https://example.org/intro.mp4", "HTTP://example.org/a"}));
}

TEST_F(MainWINTest, WheelMovesTheScrollBarOnlyWhileItIsVisible)
{
    MakePackage();
    MainWIN& w = MainWIN::Get();
    // The introduction has no scroll bar, so the wheel is not handled and the value stays 0.
    EXPECT_FALSE(w.InfoFLD_MouseWheel(0, 0, 0, 3));
    EXPECT_EQ(w.ScrollBar1.Value(), 0);
    w.ContinueBTN.Push(); // Read Me: two lines, maximum 2
    // The movement is held within the bar's range: 0 + 5 stops at the maximum 2, and 2 - 9 further
    // down stops at 0.
    w.InfoFLD_MouseWheel(0, 0, 0, 5);
    EXPECT_EQ(w.ScrollBar1.Value(), 2);
    EXPECT_EQ(w.InfoFLD.ScrollPosition(), 2);
    w.InfoFLD_MouseWheel(0, 0, 0, -9);
    EXPECT_EQ(w.ScrollBar1.Value(), 0);
}

TEST_F(MainWINTest, ResizingFollowsTheAnchors)
{
    MakePackage();
    MainWIN& w = MainWIN::Get();
    // A size below the opening one is not taken: asking for 100 by 100 leaves 492 by 379.
    w.Resize(100, 100);
    EXPECT_EQ(w.Width(), 492);
    EXPECT_EQ(w.Height(), 379);
}

TEST_F(MainWINTest, ManualWindowShowsTheMacTextWithPlaceholdersFilled)
{
    MakePackage();
    ManualWIN& manual = ManualWIN::Get();
    EXPECT_TRUE(manual.ManualMacTXT.Visible());
    EXPECT_FALSE(manual.ManualWinTXT.Visible());
    const std::string text = manual.ManualMacTXT.Text();
    // Compares the first 40 characters, which is why the text breaks off inside a word.
    EXPECT_EQ(text.substr(0, 40), "To install Kestrix Suite manually, locat");
    EXPECT_NE(
        text.find("below:\r\r\r1. Open the \"Mac\" folder inside the \"Installer Files:Plugins\""),
        std::string::npos);
    EXPECT_NE(text.find("within the PageHost CS5 application folder.\r\r2. If"), std::string::npos);
    const std::string last = "After installing the files, launch PageHost CS5 and select Kestrix "
                             "Suite from the \"Window\" menu.";
    // Compares the end of the text, and the next check the three characters just before it, which
    // must be an empty gap of CRs.
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.substr(text.size() - last.size() - 3, 3), "\r\r\r");
    // The Windows text is hidden on this platform but filled all the same.
    EXPECT_NE(manual.ManualWinTXT.Text().find("C:\\WINDOWS\\\u00A0\r\r\rAfter"), std::string::npos);
    manual.PushButton1.Push();
    EXPECT_TRUE(manual.Closed());
    // Once closed, the manual is not reused: Get hands out a different window.
    EXPECT_NE(&ManualWIN::Get(), &manual);
}

TEST_F(MainWINTest, AboutWindowIsOneAndClosesOnAClick)
{
    MakePackage();
    App::Get().Start();
    ASSERT_NE(MainWIN::Get().AboutItem(), nullptr);
    EXPECT_TRUE(MainWIN::Get().AboutItem()->Invoke());
    AboutWIN* first = &AboutWIN::Get();
    // A second call while the window is open must bring back the same one, not add another.
    MainWIN::Get().AboutItem()->Invoke();
    EXPECT_EQ(&AboutWIN::Get(), first);
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(first->Event_MouseDown(10, 10));
    EXPECT_TRUE(first->Closed());
    EXPECT_EQ(Globale::Delimiter, "/");
}

TEST_F(MainWINTest, MenuBarHoldsTheItemsInOrder)
{
    // Needs no package, since the menu does not depend on one.
    MainWIN& w = MainWIN::Get();
    struct Row
    {
        gui::MenuItem* item;
        const char* text;
        const char* shortcut;
    };
    const Row rows[] = {
        {w.FileMenu(), "&File", ""},
        {w.AboutItem(), "About Dorvel\u00AE Installer\u2026", ""},
        {w.UntitledSeparator(), "-", ""},
        {w.FileQuit(), "&Quit", "Cmd+Q"},
        {w.EditMenu(), "&Edit", ""},
        {w.EditUndo(), "&Undo", "Cmd+Z"},
        {w.UntitledMenu1(), "-", ""},
        {w.EditCut(), "Cu&t", "Cmd+X"},
        {w.EditCopy(), "&Copy", "Cmd+C"},
        {w.EditPaste(), "&Paste", "Cmd+V"},
        {w.EditClear(), "&Delete", ""},
        {w.UntitledMenu0(), "-", ""},
        {w.EditSelectAll(), "Select &All", "Cmd+A"},
    };
    for (const Row& row : rows)
    {
        // An ASSERT, because the next lines use the pointer; the row's text tells which item is
        // absent.
        ASSERT_NE(row.item, nullptr) << row.text;
        EXPECT_EQ(row.item->Text(), row.text);
        EXPECT_EQ(row.item->Shortcut(), row.shortcut);
    }
    w.FileQuit()->Invoke();
    EXPECT_TRUE(gui::QuitRequested());
}

} // namespace
} // namespace installer_test
