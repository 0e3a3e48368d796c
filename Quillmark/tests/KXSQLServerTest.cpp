// The gateway and the update-status report against a private MariaDB server: a table of our
// own with a date column and a list column, passwords from the project settings.
#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "IKXCORemote.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "ITextStrand.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLGraphicsWriteBack.h"
#include "KXSQLImageItem.h"
#include "KXSQLSharedConnect.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "LoopbackPort.h"
#include "MariaDBGeneralLog.h"
#include "MariaDBServer.h"
#include "SilentListener.h"

#include <functional>

#include <mysql.h>

#include <sys/socket.h>

using namespace kxsql::test;
using kxco::test::MariaDBGeneralLog;
using kxco::test::MariaDBServer;

namespace
{

class ServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_server = std::make_unique<MariaDBServer>();
        if (m_server->Ok())
            m_server->Execute(
                "USE kxtest;"
                "CREATE TABLE qm_items (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
                " Changed DATETIME, Tags VARCHAR(200));"
                "INSERT INTO qm_items VALUES ('A1', 'Pen', '2024-01-02 03:04:05', 'red\\tblue'),"
                " ('B2', 'Ink', '2024-02-03 04:05:06', 'black');"
                "CREATE TABLE qm_other (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
                " Changed DATETIME, Tags VARCHAR(200));"
                "INSERT INTO qm_other VALUES ('A1', 'Other pen', '2023-05-06 07:08:09', 'green');"
                "CREATE TABLE qm_edit (Code VARCHAR(20) PRIMARY KEY, Name VARCHAR(100),"
                " Note VARCHAR(100), Price VARCHAR(20)) CHARACTER SET utf8mb4;"
                "INSERT INTO qm_edit VALUES ('W1', 'Lamp', 'bright', '5'),"
                " ('W2', 'Desk', 'oak', '9');");
    }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<MariaDBServer> m_server;
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ServerEnvironment);

class KXSQLServerTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        server = MariaDBServer::Current();
        ASSERT_TRUE(server != nullptr && server->Ok()) << (server ? server->Problem() : "");
    }
    void TearDown() override { DeleteArray(); }

    std::string Settings(const std::string& table, const std::string& password = "") const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(server->Port());
        s[3] = MariaDBServer::kUser;
        s[4] = password;
        s[5] = MariaDBServer::kDatabase;
        s[6] = table;
        s[7] = "Code";
        s[10] = "mySQL";
        s[21] = "Tags";
        s[22] = "Changed";
        return s.Text();
    }
    // The user's own project setting for this server, with its password.
    void WriteProjectSettings() const
    {
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Shop</SelectedBase>\r<BaseSettings>\r"
               "<BaseSettingName>Shop</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
               "<PortNumber>" << server->Port() << "</PortNumber><User>kx</User>"
               "<Password>" << MariaDBServer::kPassword << "</Password><Database>kxtest</Database>"
               "<SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    }
    // An image frame linked to the record of key and merged from it, as a build leaves it.
    static UIDRef MergedImageFrame(const UIDRef& document, const std::string& settings,
                                   const std::string& key)
    {
        const UIDRef frame = NewFrame(document, PMRect(100, 100, 200, 150));
        SetKXSQLData(frame, "[Picture]", key.c_str(), settings.c_str(), "", "", "");
        std::string header;
        const std::string record = FetchRecord(settings, key, "Quillmark", &header);
        UpdateImageItem(frame, WideString(header), WideString(record), document.GetDataBase(),
                        InterfacePtr<IDocument>(document, UseDefaultIID()).get(), key.c_str(),
                        settings.c_str(), true, "Quillmark", false, "");
        return frame;
    }
    MariaDBServer* server = nullptr;
};

TEST_F(KXSQLServerTest, AStoredPasswordAndOneFromTheProjectSettingsBothConnect)
{
    std::string header;
    EXPECT_EQ(
        FetchRecord(Settings("qm_items", MariaDBServer::kPassword), "B2", "Quillmark", &header),
        "B2\rInk\r2024-02-03 04:05:06\rblack\r");
    EXPECT_EQ(header, "Code\rName\rChanged\rTags\rLOOP\rLINECOUNTER\r");

    kx::ScopedAlertResponder quiet([](const kx::AlertRecord&) { return int16(1); });
    EXPECT_EQ(FetchRecord(Settings("qm_items"), "B2"), ""); // no project setting: no password
    WriteProjectSettings();
    EXPECT_EQ(FetchRecord(Settings("qm_items"), "B2"), "B2\rInk\r2024-02-03 04:05:06\rblack\r");
}

TEST_F(KXSQLServerTest, WriteBackWithoutStoredPasswordUsesTheProjectSettings)
{
    WriteProjectSettings();
    UpdateBaseFieldWithInfo(WideString("Ink 2"), "Name", "B2", "127.0.0.1", server->Port(), "kx",
                            "", "kxtest", "qm_items", "Code", "mySQL", "", "");
    EXPECT_EQ(FetchRecord(Settings("qm_items"), "B2"), "B2\rInk 2\r2024-02-03 04:05:06\rblack\r");
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_items SET Name = 'Ink' WHERE Code = 'B2';"));
}

TEST_F(KXSQLServerTest, TheConnectorItselfFillsAnEmptyPassword)
{
    WriteProjectSettings();
    InterfacePtr<IKXCORemote> connector(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->SendUpdateBaseFieldWithInfo(WideString("Pen 2"), "Name", "A1", "127.0.0.1",
                                                     server->Port(), "kx", "", "kxtest", "qm_items",
                                                     "Code", "mySQL", "", ""),
              0);
    WideString record;
    EXPECT_EQ(connector->GetSpecificRecord(Settings("qm_items").c_str(), "A1", WideString(), record), 0);
    EXPECT_EQ(record.GetUTF8String(), "A1\rPen 2\r2024-01-02 03:04:05\rred<tb>blue\r");
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_items SET Name = 'Pen' WHERE Code = 'A1';"));
}

TEST_F(KXSQLServerTest, StatusReportShowsAnItemOnceItsDateColumnChanges)
{
    WriteProjectSettings();
    const UIDRef document = NewDocument();
    const UIDRef a = NewFrame(document, PMRect(36, 36, 86, 86));
    const UIDRef same = NewFrame(document, PMRect(100, 36, 150, 86));
    const UIDRef other = NewFrame(document, PMRect(160, 36, 210, 86));
    const UIDRef unlinked = NewFrame(document, PMRect(220, 36, 270, 86));
    (void)unlinked;
    SetKXSQLData(a, "[Pic]", "A1", Settings("qm_items").c_str(), "", "", "2024-01-02 03:04:05");
    SetKXSQLData(same, "[Pic]", "A1", Settings("qm_items").c_str(), "", "", "2024-01-02 03:04:05");
    // Key A1 of another table: its own record, not the one fetched for the items before.
    SetKXSQLData(other, "[Pic]", "A1", Settings("qm_other").c_str(), "", "", "2024-01-02 03:04:05");

    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    PMString report;
    Remote()->CreateUpdateStatus(doc, report);
    PMString decimal, hex;
    GetUidAsString(other, decimal, hex);
    EXPECT_EQ(report.GetUTF8String(), "A1\t2023-05-06 07:08:09\t2024-01-02 03:04:05\t" +
                                          decimal.GetUTF8String() + "\t" + hex.GetUTF8String() +
                                          "\tgreen\r");

    ASSERT_TRUE(server->Execute(
        "UPDATE kxtest.qm_items SET Changed = '2024-03-04 05:06:07' WHERE Code = 'A1';"));
    report.clear();
    Remote()->CreateUpdateStatus(doc, report);
    std::string expected;
    for (const UIDRef& item : {a, same})
    {
        GetUidAsString(item, decimal, hex);
        // A TAB in a value would split the line's six fields.
        expected += "A1\t2024-03-04 05:06:07\t2024-01-02 03:04:05\t" + decimal.GetUTF8String() +
                    "\t" + hex.GetUTF8String() + "\tred<tb>blue\r";
    }
    GetUidAsString(other, decimal, hex);
    expected += "A1\t2023-05-06 07:08:09\t2024-01-02 03:04:05\t" + decimal.GetUTF8String() + "\t" +
                hex.GetUTF8String() + "\tgreen\r";
    EXPECT_EQ(report.GetUTF8String(), expected);
    ASSERT_TRUE(server->Execute(
        "UPDATE kxtest.qm_items SET Changed = '2024-01-02 03:04:05' WHERE Code = 'A1';"));
}

// An image name with quotes, ";" and "%" reaches exactly its own field of its own record, whose
// key holds the same characters; nothing is sent when the value is already there.
TEST_F(KXSQLServerTest, ImageWriteBackChangesExactlyItsField)
{
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute(
        "USE kxtest; CREATE TABLE qm_wb (Code VARCHAR(20) PRIMARY KEY, Picture VARCHAR(100),"
        " Other VARCHAR(20));"
        "INSERT INTO qm_wb VALUES ('A1', 'x', 'keep'), ('O''Br;%', 'y', 'keep');"
        "CREATE TABLE qm_wb_writes (n INT); INSERT INTO qm_wb_writes VALUES (0);"
        "CREATE TRIGGER qm_wb_counted BEFORE UPDATE ON qm_wb FOR EACH ROW"
        " UPDATE qm_wb_writes SET n = n + 1;"));
    const auto writes = [&] {
        SettingsValues counter;
        counter[1] = "127.0.0.1";
        counter[2] = std::to_string(server->Port());
        counter[3] = MariaDBServer::kUser;
        counter[5] = MariaDBServer::kDatabase;
        counter[6] = "qm_wb_writes";
        counter[7] = "n";
        counter[10] = "mySQL";
        WideString data, header;
        GetData(data, header, PMString(), counter.Text().c_str(), WideString());
        return data.GetUTF8String();
    };
    const std::string none = writes();
    const char* source = std::getenv("KX_SOURCE_DIR");
    fs::create_directories(folder.Path("images"));
    fs::copy_file(fs::path(source != nullptr ? source : ".") / "host/tests/document/images/rgb-40x30.png",
                  folder.Path("images/It's 50%;😀.png"));
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = std::to_string(server->Port());
    s[3] = MariaDBServer::kUser;
    s[5] = MariaDBServer::kDatabase;
    s[6] = "qm_wb";
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/";
    s[10] = "mySQL";
    const UIDRef document = NewDocument();
    const std::string settings = s.Text();
    const UIDRef frame = MergedImageFrame(document, settings, "O'Br;%");
    UIDRef graphic;
    ImportIntoPageItemInFrame(InterfacePtr<IDocument>(document, UseDefaultIID()).get(), frame, graphic,
                              folder.Text("images/It's 50%;😀.png").c_str());
    ASSERT_NE(graphic.GetDataBase(), nullptr);
    kx::ClearRecordedAlerts();
    UpdateBaseImage(frame);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"1 edit was written back to the base setting \"Shop\"."});
    EXPECT_EQ(FetchRecord(settings, "O'Br;%"), "O'Br;%\rIt's 50%;😀\rkeep\r");
    EXPECT_EQ(FetchRecord(settings, "A1"), "A1\rx\rkeep\r");
    const std::string once = writes();
    EXPECT_NE(once, none);
    // Written, the picture is no edit any more: no further UPDATE reaches the server.
    UpdateBaseImage(frame);
    EXPECT_EQ(writes(), once);
    ASSERT_TRUE(server->Execute("DROP TABLE kxtest.qm_wb; DROP TABLE kxtest.qm_wb_writes;"));
}

// The server refuses one value (a check on its column): the pass goes on to the next item and
// names the refused edit, with the server's reason, in its one alert.
TEST_F(KXSQLServerTest, ARefusedValueIsNamedAfterThePassAndTheRestIsWritten)
{
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute(
        "USE kxtest; CREATE TABLE qm_refuse (Code VARCHAR(20) PRIMARY KEY,"
        " Picture VARCHAR(100) CHECK (Picture <> 'rgb-40x30'), Other VARCHAR(20));"
        "INSERT INTO qm_refuse VALUES ('A1', 'x', 'keep'), ('B2', 'y', 'keep');"));
    const char* source = std::getenv("KX_SOURCE_DIR");
    fs::create_directories(folder.Path("images"));
    const fs::path png = fs::path(source != nullptr ? source : ".") / "host/tests/document/images/rgb-40x30.png";
    fs::copy_file(png, folder.Path("images/rgb-40x30.png"));
    fs::copy_file(png, folder.Path("images/taken.png"));
    SettingsValues s;
    s[1] = "127.0.0.1";
    s[2] = std::to_string(server->Port());
    s[3] = MariaDBServer::kUser;
    s[5] = MariaDBServer::kDatabase;
    s[6] = "qm_refuse";
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/";
    s[10] = "mySQL";
    const std::string settings = s.Text();
    const UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    UIDList items(document.GetDataBase());
    for (const auto& [key, file] : {std::pair{"A1", "rgb-40x30.png"}, std::pair{"B2", "taken.png"}})
    {
        const UIDRef frame = MergedImageFrame(document, settings, key);
        UIDRef graphic;
        ImportIntoPageItemInFrame(doc.get(), frame, graphic, folder.Text("images/" + std::string(file)).c_str());
        ASSERT_NE(graphic.GetDataBase(), nullptr);
        items.Append(frame.GetUID());
    }
    kx::ClearRecordedAlerts();
    Remote()->RemoteUpdateBaseFromList(doc.get(), items);
    EXPECT_EQ(FetchRecord(settings, "A1"), "A1\rx\rkeep\r") << "refused: the row is as it was";
    EXPECT_EQ(FetchRecord(settings, "B2"), "B2\rtaken\rkeep\r") << "the next item is still written";
    // The server's reason is named with the edit, in the pass's one alert.
    ASSERT_EQ(Alerts().size(), 1u) << testing::PrintToString(Alerts());
    EXPECT_TRUE(Alerts()[0].starts_with(
        "1 edit was written back to the base setting \"Shop\"; 1 edit was not written back:\rpage "
        "1, record \"A1\", field \"Picture\": the base refused the value: CONSTRAINT "))
        << Alerts()[0];
    ASSERT_TRUE(server->Execute("DROP TABLE kxtest.qm_refuse;"));
}

} // namespace

namespace
{

// A frame merged with one record, whose first value is then edited in place; the write-back
// sends exactly that value.
class KXSQLWriteBackTest : public KXSQLServerTest
{
protected:
    UIDRef document;
    UIDRef frame;
    InterfacePtr<ITextModel> story;

    void MergeRecord(const std::string& settings, const std::string& key)
    {
        document = NewDocument();
        frame = NewFrame(document, PMRect(20, 20, 420, 220), IPathUtils::kTextFrame);
        story = Story(frame);
        Insert(story, 0, u"[Name]|[Note]|<KXIF>'[Price]'=='5','cheap','dear'</KXIF>|[Missing]|<KXBC>[Note]</KXBC>");
        std::string header;
        const std::string record = FetchRecord(settings, key, "Quillmark", &header);
        ASSERT_FALSE(record.empty());
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        handleTextToModel(story, WideString(header), WideString(record), key.c_str(),
                          settings.c_str(), doc);
        DeleteArray();
    }
    // Types text into the first value (from 0 to the first "|") and deletes what it held, as a
    // user edits in place: the typed text takes the value's tag.
    void EditFirstValue(const std::u16string& text)
    {
        WideString all;
        story->CopyRange(0, story->TotalLength(), all);
        const int32 bar = int32(all.GetUTF16String().find(u'|'));
        Insert(story, 1, text);
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(cmds->DeleteCmd(1 + int32(text.size()), bar - 1)), kSuccess);
        ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(cmds->DeleteCmd(0, 1)), kSuccess);
    }
    void WriteBack()
    {
        Utils<IKXSQLFacade>()->GetBoxTags(story, WideString(), WideString(), "", "", false, true,
                                          "Quillmark");
    }
    std::u16string StoryText() const
    {
        WideString all;
        story->CopyRange(0, story->TotalLength() - 1, all);
        return all.GetUTF16String();
    }
};

const std::u16string kProbe = u"O'Brien; DROP TABLE x; -- 100% \U0001F600 \"q\"";

TEST_F(KXSQLWriteBackTest, AnEditedValueChangesExactlyItsFieldOnTheServer)
{
    WriteProjectSettings();
    const std::string settings = Settings("qm_edit");
    MergeRecord(settings, "W1");
    ASSERT_EQ(PMString(StoryText()).GetUTF8String(), "Lamp|bright|cheap|\xEF\xBB\xBF|bright");

    WriteBack();
    EXPECT_EQ(FetchRecord(settings, "W1"), "W1\rLamp\rbright\r5\r")
        << "nothing edited, nothing sent";

    EditFirstValue(kProbe);
    const std::u16string edited = StoryText();
    WriteBack();
    EXPECT_EQ(StoryText(), edited) << "the story stays as it is";
    EXPECT_EQ(FetchRecord(settings, "W1"),
              "W1\r" + PMString(kProbe).GetUTF8String() + "\rbright\r5\r");
    EXPECT_EQ(FetchRecord(settings, "W2"), "W2\rDesk\roak\r9\r") << "the other record is untouched";
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_edit SET Name = 'Lamp' WHERE Code = 'W1';"));
}

// Another setting of the same connection, selected and listed first, holds a wrong password:
// the write-back, as the read before it, takes the password of the setting whose values the
// merged text carries.
TEST_F(KXSQLWriteBackTest, TheWriteBackTakesThePasswordOfTheSettingTheTextWasMadeFrom)
{
    auto setting = [&](const std::string& name, const std::string& password,
                       const std::string& table)
    {
        return "<BaseSettings>\r<BaseSettingName>" + name +
               "</BaseSettingName><IPNumber>127.0.0.1</IPNumber><PortNumber>" +
               std::to_string(server->Port()) + "</PortNumber><User>kx</User><Password>" +
               password + "</Password><Database>kxtest</Database><Datatable>" + table +
               "</Datatable><DataID>Code</DataID><DataList>Tags</DataList><DataDate>Changed"
               "</DataDate><SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    };
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>Other</SelectedBase>\r"
        << setting("Other", "wrong", "qm_other") << setting("Edit", MariaDBServer::kPassword, "qm_edit");
    const std::string settings = Settings("qm_edit");
    MergeRecord(settings, "W2");
    EditFirstValue(u"Desk 2");
    kx::ScopedAlertResponder quiet([](const kx::AlertRecord&) { return int16(1); });
    WriteBack();
    EXPECT_EQ(FetchRecord(settings, "W2"), "W2\rDesk 2\roak\r9\r");
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"1 edit was written back to the base setting \"Edit\"."});
    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_edit SET Name = 'Desk' WHERE Code = 'W2';"));
}

TEST_F(KXSQLWriteBackTest, AnEditedValueChangesExactlyItsCellOfAFileBase)
{
    const std::string base = folder.Text("items.txt");
    std::ofstream(base, std::ios::binary) << "\xEF\xBB\xBF" "Code\tName\tNote\tPrice\r\nW1\tLamp\tbright\t5\r\nW2\tDesk\toak\t9\r\n";
    DateBack(base);
    SettingsValues s;
    s[7] = "Code";
    s[10] = "File";
    s[12] = base;
    const std::string settings = s.Text();
    MergeRecord(settings, "W1");
    ASSERT_EQ(PMString(StoryText()).GetUTF8String(), "Lamp|bright|cheap|\xEF\xBB\xBF|bright");
    const std::string before = ReadFile(base);
    WriteBack();
    EXPECT_EQ(ReadFile(base), before) << "nothing edited, nothing written";

    EditFirstValue(u"Lamp; 50% \U0001F600");
    WriteBack();
    std::string expected = before;
    expected.replace(expected.find("\tLamp\t") + 1, 4, "Lamp; 50% \xF0\x9F\x98\x80");
    EXPECT_EQ(ReadFile(base), expected) << "one cell changed";
}

// The pass over linked items writes edited text values back; one the server refuses is named
// with its reason in the pass's one alert and its row stays as it was.
TEST_F(KXSQLWriteBackTest, ARefusedTextValueIsNamedAfterThePass)
{
    WriteProjectSettings();
    const std::string settings = Settings("qm_edit");
    MergeRecord(settings, "W1");
    SetKXSQLData(frame, "kKXSQLDefaultStringKey", "W1", settings.c_str(), "", "", "");
    EditFirstValue(u"refused");
    ASSERT_TRUE(server->Execute(
        "ALTER TABLE kxtest.qm_edit ADD CONSTRAINT qm_no_refused CHECK (Name <> 'refused');"));
    kx::ClearRecordedAlerts();
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    Remote()->RemoteUpdateBaseFromList(doc.get(), UIDList(frame));
    ASSERT_TRUE(server->Execute("ALTER TABLE kxtest.qm_edit DROP CONSTRAINT qm_no_refused;"));
    EXPECT_EQ(FetchRecord(settings, "W1"), "W1\rLamp\rbright\r5\r");
    ASSERT_EQ(Alerts().size(), 1u) << testing::PrintToString(Alerts());
    EXPECT_TRUE(
        Alerts()[0].starts_with("No edit was written back; 1 edit was not written back:\rpage "
                                "1, record \"W1\", field \"Name\": the base refused the "
                                "value: CONSTRAINT `qm_no_refused` failed"))
        << Alerts()[0];
}

} // namespace

namespace
{

// A document of linked items whose source cannot be reached: three text frames merged from
// records of qm_edit with their value edited, and an image frame linked but never merged (no
// edit of it can be told). The write-back pass (as the palette's "Write Linked Text Back" runs
// it) shows one alert, whose sentence names the source, the cause and the three edits not
// written (no bare alert of the back end's before it); nothing reaches the data source.
class KXSQLWriteBackUnreachableTest : public KXSQLServerTest
{
protected:
    struct Case
    {
        const char* name;
        std::function<std::string()> settings; // made when the case runs
        std::function<std::string()> cause;     // a part of the sentence that names the cause
    };

    // The settings as the items store them: the password comes from the project settings.
    std::string Linked(int port) const
    {
        SettingsValues s;
        s[1] = "127.0.0.1";
        s[2] = std::to_string(port);
        s[3] = MariaDBServer::kUser;
        s[5] = MariaDBServer::kDatabase;
        s[6] = "qm_edit";
        s[7] = "Code";
        s[8] = "png";
        s[9] = folder.Text("images") + "/";
        s[10] = "mySQL";
        s[22] = "Name";
        return s.Text();
    }

    // The items, linked with settings; the pass runs over the whole document. Unedited: the
    // text frames alone, as merged.
    UIDRef LinkedDocument(const std::string& settings, bool edited = true)
    {
        const UIDRef document = NewDocument();
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        for (const char* key : {"W1", "W2", "W1"})
        {
            const UIDRef frame = NewFrame(document, PMRect(20, 20, 420, 220), IPathUtils::kTextFrame);
            InterfacePtr<ITextModel> text = Story(frame);
            Insert(text, 0, u"[Name]");
            handleTextToModel(text, WideString("Code\rName\rNote\rPrice\rLOOP\rLINECOUNTER\r"),
                              WideString(std::string(key) + "\rLamp\rbright\r5\r"), key,
                              settings.c_str(), doc);
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "stamp");
            if (edited)
                Insert(text, 1, u"X"); // "LXamp": the value edited in place
        }
        if (!edited)
            return document;
        const char* source = std::getenv("KX_SOURCE_DIR");
        fs::create_directories(folder.Path("images"));
        fs::copy_file(fs::path(source != nullptr ? source : ".") /
                          "host/tests/document/images/rgb-40x30.png",
                      folder.Path("images/other.png"), fs::copy_options::overwrite_existing);
        const UIDRef image = NewFrame(document, PMRect(100, 300, 200, 350));
        SetKXSQLData(image, "[Name]", "W2", settings.c_str(), "", "", "stamp");
        UIDRef graphic;
        ImportIntoPageItemInFrame(doc.get(), image, graphic, folder.Text("images/other.png").c_str());
        return document;
    }

    void Run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const std::string settings = c.settings();
        const UIDRef document = LinkedDocument(settings);
        kx::ClearRecordedAlerts();
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        Remote()->ExportTextAllFrames(doc.get());

        const std::vector<std::string> alerts = Alerts();
        std::size_t sentences = 0;
        for (const std::string& alert : alerts)
        {
            if (alert.starts_with("No edit was written back; 3 edits were not written back:\r3 "
                                  "edits were not written back to "))
            {
                ++sentences;
                EXPECT_NE(alert.find(c.cause()), std::string::npos) << alert;
                EXPECT_EQ(std::count(alert.begin(), alert.end(), '\r'), 1) << alert;
            }
        }
        EXPECT_EQ(sentences, 1u) << testing::PrintToString(alerts);
        EXPECT_EQ(alerts.size(), sentences) << testing::PrintToString(alerts);
        EXPECT_EQ(FetchRecord(Settings("qm_edit", MariaDBServer::kPassword), "W1"),
                  "W1\rLamp\rbright\r5\r");
        EXPECT_EQ(FetchRecord(Settings("qm_edit", MariaDBServer::kPassword), "W2"),
                  "W2\rDesk\roak\r9\r");
    }
};

TEST_F(KXSQLWriteBackUnreachableTest, EachSourceThatCannotBeReachedIsToldOnceWithItsCause)
{
    // The server's own setting holds a password it refuses.
    std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml", std::ios::binary)
        << "\xEF\xBB\xBF<?xml>\r<SelectedBase>OldPw</SelectedBase>\r<BaseSettings>\r"
           "<BaseSettingName>OldPw</BaseSettingName><IPNumber>127.0.0.1</IPNumber>"
           "<PortNumber>" << server->Port() << "</PortNumber><User>kx</User>"
           "<Password>old</Password><Database>kxtest</Database>"
           "<SelectedConnection>mySQL</SelectedConnection></BaseSettings>\r";
    const int nothingListens = kx::test::UnusedLoopbackPort();
    const std::string gone = folder.Text("moved away/items.txt");
    const Case cases[] = {
        {"refused password", [&] { return Linked(server->Port()); },
         [&]
         {
             return "written back to the base setting \"OldPw\": Access denied for user \"kx\" "
                    "by the MySQL server at 127.0.0.1:" + std::to_string(server->Port());
         }},
        {"server down", [&] { return Linked(nothingListens); },
         [&] { return "Cannot reach the MySQL server at 127.0.0.1:" + std::to_string(nothingListens); }},
        {"file base gone",
         [&]
         {
             SettingsValues s;
             s[7] = "Code";
             s[8] = "png";
             s[9] = folder.Text("images") + "/";
             s[10] = "File";
             s[12] = gone;
             return s.Text();
         },
         [&] { return "The file base \"" + gone + "\" does not exist."; }},
        {"ODBC data source gone",
         [&]
         {
             SettingsValues s;
             s[3] = MariaDBServer::kUser;
             s[6] = "qm_edit";
             s[7] = "Code";
             s[8] = "png";
             s[9] = folder.Text("images") + "/";
             s[10] = "ODBC";
             s[11] = "kxgone";
             return s.Text();
         },
         [] { return std::string("Cannot connect to the ODBC data source \"kxgone\""); }},
    };
    for (const Case& c : cases)
        Run(c);
}

// A server that takes the connection and never answers holds the pass for one wait: one
// connection is made for the whole pass, none per item or for the date stamps.
TEST_F(KXSQLWriteBackUnreachableTest, AServerThatNeverAnswersIsWaitedForOnce)
{
    kx::test::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    Run({"never answers", [&] { return Linked(silent.Port()); },
         [&] { return "the MySQL server at 127.0.0.1:" + std::to_string(silent.Port()); }});
    EXPECT_EQ(silent.Connections(), 1);
}

// The server's count of connections made so far (asked over a connection of its own).
long ServerConnections(const MariaDBServer& server)
{
    MYSQL* handle = mysql_init(nullptr);
    long count = -1;
    if (mysql_real_connect(handle, "127.0.0.1", MariaDBServer::kUser, MariaDBServer::kPassword,
                           MariaDBServer::kDatabase, unsigned(server.Port()), nullptr, 0) != nullptr &&
        mysql_query(handle, "SHOW GLOBAL STATUS LIKE 'Connections'") == 0)
        if (MYSQL_RES* result = mysql_store_result(handle))
        {
            if (MYSQL_ROW row = mysql_fetch_row(result))
                count = std::atol(row[1]);
            mysql_free_result(result);
        }
    mysql_close(handle);
    return count;
}

// The date stamps of a pass are read with the records its edits need, over the pass's one
// connection, not over new ones per item: a pass without an edit reaches no source, and one with
// an edit of W1 checks the source, reads its record and writes over one connection; the items of
// W1 take their record's date, the one of W2 (no edit) keeps its stamp for the refresh.
TEST_F(KXSQLWriteBackUnreachableTest, ThePassReadsItsDateStampsOverOneConnection)
{
    WriteProjectSettings();
    const std::string settings = Linked(server->Port());
    const UIDRef document = LinkedDocument(settings, false);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    long before = ServerConnections(*server);
    kx::ClearRecordedAlerts();
    Remote()->ExportTextAllFrames(doc.get());
    long after = ServerConnections(*server);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});
    EXPECT_EQ(after - before, 1) << "the count's own";
    UIDList items(document.GetDataBase());
    GetUpdatePageItemList(document.GetDataBase(), items);
    ASSERT_EQ(items.Length(), 3);
    const auto stamps = [&]
    {
        std::vector<std::string> all;
        for (int32 i = 0; i < items.Length(); ++i)
        {
            PMString carried, key, stored, objectSettings, buildOrder, dateStamp;
            GetKXSQLData(items.GetRef(i), carried, key, stored, objectSettings, buildOrder,
                         dateStamp);
            all.push_back(key.GetUTF8String() + ":" + dateStamp.GetUTF8String());
        }
        return all;
    };
    EXPECT_EQ(stamps(), (std::vector<std::string>{"W1:stamp", "W2:stamp", "W1:stamp"}));

    Insert(Story(items.GetRef(0)), 1, u"X"); // "LXamp": W1's name edited in place
    kx::ClearRecordedAlerts();
    {
        // The source is checked, its record read and the edit written over one connection, in
        // a few statements.
        MariaDBGeneralLog logged(*server);
        ASSERT_TRUE(logged.On()) << server->Problem();
        Remote()->ExportTextAllFrames(doc.get());
        EXPECT_EQ(logged.Connections(), 1u) << testing::PrintToString(logged.Commands());
        EXPECT_LE(logged.Count({"Query", "Execute"}), 10u)
            << testing::PrintToString(logged.Commands());
    }
    EXPECT_EQ(Alerts(), std::vector<std::string>{"1 edit was written back to the base setting "
                                                 "\"Shop\"."});
    EXPECT_EQ(stamps(), (std::vector<std::string>{"W1:LXamp", "W2:stamp", "W1:LXamp"}));
}

} // namespace
