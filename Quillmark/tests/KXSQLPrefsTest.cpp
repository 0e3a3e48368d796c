// The project settings files: what the readers fill, the sync redirect, the Projects menu list
// and the rewrite of the selected setting.
#include "QuillmarkFixture.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelProjectPassword.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLUIGetSetPrefs.h"

#include <sys/stat.h>

using namespace kxsql::test;

namespace
{

// Each settings file written here starts with these three bytes, and the rewrite is expected to
// put them back in front of "<?xml>".
const std::string kBOM = "\xEF\xBB\xBF";

// Puts the name and the inner text in as they are, so a caller testing entities passes them
// already encoded. The empty line at the end (two CRs after the closing tag) is the same spacing
// the rewrite gives its records.
std::string Record(const std::string& name, const std::string& inner)
{
    return "<BaseSettings>\r<BaseSettingName>" + name + "</BaseSettingName>\r" + inner +
           "</BaseSettings>\r\r";
}

class KXSQLPrefsTest : public QuillmarkTest
{
protected:
    // File names are appended straight to this text, so it has to end with the folder's separator.
    std::string PrefsFolder() const { return PrefLocation().GetUTF8String(); }
    void WritePrefs(const std::string& file, const std::string& text) const
    {
        // Binary mode keeps CR, LF and CRLF as the test spells them. The stream is a temporary
        // that closes at the end of the statement, so the text is on disk before a reader opens
        // the file.
        std::ofstream(PrefsFolder() + file, std::ios::binary) << text;
    }
    std::string ReadPrefs(const std::string& file) const
    {
        return ReadFile(PrefsFolder() + file);
    }
};

TEST_F(KXSQLPrefsTest, TheNamedRecordFillsTheGlobalsAndMissingKeysEmptyThem)
{
    // The record "Shop" has no key for this global, so only a reader that empties what it doesn't
    // find clears the value.
    ImagePath = "left over";
    WritePrefs("Dorvel Kestrix Prefs.xml",
               kBOM + "<?xml>\r<SelectedBase>Shop</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r" +
                   Record("Shop", "<IPNumber>db.local</IPNumber><PortNumber>3307</PortNumber>"
                                  "<User>kx</User><Password>pw</Password><Database>cat</Database>"
                                  "<Datatable>items</Datatable><DataID>Code</DataID>"
                                  "<DataDate>Changed</DataDate><DataList>Name</DataList>"
                                  "<SelectedConnection>mySQL</SelectedConnection>"
                                  "<GroupContens><A>1</A></GroupContens>") +
                   Record("Other", "<IPNumber>elsewhere</IPNumber>"));
    GetPrefSettings("Shop", "Kestrix Suite");
    EXPECT_EQ(IPNumber, PMString("db.local"));
    EXPECT_EQ(IPPort, 3307);
    EXPECT_EQ(UserPassword, PMString("pw"));
    EXPECT_EQ(BaseIDField, PMString("Code"));
    EXPECT_EQ(BaseDateField, PMString("Changed"));
    // Tags nested in a value come back as its text, not as further keys.
    EXPECT_EQ(GroupContens, PMString("<A>1</A>"));
    EXPECT_EQ(ImagePath, PMString(""));
    // The list names the file's records in their order, not just the one asked for, and each name
    // ends with a CR.
    EXPECT_EQ(SettingsList, PMString("Shop\rOther\r"));

    PMString settings;
    CreateDBInfo(settings);
    // The string is built from the globals just filled. The fourth place, between "kx" and "cat",
    // is empty although UserPassword holds "pw": the password stays out of it. Fields without a
    // value keep their semicolon, so the places don't shift.
    EXPECT_EQ(settings.GetUTF8String(),
              "db.local;3307;kx;;cat;items;Code;;;mySQL;;;;;<A>1</A>;;;;;;Name;Changed;");

    // Unlike a missing key, which empties its global, a missing record changes none of the values
    // checked here.
    GetPrefSettings("Nobody", "Kestrix Suite");
    EXPECT_EQ(IPNumber, PMString("db.local")); // no record of that name: globals stay
}

TEST_F(KXSQLPrefsTest, QuillmarkWithSyncReadsTheSuiteFile)
{
    // The product's own file decides whether it syncs. The two files hold opposite flags, so the
    // true read below can only come from this one, while the selected name comes from the suite's.
    WritePrefs("Dorvel Connect Prefs.xml",
               kBOM + "<?xml>\r<SelectedBase>Own</SelectedBase>\r<SyncPrefs>kTrue</SyncPrefs>\r" +
                   Record("Own", "<IPNumber>own</IPNumber>"));
    WritePrefs("Dorvel Kestrix Prefs.xml",
               kBOM + "<?xml>\r<SelectedBase>Suite</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r" +
                   Record("Suite", "<IPNumber>suite</IPNumber>"));
    PMString selected;
    bool sync = false;
    GetSelectedSetting("Quillmark", selected, sync);
    EXPECT_EQ(selected, PMString("Suite"));
    EXPECT_TRUE(sync);
    GetPrefSettings("Suite", "Quillmark");
    EXPECT_EQ(IPNumber, PMString("suite"));
    EXPECT_EQ(SettingsList, PMString("Suite\r"));

    PMString list;
    CreateSettingsList(list, "Quillmark");
    // Two fixed rows come before the names, and the last name has no CR after it.
    EXPECT_EQ(list, PMString("Project Settings..\r-\rSuite"));

    // The rewrite goes to the product's own file even while it syncs.
    EXPECT_TRUE(ChangeSelectedSettingsToPrefs("Quillmark", "Own", false));
    EXPECT_NE(ReadPrefs("Dorvel Connect Prefs.xml").find("<SelectedBase>Own</SelectedBase>"),
              std::string::npos);
    // Had the rewrite followed the redirect as the readers do, the suite's file would now select
    // "Own".
    EXPECT_NE(ReadPrefs("Dorvel Kestrix Prefs.xml").find("<SelectedBase>Suite</SelectedBase>"),
              std::string::npos);
}

TEST_F(KXSQLPrefsTest, MenuListIsSorted)
{
    WritePrefs("Dorvel Kestrix Prefs.xml", kBOM + "<?xml>\r" + Record("B", "") + Record("A", "") +
                                                Record("a", ""));
    PMString list;
    CreateSettingsList(list, "Kestrix Suite");
    // Capitals sort before small letters: "B" comes before "a", where an order blind to case would
    // put "a" next to "A".
    EXPECT_EQ(list, PMString("Project Settings..\r-\rA\rB\ra"));
    // The list still holds the names from the call before, so this also shows that it is filled
    // anew and not appended to.
    CreateSettingsList(list, "Quillmark"); // no file
    EXPECT_EQ(list, PMString("Project Settings..\r-\r"));

    struct Case
    {
        const char* in;
        const char* out;
    };
    // Empty entries vanish wherever they stand: the CR after "A" in the first case, the two
    // leading ones in the third. A single name without a CR comes back as it is.
    for (const Case& c : {Case{"B\rA\r", "A\rB"}, Case{"one", "one"}, Case{"\r\rC\rB", "B\rC"}})
    {
        PMString sorted(c.in);
        SortProjectList(sorted);
        EXPECT_EQ(sorted, PMString(c.out)) << c.in;
    }
}

// Values are written with the five XML entities; every reader decodes them, and the rewrite of
// the selected setting encodes its name.
TEST_F(KXSQLPrefsTest, ValuesAreReadDecodedAndTheSelectedNameIsWrittenEncoded)
{
    WritePrefs("Dorvel Kestrix Prefs.xml",
               kBOM + "<?xml>\r<SelectedBase>R&amp;D</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r" +
                   Record("R&amp;D", "<FileBase>/data/R&amp;D/&lt;a&gt; &quot;b&quot; &apos;c&apos;.txt</FileBase>"
                                     "<GroupContens>&lt;A&gt;1&lt;/A&gt;</GroupContens>") +
                   Record("Plain & simple", "<FileBase>/x.txt</FileBase>"));
    // The record is found by its decoded name, though the file spells it "R&amp;D".
    GetPrefSettings("R&D", "Kestrix Suite");
    EXPECT_EQ(FileBase, PMString("/data/R&D/<a> \"b\" 'c'.txt"));
    EXPECT_EQ(GroupContens, PMString("<A>1</A>"));
    // The bare ampersand in "Plain & simple" starts no entity and is read as itself.
    EXPECT_EQ(SettingsList, PMString("R&D\rPlain & simple\r"));
    PMString selected;
    // Starts as true so that the file's kFalse has to be read to change it, though only the name
    // is checked.
    bool sync = true;
    GetSelectedSetting("Kestrix Suite", selected, sync);
    EXPECT_EQ(selected, PMString("R&D"));

    PMString list;
    CreateSettingsList(list, "Kestrix Suite");
    EXPECT_EQ(list, PMString("Project Settings..\r-\rPlain & simple\rR&D"));

    ASSERT_TRUE(ChangeSelectedSettingsToPrefs("Kestrix Suite", "<R&D>", false));
    // Checks the place as well as the text: 3 bytes of the mark and 7 of "<?xml>" with its CR put
    // the line at offset 10, directly after the header.
    EXPECT_EQ(ReadPrefs("Dorvel Kestrix Prefs.xml").find("<SelectedBase>&lt;R&amp;D&gt;</SelectedBase>"),
              kBOM.size() + std::string("<?xml>\r").size());
}

TEST_F(KXSQLPrefsTest, RewriteKeepsEveryRecordByteForByteAndIsPrivate)
{
    // Mixed line ends, an entity, a control byte and a two-byte UTF-8 letter: a rewrite that
    // tidied line ends inside a record would change these bytes.
    const std::string first = "\r\n<BaseSettingName>Shop</BaseSettingName>\n<Password>p&amp;w\x01</Password>"
                              "\r\n<FileBase>/data/\xC3\xA5.txt</FileBase>\r";
    const std::string second = "<BaseSettingName>B</BaseSettingName>";
    WritePrefs("Dorvel Kestrix Prefs.xml",
               kBOM + "<?xml>\r\n<SelectedBase>Old</SelectedBase>\r\n<Other>x</Other>\r\n"
                      "<BaseSettings>" + first + "</BaseSettings>\r\n<BaseSettings>" + second +
                   "</BaseSettings>\r\n");
    ::chmod((PrefsFolder() + "Dorvel Kestrix Prefs.xml").c_str(), 0644);

    ASSERT_TRUE(ChangeSelectedSettingsToPrefs("Kestrix Suite", "Shop", true));
    // Only the insides of the records are kept. The header is made anew with CR line ends, gains
    // the SyncPrefs line the old file lacked and loses "<Other>", and each record is followed by
    // two CRs instead of CRLF.
    EXPECT_EQ(ReadPrefs("Dorvel Kestrix Prefs.xml"),
              kBOM + "<?xml>\r<SelectedBase>Shop</SelectedBase>\r<SyncPrefs>kTrue</SyncPrefs>\r"
                     "<BaseSettings>" + first + "</BaseSettings>\r\r<BaseSettings>" + second +
                  "</BaseSettings>\r\r");
    struct stat info{};
    ASSERT_EQ(::stat((PrefsFolder() + "Dorvel Kestrix Prefs.xml").c_str(), &info), 0);
    // The file was 0644 before, so the rewrite doesn't carry the old permissions over.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const auto& entry : fs::directory_iterator(PrefsFolder()))
        EXPECT_EQ(entry.path().filename().string().find(".XXXX"), std::string::npos);

    // A missing file becomes the three header lines, private from the start.
    ASSERT_TRUE(ChangeSelectedSettingsToPrefs("Quillmark", "", false));
    EXPECT_EQ(ReadPrefs("Dorvel Connect Prefs.xml"),
              kBOM + "<?xml>\r<SelectedBase></SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r");
    ASSERT_EQ(::stat((PrefsFolder() + "Dorvel Connect Prefs.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace

// A document saved before the server's sql_mode was read carries a DataQuery the modes read apart
// (a backslash before a quote, then a note) on one line, as MySQL's default mode reads it: the
// setting it was made from still lends its password before the selected one, as it did then.
TEST_F(KXSQLPrefsTest, ASettingsStringSavedEarlierStillFindsTheSettingItWasMadeFrom)
{
    // The text holds one backslash before the quote. Where a backslash escapes, the string runs on
    // past "--" to the next quote. Where it doesn't, the string ends there and "--" starts a note
    // up to the line's end, so joining the lines would pull "OR ID" into the note.
    const std::string query = "WHERE ID = 'KX001' OR Name = 'C:\\'  -- the drive\rOR ID = 'KX010'";
    const auto connection = [](const std::string& password, const std::string& dataQuery)
    {
        // Both records share address, port, user and database, so apart from the password only the
        // DataQuery tells them apart.
        return "<IPNumber>db.local</IPNumber><PortNumber>3307</PortNumber><User>kx</User>"
               "<Password>" +
               password + "</Password><Database>cat</Database>"
                          "<SelectedConnection>mySQL</SelectedConnection><DataQuery>" +
               dataQuery + "</DataQuery>";
    };
    WritePrefs("Dorvel Kestrix Prefs.xml",
               kBOM + "<?xml>\r<SelectedBase>Selected</SelectedBase>\r" +
                   Record("Made from", connection("made", query)) +
                   Record("Selected", connection("selected", "")));
    const struct
    {
        const char* form;
        // The query as a document's settings string holds it: the file's CR has become an LF in
        // the first form and a space in the second.
        std::string carried;
    } forms[] = {
        {"as carried now", "WHERE ID = 'KX001' OR Name = 'C:\\'  -- the drive\nOR ID = 'KX010'"},
        {"as carried before", "WHERE ID = 'KX001' OR Name = 'C:\\'  -- the drive OR ID = 'KX010'"},
    };
    for (const auto& f : forms)
    {
        SCOPED_TRACE(f.form);
        PMString settings;
        // The empty text after "kx" is the password's place: the string carries none, which is why
        // a setting has to be found to lend it.
        CreateDatabaseSettingsToPersist(settings, "db.local", 3307, "kx", "", "cat", "", "", "",
                                        "", "mySQL", "", "", "", "", "", PMString(f.carried), "",
                                        "", "", "", "", "");
        // "Selected" agrees on the connection too, but its DataQuery is empty, so falling back to
        // the selected setting would show here as the wrong name.
        EXPECT_EQ(ChooseProjectPassword(settings).setting.GetUTF8String(), "Made from");
    }
}
