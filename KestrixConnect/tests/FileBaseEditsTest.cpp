// A file base's edits made together (IKXCORemote::UpdateRecordFields): judged against the file
// as the update reads it, one rewrite for all, under the suite's lock on the file, and never over
// a file another program put in place meanwhile.
#include "ConnectorFixture.h"

#include "FileBase.h"
#include "FileBaseLock.h"
#include "KXCOWorkerThread.h"
#include "ui/Responders.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace kxco::test;
using namespace std::string_literals;

namespace
{

class FileBaseEdits : public ConnectorTest
{
protected:
    void TearDown() override { SetFileBaseReadHookForTests({}); }

    static std::vector<int32> Outcomes(const std::vector<KXCOFieldEdit>& edits)
    {
        std::vector<int32> outcomes;
        for (const KXCOFieldEdit& edit : edits)
            outcomes.push_back(edit.outcome);
        return outcomes;
    }
};

} // namespace

// Every kind of edit in one update: each judged against the file (and the batch's earlier
// edits), only the fields written change.
TEST_F(FileBaseEdits, EditsOfOneFileAreJudgedAgainstItAndWrittenTogether)
{
    const struct
    {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"tab", "ID\tName\tNote\n1\tPen\tblue\n2\tCup\n3\tInk\tblack\n",
         "ID\tName\tNote\n1\tPencil\tgrey\n2\tMug\tbig\n3\tInk\tblack\n"},
        {"comma", "ID,Name,Note\n1,Pen,blue\n2,Cup\n3,Ink,black\n",
         "ID,Name,Note\n1,Pencil,grey\n2,Mug,big\n3,Ink,black\n"},
        {"xml",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Name>Pen</Name><Note>blue</Note></ROW>\n"
         "<ROW><ID>2</ID><Name>Cup</Name><Note></Note></ROW>\n"
         "<ROW><ID>3</ID><Name>Ink</Name><Note>black</Note></ROW>\n</ROWS>\n",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Name>Pencil</Name><Note>grey</Note></ROW>\n"
         "<ROW><ID>2</ID><Name>Mug</Name><Note>big</Note></ROW>\n"
         "<ROW><ID>3</ID><Name>Ink</Name><Note>black</Note></ROW>\n</ROWS>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("edits.txt", c.before);
        int reads = 0;
        SetFileBaseReadHookForTests([&](const PMString&) { ++reads; });
        std::vector<KXCOFieldEdit> edits = {
            {"1", "Name", WideString("Pen"), WideString("Pencil")},
            {"1", "Note", WideString("blue"), WideString("grey")},
            {"2", "Name", WideString("Cup"), WideString("Mug")},
            {"2", "Note", WideString(""), WideString("big")}, // past the record's last value
            {"2", "Name", WideString("Cup"), WideString("Bowl")}, // made from the value before
            {"3", "Name", WideString("INK"), WideString("Toner")}, // changed by someone else
            {"3", "Note", WideString("grey"), WideString("black")}, // held already
            {"9", "Name", WideString(""), WideString("x")},
            {"1", "Price", WideString(""), WideString("1")},
        };
        // The connector's own code (the hook is this program's): as UpdateRecordFields.
        UpdateFieldsFile("ID", folder.Path("edits.txt").c_str(), edits);
        EXPECT_EQ(Outcomes(edits),
                  (std::vector<int32>{kKXCOWritten, kKXCOWritten, kKXCOWritten, kKXCOWritten,
                                      kKXCORecordChanged, kKXCORecordChanged, kKXCOAlreadyHeld,
                                      kKXCONoSuchRecord, kKXCONoSuchField}));
        EXPECT_EQ(WideString(edits[4].now).GetUTF8String(), "Mug");
        EXPECT_EQ(WideString(edits[5].now).GetUTF8String(), "Ink");
        EXPECT_EQ(folder.Read("edits.txt"), c.after);
        EXPECT_EQ(reads, 1);
    }
    EXPECT_TRUE(Alerts().empty());
}

// Values that hold their own line ends, TABs or "<br>" as text (a TAB table's literal marker and
// VT, a comma table's quoted line ends and TAB, an XML element's line end, TAB and character
// reference, UTF-16 and Windows-1252 text), one word of each retyped in the record text's form,
// as the write-back sends it: the file afterwards is the one before with only that word changed,
// byte for byte. A line break typed into a value that holds one goes in as the value spells it.
TEST_F(FileBaseEdits, AnEditKeepsTheFieldsOwnLineEndsAndTabs)
{
    const auto utf16 = [](const std::string& ascii)
    {
        std::string bytes = "\xFF\xFE";
        for (const char c : ascii)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    const struct
    {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"tab", "ID\tNote\n1\tone<br>two three\n2\tone\vtwo three\n3\tone\vtwo three\n",
         "ID\tNote\n1\tone<br>two four\n2\tone\vtwo four\n3\tone\vtwo four\vfive\n"},
        {"comma",
         "ID,Note\n1,\"one\rtwo three\"\n2,\"one\ntwo three\"\n3,\"one\r\ntwo three\"\n"
         "4,\"one\ttwo, three\"\n5,one<br>two three\n6,\"say \"\"one\"\"\r\ntwo three\"\n",
         "ID,Note\n1,\"one\rtwo four\"\n2,\"one\ntwo four\"\n3,\"one\r\ntwo four\r\nfive\"\n"
         "4,\"one\ttwo, four\"\n5,one<br>two four\n6,\"say \"\"one\"\"\r\ntwo four\"\n"},
        {"Windows-1252 semicolon", "ID;Note\r\n1;\"caf\xE9\ntwo three\"\r\n",
         "ID;Note\r\n1;\"caf\xE9\ntwo four\"\r\n"},
        {"UTF-16 comma", utf16("ID,Note\r\n1,\"one\r\ntwo three\"\r\n3,\"a\tb\nc three\"\r\n"),
         utf16("ID,Note\r\n1,\"one\r\ntwo four\"\r\n3,\"a\tb\nc four\nfive\"\r\n")},
        {"xml",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Note>one\ntwo three</Note></ROW>\n"
         "<ROW><ID>2</ID><Note>one&#13;\ntwo three</Note></ROW>\n"
         "<ROW><ID>3</ID><Note>one\r\ntwo\tthree</Note></ROW>\n"
         "<ROW><ID>4</ID><Note>one&lt;br&gt;two &amp; three</Note></ROW>\n</ROWS>\n",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Note>one\ntwo four</Note></ROW>\n"
         "<ROW><ID>2</ID><Note>one&#13;\ntwo four</Note></ROW>\n"
         "<ROW><ID>3</ID><Note>one\r\ntwo\tfour\r\nfive</Note></ROW>\n"
         "<ROW><ID>4</ID><Note>one&lt;br&gt;two &amp; four</Note></ROW>\n</ROWS>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("edits.txt", c.before);
        SettingsValues s;
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text("edits.txt");
        std::vector<KXCOFieldEdit> edits;
        for (const char* key : {"1", "2", "3", "4", "5", "6"})
        {
            WideString record;
            Remote()->GetSpecificRecord(s.Text().c_str(), key, WideString(), record);
            std::u16string held = record.GetUTF16String();
            if (held.empty())
                continue;
            held = held.substr(held.find(u'\r') + 1);
            held.erase(held.find(u'\r'));
            ASSERT_TRUE(held.ends_with(u"three")) << key;
            // Record 3 takes a line break after the word, as the page's paragraph end goes back.
            std::u16string edited = held.substr(0, held.size() - 5) + u"four";
            if (std::string(key) == "3")
                edited += u"<br>five";
            edits.emplace_back(PMString(key), PMString("Note"), WideString(held),
                               WideString(edited));
        }
        UpdateFieldsFile("ID", folder.Path("edits.txt").c_str(), edits);
        for (const KXCOFieldEdit& edit : edits)
            EXPECT_EQ(edit.outcome, kKXCOWritten)
                << edit.key.GetUTF8String() << ": " << edit.reason.GetUTF8String();
        EXPECT_EQ(folder.Read("edits.txt"), c.after);
    }
}

// Two writers at once, each writing a record of its own: both edits are in the file every
// round (the suite's lock orders them; without it one rename would drop the other's edit).
TEST_F(FileBaseEdits, TwoWritersAtOnceKeepBothEdits)
{
    std::string table = "ID\tName\n";
    for (int i = 0; i < 200; ++i)
        table += std::to_string(i) + "\tvalue " + std::to_string(i) + "\n";
    for (int round = 0; round < 20; ++round)
    {
        folder.Write("both.txt", table);
        const PMString path(folder.Path("both.txt").c_str());
        const auto writer = [&](const char* key, const char* value)
        {
            const KXCOWorkerThreadScope worker;
            EXPECT_EQ(WriteFieldFile(WideString(value), "Name", "ID", key, path).outcome,
                      kKXCOWritten);
        };
        std::thread first(writer, "3", "three"), second(writer, "150", "hundred fifty");
        first.join();
        second.join();
        const std::string after = folder.Read("both.txt");
        EXPECT_NE(after.find("\n3\tthree\n"), std::string::npos) << "round " << round;
        EXPECT_NE(after.find("\n150\thundred fifty\n"), std::string::npos) << "round " << round;
    }
}

// Another program puts a new file in place (renamed over it) after the update read the file:
// the update reads again, keeps what the other program wrote (also of records nobody edited)
// and judges the edits against it.
TEST_F(FileBaseEdits, AFileReplacedWhileTheUpdateRunsKeepsTheOtherProgramsContent)
{
    for (const char* form : {"tab", "comma"})
    {
        SCOPED_TRACE(form);
        const char d = form == "tab"s ? '\t' : ',';
        const auto table = [d](const char* cup, const char* ink)
        {
            return "ID"s + d + "Name\n1" + d + "Pen\n2" + d + cup + "\n3" + d + ink + "\n";
        };
        folder.Write("replaced.txt", table("Cup", "Ink"));
        folder.Write("theirs.txt", table("Cup 2", "Ink 2"));
        bool replaced = false;
        SetFileBaseReadHookForTests(
            [&](const PMString& path)
            {
                if (!std::exchange(replaced, true))
                {
                    ASSERT_EQ(std::rename(folder.Path("theirs.txt").c_str(),
                                          path.GetUTF8String().c_str()),
                              0);
                }
            });
        std::vector<KXCOFieldEdit> edits = {
            {"1", "Name", WideString("Pen"), WideString("Pencil")},
            {"2", "Name", WideString("Cup"), WideString("Mug")},
        };
        UpdateFieldsFile("ID", folder.Path("replaced.txt").c_str(), edits);
        EXPECT_TRUE(replaced);
        EXPECT_EQ(Outcomes(edits), (std::vector<int32>{kKXCOWritten, kKXCORecordChanged}));
        EXPECT_EQ(WideString(edits[1].now).GetUTF8String(), "Cup 2");
        EXPECT_EQ(folder.Read("replaced.txt"),
                  "ID"s + d + "Name\n1" + d + "Pencil\n2" + d + "Cup 2\n3" + d + "Ink 2\n");
    }
}

// A base whose name is as long as a file's name may be (248 to 255 bytes; one with a two-byte
// letter where the lock file's name is cut) is written, under a lock file whose name is cut as
// its temporary's is, between two letters; a name that fits keeps the lock file ".NAME.kxlock"
// an earlier version took. Each lock file is held by another when the update comes: the update
// waits for that very file, then writes.
TEST_F(FileBaseEdits, ABaseOfALongNameTakesALockFileOfItsNameCut)
{
    namespace fs = std::filesystem;
    const std::string table = "ID\tName\n1\tPen\n2\tCup\n";
    const struct
    {
        std::string name, lockFile;
    } cases[] = {
        {std::string(243, 'b') + ".txt", "." + std::string(243, 'b') + ".txt.kxlock"},
        {std::string(244, 'b') + ".txt", "." + std::string(244, 'b') + ".tx.kxlock"},
        {std::string(251, 'b') + ".txt", "." + std::string(247, 'b') + ".kxlock"},
        {std::string(246, 'b') + "\xC3\xA9" + "bbb.txt", "." + std::string(246, 'b') + ".kxlock"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes");
        ASSERT_LE(c.lockFile.size(), 255u);
        for (const auto& entry : fs::directory_iterator(folder.Path("")))
            fs::remove(entry.path());
        folder.Write(c.name, table);
        const std::string lockFile = folder.Text(c.lockFile);
        int held = ::open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::string metHeld;
        SetFileBaseLockBusyHookForTests(
            [&](const std::string& file)
            {
                metHeld = file;
                ::close(std::exchange(held, -1));
            });
        std::vector<KXCOFieldEdit> edits = {{"2", "Name", WideString("Cup"), WideString("Mug")}};
        UpdateFieldsFile("ID", folder.Text(c.name).c_str(), edits);
        SetFileBaseLockBusyHookForTests({});
        if (held >= 0)
            ::close(held);
        EXPECT_EQ(edits[0].outcome, kKXCOWritten) << edits[0].reason.GetUTF8String();
        EXPECT_EQ(metHeld, lockFile);
        EXPECT_EQ(folder.Read(c.name), "ID\tName\n1\tPen\n2\tMug\n");
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path("")))
            ++files;
        EXPECT_EQ(files, 2) << "the base and its lock file";
    }
}

// A lock file that is no regular file (a link leading out of the base's folder, a FIFO, a
// folder) is neither followed nor waited on: the update is refused at once with a sentence
// naming it, and nothing is written, in the base's folder or outside it.
TEST_F(FileBaseEdits, ALockFileThatIsNoRegularFileRefusesTheUpdateNamingIt)
{
    namespace fs = std::filesystem;
    const std::string table = "ID\tName\n1\tPen\n";
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* is;
    } cases[] = {
        {"a link leading out of the folder",
         [&](const std::string& lock) { fs::create_symlink(folder.Text("outside"), lock); },
         "is a symbolic link"},
        {"a FIFO", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
         "is a FIFO"},
        {"a folder", [](const std::string& lock) { fs::create_directory(lock); }, "is a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Path("base"));
        fs::create_directory(folder.Path("base"));
        folder.Write("base/items.txt", table);
        const std::string path = folder.Text("base/items.txt");
        const std::string lock = folder.Text("base/.items.txt.kxlock");
        c.make(lock);
        std::vector<KXCOFieldEdit> edits = {{"1", "Name", WideString("Pen"), WideString("Cap")}};
        UpdateFieldsFile("ID", path.c_str(), edits);
        EXPECT_EQ(Outcomes(edits), std::vector<int32>{kKXCOWriteRefused});
        EXPECT_EQ(edits[0].reason.GetUTF8String(), "The file base " + path +
                                                       " was not updated: its lock file \"" + lock +
                                                       "\" " + c.is + ".");
        EXPECT_EQ(folder.Read("base/items.txt"), table);
        EXPECT_FALSE(fs::exists(folder.Path("outside")));
    }
}

// A value the file cannot hold refuses only its own edit, with that value's reason; the other
// edits of the update are written (a Windows-1252 base and a character beyond it, TAB and comma;
// an XML base and a typed U+000B, in whose ASCII text "é" is written as UTF-8, as it declares).
TEST_F(FileBaseEdits, AValueTheFileCannotHoldRefusesOnlyItsOwnEdit)
{
    const struct
    {
        const char* name;
        std::string before;
        const char* refused; // the second edit's value
        const char* why;
        std::string after;
    } cases[] = {
        {"windows-1252 tab", "ID\tName\n1\tCaf\xE9\n2\tCup\n3\tInk\n", "Cup \xE6\x97\xA5",
         "its Windows-1252 text has no \"\xE6\x97\xA5\" (U+65E5).",
         "ID\tName\n1\tCaf\xE9 cr\xE8me\n2\tCup\n3\tToner\n"},
        {"windows-1252 comma", "ID,Name\n1,Caf\xE9\n2,Cup\n3,Ink\n", "Cup \xE6\x97\xA5",
         "its Windows-1252 text has no \"\xE6\x97\xA5\" (U+65E5).",
         "ID,Name\n1,Caf\xE9 cr\xE8me\n2,Cup\n3,Toner\n"},
        {"xml",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Name>Cafe</Name></ROW>\n"
         "<ROW><ID>2</ID><Name>Cup</Name></ROW>\n<ROW><ID>3</ID><Name>Ink</Name></ROW>\n</ROWS>\n",
         "Cup\vlid",
         "its XML would no longer be well-formed: XML text cannot hold the character U+000B.",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>1</ID><Name>Caf\xC3\xA9 cr\xC3\xA8me</Name></ROW>\n"
         "<ROW><ID>2</ID><Name>Cup</Name></ROW>\n<ROW><ID>3</ID><Name>Toner</Name></ROW>\n</ROWS>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("held.txt", c.before);
        const std::string path = folder.Text("held.txt");
        const std::string first = c.name == std::string("xml") ? "Cafe" : "Caf\xC3\xA9";
        std::vector<KXCOFieldEdit> edits = {
            {"1", "Name", WideString(first.c_str()), WideString("Caf\xC3\xA9 cr\xC3\xA8me")},
            {"2", "Name", WideString("Cup"), WideString(c.refused)},
            {"3", "Name", WideString("Ink"), WideString("Toner")},
        };
        UpdateFieldsFile("ID", path.c_str(), edits);
        EXPECT_EQ(Outcomes(edits),
                  (std::vector<int32>{kKXCOWritten, kKXCOValueRefused, kKXCOWritten}));
        EXPECT_EQ(edits[1].reason.GetUTF8String(),
                  "The file base " + path + " cannot hold the value: " + c.why);
        EXPECT_EQ(folder.Read("held.txt"), c.after);
    }
}

// An XML value's character references read as XML reads them: "&#13;" with the file's line end
// (or "&#10;") is one line end, as other XML writers write a CR LF, "&#10;" and a lone "&#13;"
// one each, "&#9;" a TAB, "&#233;" an "é"; "&#38;amp;" is the text "&amp;", and a reference to a
// character XML text cannot hold stays as written. A line break typed into such a value goes in
// as the value writes its own. An edit whose value would read back otherwise ("~br~" typed: the
// file's own mark of a line break) is refused alone; the update's other edits are written.
TEST_F(FileBaseEdits, AnXMLValuesCharacterReferencesReadAsXMLReadsThem)
{
    const std::string before =
        "<?xml version=\"1.0\"?>\n<ROWS>\n"
        "<ROW><ID>1</ID><Name>Pen</Name><Note>one&#13;\ntwo</Note></ROW>\n"
        "<ROW><ID>2</ID><Name>Caf&#233;</Name><Note>a&#13;&#10;b&#x9;c &#38;amp;</Note></ROW>\n"
        "<ROW><ID>3</ID><Name>Ink</Name><Note>x&#10;y&#13;z</Note></ROW>\n</ROWS>\n";
    folder.Write("refs.xml", before);
    folder.Write("control.xml",
                 "<?xml version=\"1.0\"?>\n<ROW><ID>1</ID><Note>a&#1;b</Note></ROW>\n");
    const auto values = [&](const char* file, const char* key)
    {
        SettingsValues s;
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text(file);
        WideString record;
        Remote()->GetSpecificRecord(s.Text().c_str(), key, WideString(), record);
        return record.GetUTF8String();
    };
    EXPECT_EQ(values("refs.xml", "1"), "1\rPen\rone<br>two\r");
    EXPECT_EQ(values("refs.xml", "2"), "2\rCaf\xC3\xA9\ra<br>b<tb>c &amp;\r");
    EXPECT_EQ(values("refs.xml", "3"), "3\rInk\rx<br>y<br>z\r");
    EXPECT_EQ(values("control.xml", "1"), "1\ra&#1;b\r");

    const std::string path = folder.Text("refs.xml");
    std::vector<KXCOFieldEdit> edits = {
        {"1", "Note", WideString("one<br>two"), WideString("one<br>two<br>three")},
        {"1", "Name", WideString("Pen"), WideString("Pen ~br~ cap")},
        {"2", "Name", WideString("Caf\xC3\xA9"), WideString("Mug")},
        {"3", "Note", WideString("x<br>y<br>z"), WideString("x<br>y<br>z!")},
    };
    UpdateFieldsFile("ID", path.c_str(), edits);
    EXPECT_EQ(Outcomes(edits),
              (std::vector<int32>{kKXCOWritten, kKXCOValueRefused, kKXCOWritten, kKXCOWritten}));
    EXPECT_EQ(edits[1].reason.GetUTF8String(),
              "The file base " + path +
                  " cannot hold the value: written into its text, it would not read back as "
                  "typed.");
    EXPECT_EQ(folder.Read("refs.xml"),
              "<?xml version=\"1.0\"?>\n<ROWS>\n"
              "<ROW><ID>1</ID><Name>Pen</Name><Note>one&#13;\ntwo&#13;\nthree</Note></ROW>\n"
              "<ROW><ID>2</ID><Name>Mug</Name><Note>a&#13;&#10;b&#x9;c &#38;amp;</Note></ROW>\n"
              "<ROW><ID>3</ID><Name>Ink</Name><Note>x&#10;y&#13;z!</Note></ROW>\n</ROWS>\n");
}

// Another update holds the file base's lock: the wait shows a bar counting its ten tries, and a
// cancel ends it, told as a cancelled wait (not as a lock held longer than a write waits); the
// other edits are not tried and the file stays as it was.
TEST_F(FileBaseEdits, ALockWaitCountsItsTriesAndACancelIsToldAsCancelled)
{
    const std::string table = "ID\tName\n1\tPen\n2\tCup\n";
    folder.Write("held.txt", table);
    const int held = ::open(folder.Text(".held.txt.kxlock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<int32> maxima;
    const kx::ScopedProgressResponder cancel(
        [&](const kx::ProgressRecord& p)
        {
            if (!p.title.starts_with("Waiting for the file base "))
                return false;
            maxima.push_back(p.maximum);
            return true;
        });
    std::vector<KXCOFieldEdit> edits = {
        {"1", "Name", WideString("Pen"), WideString("Cap")},
        {"2", "Name", WideString("Cup"), WideString("Mug")},
    };
    UpdateFieldsFile("ID", folder.Text("held.txt").c_str(), edits);
    ::close(held);
    EXPECT_EQ(Outcomes(edits), (std::vector<int32>{kKXCOLockWaitCancelled, kKXCONotTried}));
    EXPECT_EQ(edits[0].reason.GetUTF8String(),
              "The file base " + folder.Text("held.txt") +
                  " was not updated: another update held it locked; the wait for the lock was "
                  "cancelled");
    ASSERT_FALSE(maxima.empty());
    EXPECT_EQ(maxima.front(), 10) << "the tries of a second it waits";
    EXPECT_EQ(folder.Read("held.txt"), table);
}
