// Where a job goes as the operator types it: job-server addresses without a path, a job server
// that cannot be reached, and a workspace folder that is not there.
#include "KxULDeliveryFixture.h"

#include "JobServer.h"
#include "LoopbackPort.h"
#include "ui/Choosers.h"

using namespace kxul::test;

namespace
{

using UploadDestination = UploadDelivery;

// The first line of each recorded request.
std::vector<std::string> RequestLines(const std::vector<Received>& requests)
{
    std::vector<std::string> lines;
    // Cuts each request at its first line end; one without any is taken whole, as substr then runs
    // to the end.
    for (const Received& r : requests)
        lines.push_back(r.request.substr(0, r.request.find("\r\n")));
    return lines;
}

// Picks the script's or the connector's lines out of the mixed output: from "alert: a\ngroup B\n"
// the start "group " gives just "group B".
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& start)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < output.size();)
    {
        // A last line without a line end stops at the end of the output, since find then returns
        // its largest value and min picks the size.
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.starts_with(start))
            lines.push_back(line);
        // Steps over the line end. After "ab\n" the position is 3, the size of the output, so no
        // empty line is added at the end.
        at = end + 1;
    }
    return lines;
}

// "127.0.0.1" and "http://127.0.0.1", typed without a final "/", list the groups and take the job.
TEST_F(UploadDestination, AnAddressTypedWithoutAPathReachesTheJobServer)
{
    folder.MakeFolders("server");
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    // Alerts are written to the output and answered at once. The responder reads addresses[i] when
    // the dialog opens, and runAction is called in the same round, so each dialog gets its own
    // address.
    const std::string script = "var port = arguments[1];\n"
                               "app.open(arguments[0], true);\n"
                               "app.ui.setAlertResponder(function (message) { $.writeln('alert: ' "
                               "+ message); return 1; });\n"
                               "var addresses = ['127.0.0.1', 'http://127.0.0.1'];\n"
                               "for (var i = 0; i < addresses.length; ++i) {\n"
                               "    app.ui.setDialogResponder(function (dialog) {\n"
                               "        dialog.click(0x9020C);\n"
                               "        dialog.typeText(0x9020D, addresses[i]);\n"
                               "        dialog.typeText(0x9020E, port);\n"
                               "        dialog.click(0x90210);\n"
                               "        dialog.chooseEntry(0x90203, 'GroupB');\n"
                               "        $.writeln('group ' + dialog.getText(0x90203));\n"
                               "        dialog.pressOK();\n"
                               "    });\n"
                               "    app.ui.runAction(0x90204);\n"
                               "}\n";
    std::string output;
    // Without a clean exit the output is incomplete and the checks below would mislead.
    ASSERT_EQ(
        RunPagehostScript(
            script, {folder.Text() + "Leaflet.final.indd", std::to_string(server.Port())}, output),
        0)
        << output;
    EXPECT_EQ(LinesStartingWith(output, "alert: "), std::vector<std::string>{});
    // One line for each address: the list was filled both times, or GroupB could not have been
    // chosen.
    EXPECT_EQ(LinesStartingWith(output, "group "),
              (std::vector<std::string>{"group GroupB", "group GroupB"}));
    const std::vector<Received> posts = Requests("server", true);
    ASSERT_EQ(posts.size(), 6u) << "two jobs: the snippet and the script used twice";
    // An address without a path is asked for at "/", in both spellings.
    for (const std::string& line : RequestLines(posts))
        EXPECT_EQ(line, "POST /?ClientGroup=GroupB&JobTask=FileUpload HTTP/1.1");
    // The second job starts at index 3, after the three posts of the first, and begins with the
    // snippet again.
    EXPECT_EQ(posts[3].fields, "filepath\tGROUPS/GroupB/Jobs/Jobs\"\nfilename\tCard.inds\n");
    // The listing is looked for among all requests. The empty group, name and password are still
    // sent as parameters without a value.
    const std::vector<std::string> lines = RequestLines(Requests("server", false));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "GET /?ClientGroup=&JobTask=ListGroups&UserName=&UserPassword= HTTP/1.0"),
              lines.end())
        << testing::PrintToString(lines);
}

// Nobody listens at the port typed (after the groups were listed): the connector's alerts stay,
// standard error names the host and port of each attempt, and jobs that never started keep no
// folder of files.
TEST_F(UploadDestination, AJobServerThatCannotBeReachedIsNamedAndKeepsNoFiles)
{
    folder.MakeFolders("server");
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    // Two ports are in play: the server's, to list the groups, and this one, where nobody listens,
    // to send the job.
    const std::string port = std::to_string(kx::test::UnusedLoopbackPort());
    // The port is typed a second time after the group is chosen, because the dead port could not
    // have listed any. The dialog is answered the same way in all three rounds.
    const std::string script = "var port = arguments[1], serverPort = arguments[2];\n"
                               "app.open(arguments[0], true);\n"
                               "app.ui.setAlertResponder(function (message) { $.writeln('alert: ' "
                               "+ message); return 1; });\n"
                               "app.ui.setDialogResponder(function (dialog) {\n"
                               "    dialog.click(0x9020C);\n"
                               "    dialog.typeText(0x9020D, 'http://127.0.0.1/jobs.php');\n"
                               "    dialog.typeText(0x9020E, serverPort);\n"
                               "    dialog.click(0x90210);\n"
                               "    dialog.chooseEntry(0x90203, 'GroupA');\n"
                               "    dialog.typeText(0x9020E, port);\n"
                               "    dialog.pressOK();\n"
                               "});\n"
                               "for (var i = 0; i < 3; ++i)\n"
                               "    app.ui.runAction(0x90204);\n";
    std::string output;
    // The dead port is the second argument and the server's the third, in the order the script
    // reads them.
    ASSERT_EQ(RunPagehostScript(
                  script,
                  {folder.Text() + "Leaflet.final.indd", port, std::to_string(server.Port())},
                  output),
              0)
        << output;
    const std::vector<std::string> refusals =
        LinesStartingWith(output, "alert: Error in connection");
    // At least one refusal for each of the three jobs; how often the connector tries is left open.
    EXPECT_GE(refusals.size(), 3u) << output;
    // As many lines as there were refusal alerts, so each failed attempt is named exactly once,
    // with the host and the port typed last.
    EXPECT_EQ(LinesStartingWith(output, "KestrixConnect: "),
              std::vector<std::string>(refusals.size(),
                                       "KestrixConnect: no connection to the job server at "
                                       "127.0.0.1:" +
                                           port + " (Connection refused)."))
        << output;
    // The job's own alert comes once for each upload, however many attempts were made.
    EXPECT_EQ(LinesStartingWith(output, "alert: The upload"),
              std::vector<std::string>(
                  3, "alert: The upload did not start: no connection to the job server "
                     "\"http://127.0.0.1/jobs.php\" on port \"" +
                         port +
                         "\" was made, so \"Card.inds\", \"run.jsx\", \"run.jsx\" were not "
                         "delivered. Nothing of the job is kept."))
        << output;
    // No folder of job files may remain after any of the three uploads.
    EXPECT_EQ(FoundInFolder("upload-"), std::vector<std::string>{});
    // Proves the search above looks in the right place: were the preference folder elsewhere,
    // finding no job folder would mean nothing.
    EXPECT_EQ(FoundInFolder("Dorvel Upload Prefs.xml").size(), 1u)
        << "the preference folder is in the test's folder";
}

// A workspace folder saved in the settings and moved away since, or chosen with the button and
// gone: OK names it, and the dialog stays open with the job data typed.
TEST_F(UploadDestination, AWorkspaceFolderThatIsNotThereIsNamed)
{
    folder.MakeFolders("ws/GroupA/Jobs/Proofs");
    // Keeps the path as the settings have it; the rename below then makes it stale without
    // touching them.
    const std::string saved = folder.Text("ws");
    WritePrefs(SettingsText(saved, "File", "GroupA", "Proofs", false));
    fs::rename(folder.Path("ws"), folder.Path("moved"));
    // This folder is never made, so the chooser hands over a path that does not exist.
    const std::string gone = folder.Text("gone") + "/";
    kx::ScopedChooserResponder chooser([&](const kx::ChooserRecord&) -> std::optional<std::string>
                                       { return gone; });
    std::vector<bool> openAfterOK;
    // Tells the alerts of the button apart from those of OK, which the list at the end could not
    // do alone.
    std::vector<std::size_t> alertsAt;
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            kx::ui::TypeText(panel, kKxULJobNameWidgetID, "Spring leaflet");
            // The first OK meets the saved folder that was moved away.
            kx::ui::PressOK(dialog);
            openAfterOK.push_back(dialog.IsOpen() != kFalse);
            kx::ui::Click(panel, kKxULWorkspaceFolderButtonWidgetID);
            // Two by now: one from the first OK, one from the button itself, which already checks
            // the chosen folder.
            alertsAt.push_back(Alerts().size());
            kx::ui::PressOK(dialog);
            openAfterOK.push_back(dialog.IsOpen() != kFalse);
            // The dialog is still open after both refusals, so it has to be cancelled for the
            // upload to end.
            kx::ui::PressCancel(dialog);
        });
    EXPECT_EQ(openAfterOK, (std::vector<bool>{true, true}));
    // A list with the single element 2, not two elements.
    EXPECT_EQ(alertsAt, std::vector<std::size_t>{2});
    const std::string kChoose = " Choose the shared workspace folder with its button.";
    // In order: the saved folder at the first OK, the chosen one at the button, and the chosen one
    // again at the second OK.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "The workspace folder \"" + saved + "\" does not exist." + kChoose,
                            "The workspace folder \"" + gone + "\" does not exist." + kChoose,
                            "The workspace folder \"" + gone + "\" does not exist." + kChoose,
                        }));
    EXPECT_EQ(ItemCount(), 1) << "nothing placed";
    EXPECT_EQ(JobFoldersLeft(), std::vector<std::string>{});
    // The missing folder is reported, not created.
    EXPECT_FALSE(fs::exists(folder.Path("gone")));
}

// What the Http fields hold is checked when OK is pressed, before anything is sent: a port
// that is no whole number from 1 to 65535, an empty client group and an address holding a query
// are refused with the dialog open. The port field is the port used, not one in the address.
TEST_F(UploadDestination, HttpFieldsThatCannotNameTheJobAreRefusedBeforeSending)
{
    folder.MakeFolders("server");
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    const std::string port = std::to_string(server.Port());
    const std::string wrongPort = " must be a whole number from 1 to 65535.";
    // "8O80" holds the letter O, "0" and "65536" lie just outside the range at either end. The
    // last case gives port 1 in the address and still succeeds, because the port field decides.
    const struct
    {
        const char* address; // null: the address that lists the groups
        std::string port;    // the port typed after the groups were listed
        // False skips the refresh as well, so the group and the sub-folder both stay empty, as the
        // alert quotes them.
        bool chooseGroup;
        std::string alert; // empty: the job is delivered
    } cases[] = {
        {nullptr, "8O80", true, "The port of the job server \"8O80\"" + wrongPort},
        {nullptr, "", true, "The port of the job server \"\"" + wrongPort},
        {nullptr, "0", true, "The port of the job server \"0\"" + wrongPort},
        {nullptr, "65536", true, "The port of the job server \"65536\"" + wrongPort},
        {nullptr, port, false,
         "The client group \"\" and sub-folder \"\" must be folder names of the job server (no "
         "empty, \".\" or \"..\" part)."},
        {"http://127.0.0.1?x", port, true,
         "The address of the job server \"http://127.0.0.1?x\" holds a query (\"?\"): type the "
         "address without it; the upload adds its own."},
        {"http://127.0.0.1:1/jobs.php", port, true, ""},
    };
    // One server serves all cases and its record only grows, so each case is compared with the
    // count before it.
    std::size_t postsBefore = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address ? c.address : c.port);
        kx::ClearRecordedAlerts();
        bool openAfterOK = false;
        RunUpload(
            [&](IDialog& dialog)
            {
                IControlView* panel = dialog.GetDialogPanel();
                kx::ui::Click(panel, kKxULConnectHttpWidgetID);
                // A working address and port come first, as the groups can only be listed with
                // them; the values under test replace them afterwards.
                kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, "http://127.0.0.1/jobs.php");
                kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID, PMString(port));
                if (c.chooseGroup)
                {
                    kx::ui::Click(panel, kKxULRefreshWidgetID);
                    kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString("GroupA"));
                }
                // Typed after the group was chosen, so the address under test is met at OK and not
                // while listing.
                if (c.address != nullptr)
                    kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, c.address);
                kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID, PMString(c.port));
                kx::ui::PressOK(dialog);
                openAfterOK = dialog.IsOpen() != kFalse;
                // A delivered job has closed the dialog already; a refused one must be cancelled.
                if (openAfterOK)
                    kx::ui::PressCancel(dialog);
            });
        const std::size_t posts = Requests("server", true).size();
        if (c.alert.empty())
        {
            EXPECT_EQ(Alerts(), std::vector<std::string>{});
            // More posts than before is enough here; the files of a job are counted in other
            // tests.
            EXPECT_GT(posts, postsBefore);
        }
        else
        {
            EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
            EXPECT_EQ(posts, postsBefore) << "nothing posted";
            EXPECT_TRUE(openAfterOK);
        }
        // Updated after every case, refused or not, so that the next one counts from here.
        postsBefore = posts;
    }
}

// A port the upload cannot use is told once for what was typed: listing the groups again (the
// refresh button, another group) and OK meet the same port, and OK still keeps the dialog open.
// Another port typed, or the dialog opened again, is told anew.
TEST_F(UploadDestination, APortThatCannotBeUsedIsToldOnceForWhatWasTyped)
{
    // No case may send anything, so one server is enough and its record must stay empty to the
    // end.
    folder.MakeFolders("server");
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    const std::string told = " must be a whole number from 1 to 65535.";
    const std::string bad = "The port of the job server \"8O80\"" + told;
    // The steps run between typing the bad port and pressing OK. In "another port" the refresh
    // tells 8O80 and OK tells 0; in the others OK adds no alert to one already given, and alone it
    // gives the one.
    const struct
    {
        const char* name;
        std::function<void(IControlView*)> steps; // after the address and port 8O80 are typed
        std::vector<std::string> alerts;
    } cases[] = {
        {"refresh", [](IControlView* panel) { kx::ui::Click(panel, kKxULRefreshWidgetID); }, {bad}},
        {"refresh twice",
         [](IControlView* panel)
         {
             kx::ui::Click(panel, kKxULRefreshWidgetID);
             kx::ui::Click(panel, kKxULRefreshWidgetID);
         },
         {bad}},
        {"another port",
         [](IControlView* panel)
         {
             kx::ui::Click(panel, kKxULRefreshWidgetID);
             kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID, "0");
         },
         {bad, "The port of the job server \"0\"" + told}},
        {"OK only", [](IControlView*) {}, {bad}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        kx::ClearRecordedAlerts();
        std::vector<bool> openAfterOK;
        // Each case is run in two openings of the dialog: what was told in the first must not
        // silence the second.
        for (int attempt = 0; attempt < 2; ++attempt)
            RunUpload(
                [&](IDialog& dialog)
                {
                    IControlView* panel = dialog.GetDialogPanel();
                    kx::ui::Click(panel, kKxULConnectHttpWidgetID);
                    kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID,
                                     "http://127.0.0.1/jobs.php");
                    // Typed anew in each opening, so both start from the same unusable port.
                    kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID, "8O80");
                    c.steps(panel);
                    kx::ui::PressOK(dialog);
                    // OK must refuse even when it stays silent because the port was told before.
                    openAfterOK.push_back(dialog.IsOpen() != kFalse);
                    kx::ui::PressCancel(dialog);
                });
        // The expected alerts twice over: for "another port" that is 8O80, 0, 8O80, 0.
        std::vector<std::string> twice = c.alerts;
        twice.insert(twice.end(), c.alerts.begin(), c.alerts.end());
        EXPECT_EQ(Alerts(), twice) << "each opening is an attempt of its own";
        EXPECT_EQ(openAfterOK, (std::vector<bool>{true, true}));
        EXPECT_EQ(Requests("server", true).size(), 0u) << "nothing posted";
    }
}

// A job server that answers 200 but ends the answer before its announced length may not have
// taken the file whole: the upload stops there, as at any failed transfer.
TEST_F(UploadDestination, AnAnswerCutShortIsNoDelivery)
{
    folder.MakeFolders("server");
    // The option shortens the answers to posts; the groups can still be listed, which the steps
    // below rely on.
    kx::test::JobServer server(folder.Path("server"), {"--cut-post"});
    ASSERT_NE(server.Port(), 0);
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            kx::ui::Click(panel, kKxULConnectHttpWidgetID);
            kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, "http://127.0.0.1/jobs.php");
            kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID,
                             PMString(std::to_string(server.Port())));
            kx::ui::Click(panel, kKxULRefreshWidgetID);
            kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString("GroupA"));
            kx::ui::PressOK(dialog);
        });
    // The snippet is the first file here, and no script may follow it.
    EXPECT_EQ(Requests("server", true).size(), 1u) << "the first file's answer stops the job";
    const std::vector<std::string> alerts = Alerts();
    // The connector's reason comes first and the job's alert second, so both must exist before
    // they are read.
    ASSERT_EQ(alerts.size(), 2u) << testing::PrintToString(alerts);
    EXPECT_EQ(alerts[0], "The job server's answer ends before its announced length.");
    EXPECT_TRUE(alerts[1].starts_with("The upload stopped: \"Card.inds\"")) << alerts[1];
    const std::vector<std::string> kept = JobFoldersLeft();
    // The server was reached, so the job counts as started and its files are kept.
    EXPECT_EQ(kept.size(), 1u);
    // A loop, not kept[0], because the check above does not stop the test when the list is empty.
    for (const std::string& folderKept : kept)
        fs::remove_all(folderKept);
}

} // namespace
