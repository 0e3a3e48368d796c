// The idle refresh as `pagehost run` shows it with the build's plug-ins and a private MariaDB
// server: an unchanged document stays unmodified, a changed row is one undo step that gives
// back the saved bytes, and open documents refresh from the last to the first.
#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "IDocument.h"
#include "KXSQLSharedUtils.h"
#include "MariaDBServer.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using namespace kxsql::test;
using kxco::test::MariaDBServer;

namespace
{

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class KXSQLIdleScriptTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
        ASSERT_TRUE(server->Execute(
            "DROP TABLE IF EXISTS kxtest.qm_idle;"
            "CREATE TABLE kxtest.qm_idle (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100));"
            "INSERT INTO kxtest.qm_idle VALUES ('A', 'Apple'), ('B', 'Banana');"));
        fs::create_directories(folder.Path("scripts"));
        // The password of the stored settings and the trusted script folder.
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
               "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
               "<PortNumber>" << server->Port() << "</PortNumber><User>kx</User>"
               "<Password>" << MariaDBServer::kPassword << "</Password><Database>kxtest</Database>"
               "<SelectedConnection>mySQL</SelectedConnection><ScriptPath>"
            << folder.Text("scripts") << "/</ScriptPath></BaseSettings>\r";
    }

    std::string Settings() const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_idle";
        s[7] = "Code";
        s[10] = "mySQL";
        s[18] = folder.Text("scripts") + "/";
        return s.Text();
    }

    // A saved document of linked frames "[Name]", one per key; merged first when asked.
    void SaveDocument(const std::string& name, const std::vector<std::string>& keys,
                      const std::string& objectSettings, bool merged)
    {
        const UIDRef document = NewDocument();
        UIDList items(document.GetDataBase());
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const PMReal top = 20 + 60 * PMReal(int32(i));
            const UIDRef frame = NewFrame(document, PMRect(20, top, 420, top + 50), IPathUtils::kTextFrame);
            Insert(Story(frame), 0, u"[Name]");
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", keys[i].c_str(), Settings().c_str(),
                         objectSettings.c_str(), "", "");
            items.Append(frame.GetUID());
        }
        if (merged)
            Remote()->RemoteUpdateItemsInList(InterfacePtr<IDocument>(document, UseDefaultIID()),
                                              items, false, PMString(), "Quillmark");
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(folder.Path(name))), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    }

    struct Run
    {
        int exitCode;
        std::string out, err;
    };
    Run Pagehost(const std::string& script, const std::vector<std::string>& arguments,
                 const std::string& options = "")
    {
        const char* plugins = std::getenv("KX_PLUGINS_DIR");
        // Under the leak checker: fontconfig's configuration and the client library's one-time
        // set-up (run once per process, kept for its life) are the leaks allowed.
        folder.Write("lsan.supp", "leak:libfontconfig\nleak:__pthread_once_slow\n");
        std::string command = "LSAN_OPTIONS=print_suppressions=0:suppressions=" +
                              ShellQuote(folder.Text("lsan.supp")) +
                              " " + ShellQuote(KXSQL_PAGEHOST_PROGRAM) + " --plugins " +
                              ShellQuote(plugins ? plugins : "") + " --user-folder " +
                              ShellQuote(folder.Text("user")) + " " + options + " run " +
                              ShellQuote(folder.Text(script));
        for (const std::string& argument : arguments)
            command += " " + ShellQuote(argument);
        const int status = std::system((command + " >" + ShellQuote(folder.Text("out.txt")) +
                                        " 2>" + ShellQuote(folder.Text("err.txt")))
                                           .c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.Read("out.txt"),
                folder.Read("err.txt")};
    }

    MariaDBServer* server = nullptr;
};

// Opens the document, saves it as it was, lets the idle tasks run, shows the frames, undoes
// the last step and saves again, then tells whether a second step was there.
constexpr const char* kRefreshScript =
    "var doc = app.open(arguments[0]);\n"
    "doc.save(arguments[1]);\n"
    "app.runIdleTasks();\n"
    "var texts = [];\n"
    "for (var i = 0; i < doc.allPageItems.length; ++i) texts.push(doc.allPageItems[i].contents);\n"
    "$.writeln(texts.join('|') + ' modified=' + doc.modified);\n"
    "$.writeln('undo=' + doc.undo());\n"
    "doc.save(arguments[2]);\n"
    "$.writeln('undo=' + doc.undo());\n";

TEST_F(KXSQLIdleScriptTest, AnUnchangedDocumentStaysUnmodifiedAndAChangedRowIsOneUndoStep)
{
    folder.Write("refresh.jsx", kRefreshScript);
    SaveDocument("shop.pgdoc", {"A", "A", "B"}, "", true);
    const std::vector<std::string> arguments{folder.Text("shop.pgdoc"), folder.Text("before.pgdoc"),
                                             folder.Text("undone.pgdoc")};

    const Run unchanged = Pagehost("refresh.jsx", arguments);
    ASSERT_EQ(unchanged.exitCode, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out, "Apple|Apple|Banana modified=false\nundo=false\nundo=false\n");
    EXPECT_EQ(folder.Read("undone.pgdoc"), folder.Read("before.pgdoc"));

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_idle SET Name = 'Apricot' WHERE Code = 'A';"));
    const Run changed = Pagehost("refresh.jsx", arguments);
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(changed.out, "Apricot|Apricot|Banana modified=true\nundo=true\nundo=false\n");
    EXPECT_EQ(folder.Read("undone.pgdoc"), folder.Read("before.pgdoc"));
    EXPECT_EQ(changed.err, "");
}

TEST_F(KXSQLIdleScriptTest, OpenDocumentsRefreshFromTheLastToTheFirst)
{
    // Each document's frame runs an item script with its own name when it is merged.
    folder.Write("scripts/order.jsx", "$.writeln('refreshed ' + app.scriptArgs.get('scriptArguments'));\n");
    std::vector<std::string> arguments;
    for (const std::string name : {"first", "second", "third"})
    {
        std::string objectSettings = "100;100;0;0;100;100;;;;;;;" + name + ";order.jsx;";
        for (int n = 15; n <= 28; ++n)
            objectSettings += ";";
        SaveDocument(name + ".pgdoc", {"B"}, objectSettings, false);
        arguments.push_back(folder.Text(name + ".pgdoc"));
    }
    // The idle tasks run after the script, as `--idle` has them.
    folder.Write("open.jsx", "for (var i = 0; i < arguments.length; ++i) app.open(arguments[i]);\n");
    const Run run = Pagehost("open.jsx", arguments, "--idle 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "refreshed third\nrefreshed second\nrefreshed first\n");
}

} // namespace
