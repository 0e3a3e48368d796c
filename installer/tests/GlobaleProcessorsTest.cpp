// Package processors, chiefly the preference files: placeholders, encodings and questions.
#include "Globale.h"
#include "InstallerFixture.h"

namespace installer_test
{
namespace
{

// Gives each test an empty package folder, an empty target and a docs folder, and points Globale
// at the last two. A test writes files into package, calls Process, and then compares the bytes
// that arrive in prefs and the lines in Globale::StatusLog.
class GlobaleProcessorsTest : public InstallerTest
{
protected:
    void SetUp() override
    {
        // Must come first: it makes root and resets both Globale folders that are set again below.
        InstallerTest::SetUp();
        package = root / "Preferences";
        prefs = root / "prefs";
        // The name holds "&", "<" and ">", which XML text must escape, so a path written raw into
        // a preference file fails the comparison.
        docs = root / "R&D <1>" / "Dorvel Docs";
        fs::create_directories(package);
        fs::create_directories(prefs);
        fs::create_directories(docs);
        Globale::PreferenceFolder = gui::FolderItem(prefs);
        Globale::DorvelDocsFolder = gui::FolderItem(docs);
    }
    void Process() { Globale::ProcessPreferences(gui::FolderItem(package)); }

    // The source of a run, its target, and the folder whose path replaces DORVEL_DOCS_PATH.
    fs::path package, prefs, docs;
};

// The docs path is XML-escaped and written in the file's own encoding.
struct EncodingCase
{
    // Becomes the end of the test's name, so it may hold only characters that googletest accepts
    // there.
    const char* name;
    // A std::string and not a C string, because UTF-16 text holds zero bytes that would end a C
    // string early.
    std::string packageBytes;
    std::string expectedBytes;
};

// The docs path below root as the file must show it: "R&D <1>" turns into "R&amp;D &lt;1&gt;", and
// the path ends with a delimiter.
const std::string ESCAPED = "/R&amp;D &lt;1&gt;/Dorvel Docs/";

class PreferenceEncodingTest : public GlobaleProcessorsTest,
                               public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(PreferenceEncodingTest, FillsThePlaceholders)
{
    const EncodingCase& c = GetParam();
    WriteFile(package / "Prefs.xml", c.packageBytes);
    Process();
    const std::string rootPath = root.string();
    std::string expected = c.expectedBytes;
    // The expected texts write the temporary root as "@"; in UTF-16 as "@\0" or "\0@".
    auto replaceRoot = [&](const std::string& marker, const std::string& with)
    {
        // Each search starts at the front again, so the loop ends only because the replacement
        // never holds the marker: root is made from a pattern without "@".
        for (size_t at; (at = expected.find(marker)) != std::string::npos;)
            expected.replace(at, marker.size(), with);
    };
    std::string rootLE, rootBE;
    // Widens the ASCII root for both byte orders: "/t" becomes "/\0t\0" in rootLE and "\0/\0t" in
    // rootBE.
    for (char ch : rootPath)
    {
        rootLE += std::string{ch, '\0'};
        rootBE += std::string{'\0', ch};
    }
    // The two-byte markers go before the plain "@", which would match inside a UTF-16 unit and
    // leave its zero byte behind. The length 2 is given because the literals hold a zero byte.
    replaceRoot(std::string("@\0", 2), rootLE);
    replaceRoot(std::string("\0@", 2), rootBE);
    replaceRoot("@", rootPath);
    EXPECT_EQ(ReadFile(prefs / "Prefs.xml"), expected);
    EXPECT_EQ(Globale::StatusLog, "Processing \"Preferences\"\r\nInstalling \"Prefs.xml\"\r\n");
}

// Adds a zero byte after each character, which is right for ASCII only: "<P>" becomes six bytes.
// The lone surrogate below is therefore put in as raw bytes, 0x00 0xD8 for the unit 0xD800.
std::string Utf16LE(const std::string& ascii)
{
    std::string out;
    for (char ch : ascii)
        out += std::string{ch, '\0'};
    return out;
}

// A last line without an end gets one: LF in the case whose first line ends with LF, CR where the
// text has no line end at all. Placeholders match only in their exact case.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceEncodingTest,
    ::testing::Values(
        EncodingCase{"Utf8WithBom",
                     "\xEF\xBB\xBF<P>DORVEL_DOCS_PATH</P>\r\n<D>PATH_DELIMITER</D>\r\n",
                     "\xEF\xBB\xBF<P>@" + ESCAPED + "</P>\r\n<D>/</D>\r\n"},
        EncodingCase{"LastLineGetsALineEnd", "<P>DORVEL_DOCS_PATH</P>\n<Q>x</Q>",
                     "<P>@" + ESCAPED + "</P>\n<Q>x</Q>\n"},
        EncodingCase{"OtherCaseIsLeftAlone", "<P>Dorvel_Docs_Path path_delimiter</P>",
                     "<P>Dorvel_Docs_Path path_delimiter</P>\r"},
        EncodingCase{"Utf16LittleEndian", "\xFF\xFE" + Utf16LE("<P>DORVEL_DOCS_PATH</P>\r"),
                     "\xFF\xFE" + Utf16LE("<P>@" + ESCAPED + "</P>\r")},
        // A lone surrogate is no character, and still the file's bytes.
        EncodingCase{"Utf16LoneSurrogateIsKept",
                     "\xFF\xFE" + Utf16LE("<P>") + std::string("\x00\xD8", 2) +
                         Utf16LE("DORVEL_DOCS_PATH</P>\r"),
                     "\xFF\xFE" + Utf16LE("<P>") + std::string("\x00\xD8", 2) +
                         Utf16LE("@" + ESCAPED + "</P>\r")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobaleProcessorsTest, EightBitFileGetsTheDocsPathInWindows1252)
{
    docs = root / "Caf\xC3\xA9" / "Dorvel Docs";
    fs::create_directories(docs);
    Globale::DorvelDocsFolder = gui::FolderItem(docs);
    // There is no byte order mark, and 0xFC 0xDF is not valid UTF-8, so the text counts as 8-bit.
    // The "é" of the folder, 0xC3 0xA9 on disk, must then arrive as the single byte 0xE9.
    WriteFile(package / "Prefs.xml", "<N>Gr\xFC\xDF</N><P>DORVEL_DOCS_PATH</P>\r");
    Process();
    EXPECT_EQ(ReadFile(prefs / "Prefs.xml"),
              "<N>Gr\xFC\xDF</N><P>" + root.string() + "/Caf\xE9/Dorvel Docs/</P>\r");
}

// Bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) are bytes of the line
// like any other: an 8-bit file of every byte value but the line ends is installed as it was.
TEST_F(GlobaleProcessorsTest, EveryByteOfAnEightBitFileIsWrittenAsItWasRead)
{
    std::string everyByte;
    // The counter is an int so that it can pass 0xFF and end the loop. CR and LF are left out
    // because they would split the line, which leaves 254 bytes.
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (byte != '\r' && byte != '\n')
            everyByte += static_cast<char>(byte);
    // The bytes stand once on a line of their own and once behind a placeholder, so both an
    // untouched and a changed line are checked.
    const std::string file = everyByte + "\r\n<P>PATH_DELIMITER</P>" + everyByte + "\r\n";
    WriteFile(package / "Prefs.xml", file);
    Process();
    const std::string installed = ReadFile(prefs / "Prefs.xml");
    EXPECT_EQ(installed, everyByte + "\r\n<P>/</P>" + everyByte + "\r\n");
    // No byte may turn into a numeric character reference. The input cannot hold "&#" itself, as
    // its bytes run upward and "&" is followed by "'".
    EXPECT_EQ(installed.find("&#"), std::string::npos);
}

TEST_F(GlobaleProcessorsTest, QuestionsFollowTheAnswersUntilOneIsForAll)
{
    for (const char* name : {"a.xml", "b.xml", "c.xml", "d.xml", "e.xml"})
        WriteFile(package / name, std::string("new ") + name);
    // b.xml has no older copy, so it is installed without a question.
    for (const char* name : {"a.xml", "c.xml", "d.xml", "e.xml"})
        WriteFile(prefs / name, "old");
    WriteFile(package / ".DS_Store", "new");
    WriteFile(prefs / ".DS_Store", "old");
    // .DS_Store is never asked about and follows the state before any answer: replace.
    replaceAnswers = {{"Keep", false}, {"Replace", true}};
    Process();

    // Keep counts for a.xml alone; Replace for all, given at c.xml, also covers d.xml and e.xml.
    // That makes two questions for four existing files.
    ASSERT_EQ(replaceQuestions.size(), 2u);
    EXPECT_EQ(ReadFile(prefs / ".DS_Store"), "new\r");
    EXPECT_EQ(ReadFile(prefs / "a.xml"), "old");
    EXPECT_EQ(ReadFile(prefs / "b.xml"), "new b.xml\r");
    EXPECT_EQ(ReadFile(prefs / "c.xml"), "new c.xml\r");
    EXPECT_EQ(ReadFile(prefs / "e.xml"), "new e.xml\r");
    EXPECT_EQ(Globale::StatusLog, "Processing \"Preferences\"\r\n"
                                  "Installing \".DS_Store\"\r\n"
                                  "Keeping existing \"a.xml\"\r\n"
                                  "Installing \"b.xml\"\r\n"
                                  "Installing \"c.xml\"\r\n"
                                  "Installing \"d.xml\"\r\n"
                                  "Installing \"e.xml\"\r\n");
}

TEST_F(GlobaleProcessorsTest, KeepForAllKeepsEveryLaterFile)
{
    for (const char* name : {"a.xml", "b.xml"})
    {
        WriteFile(package / name, "new");
        WriteFile(prefs / name, "old");
    }
    // One answer is enough: a question about b.xml would find the queue empty and fail in the
    // fixture's responder.
    replaceAnswers = {{"Keep", true}};
    Process();
    EXPECT_EQ(replaceQuestions.size(), 1u);
    EXPECT_EQ(ReadFile(prefs / "b.xml"), "old");
}

TEST_F(GlobaleProcessorsTest, InstructionsInstallOnlyPdfFiles)
{
    const fs::path instructions = root / "Instructions";
    WriteFile(instructions / "Guide.pdf", "pdf");
    // Only the end of the name counts, so ".PDF" in the middle does not help; the folder below has
    // the right ending but is no file. Neither gets a status line.
    WriteFile(instructions / "Guide.PDF.txt", "txt");
    WriteFile(instructions / "Folder.pdf" / "inner.pdf", "folder");
    Globale::ProcessInstructions(gui::FolderItem(instructions));
    EXPECT_EQ(Globale::StatusLog, "Processing \"Instructions\"\r\nInstalling \"Guide.pdf\"\r\n");
    EXPECT_TRUE(fs::exists(docs / "Instructions" / "Guide.pdf"));
    EXPECT_FALSE(fs::exists(docs / "Instructions" / "Folder.pdf"));
}

TEST_F(GlobaleProcessorsTest, PluginsWithoutHostFolderAreSkipped)
{
    // The plug-in is there but no target is: SetUp resets Globale::InDesignFolder, and without
    // MakePackage no host folder exists.
    WriteFile(root / "Plugins" / "Mac" / "Dorvel" / "A.pln", "a");
    Globale::ProcessPlugins(gui::FolderItem(root / "Plugins"));
    EXPECT_EQ(Globale::StatusLog,
              "Skipping \"Plugins\": the \"Plug-Ins\" folder of the application folder was not "
              "found.\r\n");
    EXPECT_FALSE(Globale::ErstatAlle);
}

} // namespace
} // namespace installer_test
