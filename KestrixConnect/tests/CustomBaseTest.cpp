// The script base with the host's JavaScript runner and the .jsx files in scripts/: arguments
// in, header and records out, and the trusted script folders.
#include "ConnectorFixture.h"
#include "DorvelTrustedScripts.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORecordSession.h"
#include "IScriptArgs.h"
#include "Utils.h"

using namespace kxco::test;

namespace
{
class CustomBase : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        std::filesystem::create_directories(folder.Path("scripts"));
        std::filesystem::create_directories(TrustedScriptsPrefFolder().GetUTF8String());
        // The user's own settings name the script folder.
        std::ofstream(TrustedScriptsPrefFolder().GetUTF8String() + "Dorvel Kestrix Prefs.xml")
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>One</SelectedBase>\r"
               "<BaseSettings>\r<BaseSettingName>One</BaseSettingName>\r<ScriptPath>"
            << folder.Text("scripts") << "/</ScriptPath>\r</BaseSettings>\r";
    }
    // A copy of the fixture script `name` in the trusted script folder.
    std::string Script(const std::string& name)
    {
        std::filesystem::copy_file(std::filesystem::path(KXCO_TEST_DIR) / "scripts" / name,
                                   folder.Path("scripts/" + name));
        return folder.Text("scripts/" + name);
    }
    static std::string Settings(const std::string& script, const std::string& group = "",
                                const std::string& contents = "", const std::string& query = "",
                                const std::string& scriptFolder = "")
    {
        SettingsValues s;
        s[7] = "ID";
        s[10] = "Custom";
        s[14] = group;
        s[15] = contents;
        s[16] = query;
        s[18] = scriptFolder;
        s[19] = script;
        s[21] = "Name";
        return s.Text();
    }
};
} // namespace

TEST_F(CustomBase, AnswersFromTheScriptsData)
{
    const std::string script = Script("data.jsx");
    // The data script by its whole path, and by its name in the setting's script folder (as a
    // build's pre-script is found).
    for (const std::string& settings :
         {Settings(script), Settings("data.jsx", "", "", "", folder.Text("scripts") + "/")})
    {
        SCOPED_TRACE(settings);
        InterfacePtr<IKXCORemote> remote = Remote();
        WideString columns, record, missing, loop, list;
        EXPECT_EQ(remote->GetColumnList(settings, WideString(), columns), 0);
        EXPECT_EQ(U8(columns), "ID\rName");
        remote->GetSpecificRecord(settings, "2", WideString(), record);
        EXPECT_EQ(U8(record), "2\rCup");
        remote->GetSpecificRecord(settings, "3", WideString(), missing);
        EXPECT_EQ(U8(missing), "");
        remote->GetRecordLoop(settings, loop, "");
        EXPECT_EQ(U8(loop), "1\tPen\r2\tCup\r");
        remote->GetRecordList(settings, list, "", 0);
        EXPECT_EQ(U8(list), "1\tPen\r2\tCup\r\t\r");
        EXPECT_TRUE(Alerts().empty());
    }
}

// The records are the lines the data's CRs end (CR LF as CR); a lone LF in such data is part of
// its value. Data without any CR has its lines ended by LF.
TEST_F(CustomBase, LineEndsOfTheData)
{
    const struct
    {
        const char* name;
        const char* data; // as a JavaScript string
        std::string record1;
        std::string loop;
    } cases[] = {
        {"cr", "1\\tPen\\r2\\tCup\\r", "1\rPen", "1\tPen\r2\tCup\r"},
        {"crlf", "1\\tPen\\r\\n2\\tCup\\r\\n", "1\rPen", "1\tPen\r2\tCup\r"},
        {"lf", "1\\tPen\\n2\\tCup\\n", "1\rPen", "1\tPen\r2\tCup\r"},
        {"lf-in-value", "1\\tPen\\nInk\\r2\\tCup\\r", "1\rPen\nInk", "1\tPen\nInk\r2\tCup\r"},
        {"crlf-lf-in-value", "1\\tPen\\nInk\\r\\n2\\tCup\\r\\n", "1\rPen\nInk",
         "1\tPen\nInk\r2\tCup\r"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string script = "scripts/" + std::string(c.name) + ".jsx";
        folder.Write(script, std::string("app.scriptArgs.set('HeaderData', 'ID\\tName');\n"
                                         "app.scriptArgs.set('ProductionData', '") +
                                 c.data + "');\n");
        WideString record, loop;
        Remote()->GetSpecificRecord(Settings(folder.Text(script)), "1", WideString(), record);
        EXPECT_EQ(U8(record), c.record1);
        Remote()->GetRecordLoop(Settings(folder.Text(script)), loop, "");
        EXPECT_EQ(U8(loop), c.loop);
    }
}

// Whatever the line ends of the data, the text after its last record end is no record; the base
// check tells, from the read that delivered it, how many lines it holds, the key of the first and
// the rule that left them out.
TEST_F(CustomBase, DataAfterTheLastRecordEndIsTold)
{
    const std::string holdsCR = ": the data holds a CR, so a record ends at a CR (or CR LF) and a "
                                "LF alone is part of a value.";
    const std::string noEnd = ": a record ends at a line end, which its last line lacks.";
    const struct
    {
        const char* name;
        const char* data; // as a JavaScript string
        std::string loop;
        std::string left; // after "N lines of the data script "PATH" "; empty: nothing left out
    } cases[] = {
        {"cr", "1\\tPen\\r2\\tCup\\r", "1\tPen\r2\tCup\r", ""},
        {"crlf", "1\\tPen\\r\\n2\\tCup\\r\\n", "1\tPen\r2\tCup\r", ""},
        {"lf", "1\\tPen\\n2\\tCup\\n", "1\tPen\r2\tCup\r", ""},
        {"lf with one crlf", "1\\tPen\\n2\\tCup\\r\\n3\\tInk\\n\\n4\\tLid\\n",
         "1\tPen\n2\tCup\r",
         "2 lines: come after the last record end of its data and are no records, the first with "
         "the key \"3\"" + holdsCR},
        {"no end after the last record, cr", "1\\tPen\\r2\\tCup", "1\tPen\r",
         "1 line: comes after the last record end of its data and is no record, with the key "
         "\"2\"" + noEnd},
        {"no end after the last record, lf", "1\\tPen\\n\\t\\tCup", "1\tPen\r",
         "1 line: comes after the last record end of its data and is no record, without a key" +
             noEnd},
        {"blanks after the last record", "1\\tPen\\r \\n\\t", "1\tPen\r", ""},
    };
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string script = folder.Text("scripts/data.jsx");
        folder.Write("scripts/data.jsx", std::string("app.scriptArgs.set('HeaderData', 'ID\\tName');\n"
                                                     "app.scriptArgs.set('ProductionData', '") +
                                             c.data + "');\n");
        WideString loop;
        Remote()->GetRecordLoop(Settings(script), loop, "");
        EXPECT_EQ(U8(loop), c.loop);
        std::string left = c.left;
        if (const std::size_t colon = left.find(": "); colon != std::string::npos)
            left.replace(colon, 2, " of the data script \"" + script + "\" ");
        EXPECT_EQ(check->WhatWasLeftUnread(Settings(script)).GetUTF8String(), left);
    }
    // Nothing is told of a base of another kind.
    SettingsValues file;
    file[7] = "ID";
    file[10] = "File";
    file[12] = folder.Text("scripts/data.jsx");
    EXPECT_EQ(check->WhatWasLeftUnread(file.Text()).GetUTF8String(), "");
}

TEST_F(CustomBase, GroupedLoop)
{
    const std::string script = Script("groups.jsx");
    WideString answer;
    Remote()->GetGroupDataLoop(Settings(script, "Group", "[Name]"), WideString(), answer, "");
    EXPECT_EQ(U8(answer), "A\tx\t\t<pstyle:LineDark>x<br><pstyle:LineLight>y\rB\tz\t\t<pstyle:LineDark>z\r"
                          "C\tlast\t\t<pstyle:LineLight>last");
}

TEST_F(CustomBase, ArgumentsReachTheScriptAndAreRestored)
{
    const std::string script = Script("echo.jsx");
    Utils<IScriptArgs>()->Set("DataQuery", "caller's own");
    WideString answer;
    Remote()->GetGroupDataLoop(Settings(script, "Grp", "[x]", "data query"), WideString(), answer, "q");
    // The header lacks "Grp": its last column stands in for it (the script base's lookup).
    EXPECT_EQ(U8(answer), "data query\tGrp\t[x]\t\t<pstyle:LineDark>");
    EXPECT_EQ(Utils<IScriptArgs>()->Get("DataQuery"), PMString("caller's own"));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("HeaderData"), PMString());

    const std::string counter = Script("fresh.jsx");
    WideString first, second;
    Remote()->GetRecordLoop(Settings(counter), first, "");
    Remote()->GetRecordLoop(Settings(counter), second, "");
    EXPECT_NE(U8(first), U8(second)) << "the script runs for every call";
}

// A refresh pass's record session answers every key from one run of the script (the script is
// run for a single record with every argument empty, so each run answers every key alike); an
// operation of the connector of its own runs it again.
TEST_F(CustomBase, ARecordSessionRunsTheScriptOnceForAllItsKeys)
{
    const std::string script = Script("token.jsx");
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    ASSERT_NE(session, nullptr);
    WideString columns, first, second;
    session->GetColumnList(Settings(script), WideString(), columns);
    EXPECT_EQ(U8(columns), "ID\rRun");
    session->GetSpecificRecord(Settings(script), "1", WideString(), first);
    session->GetSpecificRecord(Settings(script), "2", WideString(), second);
    const std::string run = U8(first).substr(2);
    EXPECT_EQ(U8(first), "1\r" + run);
    EXPECT_EQ(U8(second), "2\r" + run) << "one run for every key of the session";
    WideString again;
    Remote()->GetSpecificRecord(Settings(script), "1", WideString(), again);
    EXPECT_NE(U8(again), U8(first)) << "another operation runs the script again";
}

TEST_F(CustomBase, ScriptsOutsideTheTrustedFoldersDoNotRun)
{
    const std::string inside = Script("data.jsx");
    std::filesystem::copy_file(folder.Path("scripts/data.jsx"), folder.Path("elsewhere.jsx"));
    const std::string escaped = folder.Text("scripts") + "/../elsewhere.jsx";
    for (const std::string& path : {folder.Text("elsewhere.jsx"), escaped, std::string("data.jsx")})
    {
        kx::ClearRecordedAlerts();
        WideString columns;
        Remote()->GetColumnList(Settings(path), WideString(), columns);
        EXPECT_EQ(U8(columns), "") << path;
        EXPECT_EQ(Alerts().size(), 1u) << path;
    }
    // One alert per operation, also where one operation reads the base twice (header and data),
    // and again for the next operation.
    for (int operation = 1; operation <= 2; ++operation)
    {
        kx::ClearRecordedAlerts();
        WideString list;
        Remote()->GetRecordList(Settings(folder.Text("elsewhere.jsx")), list, "", 0);
        // The script, the setting that trusts a folder and the folders trusted.
        EXPECT_EQ(Alerts(), std::vector<std::string>{
                                "The data script \"" + folder.Text("elsewhere.jsx") +
                                "\" is not in a trusted script folder (the ScriptPath of a base "
                                "setting in the project settings files): the trusted ones are \"" +
                                std::filesystem::weakly_canonical(folder.Path("scripts")).string() +
                                "/\"."})
            << operation;
    }
    EXPECT_TRUE(IsTrustedScript(PMString(inside)));
    EXPECT_FALSE(IsTrustedScript(PMString(escaped)));
    EXPECT_FALSE(IsTrustedScript(PMString(folder.Text("scripts"))));
}

// Why a script base cannot be read: its data script named with the cause, the script engine's
// error included, without an alert.
TEST_F(CustomBase, WhyUnreadableNamesTheDataScriptAndItsError)
{
    const std::string data = Script("data.jsx");
    folder.Write("scripts/syntax.jsx", "app.scriptArgs.set('HeaderData', 'ID\\tName);\n");
    folder.Write("scripts/throws.jsx", "var records = [];\nthrow new Error('no records today');\n");
    folder.Write("scripts/silent.jsx", "var nothing = 0;\n");
    folder.Write("elsewhere.jsx", "app.scriptArgs.set('HeaderData', 'ID\\tName');\n");
    std::filesystem::create_directory(folder.Path("scripts/folder.jsx"));
    const std::string scripts = folder.Text("scripts") + "/";
    const struct
    {
        std::string script;
        std::string sentence; // after "The data script "PATH""; empty: readable
    } cases[] = {
        {data, ""},
        {scripts + "missing.jsx", " does not exist."},
        {scripts + "folder.jsx", " is a folder, not a file."},
        {scripts + "syntax.jsx", " failed: SyntaxError: unterminated string (line 1)."},
        {scripts + "throws.jsx", " failed: Error: no records today (line 2)."},
        {scripts + "silent.jsx", " returned no field names."},
        {folder.Text("elsewhere.jsx"),
         " is not in a trusted script folder (the ScriptPath of a base setting in the project "
         "settings files): the trusted ones are \"" +
             std::filesystem::weakly_canonical(folder.Path("scripts")).string() + "/\"."},
    };
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::string why = check->WhyUnreadable(Settings(c.script)).GetUTF8String();
        EXPECT_EQ(why,
                  c.sentence.empty() ? "" : "The data script \"" + c.script + "\"" + c.sentence);
    }
    EXPECT_EQ(check->WhyUnreadable(Settings("")).GetUTF8String(),
              "No data script is set for the script base.");
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// A run that stops with an error gives nothing of what it set before; a record session (the
// refresh's) refuses a script outside the trusted folders without an alert.
TEST_F(CustomBase, AFailedRunGivesNoDataAndARecordSessionAlertsNoUntrustedScript)
{
    folder.Write("scripts/half.jsx", "app.scriptArgs.set('HeaderData', 'ID\\tName');\n"
                                     "app.scriptArgs.set('ProductionData', '1\\tPen\\r');\n"
                                     "throw new Error('half way');\n");
    folder.Write("elsewhere.jsx", "app.scriptArgs.set('HeaderData', 'ID\\tName');\n");
    WideString columns, record;
    Remote()->GetColumnList(Settings(folder.Text("scripts/half.jsx")), WideString(), columns);
    Remote()->GetSpecificRecord(Settings(folder.Text("scripts/half.jsx")), "1", WideString(),
                                record);
    EXPECT_EQ(U8(columns), "");
    EXPECT_EQ(U8(record), "");

    kx::ClearRecordedAlerts();
    InterfacePtr<IKXCORecordSession> session(
        CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    ASSERT_NE(session, nullptr);
    session->GetColumnList(Settings(folder.Text("elsewhere.jsx")), WideString(), columns);
    session->GetSpecificRecord(Settings(folder.Text("elsewhere.jsx")), "1", WideString(), record);
    EXPECT_EQ(U8(columns), "");
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}
