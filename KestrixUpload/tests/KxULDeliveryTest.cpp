// Confirmed uploads: the job as the loopback job server receives it, failed transfers, and the
// delivery into a shared workspace folder.
#include "KxULDeliveryFixture.h"

#include "DorvelFilenameHandlers.h"
#include "JobServer.h"
#include "LoopbackPort.h"
#include "SmallDisk.h"
#include "ui/Choosers.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

using namespace kxul::test;

namespace
{

// One upload is checked from every side. The responder fills the dialog and keeps the lists it
// saw; after RunUpload the posts, the open document, the settings file and the kept folders are
// compared with what was typed.
TEST_F(UploadDelivery, HttpJobArrivesInContractOrderWithTemplatePageInfoSnippetAndScripts)
{
    folder.MakeFolders("server");
    // The server records into this folder, and Requests("server", ...) reads it back below, so
    // both must name the same one.
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    // Read before the upload, to compare with the file afterwards: job data belongs in the copy
    // that is sent, not in the design itself.
    const std::string design = folder.Read("designs/Card.inds");
    // The check below counts from here, so steps the document already has do not matter.
    const int32 undoBefore = UndoSteps();
    std::vector<std::string> groups, subFolders;
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            EXPECT_TRUE(kx::ui::Click(panel, kKxULConnectHttpWidgetID));
            kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, "http://127.0.0.1/jobs.php");
            kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID,
                             PMString(std::to_string(server.Port())));
            // "&" and the space have a meaning in a query, and "&" has one in XML too. The name
            // must come back whole from the request and stand as "a&amp;b c" in the settings file.
            kx::ui::TypeText(panel, kKxULUserNameWidgetID, "a&b c");
            // The two bytes C3 A4 are one UTF-8 letter. The request must give them back as typed,
            // while the settings file holds the same letter as the single byte E4.
            kx::ui::TypeText(panel, kKxULUserPasswordWidgetID, "p=\xC3\xA4");
            // Refresh comes after the address, the port, the name and the password, because the
            // listing request carries them.
            kx::ui::Click(panel, kKxULRefreshWidgetID);
            groups = Entries(dialog, kKxULClientGroupWidgetID);
            kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString("GroupA"));
            // Read only after the group is chosen: the sub-folders belong to GroupA.
            subFolders = Entries(dialog, kKxULSubFolderWidgetID);
            kx::ui::ChooseEntry(panel, kKxULSubFolderWidgetID, PMString("Proofs"));
            kx::ui::SetChecked(panel, kKxULSendTemplateWidgetID, true);
            kx::ui::SetChecked(panel, kKxULFullPreviewWidgetID, true);
            kx::ui::ChooseEntry(panel, kKxULMergeFieldListWidgetID, PMString("Currency"));
            // Holds the three characters that XML text needs escaped; the snippet is searched for
            // their escaped form below.
            kx::ui::TypeText(panel, kKxULFieldDataWidgetID, "9.99 & <b>");
            kx::ui::PressOK(dialog);
        });
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_EQ(groups, (std::vector<std::string>{"GroupA", "GroupB"}));
    EXPECT_EQ(subFolders, (std::vector<std::string>{"Jobs", "Proofs"}));

    // With false the record includes the request that listed the groups, which comes first; with
    // true it holds the posted files alone.
    const std::vector<Received> all = Requests("server", false);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(QueryValue(all[0].request, "JobTask"), "ListGroups");
    EXPECT_EQ(QueryValue(all[0].request, "UserName"), "a&b c");
    EXPECT_EQ(QueryValue(all[0].request, "UserPassword"), "p=\xC3\xA4");

    const std::vector<Received> posts = Requests("server", true);
    // The order matters: template, page info, snippet, then scripts. The script is used twice in
    // the job and so is posted twice. The quote after each path is part of the field as received.
    const std::vector<std::string> expectedFields = {
        "filepath\tTEMPLATES/\"\nfilename\tLeaflet.indd\n",
        "filepath\tGROUPS/GroupA/Jobs/Proofs\"\nfilename\tLeaflet.ist\n",
        "filepath\tGROUPS/GroupA/Jobs/Proofs\"\nfilename\tCard.inds\n",
        "filepath\tSCRIPTS/\"\nfilename\trun.jsx\n",
        "filepath\tSCRIPTS/\"\nfilename\trun.jsx\n",
    };
    // Must stop the test on a mismatch, as the loop and the checks below index both lists.
    ASSERT_EQ(posts.size(), expectedFields.size());
    for (std::size_t i = 0; i < posts.size(); ++i)
    {
        EXPECT_EQ(posts[i].fields, expectedFields[i]);
        EXPECT_EQ(QueryValue(posts[i].request, "ClientGroup"), "GroupA");
        EXPECT_EQ(QueryValue(posts[i].request, "JobTask"), "FileUpload");
        EXPECT_EQ(QueryValue(posts[i].request, "UserPassword"), "<none>")
            << "no password with uploads";
    }
    EXPECT_EQ(posts[3].file, folder.Read("scripts/run.jsx"));
    // The page info is compared at its start and its end only, with "\r" as the line end
    // throughout.
    EXPECT_TRUE(posts[1].file.starts_with("<PageInfo>\r<PageHeight>"));
    EXPECT_TRUE(
        posts[1].file.ends_with("<NumOfRows>3</NumOfRows>\r<NumOfColumns>2</NumOfColumns>\r"
                                "<ColumnsGutter>10</ColumnsGutter>\r<RowsGutter>5</RowsGutter>\r"
                                "</PageInfo>"));

    // The snippet: well-formed, one block, the typed content escaped, a 200 px preview.
    const std::string snippet = posts[2].file;
    folder.Write("received.inds", snippet);
    // xmllint reads a file, so the snippet is written out first; exit status 0 means it is
    // well-formed XML.
    EXPECT_EQ(RunTool("xmllint --noout '" + folder.Text("received.inds") + "' 2>&1"), 0);
    EXPECT_EQ(Count(snippet, "<DorvelServerInfo>"), 1u);
    // The job data names the document's own file, Leaflet.final.indd, although the template is
    // posted as Leaflet.indd.
    EXPECT_NE(snippet.find("<JobTemplate>Leaflet.final.indd</JobTemplate>"), std::string::npos);
    EXPECT_NE(snippet.find("9.99 &amp; &lt;b&gt;</JobTextFrameContent-2>"), std::string::npos);
    EXPECT_TRUE(snippet.ends_with("</DorvelServerInfo>\r</Document>"));
    // The last image element is the one examined, should the snippet hold several.
    const std::size_t image = snippet.rfind("<xmpGImg:image>");
    ASSERT_NE(image, std::string::npos);
    // 15 is the length of "<xmpGImg:image>". With the tag at 1000 the base64 text starts at 1015
    // and runs up to the next "<".
    const std::size_t start = image + 15;
    folder.Write("preview.b64", snippet.substr(start, snippet.find('<', start) - start));
    std::string size;
    // The exit status is that of base64 if it fails, else that of head, the last command of the
    // pipe. A failure of djpeg shows in the next check instead, as its "P6" header is then
    // missing.
    EXPECT_EQ(RunTool("base64 -d '" + folder.Text("preview.b64") + "' > '" + folder.Text() +
                          "preview.jpg' && djpeg -pnm '" + folder.Text() +
                          "preview.jpg' | head -c 20",
                      &size),
              0);
    ASSERT_TRUE(size.starts_with("P6\n"));
    int width = 0, height = 0;
    // Skips the three characters "P6\n": from "P6\n200 141\n255\n" it reads 200 and 141, and the
    // longer side, 200, is what counts. If nothing can be read both stay 0 and the check fails.
    std::sscanf(size.c_str() + 3, "%d %d", &width, &height);
    EXPECT_EQ(std::max(width, height), 200) << size;
    EXPECT_EQ(folder.Read("designs/Card.inds"), design) << "the design file stays as it was";

    // The template: the document without the placed items; the document keeps its file.
    folder.Write("received.indd", posts[0].file);
    // The posted bytes are opened as a document of their own, which proves more than a look at the
    // file: it must be a complete, readable template.
    UIDRef received;
    IDFile file;
    FileUtils::PMStringToIDFile(PMString(folder.Text("received.indd")), file);
    // An assertion, because the layer is taken from this document next.
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&received, file), kSuccess);
    InterfacePtr<IHierarchy> receivedLayer(SpreadLayer(received), UseDefaultIID());
    // The one item is the document's own. A second child would be an item placed for the upload
    // and saved into the template.
    EXPECT_EQ(receivedLayer->GetChildCount(), 1);
    Utils<IDocumentCommands>()->Close(received);
    // Writing the template under another name must not turn the open document into that file.
    EXPECT_EQ(document.GetDataBase()->GetFilePath().GetUTF8String(),
              folder.Text() + "Leaflet.final.indd");
    EXPECT_EQ(ItemCount(), 1) << "this upload's placed items are gone";
    EXPECT_EQ(UndoSteps(), undoBefore + 2) << "placement with labels, then the deletion";
    EXPECT_TRUE(IsModified());
    // Without this an empty list would let the loop below pass without checking a label.
    ASSERT_FALSE(StandIn()->Labels().empty());
    for (const auto& [uid, label] : StandIn()->Labels())
        EXPECT_EQ(label.GetUTF8String(), "Preview");

    // Everything was delivered, so the folder with the job's files must be gone.
    EXPECT_EQ(JobFoldersLeft(), std::vector<std::string>{});
    const std::string settings = folder.ReadBytes(Prefs() + "Dorvel Upload Prefs.xml");
    // The values chosen in the dialog are now in the settings. The password's lone byte E4 is not
    // valid UTF-8, so the file is compared as raw bytes.
    EXPECT_NE(settings.find("<ConnectType>Http</ConnectType>\r<ClientGroup>GroupA</ClientGroup>\r"
                            "<SubFolder>Proofs</SubFolder>\r<UserName>a&amp;b c</UserName>\r"
                            "<UserPassword>p=\xE4</UserPassword>"),
              std::string::npos)
        << settings;
    struct stat info
    {
    };
    ASSERT_EQ(::stat((Prefs() + "Dorvel Upload Prefs.xml").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits. The file holds a password, so
    // its owner alone may read and write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A job that reached the job server keeps its files for the ones not delivered; one that never
// connected keeps nothing (sending it again makes them anew), so they do not pile up.
TEST_F(UploadDelivery, AFailedTransferStopsTheJobWithOneAlertAndKeepsItsFilesOnceItStarted)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> serverOptions; // empty: nobody listens
        // Posts the server recorded, which is not the same as a job that started: the silent
        // server records none, yet a connection to it was made.
        std::size_t postsReceived;
        // Decides which alert is expected and whether the job's folder is kept.
        bool started;
    };
    // The job has five files, but status 500 expects one post: the answer to the first one stops
    // the rest.
    const std::vector<Case> cases = {
        {"status 500", {"--post-status", "500 Internal Server Error"}, 1, true},
        {"refused", {}, 0, false},
        {"silent", {"--silent"}, 0, true},
    };
    const std::string names = "\"Leaflet.indd\", \"Leaflet.ist\", \"Card.inds\", \"run.jsx\", "
                              "\"run.jsx\" were not delivered";
    // The client group is chosen from the list of a job server that answers.
    folder.MakeFolders("lister");
    kx::test::JobServer lister(folder.Path("lister"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case counts its own alerts, so those of the case before are dropped.
        kx::ClearRecordedAlerts();
        const std::string serverFolder = std::string("server-") + c.name;
        // A folder for each case keeps the recorded posts apart. It is made for the refused case
        // too, where it stays empty and counts 0.
        folder.MakeFolders(serverFolder);
        std::unique_ptr<kx::test::JobServer> server;
        if (!c.serverOptions.empty())
            server =
                std::make_unique<kx::test::JobServer>(folder.Path(serverFolder), c.serverOptions);
        // Without a server the upload goes to a port nobody listens on, which is how the
        // connection is refused.
        const int port = server ? server->Port() : kx::test::UnusedLoopbackPort();
        // Each case starts from the same settings, whatever the one before saved. The last
        // argument switches the template on, which brings Leaflet.indd and Leaflet.ist into the
        // job.
        WritePrefs(SettingsText("", "Http", "", "/", true));
        UploadToPortAfterListingGroups(lister.Port(), port);
        EXPECT_EQ(Requests(serverFolder, true).size(), c.postsReceived)
            << "no transfer after the failure";
        const std::vector<std::string> alerts = Alerts();
        // Both alerts must be there before alerts[1] is read: first the connector's, then the
        // job's.
        ASSERT_EQ(alerts.size(), 2u) << "the connector's reason and the job's one alert";
        const std::vector<std::string> kept = JobFoldersLeft();
        if (!c.started)
        {
            EXPECT_EQ(alerts[1], "The upload did not start: no connection to the job server "
                                 "\"http://127.0.0.1/jobs.php\" on port \"" +
                                     std::to_string(port) + "\" was made, so " + names +
                                     ". Nothing of the job is kept.");
            EXPECT_EQ(kept, std::vector<std::string>{});
            // Nothing is kept for a job that never connected, so there is no folder to look into.
            continue;
        }
        EXPECT_TRUE(alerts[1].starts_with("The upload stopped: " + names)) << alerts[1];
        ASSERT_EQ(kept.size(), 1u);
        // The operator learns from the alert where the files are.
        EXPECT_NE(alerts[1].find(kept[0]), std::string::npos);
        for (const char* name : {"Leaflet.indd", "Leaflet.ist", "Card.inds"})
            EXPECT_TRUE(fs::exists(fs::path(kept[0]) / name)) << name;
        // Otherwise the next case would find two folders where it expects one.
        fs::remove_all(kept[0]);
    }
}

// A job of one file (no template, no script) that could not be sent names it in the singular.
TEST_F(UploadDelivery, AJobOfOneFileNotDeliveredIsToldInTheSingular)
{
    // Without the script, and with the template off in the settings below, Card.inds is the only
    // file left to send.
    fs::remove(folder.Path("scripts/run.jsx"));
    folder.MakeFolders("lister");
    kx::test::JobServer lister(folder.Path("lister"));
    const int port = kx::test::UnusedLoopbackPort();
    WritePrefs(SettingsText("", "Http", "", "/", false));
    UploadToPortAfterListingGroups(lister.Port(), port);
    const std::vector<std::string> alerts = Alerts();
    ASSERT_FALSE(alerts.empty());
    // The last alert is the job's own; the connector's reason comes before it.
    EXPECT_EQ(alerts.back(), "The upload did not start: no connection to the job server "
                             "\"http://127.0.0.1/jobs.php\" on port \"" +
                                 std::to_string(port) +
                                 "\" was made, so \"Card.inds\" was not delivered. Nothing of "
                                 "the job is kept.");
}

// Two uploads in File mode: the first takes workspace, group and sub-folder from the settings, the
// second changes the workspace with the folder button.
TEST_F(UploadDelivery, FileModeCopiesTheSnippetAndPageInfoIntoTheJobsFolder)
{
    // The tree holds what the lists must leave out as well: "images" with its folder is no group,
    // and "Jobs" is no group either, but its folders are the sub-folders.
    for (const char* path :
         {"ws/GroupA/Jobs/2011/May", "ws/GroupA/North", "ws/images/Hidden", "ws/GroupB"})
        folder.MakeFolders(path);
    // The link leads back to the workspace itself. Followed, it would list the same folders again
    // below GroupB/Loop without end; the expected groups show that it is not.
    fs::create_directory_symlink(folder.Path("ws"), folder.Path("ws/GroupB/Loop"));
    const std::string design = folder.Read("designs/Card.inds");
    WritePrefs(SettingsText(folder.Text("ws"), "File", "GroupA", "2011/May", false));
    std::vector<std::string> groups, subFolders, chosenGroups;
    std::string subFolder;
    RunUpload(
        [&](IDialog& dialog)
        {
            // The lists are copied while the dialog is open and compared afterwards.
            groups = Entries(dialog, kKxULClientGroupWidgetID);
            subFolders = Entries(dialog, kKxULSubFolderWidgetID);
            subFolder = Text(dialog, kKxULSubFolderWidgetID).GetUTF8String();
            kx::ui::PressOK(dialog);
        });
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_EQ(groups, (std::vector<std::string>{"GroupA", "GroupA/North", "GroupB"}));
    // "/" stands for the jobs folder itself; the others are paths below it, parents before their
    // children.
    EXPECT_EQ(subFolders, (std::vector<std::string>{"/", "2011", "2011/May"}));
    EXPECT_EQ(subFolder, "2011/May");
    // The path is the group, then "Jobs", then the sub-folder: GroupA, Jobs, 2011/May.
    const std::string copied = folder.Read("ws/GroupA/Jobs/2011/May/Card.inds");
    EXPECT_EQ(Count(copied, "<DorvelServerInfo>"), 1u);
    EXPECT_TRUE(folder.Read("ws/GroupA/Jobs/2011/May/Leaflet.ist").starts_with("<PageInfo>\r"));
    EXPECT_EQ(folder.Read("designs/Card.inds"), design);
    EXPECT_EQ(JobFoldersLeft(), std::vector<std::string>{});

    // The folder button lists another workspace; a nested group gets its jobs folder made.
    folder.MakeFolders("other/Customer/Brand");
    // The saved group exists in "ws" but not in "other", so the group list must be filled anew
    // once the button is used.
    WritePrefs(SettingsText(folder.Text("ws"), "File", "GroupA/North", "/", false));
    // Answers the folder chooser in the operator's place for as long as this object lives, so it
    // has to exist before the button is clicked.
    kx::ScopedChooserResponder chooser([&](const kx::ChooserRecord&) -> std::optional<std::string>
                                       { return folder.Text("other"); });
    RunUpload(
        [&](IDialog& dialog)
        {
            EXPECT_EQ(Text(dialog, kKxULClientGroupWidgetID).GetUTF8String(), "GroupA/North");
            // The click replaces the workspace and its groups, so the list is read, and the new
            // group chosen, only after it.
            kx::ui::Click(dialog.GetDialogPanel(), kKxULWorkspaceFolderButtonWidgetID);
            chosenGroups = Entries(dialog, kKxULClientGroupWidgetID);
            kx::ui::ChooseEntry(dialog.GetDialogPanel(), kKxULClientGroupWidgetID,
                                PMString("Customer/Brand"));
            kx::ui::PressOK(dialog);
        });
    EXPECT_EQ(chosenGroups, (std::vector<std::string>{"Customer", "Customer/Brand"}));
    // The sub-folder is "/", so the files lie directly in the jobs folder, which was not there
    // before.
    EXPECT_TRUE(fs::exists(folder.Path("other/Customer/Brand/Jobs/Card.inds")));
    EXPECT_TRUE(fs::exists(folder.Path("other/Customer/Brand/Jobs/Leaflet.ist")));
}

// A saved group the workspace does not have, "..", must not come back as the dialog's choice.
TEST_F(UploadDelivery, FileModeRefusesAnEmptyClientGroup)
{
    // A workspace without groups leaves the group list empty: the job would land in the
    // workspace's own "Jobs" folder, so it is refused (".." and "." parts likewise).
    folder.MakeFolders("ws");
    WritePrefs(SettingsText(folder.Text("ws"), "File", "..", "/", false));
    // A value the dialog cannot show: should the responder not run, the check for an empty group
    // fails instead of passing by chance.
    std::string group = "<not read>";
    RunUpload(
        [&](IDialog& dialog)
        {
            group = Text(dialog, kKxULClientGroupWidgetID).GetUTF8String();
            kx::ui::PressOK(dialog);
        });
    EXPECT_EQ(group, "");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].starts_with("The client group \"\" and sub-folder")) << Alerts()[0];
    // The refusal must come before any folder is made.
    EXPECT_FALSE(fs::exists(folder.Path("ws/Jobs")));
    EXPECT_EQ(ItemCount(), 1) << "nothing placed";
    EXPECT_EQ(JobFoldersLeft(), std::vector<std::string>{});
}

// The refusal comes while the dialog is open: the job data typed stays, another group is chosen
// and the job is delivered with it.
TEST_F(UploadDelivery, ARefusedClientGroupKeepsTheDialogOpenWithTheJobDataTyped)
{
    // "ws" has no group, so the first OK is refused; "other" supplies the group for the second.
    folder.MakeFolders("ws");
    folder.MakeFolders("other/Customer/Brand");
    WritePrefs(SettingsText(folder.Text("ws"), "File", "", "/", false));
    kx::ScopedChooserResponder chooser([&](const kx::ChooserRecord&) -> std::optional<std::string>
                                       { return folder.Text("other"); });
    // Both start false, so the test fails if the responder does not run to its end.
    bool openAfterRefusal = false, closedAtLast = false;
    std::string nameAfterRefusal;
    RunUpload(
        [&](IDialog& dialog)
        {
            IControlView* panel = dialog.GetDialogPanel();
            kx::ui::TypeText(panel, kKxULJobNameWidgetID, "Spring leaflet");
            kx::ui::TypeText(panel, kKxULJobDescriptionWidgetID, "Two columns, A4");
            kx::ui::PressOK(dialog);
            // Read between the refusal and the next click, while nothing else could have changed
            // the dialog.
            openAfterRefusal = dialog.IsOpen() != kFalse;
            nameAfterRefusal = Text(dialog, kKxULJobNameWidgetID).GetUTF8String();
            kx::ui::Click(panel, kKxULWorkspaceFolderButtonWidgetID);
            kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString("Customer/Brand"));
            kx::ui::PressOK(dialog);
            closedAtLast = dialog.IsOpen() == kFalse;
        });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(nameAfterRefusal, "Spring leaflet");
    EXPECT_TRUE(closedAtLast);
    // One alert for two presses of OK: the second one is accepted without a word.
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].starts_with("The client group \"\" and sub-folder \"/\" must be"))
        << Alerts()[0];
    const std::string delivered = folder.Read("other/Customer/Brand/Jobs/Card.inds");
    // Both texts were typed before the refusal and not again, so finding them in the delivered
    // file shows that they were kept.
    EXPECT_NE(delivered.find("Spring leaflet"), std::string::npos);
    EXPECT_NE(delivered.find("Two columns, A4"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.Path("ws/Jobs")));
}

// The server offers a normal group and a harmful one in the same list, and the operator picks the
// harmful one.
TEST_F(UploadDelivery, HttpModeRefusesServerGroupsThatLeaveTheGroupsFolder)
{
    // Group names come from the job server's list: one that climbs out of its folder, or holds
    // a quote (which would end the form's value), is refused; nothing is sent.
    const struct
    {
        const char* group;
        // The first two names fail as folder parts, the last one for its quote, so the alerts
        // differ.
        const char* alert;
    } cases[] = {
        {"../Other", "The client group \"../Other\" and sub-folder"},
        {"GroupA/..", "The client group \"GroupA/..\" and sub-folder"},
        {"A\"B", "holds a line end or a quote"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        kx::ClearRecordedAlerts();
        // The difference of the pointers is the case's index, giving "server-0" to "server-2". It
        // needs the loop variable to be a reference, and is used because the group names hold "/"
        // and quotes.
        const std::string serverFolder = "server-" + std::to_string(&c - cases);
        folder.MakeFolders(serverFolder);
        // The option takes the groups separated by commas, for example "GroupA,../Other".
        kx::test::JobServer server(folder.Path(serverFolder),
                                   {"--groups", std::string("GroupA,") + c.group});
        RunUpload(
            [&](IDialog& dialog)
            {
                IControlView* panel = dialog.GetDialogPanel();
                EXPECT_TRUE(kx::ui::Click(panel, kKxULConnectHttpWidgetID));
                kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, "http://127.0.0.1/jobs.php");
                kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID,
                                 PMString(std::to_string(server.Port())));
                kx::ui::Click(panel, kKxULRefreshWidgetID);
                kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString(c.group));
                kx::ui::PressOK(dialog);
            });
        EXPECT_TRUE(Requests(serverFolder, true).empty()) << "nothing posted";
        const std::vector<std::string> alerts = Alerts();
        ASSERT_FALSE(alerts.empty());
        // Searched for anywhere in the alert, since the text for the quote is not its beginning.
        EXPECT_NE(alerts[0].find(c.alert), std::string::npos) << alerts[0];
        // Removed whether or not any were kept: this test says nothing about that.
        for (const std::string& kept : JobFoldersLeft())
            fs::remove_all(kept);
    }
}

// The same upload driven from a script in the page host, a process of its own, instead of through
// the widget helpers.
TEST_F(UploadDelivery, APagehostScriptDrivesTheDialogAndTheJobArrives)
{
    folder.MakeFolders("server");
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    // The responder is set before runAction, because the dialog opens and is answered within that
    // call. The widgets and the action are given as plain numbers, which must agree with the IDs
    // the plug-in uses.
    const std::string script = "var port = arguments[1];\n"
                               "var doc = app.open(arguments[0], true);\n"
                               "var shown = [];\n"
                               "app.ui.setDialogResponder(function (dialog) {\n"
                               "    shown.push(dialog.getText(0x90209));\n"
                               "    dialog.click(0x9020C);\n"
                               "    dialog.typeText(0x9020D, 'http://127.0.0.1/jobs.php');\n"
                               "    dialog.typeText(0x9020E, port);\n"
                               "    dialog.click(0x90210);\n"
                               "    dialog.chooseEntry(0x90203, 'GroupB');\n"
                               "    dialog.pressOK();\n"
                               "});\n"
                               "app.ui.runAction(0x90204);\n"
                               "$.writeln('job ' + shown.join(','));\n";
    std::string output;
    EXPECT_EQ(
        RunPagehostScript(
            script, {folder.Text() + "Leaflet.final.indd", std::to_string(server.Port())}, output),
        0)
        << output;
    // The text was read before anything was typed, so it is what the dialog itself filled in.
    EXPECT_NE(output.find("job Card"), std::string::npos) << output;
    const std::vector<Received> posts = Requests("server", true);
    // The template is not ticked, so neither Leaflet.indd nor Leaflet.ist is among the posts.
    ASSERT_EQ(posts.size(), 3u) << "the snippet and the script used twice";
    // The first "Jobs" is the group's jobs folder, the second the sub-folder, which the script
    // leaves as the dialog offers it.
    EXPECT_EQ(posts[0].fields, "filepath\tGROUPS/GroupB/Jobs/Jobs\"\nfilename\tCard.inds\n");
    EXPECT_EQ(Count(posts[0].file, "<DorvelServerInfo>"), 1u);
    EXPECT_EQ(posts[1].file, folder.Read("scripts/run.jsx"));
}

} // namespace

namespace
{

// A full disk: the workspace lies on a small tmpfs (SmallDisk.h; as root, skipped otherwise).
class UploadFullDisk : public UploadDelivery
{
protected:
    // Runs once before the tests of this class. An empty text means success; a reason is kept for
    // SetUp, which skips each test with it.
    static void SetUpTestSuite() { problem = kx::test::EnterPrivateMountNamespace(); }
    void SetUp() override
    {
        // The base class comes first, since the folder is used below.
        UploadDelivery::SetUp();
        // A skip leaves SetUp at once and the test body does not run, but TearDown still does.
        if (!problem.empty())
            GTEST_SKIP() << problem;
        // The mount point has to exist before the disk is mounted on it.
        folder.MakeFolders("ws");
        if (const std::string why = kx::test::MountSmallDisk(folder.Text("ws"), "256k");
            !why.empty())
            GTEST_SKIP() << why;
        // Set only after the mount succeeded, so that TearDown knows whether there is something to
        // unmount.
        mounted = true;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the disk goes before the base class clears up.
        if (mounted)
            kx::test::UnmountSmallDisk(folder.Text("ws"));
        UploadDelivery::TearDown();
    }
    // Fills the workspace's disk until `left` bytes are free.
    void FillUntil(std::size_t left)
    {
        struct statvfs disk = {};
        ASSERT_EQ(statvfs(folder.Text("ws").c_str(), &disk), 0);
        // Blocks available to ordinary users times the block unit: 60 blocks of 4096 bytes are
        // 245760 bytes. With 8192 to be left, the filler takes 237568.
        const std::size_t free = std::size_t(disk.f_bavail) * disk.f_frsize;
        // Both values are unsigned, so a smaller "free" would wrap round to a huge filler size.
        ASSERT_GT(free, left);
        folder.Write("ws/filler", std::string(free - left, 'f'));
    }

    // Shared by the tests of the class: written once by SetUpTestSuite, read by each SetUp.
    static inline std::string problem;
    bool mounted = false;
};

// An earlier job's files of the same names stay whole when the new ones do not fit, and no
// partial or temporary file is left in the jobs folder.
TEST_F(UploadFullDisk, AJobThatDoesNotFitLeavesTheJobsFolderAsItWas)
{
    // The earlier job is written before the disk is filled, so its files do not eat into the space
    // measured out below.
    folder.MakeFolders("ws/GroupA/Jobs");
    const std::string earlierDesign = "<Document>an earlier job</Document>";
    const std::string earlierPageInfo = "<PageInfo>\rearlier\r</PageInfo>";
    folder.Write("ws/GroupA/Jobs/Card.inds", earlierDesign);
    folder.Write("ws/GroupA/Jobs/Leaflet.ist", earlierPageInfo);
    // Room for the page-info file, not for the design with its job data.
    FillUntil(std::max<std::size_t>(folder.Read("designs/Card.inds").size() / 2, 8192));
    WritePrefs(SettingsText(folder.Text("ws"), "File", "GroupA", "/", false));
    RunUpload([&](IDialog& dialog) { kx::ui::PressOK(dialog); });

    const std::string design = folder.Read("ws/GroupA/Jobs/Card.inds");
    // Compared as a truth value, so that a failure prints the size and the first 80 characters and
    // not two whole files.
    EXPECT_TRUE(design == earlierDesign) << design.size() << " bytes: " << design.substr(0, 80);
    // The page info would have fitted, yet the old one must still be there: the jobs folder takes
    // the whole job or none of it.
    EXPECT_EQ(folder.Read("ws/GroupA/Jobs/Leaflet.ist"), earlierPageInfo);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path("ws/GroupA/Jobs")))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Card.inds", "Leaflet.ist"}));
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].starts_with("The upload stopped: \"" + folder.Text("ws") +
                                        "GroupA/Jobs/Card.inds\" and "))
        << Alerts()[0];
    // The system's own text for a full disk must reach the operator.
    EXPECT_NE(Alerts()[0].find("No space left on device"), std::string::npos) << Alerts()[0];
    const std::vector<std::string> kept = JobFoldersLeft();
    // The files were made but not delivered, so they are kept, and the alert has to say where.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(Alerts()[0].find(kept[0]), std::string::npos);
    // The kept copy is the finished one, with its job data. It is read by its full path, as it
    // need not lie in the test's folder.
    EXPECT_EQ(Count(Folder::ReadBytes(fs::path(kept[0]) / "Card.inds"), "<DorvelServerInfo>"), 1u);
}

} // namespace
