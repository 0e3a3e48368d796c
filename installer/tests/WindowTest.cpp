// The wizard on a real X server (Xvfb): it opens, Continue and Back walk the five pages, and a
// screenshot of each page is saved as a PNG in the build folder.
#include "gui/Window.h"
#include "AboutWIN.h"
#include "App.h"
#include "FileReplaceWIN.h"
#include "Globale.h"
#include "InstallerFixture.h"
#include "LicenseWIN.h"
#include "MainWIN.h"
#include "ManualWIN.h"
#include "gui/Application.h"
#include "gui/Picture.h"

#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
// Xlib's "Status" macro would stand for Globale::Status.
#undef Status

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Fontconfig (reached through FLTK's Xft fonts) keeps its caches until the process ends.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace installer_test
{
namespace
{

pid_t xvfb = 0;

// Starts Xvfb on a free display (it reports the number through -displayfd). The server gets
// no output of ours (a test runner waits for those pipes to close) and ends with this process.
bool StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t parent = getpid();
    xvfb = fork();
    if (xvfb == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const int reportFd = fcntl(fds[1], F_DUPFD, 3);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != reportFd)
                close(fd);
        const std::string fd = std::to_string(reportFd);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (xvfb < 0)
    {
        close(fds[0]);
        xvfb = 0;
        return false;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return gui::OpenDisplay();
}

class WindowTest : public InstallerTest
{
public:
    static void SetUpTestSuite()
    {
        if (!getenv("DISPLAY") || !gui::OpenDisplay())
            StartXvfb();
    }
    static void TearDownTestSuite()
    {
        if (xvfb > 0)
        {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
            xvfb = 0;
        }
    }

protected:
    void SetUp() override
    {
        if (!gui::HasDisplay())
            GTEST_SKIP() << "no X server could be started (Xvfb missing?)";
        InstallerTest::SetUp();
        fs::create_directories(INSTALLER_SCREENSHOT_DIR);
        fs::copy(INSTALLER_RESOURCES_DIR, program / "Dorvel Installer Resources",
                 fs::copy_options::recursive);
    }

    static void Settle()
    {
        for (int i = 0; i < 10; ++i)
            Fl::wait(0.02);
        Fl::flush();
    }

    // Draws the window into an image, saves it and returns how many colours it holds.
    static size_t Screenshot(gui::Window& window, const std::string& name)
    {
        Settle();
        Fl_Window* native = window.Native();
        if (!native)
            return 0;
        Fl_Image_Surface surface(native->w(), native->h());
        surface.set_current();
        surface.draw(native);
        std::unique_ptr<Fl_RGB_Image> image(surface.image());
        Fl_Display_Device::display_device()->set_current();
        if (!image || image->d() < 3)
            return 0;
        gui::Picture picture(image->w(), image->h());
        const auto* data = reinterpret_cast<const unsigned char*>(image->data()[0]);
        const int lineBytes = image->ld() ? image->ld() : image->w() * image->d();
        std::set<unsigned> colours;
        for (int y = 0; y < image->h(); ++y)
            for (int x = 0; x < image->w(); ++x)
            {
                const unsigned char* p = data + y * lineBytes + x * image->d();
                unsigned char* q = &picture.Pixels()[(y * image->w() + x) * 4];
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                q[3] = 255;
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        const std::string path = std::string(INSTALLER_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(picture.SavePNG(path)) << path;
        return colours.size();
    }

    // The window drawn into an image of 3 or 4 bytes a pixel; null when it is not on screen.
    static std::unique_ptr<Fl_RGB_Image> Capture(gui::Window& window)
    {
        Settle();
        Fl_Window* native = window.Native();
        if (!native)
            return nullptr;
        Fl_Image_Surface surface(native->w(), native->h());
        surface.set_current();
        surface.draw(native);
        std::unique_ptr<Fl_RGB_Image> image(surface.image());
        Fl_Display_Device::display_device()->set_current();
        return image && image->d() >= 3 ? std::move(image) : nullptr;
    }

    // The pixels (red, green, blue) that the area draws for its characters from byte `start` to
    // byte `end` of its text, on one line: the line's height, from the first character's left
    // edge to the last one's right edge.
    static std::vector<unsigned char> DrawnText(gui::Window& window, gui::TextArea& area,
                                                int start, int end)
    {
        std::vector<unsigned char> pixels;
        const std::unique_ptr<Fl_RGB_Image> image = Capture(window);
        Fl_Text_Display* display = Display(area);
        int left = 0, top = 0, right = 0, endTop = 0;
        if (!image || !display->position_to_xy(start, &left, &top) ||
            !display->position_to_xy(end, &right, &endTop) || endTop != top || right <= left)
            return pixels;
        fl_font(display->textfont(), display->textsize());
        const auto* data = reinterpret_cast<const unsigned char*>(image->data()[0]);
        const int lineBytes = image->ld() ? image->ld() : image->w() * image->d();
        for (int y = top; y < top + fl_height() && y < image->h(); ++y)
            for (int x = left; x < right && x < image->w(); ++x)
                pixels.insert(pixels.end(), data + y * lineBytes + x * image->d(),
                              data + y * lineBytes + x * image->d() + 3);
        return pixels;
    }

    static std::size_t Colours(const std::vector<unsigned char>& pixels)
    {
        std::set<unsigned> colours;
        for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
            colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
        return colours.size();
    }

    // Two texts of two characters each drawn by the area (byte ranges of its text): a font that
    // lacks them draws the same box for every character, so the two would look alike.
    static void ExpectDrawnApart(gui::Window& window, gui::TextArea& area, int first, int second)
    {
        const std::vector<unsigned char> one = DrawnText(window, area, first, first + 6);
        const std::vector<unsigned char> two = DrawnText(window, area, second, second + 6);
        ASSERT_FALSE(one.empty());
        EXPECT_GT(Colours(one), 2u);
        EXPECT_GT(Colours(two), 2u);
        EXPECT_NE(one, two) << "both drawn as the same boxes";
    }

    static Fl_Text_Display* Display(gui::TextArea& area)
    {
        return static_cast<Fl_Text_Display*>(area.Widget());
    }

    // The text the area's widget draws.
    static std::string ShownText(gui::TextArea& area)
    {
        Fl_Text_Display* display = Display(area);
        if (!display || !display->buffer())
            return "<not on screen>";
        char* text = display->buffer()->text();
        std::string shown(text);
        std::free(text);
        return shown;
    }

    // The area's lines as drawn at its width (wrapped lines count apart).
    static int ShownLines(gui::TextArea& area)
    {
        Fl_Text_Display* display = Display(area);
        return display->count_lines(0, display->buffer()->length(), true) + 1;
    }

    // Whether the end of the text is drawn inside the area, its line whole.
    static bool EndIsInView(gui::TextArea& area)
    {
        Fl_Text_Display* display = Display(area);
        int x = 0, y = 0;
        if (!display->position_to_xy(display->buffer()->length(), &x, &y))
            return false;
        fl_font(display->textfont(), display->textsize());
        return y + fl_height() <= display->y() + display->h();
    }

    static bool ScrollBarShown(gui::TextArea& area)
    {
        Fl_Text_Display* display = Display(area);
        for (int i = 0; i < display->children(); ++i)
            if (auto* bar = dynamic_cast<Fl_Scrollbar*>(display->child(i));
                bar && bar->type() == FL_VERTICAL && bar->visible())
                return true;
        return false;
    }

    static void Click(gui::PushButton& button)
    {
        ASSERT_NE(button.Widget(), nullptr) << button.Name();
        ASSERT_TRUE(button.Widget()->visible_r() && button.Widget()->active_r()) << button.Name();
        button.Widget()->do_callback();
    }
};

TEST_F(WindowTest, ContinueAndBackWalkTheFivePages)
{
    MakePackage();
    bool licenseShown = false;
    gui::ModalResponder responder = gui::CurrentModalResponder();
    auto answerReplace = responder.window;
    responder.window = [&](gui::Window& window)
    {
        if (auto* license = dynamic_cast<LicenseWIN*>(&window))
        {
            licenseShown = license->Native() && license->Native()->shown();
            EXPECT_GT(Screenshot(*license, "3b-license-agreement"), 8u);
            license->PushButton1.Widget()->do_callback();
            return;
        }
        answerReplace(window);
    };
    gui::SetModalResponder(responder);

    MainWIN& w = MainWIN::Get();
    w.Show();
    ASSERT_NE(w.Native(), nullptr);
    Settle();
    EXPECT_TRUE(w.Native()->shown());
    EXPECT_EQ(w.Native()->w(), 492);
    EXPECT_GT(Screenshot(w, "1-introduction"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(w.Progress, 1);
    EXPECT_GT(Screenshot(w, "2-read-me"), 20u);
    ASSERT_NO_FATAL_FAILURE(Click(w.BackBTN));
    EXPECT_EQ(w.Progress, 0);
    EXPECT_FALSE(w.BackBTN.Widget()->active());
    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(w.Progress, 2);
    EXPECT_GT(Screenshot(w, "3-license"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_TRUE(licenseShown);
    EXPECT_EQ(w.Progress, 3);
    EXPECT_STREQ(w.ContinueBTN.Widget()->label(), "Install");
    EXPECT_GT(Screenshot(w, "4-install"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_FALSE(Globale::stop);
    EXPECT_EQ(w.Progress, 4);
    EXPECT_TRUE(w.ScrollBar1.Widget()->visible());
    EXPECT_GT(Screenshot(w, "4b-install-done"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(w.Progress, 5);
    EXPECT_GT(Screenshot(w, "5-finish-up"), 20u);
    EXPECT_TRUE(fs::exists(hostFolder / "Plug-Ins" / "Dorvel" / "KestrixMain.pln"));

    // A wider window: the text area stretches, the step list stays.
    w.Resize(700, 500);
    Settle();
    EXPECT_EQ(w.InfoFLD.Widget()->w(), 303 + 208);
    EXPECT_EQ(w.ProgressTXT[0].Widget()->x(), 41);
    EXPECT_EQ(w.ContinueBTN.Widget()->x(), 383 + 208);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_TRUE(gui::QuitRequested());
}

TEST_F(WindowTest, SmallWindowsAreDrawn)
{
    MakePackage();
    App::Get().Start();
    MainWIN& w = MainWIN::Get();
    Settle();

    ASSERT_TRUE(w.AboutItem()->Invoke());
    AboutWIN& about = AboutWIN::Get();
    ASSERT_NE(about.Native(), nullptr);
    EXPECT_GT(Screenshot(about, "about"), 8u);
    about.Event_MouseDown(5, 5);
    EXPECT_TRUE(about.Closed());

    ASSERT_NO_FATAL_FAILURE(Click(w.ManualBTN));
    ManualWIN& manual = ManualWIN::Get();
    ASSERT_NE(manual.Native(), nullptr);
    EXPECT_GT(Screenshot(manual, "manual-installation"), 8u);
    // Carriage returns are shown as line breaks.
    EXPECT_NE(std::string(manual.ManualMacTXT.Widget()->label()).find("below:\n\n\n1. Open"),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Click(manual.PushButton1));
    EXPECT_TRUE(manual.Closed());

    gui::ModalResponder responder = gui::CurrentModalResponder();
    responder.window = [](gui::Window& window)
    {
        auto& question = dynamic_cast<FileReplaceWIN&>(window);
        EXPECT_GT(Screenshot(question, "file-already-exists"), 8u);
        question.PushButton3.Widget()->do_callback();
    };
    gui::SetModalResponder(responder);
    Globale::ShowReplace("File already exists.",
                         "A newer copy of \"R&D@2.pdf\" already exists at this location.\n\n"
                         "Do you want to replace or keep the existing file?");
    EXPECT_FALSE(Globale::erstat);
}

TEST_F(WindowTest, TextAreaDrawsCrAndCrLfAsOneLineBreakEach)
{
    MakePackage();
    WriteFile(files / "Read Me" / "Introduction.txt",
              "Welcome to the Dorvel suite.\rThis is the introduction page.\r");
    WriteFile(files / "Read Me" / "Read Me.txt", "One.\r\nTwo.\r\n\r\nFour.\r\n");
    ReopenWindow();
    MainWIN& w = MainWIN::Get();
    w.Show();
    Settle();
    EXPECT_EQ(ShownText(w.InfoFLD),
              "Welcome to the Dorvel suite.\nThis is the introduction page.\n");
    EXPECT_EQ(ShownLines(w.InfoFLD), 3);
    EXPECT_GT(Screenshot(w, "1-introduction-cr"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(ShownText(w.InfoFLD), "One.\nTwo.\n\nFour.\n");
    EXPECT_EQ(w.ScrollBar1.Maximum(), 4);

    // An abort line as the run writes it: CR LF in the text area's lines, the log keeps them.
    w.InfoFLD.Text("");
    Globale::Status("Not enough privileges to create the Dorvel Docs folder.\r\n\r\n"
                    "Installation aborted.");
    EXPECT_EQ(ShownText(w.InfoFLD),
              "Not enough privileges to create the Dorvel Docs folder.\n\nInstallation aborted.\n");
    EXPECT_EQ(Globale::StatusLog, "Not enough privileges to create the Dorvel Docs folder.\r\n"
                                  "\r\nInstallation aborted.\r\n");
    EXPECT_GT(Screenshot(w, "4c-install-aborted"), 20u);
}

TEST_F(WindowTest, ReplaceQuestionShowsItsWholeExplanation)
{
    MakePackage();
    Globale::PreferenceFolder = gui::FolderItem(config / "Dorvel");
    fs::create_directories(config / "Dorvel");
    const std::string longName = std::string(200, 'n') + ".xml";
    WriteFile(files / "Preferences" / longName, "<new/>");
    for (const auto& entry : fs::directory_iterator(files / "Preferences"))
        if (entry.is_regular_file())
            WriteFile(config / "Dorvel" / entry.path().filename(), "mine");

    struct Shown
    {
        std::string explanation;
        bool endInView, scrollBar, endInViewScrolled;
    };
    std::vector<Shown> questions;
    gui::ModalResponder responder = gui::CurrentModalResponder();
    responder.window = [&](gui::Window& window)
    {
        auto& question = dynamic_cast<FileReplaceWIN&>(window);
        Settle();
        Shown shown{ShownText(question.ExpTXT), EndIsInView(question.ExpTXT),
                    ScrollBarShown(question.ExpTXT), false};
        Screenshot(question, "file-already-exists-" + std::to_string(questions.size() + 1));
        // The area's own scroll bar reaches the end.
        Display(question.ExpTXT)->scroll(ShownLines(question.ExpTXT), 0);
        Settle();
        shown.endInViewScrolled = EndIsInView(question.ExpTXT);
        questions.push_back(shown);
        question.PushButton3.Widget()->do_callback(); // Keep
    };
    gui::SetModalResponder(responder);

    MainWIN::Get().Show();
    Globale::ProcessPreferences(gui::FolderItem(files / "Preferences"));

    ASSERT_EQ(questions.size(), 3u);
    // "Dorvel Kestrix Prefs.xml" and "Dorvel Upload Prefs.xml": whole, without scrolling.
    for (std::size_t i : {0, 1})
    {
        SCOPED_TRACE(questions[i].explanation);
        EXPECT_NE(questions[i].explanation.find("reapply your existing Projects.\n\nThe new "
                                                "Preference file contains the Demo Projects "
                                                "for the Tutorial.\nDo you want to keep the old "
                                                "or replace it?"),
                  std::string::npos);
        EXPECT_TRUE(questions[i].endInView);
        EXPECT_FALSE(questions[i].scrollBar);
    }
    // A name of 204 bytes (listed last) makes it longer than the box: it scrolls to its end.
    EXPECT_NE(questions[2].explanation.find("named \"" + longName + "\"."), std::string::npos);
    EXPECT_FALSE(questions[2].endInView);
    EXPECT_TRUE(questions[2].scrollBar);
    EXPECT_TRUE(questions[2].endInViewScrolled);
}

// A Read Me in UTF-16 and a Dorvel Docs folder inside a folder named in Japanese: the wizard
// draws their characters in a font that has them (WenQuanYi Micro Hei, which FLTK's own
// sans-serif DejaVu Sans is not), not as boxes.
TEST_F(WindowTest, JapaneseTextIsDrawnInAFontThatHasItsCharacters)
{
    MakePackage();
    // "書類", "ドキ": UTF-16 LE with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : std::u16string(u"\u66F8\u985E\r\u30C9\u30AD\r"))
        utf16 += {char(unit & 0xFF), char(unit >> 8)};
    WriteFile(files / "Read Me" / "Read Me.txt", utf16);
    const fs::path named = documents / "\xE6\x9B\xB8\xE9\xA1\x9E \xE3\x83\x89\xE3\x82\xAD"
                                       "\xE3\x83\xA5\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88";
    fs::create_directories(named);
    folderAnswers = {named};
    ReopenWindow();
    MainWIN& w = MainWIN::Get();
    w.Show();
    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(ShownText(w.InfoFLD), "\xE6\x9B\xB8\xE9\xA1\x9E\n\xE3\x83\x89\xE3\x82\xAD\n");
    ExpectDrawnApart(w, w.InfoFLD, 0, 7);
    EXPECT_GT(Screenshot(w, "2-read-me-japanese"), 20u);

    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    ASSERT_NO_FATAL_FAILURE(Click(w.ContinueBTN));
    EXPECT_EQ(w.Progress, 4);
    const std::string shown = ShownText(w.InfoFLD);
    const std::size_t folder = shown.find("Dorvel Docs folder: " + named.string() + "/Dorvel Docs");
    ASSERT_NE(folder, std::string::npos) << shown;
    const int at = int(folder + std::string("Dorvel Docs folder: ").size() +
                       documents.string().size() + 1);
    // The run ends scrolled to its last line; the user scrolls back to the folder's.
    w.ScrollBar1.Value(0);
    ExpectDrawnApart(w, w.InfoFLD, at, at + 7);
    EXPECT_GT(Screenshot(w, "4b-install-japanese-folder"), 20u);
}

} // namespace
} // namespace installer_test
