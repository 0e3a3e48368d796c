// The settings dialog driven by a script in `pagehost run`: the menu action, a typed image
// folder, the new-setting dialog answered from inside the settings dialog, OK.
#include "QMSEFixture.h"

#include <sys/wait.h>

using namespace qmse::test;

namespace
{

using QMSEScriptDriverTest = QMSETest;

TEST_F(QMSEScriptDriverTest, AScriptAnswersTheDialogsOfTheMenuAction)
{
    WritePrefs(kSuiteFile, Header("A", "kFalse") +
                               FreshRecord("A", {{"PortNumber", "3306"},
                                                 {"SelectedConnection", "File"}}));
    folder.Write("drive.jsx",
                 "var calls = 0;\n"
                 "app.ui.setDialogResponder(function (dialog) {\n"
                 "    calls++;\n"
                 "    if (calls == 1) {\n"
                 "        $.writeln('title: [' + dialog.title() + ']');\n"
                 "        $.writeln('setting: ' + dialog.getText(0x102C06));\n"
                 "        dialog.typeText(0x102C1E, '/jsx/images/');\n"
                 "        dialog.chooseEntry(0x102C06, 'New');\n"
                 "        $.writeln('new: ' + dialog.getText(0x102C06));\n"
                 "        dialog.pressOK();\n"
                 "    } else {\n"
                 "        dialog.typeText(0x102C18, 'Scripted');\n"
                 "        dialog.pressOK();\n"
                 "    }\n"
                 "});\n"
                 "$.writeln('ran: ' + app.ui.runAction(0x102C04));\n");
    const std::string command = ShellQuote(QMSE_PAGEHOST_PROGRAM) + " --plugins " +
                                ShellQuote(folder.Text("plug-ins")) + " --user-folder " +
                                ShellQuote(folder.Text("user")) + " run " +
                                ShellQuote(folder.Text("drive.jsx")) + " >" +
                                ShellQuote(folder.Text("out.txt")) + " 2>" +
                                ShellQuote(folder.Text("err.txt"));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder.Read("err.txt");
    EXPECT_EQ(folder.Read("out.txt"), "title: []\nsetting: A\nnew: Scripted\nran: true\n");
    const std::string bytes = ReadPrefs(kSuiteFile);
    EXPECT_NE(bytes.find("<SelectedBase>Scripted</SelectedBase>"), std::string::npos);
    EXPECT_NE(bytes.find("<BaseSettingName>Scripted</BaseSettingName>"), std::string::npos);
    EXPECT_NE(bytes.find("<ImagePath>/jsx/images/</ImagePath>"), std::string::npos);
}

} // namespace
