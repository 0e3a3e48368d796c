// Two base settings of one MariaDB connection with different passwords, the wrong one listed
// first: the settings dialog, the palette's build and the refresh each use the password of the
// setting chosen (for a document, of the setting it was built from), and the refresh names the
// setting whose password it used.
#include "QMSEFixture.h"

#include "MariaDBServer.h"
#include "scripting/CardsScript.h"
#include "scripting/ScriptEngine.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace qmse::test;
using kxco::test::MariaDBServer;

namespace
{

// Script lines: cards() and the alerts shown, a refused login as "access denied" and the base
// setting whose password the alert names.
const std::string kPrelude = std::string(kx::test::kCardsScript) + R"js(
var alerts = [];
app.ui.setAlertResponder(function (message) {
    var lender = /The password is that of the base setting "([^"]*)"\./.exec(message);
    alerts.push(message.indexOf('Access denied for user "kx"') >= 0
                    ? 'access denied' + (lender ? ' (the password of ' + lender[1] + ')' : '')
                    : message);
    return 1;
});
)js";

class QMSEPasswordTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        ASSERT_TRUE(server->Execute(
            "DROP TABLE IF EXISTS kxtest.qmse_cards;"
            "CREATE TABLE kxtest.qmse_cards (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100));"
            "INSERT INTO kxtest.qmse_cards VALUES ('A', 'Apple'), ('B', 'Banana');"));
        std::filesystem::create_directories(folder.Path("designs"));
    }
    // "WrongPw" (a wrong password, another image folder) listed before "MariaDB"; selected is
    // the palette's and the dialog's choice.
    void WriteSettings(const std::string& selected) const
    {
        auto setting =
            [&](const std::string& name, const std::string& password, const std::string& images)
        {
            return FreshRecord(name, {{"IPNumber", "127.0.0.1"},
                                      {"PortNumber", std::to_string(server->Port())},
                                      {"User", MariaDBServer::kUser},
                                      {"Password", password},
                                      {"Database", MariaDBServer::kDatabase},
                                      {"Datatable", "qmse_cards"},
                                      {"DataID", "Code"},
                                      {"SelectedConnection", "mySQL"},
                                      {"DesignPath", folder.Text("designs") + "/"},
                                      {"ImagePath", images}});
        };
        WritePrefs(kSuiteFile,
                   Header(selected, "kFalse") +
                       setting("WrongPw", "wrong", folder.Text("other") + "/") +
                       setting("MariaDB", "pa&apos;ss}w{rd", folder.Text("images") + "/"));
    }
    // Runs the script in pagehost with every plug-in of the build; out and err receive what it
    // wrote.
    void RunPagehost(const std::string& script, std::string& out, std::string& err) const
    {
        const char* plugins = std::getenv("KX_PLUGINS_DIR");
        ASSERT_NE(plugins, nullptr);
        folder.Write("run.jsx", kPrelude + script);
        const std::string command =
            ShellQuote(QMSE_PAGEHOST_PROGRAM) + " --plugins " + ShellQuote(plugins) +
            " --user-folder " + ShellQuote(folder.Text("user")) + " run " +
            ShellQuote(folder.Text("run.jsx")) + " >" + ShellQuote(folder.Text("out.txt")) + " 2>" +
            ShellQuote(folder.Text("err.txt"));
        const int status = std::system(command.c_str());
        out = folder.Read("out.txt");
        err = folder.Read("err.txt");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << err;
    }

    MariaDBServer* server = nullptr;
};

// The dialog asks the server with the password of the setting it shows.
TEST_F(QMSEPasswordTest, TheDialogConnectsWithThePasswordOfTheSettingShown)
{
    WriteSettings("MariaDB");
    kx::ScriptRunOptions options;
    options.name = "dialog.jsx";
    const kx::ScriptOutcome outcome = kx::RunJavaScript(kPrelude + R"(
var steps = [];
function step(dialog) {
    steps.push(dialog.getText(0x102C06) + ': ' + alerts.join('/'));
    alerts = [];
}
app.ui.setDialogResponder(function (dialog) {
    step(dialog);
    dialog.chooseEntry(0x102C06, 'WrongPw');
    step(dialog);
    dialog.chooseEntry(0x102C06, 'MariaDB');
    step(dialog);
    dialog.pressCancel();
});
app.ui.runAction(0x102C04);
steps.join('|');
)",
                                                        options);
    ASSERT_EQ(outcome.result, kSuccess) << outcome.errorMessage.GetUTF8String();
    EXPECT_EQ(outcome.value.GetUTF8String(), "MariaDB: |WrongPw: access denied|MariaDB: ");
}

// A setting shown without a password of its own connects with the one another setting of its
// connection lends it: a refusal of that password names the setting it is, as the palette does.
TEST_F(QMSEPasswordTest, TheDialogNamesTheSettingWhosePasswordItWasLent)
{
    auto setting = [&](const std::string& name, const std::string& password)
    {
        return FreshRecord(name, {{"User", MariaDBServer::kUser},
                                  {"Password", password},
                                  {"Datatable", "qmse_cards"},
                                  {"DataID", "Code"},
                                  {"SelectedConnection", "ODBC"},
                                  {"ODBCBase", "kxmaria"}});
    };
    WritePrefs(kSuiteFile,
               Header("Unset", "kFalse") + setting("Lender", "wrong") + setting("Unset", ""));
    kx::ClearRecordedAlerts();
    ShowDialog("Kestrix Suite", [](IDialog& dialog) { kx::ui::PressCancel(dialog); });
    std::string refused; // the refusal of the password
    for (const std::string& alert : Alerts())
        if (alert.find("(SQLSTATE 28000: ") != std::string::npos)
            refused = alert;
    ASSERT_FALSE(refused.empty()) << testing::PrintToString(Alerts());
    EXPECT_TRUE(refused.ends_with(" The password is that of the base setting \"Lender\"."))
        << refused;
}

// The palette builds with the password of the setting chosen; the refresh of the document
// built from "MariaDB" takes that setting's password while "WrongPw" is chosen, and says so.
TEST_F(QMSEPasswordTest, ThePaletteAndTheRefreshUseThePasswordOfTheirSetting)
{
    const std::string built = folder.Text("built.indd");
    const std::string build = R"(
var doc = app.documents.add();
app.ui.openLayoutWindow(doc);
app.ui.showPanel(0xAFE00);
var palette = app.ui.panel(0xAFE00);
palette.chooseEntry(0xAFE02, 'Card.idms');
palette.typeText(0xAFE06, '1');
palette.typeText(0xAFE05, '2');
palette.click(0xAFE1B);
$.writeln('built: ' + cards(doc) + ' ' + alerts.join('/'));
)";
    WriteSettings("MariaDB");
    std::string out, err;
    RunPagehost(
        "var design = app.documents.add();\n"
        "var frame = design.pages[0].textFrames.add({geometricBounds: [20, 20, 60, 220]});\n"
        "frame.contents = '[Name]';\n"
        "design.exportSnippet('" +
            folder.Text("designs") +
            "/Card.idms', [frame]);\n"
            "design.close();\n" +
            build + "doc.save('" + built + "');\n",
        out, err);
    EXPECT_EQ(out, "built: Apple,Banana \n");

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qmse_cards SET Name = 'Apricot' WHERE Code = 'A';"));
    WriteSettings("WrongPw");
    RunPagehost("var catalogue = app.open('" + built +
                    "', true);\n"
                    "app.runIdleTasks();\n"
                    "$.writeln('refreshed: ' + cards(catalogue) + ' ' + alerts.join('/'));\n" +
                    build,
                out, err);
    // The palette names the setting whose password the server refused, as build.jsx does.
    EXPECT_EQ(out, "refreshed: Apricot,Banana \nbuilt:  access denied (the password of WrongPw)\n");
    EXPECT_NE(err.find("Quillmark: the refresh connects as \"kx\" to the database \"kxtest\" at "
                       "127.0.0.1:" +
                       std::to_string(server->Port()) +
                       " with the password of the base setting \"MariaDB\"; \"WrongPw\" names "
                       "the same connection with another password.\n"),
              std::string::npos)
        << err;
}

} // namespace
