// The settings dialog driven by a script in `pagehost run`: the menu action, a typed image
// folder, the new-setting dialog answered from inside the settings dialog, OK.
#include "QMSEFixture.h"

#include <sys/wait.h>

using namespace qmse::test;

namespace
{

using QMSEScriptDriverTest = QMSETest;

// Runs the host as a separate process, then judges it by its exit status, its printed lines and
// the settings file it leaves behind.
TEST_F(QMSEScriptDriverTest, AScriptAnswersTheDialogsOfTheMenuAction)
{
    WritePrefs(kSuiteFile, Header("A", "kFalse") +
                               FreshRecord("A", {{"PortNumber", "3306"},
                                                 {"SelectedConnection", "File"}}));
    // One responder serves both dialogs. Choosing "New" opens the second dialog inside the first
    // call, so calls is 2 and the else branch runs to its end before chooseEntry returns. That is
    // why "new title" is printed ahead of "new: Scripted".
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
                 "        $.writeln('new title: [' + dialog.title() + ']');\n"
                 "        dialog.typeText(0x102C18, 'Scripted');\n"
                 "        dialog.pressOK();\n"
                 "    }\n"
                 "});\n"
                 "$.writeln('ran: ' + app.ui.runAction(0x102C04));\n");
    // Each path is quoted for the shell. Output and errors go to separate files, so the printed
    // lines can be compared exactly while error text is kept for the failure message.
    const std::string command = ShellQuote(QMSE_PAGEHOST_PROGRAM) + " --plugins " +
                                ShellQuote(folder.Text("plug-ins")) + " --user-folder " +
                                ShellQuote(folder.Text("user")) + " run " +
                                ShellQuote(folder.Text("drive.jsx")) + " >" +
                                ShellQuote(folder.Text("out.txt")) + " 2>" +
                                ShellQuote(folder.Text("err.txt"));
    const int status = std::system(command.c_str());
    // The exit status has a meaning only if the process ended by itself; one killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder.Read("err.txt");
    // The new-setting dialog of a dialog no product named is the suite's, whose file it writes.
    EXPECT_EQ(folder.Read("out.txt"), "title: [Connection Settings]\nsetting: A\nnew title: [Kestrix "
                                      "Suite]\nnew: Scripted\nran: true\n");
    // The image folder was typed before "New" was chosen and has to reach the file all the same,
    // along with the new record and its selection.
    const std::string bytes = ReadPrefs(kSuiteFile);
    EXPECT_NE(bytes.find("<SelectedBase>Scripted</SelectedBase>"), std::string::npos);
    EXPECT_NE(bytes.find("<BaseSettingName>Scripted</BaseSettingName>"), std::string::npos);
    EXPECT_NE(bytes.find("<ImagePath>/jsx/images/</ImagePath>"), std::string::npos);
}

// The script's alert responder counts buttons from 1: an answer that names no button (0, as a
// script counting from 0 would give for "Yes", or null) deletes nothing; 1 ("Yes") deletes.
TEST_F(QMSEScriptDriverTest, AScriptAnswersTheDeleteQuestionByButtonNumber)
{
    // "A" is the selected setting, so it is the one the delete question names; "B" is there to
    // show that nothing else is removed.
    WritePrefs(
        kSuiteFile,
        Header("A", "kFalse") +
            FreshRecord("A", {{"PortNumber", "3306"}, {"SelectedConnection", "File"}}) + "\r" +
            FreshRecord("B", {{"PortNumber", "3306"}, {"SelectedConnection", "File"}}) + "\r");
    // Each round opens the dialog anew and cancels it. The one answer that deletes stands last,
    // because the three rounds before it need "A" to be still there and selected. Both responders
    // read answers[i] when they are called, during the round's runAction.
    folder.Write("delete.jsx", "var answers = [0, null, 2, 1];\n"
                               "for (var i = 0; i < answers.length; ++i) {\n"
                               "    app.ui.setAlertResponder(function (message, buttons) {\n"
                               "        $.writeln(message + ' ' + buttons.join(','));\n"
                               "        return answers[i];\n"
                               "    });\n"
                               "    app.ui.setDialogResponder(function (dialog) {\n"
                               "        dialog.chooseEntry(0x102C06, 'Delete');\n"
                               "        $.writeln(answers[i] + ': ' + dialog.getText(0x102C06));\n"
                               "        dialog.pressCancel();\n"
                               "    });\n"
                               "    app.ui.runAction(0x102C04);\n"
                               "}\n");
    const std::string command =
        ShellQuote(QMSE_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(folder.Text("plug-ins")) +
        " --user-folder " + ShellQuote(folder.Text("user")) + " run " +
        ShellQuote(folder.Text("delete.jsx")) + " >" + ShellQuote(folder.Text("out.txt")) + " 2>" +
        ShellQuote(folder.Text("err.txt"));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << folder.Read("err.txt");
    // Each round prints the question first and then the answer with the setting shown afterwards.
    // After the answer 1 the list falls back to its "Select a base setting" entry.
    const std::string asked = "Delete Server Setting \"A\"? Yes,No\n";
    EXPECT_EQ(folder.Read("out.txt"), asked + "0: A\n" + asked + "null: A\n" + asked + "2: A\n" +
                                          asked + "1: Select a base setting\n");
    // The last round cancelled the dialog, so the deletion has to be written when the question is
    // answered, not on OK.
    const std::string bytes = ReadPrefs(kSuiteFile);
    EXPECT_EQ(bytes.find("<BaseSettingName>A</BaseSettingName>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<BaseSettingName>B</BaseSettingName>"), std::string::npos) << bytes;
}

} // namespace
