// The writers of the project settings files, compared byte for byte: saving a new and an
// existing name, into a missing file, Quillmark with sync on, deleting a doubled name, the sync
// switch, escaped values, and the owner-only mode.
#include "QMSEFixture.h"

#include "QMSEGetSetPrefs.h"

using namespace qmse::test;

namespace
{

// The UTF-8 text (with its byte-order mark) as a UTF-16 file with its mark, as Windows writes it.
std::string UTF16(const std::string& utf8, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const WideString text(PMString(utf8.substr(kBOM.size())));
    for (char16_t unit : text.GetUTF16String())
    {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

class QMSEPrefsFileTest : public QMSETest
{
protected:
    void SetUp() override
    {
        QMSETest::SetUp();
        for (PMString* value :
             {&UserName, &UserPassword, &BaseName, &BaseTable, &BaseListField, &BaseIDField,
              &BaseDateField, &DesignPath, &ImagePath, &ImageExtention, &ODBCBase, &FileBase,
              &WordStylingFile, &InDesignTemplatePath, &GroupUsingListField, &GroupContens,
              &DataQuery, &ScriptPath, &PreScriptFile, &PostScriptFile})
            value->clear();
        IPNumber = "127.0.0.1";
        PortNumber = "3306";
        SelectedConnection = "File";
        PrefsForPlugIn = "Kestrix Suite";
    }
    static std::string Fresh(const std::string& name,
                             std::vector<std::pair<std::string, std::string>> set = {})
    {
        set.insert(set.begin(), {{"IPNumber", "127.0.0.1"},
                                 {"PortNumber", "3306"},
                                 {"SelectedConnection", "File"}});
        return FreshRecord(name, set);
    }
    static std::string Carried(const std::string& inner, const std::string& end)
    {
        return "<BaseSettings>" + inner + "</BaseSettings>" + end;
    }
};

TEST_F(QMSEPrefsFileTest, SaveIntoAMissingFileThenANewNameThenAnExistingOne)
{
    ASSERT_FALSE(Exists(kSuiteFile));
    FileBase = "/data/items.txt";
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "A"));
    const std::string a = Fresh("A", {{"FileBase", "/data/items.txt"}});
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("A", "kFalse") + a);
    EXPECT_EQ(Mode(kSuiteFile), 0600u);
    EXPECT_EQ(SettingsList, PMString("Select a base setting\r-\rNew\rDelete\r-\r"));

    BaseTable = "items";
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "B"));
    const std::string b = Fresh("B", {{"Datatable", "items"}, {"FileBase", "/data/items.txt"}});
    const std::string aInner = a.substr(14, a.size() - 14 - 16);
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("B", "kFalse") + Carried(aInner, "\r\r") + b);

    // An existing name is replaced in place; the carried record loses its extra empty line.
    FileBase = "/data/other.txt";
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "A"));
    const std::string a2 = Fresh("A", {{"Datatable", "items"}, {"FileBase", "/data/other.txt"}});
    const std::string bInner = b.substr(14, b.size() - 14 - 16);
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("A", "kFalse") + a2 + Carried(bInner, "\r\r"));

    // An empty name is stored as "Default".
    ASSERT_TRUE(SavePrefs("Kestrix Suite", ""));
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<SelectedBase>Default</SelectedBase>"), std::string::npos);
    EXPECT_NE(ReadPrefs(kSuiteFile).find("<BaseSettingName>Default</BaseSettingName>"),
              std::string::npos);
}

TEST_F(QMSEPrefsFileTest, DoubledNameIsReplacedTwiceAndDeletedTwiceKeepingTheSyncLine)
{
    const std::string x = "\r<BaseSettingName>X</BaseSettingName>\r<FileBase>x</FileBase>\r";
    const std::string y = "\r<BaseSettingName>Y</BaseSettingName>\r";
    WritePrefs(kSuiteFile, Header("X", "kTrue") + Carried(x, "\r\r") + Carried(y, "\r\r") +
                               Carried(x, "\r\r"));
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "X"));
    EXPECT_EQ(ReadPrefs(kSuiteFile),
              Header("X", "kTrue") + Fresh("X") + Carried(y, "\r\r") + Fresh("X"));

    ASSERT_TRUE(DeletePrefsSetting("X"));
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("", "kTrue") + Carried(y, "\r"));
    // Deleting a name that is not there still rewrites the file.
    ASSERT_TRUE(DeletePrefsSetting("Nobody"));
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("", "kTrue") + Carried(y, "\r"));
}

TEST_F(QMSEPrefsFileTest, QuillmarkWithSyncOnWritesOnlyTheSuiteFile)
{
    const std::string own = Header("Own", "kTrue") +
                            Carried("\r<BaseSettingName>Own</BaseSettingName>\r", "\r\r");
    WritePrefs(kConnectFile, own);
    ASSERT_TRUE(SavePrefs("Quillmark", "Shared"));
    EXPECT_EQ(ReadPrefs(kConnectFile), own);
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("Shared", "kTrue") + Fresh("Shared"));

    PrefsForPlugIn = "Quillmark";
    ASSERT_TRUE(DeletePrefsSetting("Shared"));
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("", "kTrue"));
    EXPECT_EQ(ReadPrefs(kConnectFile), own);
}

TEST_F(QMSEPrefsFileTest, SyncSwitchRewritesOnlyTheQuillmarkFile)
{
    const std::string record = Carried("\r<BaseSettingName>Own</BaseSettingName>\r", "\r\r");
    WritePrefs(kConnectFile, Header("Own", "kFalse") + record);
    WritePrefs(kSuiteFile, Header("Suite", "kFalse"));
    ASSERT_TRUE(ChangeSyncPrefs("Quillmark", true));
    EXPECT_EQ(ReadPrefs(kConnectFile), Header("Own", "kTrue") + record);
    EXPECT_EQ(Mode(kConnectFile), 0600u);
    ASSERT_TRUE(ChangeSyncPrefs("Kestrix Suite", true));
    EXPECT_EQ(ReadPrefs(kSuiteFile), Header("Suite", "kFalse"));
}

TEST_F(QMSEPrefsFileTest, MarkupInValuesIsEscapedAndReadsBackEqual)
{
    UserPassword = "p<w>&d'\"";
    DataQuery = "Price < 10 </Datatable> & more";
    GroupContens = "[Name]<tb>[Price]\r[Code]";
    BaseTable = "R&D";
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "A&B <x>"));
    const std::string bytes = ReadPrefs(kSuiteFile);
    // Quotes and apostrophes are written as they stand.
    EXPECT_NE(bytes.find("<Password>p&lt;w&gt;&amp;d'\"</Password>"), std::string::npos);
    EXPECT_NE(bytes.find("<DataQuery>Price &lt; 10 &lt;/Datatable&gt; &amp; more</DataQuery>"),
              std::string::npos);
    EXPECT_NE(bytes.find("<GroupContens>[Name]&lt;tb&gt;[Price]\r[Code]</GroupContens>"),
              std::string::npos);
    EXPECT_NE(bytes.find("<SelectedBase>A&amp;B &lt;x&gt;</SelectedBase>"), std::string::npos);

    UserPassword = DataQuery = GroupContens = BaseTable = "changed";
    PMString selected;
    bool sync = true;
    GetSelectedSetting("Kestrix Suite", selected, sync);
    EXPECT_EQ(selected, PMString("A&B <x>"));
    EXPECT_FALSE(sync);
    GetPrefSettings(selected, "Kestrix Suite");
    EXPECT_EQ(UserPassword, PMString("p<w>&d'\""));
    EXPECT_EQ(DataQuery, PMString("Price < 10 </Datatable> & more"));
    EXPECT_EQ(BaseTable, PMString("R&D"));
    // The readers give a line break inside a value as "<br>", as everywhere in the suite.
    EXPECT_EQ(GroupContens, PMString("[Name]<tb>[Price]<br>[Code]"));
    EXPECT_EQ(SettingsList, PMString("A&B <x>\r"));
}

TEST_F(QMSEPrefsFileTest, AFailedWriteIsReportedAndChangesNothing)
{
    // A folder where the file should be: it cannot be replaced.
    fs::create_directories(PrefsPath(kSuiteFile));
    EXPECT_FALSE(SavePrefs("Kestrix Suite", "B"));
    EXPECT_FALSE(DeletePrefsSetting("B"));
    EXPECT_TRUE(fs::is_directory(PrefsPath(kSuiteFile)));
    EXPECT_TRUE(fs::is_empty(PrefsPath(kSuiteFile)));
}

// A file above the size limit is not read, so it is not replaced either: writing the one
// record the dialog holds would lose every other.
TEST_F(QMSEPrefsFileTest, AFileTooLargeToReadIsNotReplaced)
{
    const std::string text = Header("A", "kFalse") + Fresh("A") + "\r" + Fresh("B");
    WritePrefs(kSuiteFile, text);
    fs::resize_file(PrefsPath(kSuiteFile), std::uintmax_t(100) << 20);
    EXPECT_FALSE(SavePrefs("Kestrix Suite", "A"));
    EXPECT_FALSE(DeletePrefsSetting("B"));
    EXPECT_EQ(fs::file_size(PrefsPath(kSuiteFile)), std::uintmax_t(100) << 20);
    std::string start(text.size(), '\0');
    std::ifstream(PrefsPath(kSuiteFile), std::ios::binary)
        .read(start.data(), std::streamsize(start.size()));
    EXPECT_EQ(start, text);
}

TEST_F(QMSEPrefsFileTest, AWindowsFileReadsLikeAMacFile)
{
    WritePrefs(kSuiteFile, kBOM + "<?xml>\r\n<SelectedBase>W</SelectedBase>\r\n<SyncPrefs>kFalse"
                                  "</SyncPrefs>\r\n<BaseSettings>\r\n<BaseSettingName>W"
                                  "</BaseSettingName>\r\n<Datatable>t</Datatable>\r\n"
                                  "</BaseSettings>\r\n");
    GetPrefSettings("W", "Kestrix Suite");
    EXPECT_EQ(BaseTable, PMString("t"));
    ASSERT_TRUE(SavePrefs("Kestrix Suite", "Z"));
    EXPECT_EQ(ReadPrefs(kSuiteFile),
              Header("Z", "kFalse") +
                  Carried("\r<BaseSettingName>W</BaseSettingName>\r<Datatable>t</Datatable>\r",
                          "\r\r") +
                  FreshRecord("Z", {{"Datatable", "t"}}));
}

// A settings file written on Windows in UTF-16 keeps its encoding and every letter: only the
// edited value changes.
TEST_F(QMSEPrefsFileTest, AUTF16FileKeepsItsEncodingAndItsLetters)
{
    const std::string other =
        Carried("\r<BaseSettingName>Stra\xC3\x9F" "e</BaseSettingName>\r<Datatable>\xCE\xB1\xCE\xB2"
                "</Datatable>\r",
                "\r\r");
    const std::string name = "Caf\xC3\xA9";
    for (const bool bigEndian : {false, true})
    {
        WritePrefs(kSuiteFile,
                   UTF16(Header(name, "kFalse") + other +
                             Fresh(name, {{"Datatable", "\xC3\x84lter"}}),
                         bigEndian));
        GetPrefSettings(PMString(name), "Kestrix Suite");
        EXPECT_EQ(BaseTable, PMString("\xC3\x84lter")) << bigEndian;
        BaseTable = "Neu";
        ASSERT_TRUE(SavePrefs("Kestrix Suite", PMString(name)));
        EXPECT_EQ(ReadPrefs(kSuiteFile),
                  UTF16(Header(name, "kFalse") + other + Fresh(name, {{"Datatable", "Neu"}}),
                        bigEndian))
            << bigEndian;
    }
}

// A setting nobody edited is written back as the readers read it, in every file a user may have
// (UTF-8 or UTF-16 as Windows writes it; CR, LF or CR LF): its line ends between values become
// the suite's CR (the readers take LF and CR LF for CR), its DataQuery keeps its own byte for
// byte. Both the saving and the deleting writer.
TEST_F(QMSEPrefsFileTest, ASettingNobodyEditedReadsAsBeforeInEveryLineEndAndEncoding)
{
    const auto other = [](const std::string& end, const std::string& queryEnd)
    {
        return Carried(end + "<BaseSettingName>W</BaseSettingName>" + end +
                           "<Datatable>t</Datatable>" + end + "<DataQuery>-- note" + queryEnd +
                           "WHERE a = 1</DataQuery>" + end,
                       "\r\r");
    };
    const struct
    {
        const char* name;
        std::string end;
        int utf16; // 0: UTF-8, 1: little endian, 2: big endian
    } cases[] = {
        {"UTF-8, CR", "\r", 0},          {"UTF-8, LF", "\n", 0},
        {"UTF-8, CR LF", "\r\n", 0},     {"UTF-16 LE, CR LF", "\r\n", 1},
        {"UTF-16 BE, CR LF", "\r\n", 2}, {"UTF-16 LE, LF", "\n", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto encoded = [&](const std::string& utf8)
        { return c.utf16 == 0 ? utf8 : UTF16(utf8, c.utf16 == 2); };
        const std::string kept = other("\r", c.end);
        WritePrefs(kSuiteFile, encoded(Header("W", "kFalse") + other(c.end, c.end)));
        GetPrefSettings("W", "Kestrix Suite");
        const PMString table = BaseTable, query = DataQuery;
        ASSERT_TRUE(SavePrefs("Kestrix Suite", "Z"));
        // The new setting follows the one carried.
        const std::string carried = encoded(Header("Z", "kFalse") + kept);
        EXPECT_EQ(ReadPrefs(kSuiteFile).substr(0, carried.size()), carried);
        PrefsForPlugIn = "Kestrix Suite";
        ASSERT_TRUE(DeletePrefsSetting("Z"));
        EXPECT_EQ(ReadPrefs(kSuiteFile),
                  encoded(Header("", "kFalse") + kept.substr(0, kept.size() - 1)));
        GetPrefSettings("W", "Kestrix Suite");
        EXPECT_EQ(BaseTable, table);
        EXPECT_EQ(DataQuery, query);
    }
}

} // namespace
