// Confirmed uploads in a running host: what the loopback job server recorded, the job folders
// left in the preference folder, the settings file, and pagehost processes driving the dialog
// from a script.
#pragma once

#include "KxULPlugInFixture.h"
#include "ui/Choosers.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kxul::test
{

struct Received
{
    std::string request; // the whole request
    std::string fields;  // "name TAB value" lines
    std::string file;    // the decoded file part
};

inline int RunTool(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof(buffer), pipe))
        if (output != nullptr)
            output->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UploadDelivery : public UploadPlugInTest
{
protected:
    // The dialog in Http mode: the groups listed by a job server on listerPort, "GroupA" chosen,
    // then uploadPort typed as the port and OK pressed (a job sent where no server may answer).
    static void UploadToPortAfterListingGroups(int listerPort, int uploadPort)
    {
        RunUpload(
            [&](IDialog& dialog)
            {
                IControlView* panel = dialog.GetDialogPanel();
                kx::ui::TypeText(panel, kKxULWorkspaceHttpWidgetID, "http://127.0.0.1/jobs.php");
                kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID,
                                 PMString(std::to_string(listerPort)));
                kx::ui::Click(panel, kKxULRefreshWidgetID);
                kx::ui::ChooseEntry(panel, kKxULClientGroupWidgetID, PMString("GroupA"));
                kx::ui::TypeText(panel, kKxULWorkspacePortWidgetID,
                                 PMString(std::to_string(uploadPort)));
                kx::ui::PressOK(dialog);
            });
    }

    // Every request the server recorded, in order; the POSTs only when asked.
    std::vector<Received> Requests(const std::string& serverFolder, bool postsOnly) const
    {
        std::vector<Received> all;
        for (int n = 1;
             fs::exists(folder.Path(serverFolder + "/request-" + std::to_string(n) + ".bin")); ++n)
        {
            const std::string stem = serverFolder + "/request-" + std::to_string(n);
            Received r{folder.Read(stem + ".bin"), folder.Read(stem + ".fields"),
                       folder.Read(stem + ".file")};
            if (!postsOnly || r.request.rfind("POST", 0) == 0)
                all.push_back(std::move(r));
        }
        return all;
    }
    static std::string Prefs() { return PrefLocation().GetUTF8String(); }
    static void WritePrefs(const std::string& content)
    {
        std::ofstream(Prefs() + "Dorvel Upload Prefs.xml", std::ios::binary) << content;
    }
    static std::string SettingsText(const std::string& workspace, const std::string& connect,
                                    const std::string& group, const std::string& subFolder,
                                    bool sendTemplate)
    {
        return "<?xml version=\"1.0\" encoding=\"ANSI\" ?>\r<WorkspaceFile>" + workspace +
               "</WorkspaceFile>\r<WorkspaceHttp></WorkspaceHttp>\r<WorkspacePort></"
               "WorkspacePort>\r"
               "<ConnectType>" +
               connect + "</ConnectType>\r<ClientGroup>" + group + "</ClientGroup>\r<SubFolder>" +
               subFolder +
               "</SubFolder>\r<UserName></UserName>\r<UserPassword></UserPassword>\r"
               "<CheckCreateFullPreview>kFalse</CheckCreateFullPreview>\r"
               "<CheckSendInDesignTemplate>" +
               (sendTemplate ? "kTrue" : "kFalse") + "</CheckSendInDesignTemplate>\r";
    }
    static std::vector<std::string> JobFoldersLeft()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Prefs()))
            if (entry.path().filename().string().rfind("upload-", 0) == 0)
                names.push_back(entry.path().string());
        return names;
    }
    // Runs `script` in a pagehost process with the build's plug-ins and the stand-ins, whose
    // palette answers with the design and scripts of this test; its arguments follow the
    // script. The exit status; output gets standard output and standard error.
    int RunPagehostScript(const std::string& script, const std::vector<std::string>& arguments,
                          std::string& output) const
    {
        folder.Write("script.jsx", script);
        std::string command =
            "KXUL_STANDIN_DESIGN='" + folder.Text("designs") + "Card.inds' KXUL_STANDIN_SCRIPTS='" +
            folder.Text("scripts") + "' " + KXUL_PAGEHOST_PROGRAM + " --plugins '" +
            folder.Text("plug-ins") + "' --plugins '" + KXUL_STANDINS_DIR + "' --user-folder '" +
            folder.Text("pagehost-user") + "' run '" + folder.Text("script.jsx") + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        return RunTool(command + " 2>&1", &output);
    }
    // The files and folders anywhere in the test's folder whose names begin with prefix.
    std::vector<std::string> FoundInFolder(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path().string());
        return found;
    }
    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

} // namespace kxul::test
