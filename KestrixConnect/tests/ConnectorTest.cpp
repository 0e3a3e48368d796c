// The dispatcher: settings values, unknown connection types, the object's identity.
#include "ConnectorFixture.h"

using namespace kxco::test;

TEST_F(ConnectorTest, TheObjectIsMadeByClassAndAnswersItsBoss)
{
    InterfacePtr<IKXCORemote> remote = Remote();
    // Ends the test on a null pointer, as the checks below use the object. ConnectorPlugInFolders
    // gives the host no folder when KX_PLUGINS_DIR is unset.
    ASSERT_NE(remote, nullptr);
    InterfacePtr<IPMUnknown> boss(remote, IID_IUNKNOWN);
    EXPECT_NE(boss, nullptr);
    EXPECT_EQ(GetClass(remote), kKXCORemoteBoss);
}

TEST_F(ConnectorTest, UnknownConnectionTypesLeaveTheAnswerAlone)
{
    InterfacePtr<IKXCORemote> remote = Remote();
    // The type is the tenth value: the first two strings have none, and the third has "mysql",
    // which is not "mySQL", as letter case counts.
    for (const char* settings : {"", "a;b;c;", "1;2;3;4;5;6;7;8;9;mysql;"})
    {
        // A text set beforehand shows a call that clears or overwrites the answer, which an empty
        // one would hide.
        WideString answer("kept");
        EXPECT_EQ(remote->GetTableList(settings, answer), 0);
        EXPECT_EQ(remote->GetColumnList(settings, WideString(), answer), 0);
        EXPECT_EQ(remote->GetRecordLoop(settings, answer, ""), 0);
        EXPECT_EQ(remote->GetSpecificRecord(settings, "1", WideString(), answer), 0);
        remote->GetGroupDataLoop(settings, WideString(), answer, "");
        EXPECT_EQ(U8(answer), "kept") << settings;
        // Comes after the check for "kept", since this call does replace the answer, with a lone
        // "\t\r" even when no base was read.
        EXPECT_EQ(remote->GetRecordList(settings, answer, "", 0), 0);
        EXPECT_EQ(U8(answer), "\t\r") << settings;
    }
    EXPECT_TRUE(Alerts().empty());
}

// Every type but "ODBC" and "File" writes through the MySQL back end. Without a server there, a
// "mySQL" base says so; the others (which are connected to their own base) fail without that
// alert.
TEST_F(ConnectorTest, UpdatesWithoutAMySQLServer)
{
    const struct
    {
        const char* type;
        std::vector<std::string> alerts;
    } cases[] = {{"mySQL", {"NOT CONNECTED TO BASE"}}, {"Custom", {}}, {"", {}}, {"mysql", {}}};
    for (const auto& c : cases)
    {
        // Alerts add up until cleared: the one of the "mySQL" case would otherwise be counted in
        // the next cases.
        kx::ClearRecordedAlerts();
        EXPECT_EQ(Remote()->SendUpdateBaseFieldWithInfo(WideString("x"), "Name", "1", "127.0.0.1", 1, "kx",
                                                        "", "db", "t", "ID", c.type, "", ""),
                  1)
            << c.type;
        EXPECT_EQ(Alerts(), c.alerts) << c.type;
    }
}

TEST_F(ConnectorTest, ColumnListAppendsTheWordStylingNames)
{
    folder.Write("t.txt", "ID\tName\n1\tPen\n");
    SettingsValues s;
    s[10] = "File";
    s[12] = folder.Text("t.txt");
    const WideString styling("<?xml version=\"1.0\"?><Process><OutputField>Upper</OutputField>"
                             "<ProcessType>Replace</ProcessType></Process>");
    WideString answer;
    Remote()->GetColumnList(s.Text(), styling, answer);
    EXPECT_EQ(U8(answer), "ID\rName\rUpper\r");
    // Emptied so that "Upper" below can only come from the second call, which has styling but no
    // base to read.
    answer.clear();
    Remote()->GetColumnList("", styling, answer);
    EXPECT_EQ(U8(answer), "Upper\r");
}

TEST(ConnectorWithoutThePlugIn, CreateObjectGivesNil)
{
    kxco::test::TempFolder folder;
    // The empty first option names no plug-in folders, unlike the fixture's host, so nothing
    // provides the connector's class.
    kx::Host host{kx::HostOptions{{}, folder.Path("user")}};
    EXPECT_EQ(CreateObject2<IKXCORemote>(kKXCORemoteBoss), nullptr);
}
