// File base updates on files that other programs made: every byte outside the changed field
// stays as it was, or the update is refused with its reason and the file is untouched.
#include "ConnectorFixture.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kxco::test;
using namespace std::string_literals;

namespace
{
class FileBaseUpdate : public ConnectorTest
{
protected:
    int32 Update(const std::string& file, const std::string& key, const std::string& field,
                 const std::string& value)
    {
        InterfacePtr<IKXCORemote> remote = Remote();
        return remote->SendUpdateBaseFieldWithInfo(WideString(value), PMString(field), PMString(key),
                                                   "", 0, "", "", "", "", "ID", "File", "",
                                                   folder.Text(file));
    }
};

std::string Wide16LE(std::string_view ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

struct UpdateCase
{
    const char* name;
    std::string before;
    const char* key;
    const char* field;
    const char* value;
    std::string after;     // the file afterwards, when the update is made
    const char* refusal;   // else part of the alert that refuses it
};
} // namespace

TEST_F(FileBaseUpdate, ChangesOnlyTheFieldOrRefusesWithAReason)
{
    // Elements never closed: each would hold the rest of its record, far beyond the file's size.
    std::string unclosed = "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID>";
    for (int i = 0; i < 3000; ++i)
        unclosed += "<F" + std::to_string(i) + ">v";
    // More attributes than the XML rule allows an element.
    std::string manyAttributes;
    for (int i = 0; i < 1100; ++i)
        manyAttributes += " n" + std::to_string(i) + "=\"v\"";
    const UpdateCase cases[] = {
        {"nul-utf8", "\xEF\xBB\xBFID\tName\n1\tPen\n2\ta\0b\n3\tInk\n"s, "3", "Name", "Mug", "",
         "NUL"},
        {"nul-utf16",
         Wide16LE("ID\tName\r\n1\tPen\r\n2\ta") + "\0\0"s + Wide16LE("b\r\n3\tInk\r\n").substr(2),
         "1", "Name", "Mug", "", "NUL"},
        {"invalid-utf8", "\xEF\xBB\xBFID\tName\n1\tPen\n2\tbad\xC3(\n", "1", "Name", "Cap",
         "\xEF\xBB\xBFID\tName\n1\tCap\n2\tbad\xC3(\n", nullptr},
        {"ansi", "ID\tName\n1\tPen\n2\tcaf\xE9\n", "1", "Name", "Cr\xC3\xA8me",
         "ID\tName\n1\tCr\xE8me\n2\tcaf\xE9\n", nullptr},
        {"ansi-emoji", "ID\tName\n1\tcaf\xE9\n", "1", "Name", "\xF0\x9F\x98\x80", "",
         "cannot hold the value: its Windows-1252 text has no \"\xF0\x9F\x98\x80\" (U+1F600)."},
        {"vertical-tab", "ID\tName\n1\tPen\n2\ta\vb\n", "1", "Name", "Cap",
         "ID\tName\n1\tCap\n2\ta\vb\n", nullptr},
        {"lone-cr", "ID\tName\r\n1\tPen\r2\tCup\r\n", "2", "Name", "Mug",
         "ID\tName\r\n1\tPen\r2\tMug\r\n", nullptr},
        {"quoted-csv", "ID,Name,Note\r\n1,Pen,\"a, b\"\r\n\"2\",\"Cup\",plain\r\n", "1", "Name",
         "Big, red", "ID,Name,Note\r\n1,\"Big, red\",\"a, b\"\r\n\"2\",\"Cup\",plain\r\n", nullptr},
        {"quoted-csv-quoted-field", "ID,Name,Note\r\n1,Pen,\"a, b\"\r\n\"2\",\"Cup\",plain\r\n",
         "2", "Name", "Mug \"x\"",
         "ID,Name,Note\r\n1,Pen,\"a, b\"\r\n\"2\",\"Mug \"\"x\"\"\",plain\r\n", nullptr},
        {"csv-value-over-lines", "ID;Name\n1;\"two\nlines\"\n2;x\n", "2", "Name", "y",
         "ID;Name\n1;\"two\nlines\"\n2;y\n", nullptr},
        {"short-record", "ID\tName\tPrice\n1\tPen\n2\tCup\t3\n", "1", "Price", "5",
         "ID\tName\tPrice\n1\tPen\t5\n2\tCup\t3\n", nullptr},
        {"two-records-one-key", "ID\tName\n1\ta\n2\tb\n1\tc\n", "1", "Name", "z",
         "ID\tName\n1\tz\n2\tb\n1\tz\n", nullptr},
        {"utf16", Wide16LE("ID\tName\r\n1\tPen\r\n2\tCup\r\n"), "2", "Name", "Mug",
         Wide16LE("ID\tName\r\n1\tPen\r\n2\tMug\r\n"), nullptr},
        {"xml-rowset",
         "<?xml version=\"1.0\"?>\n<ROWSET>\n <ROW num=\"1\"><ID>1</ID><Name>Pen</Name>"
         "</ROW>\n <ROW num=\"2\"><ID>2</ID><Name>Cup</Name></ROW>\n</ROWSET>\n",
         "2", "Name", "a<b",
         "<?xml version=\"1.0\"?>\n<ROWSET>\n <ROW num=\"1\"><ID>1</ID><Name>Pen</Name>"
         "</ROW>\n <ROW num=\"2\"><ID>2</ID><Name>a&lt;b</Name></ROW>\n</ROWSET>\n",
         nullptr},
        // Entities the file declares are never expanded; a DTD that is only named is not read.
        {"xml-declared-entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE ROWS [<!ENTITY a \"x\">]>\n"
         "<ROWS><ROW><ID>1</ID><Name>&a;</Name></ROW></ROWS>\n",
         "1", "Name", "Mug", "", "was not updated: it declares the entity \"a\" (line 2)"},
        {"xml-many-attributes",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW" + manyAttributes +
             "><ID>1</ID><Name>Pen</Name></ROW></ROWS>\n",
         "1", "Name", "Mug", "",
         "was not updated: it gives the element \"ROW\" (line 2) more than 1,024 attributes"},
        {"xml-unclosed-elements", unclosed, "1", "F0", "Mug", "",
         "was not updated: it is an XML table whose records would take more than twice its own "
         "size"},
        {"xml-external-dtd",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE ROWS SYSTEM \"http://127.0.0.1:9/r.dtd\">\n"
         "<ROWS><ROW><ID>1</ID><Name>Pen</Name></ROW></ROWS>\n",
         "1", "Name", "Mug",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE ROWS SYSTEM \"http://127.0.0.1:9/r.dtd\">\n"
         "<ROWS><ROW><ID>1</ID><Name>Mug</Name></ROW></ROWS>\n",
         nullptr},
        // Read in the encoding its first bytes show, as every XML file of the suite is: a file
        // that declares UTF-7 is not decoded as UTF-7, where "+" would begin other characters
        // (and "<!ENTITY" could be written without its bytes).
        {"xml-declares-utf7",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<ROWS><ROW><ID>1</ID><Name>Pen</Name>"
         "</ROW></ROWS>\n",
         "1", "Name", "a+b",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<ROWS><ROW><ID>1</ID><Name>a+b</Name>"
         "</ROW></ROWS>\n",
         nullptr},
        // The whole content of the element is replaced, a CDATA section holding "</Name>" too.
        {"xml-cdata",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID><Name><![CDATA[a</Name>b]]></Name>"
         "<Note>n</Note></ROW></ROWS>\n",
         "1", "Name", "Mug",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID><Name>Mug</Name>"
         "<Note>n</Note></ROW></ROWS>\n",
         nullptr},
        // A commented-out record with the same key is left as it is.
        {"xml-commented-row",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<!-- <ROW><ID>1</ID><Name>Old</Name></ROW> -->\n"
         "<ROW><ID>1</ID><Name>Pen</Name></ROW>\n</ROWS>\n",
         "1", "Name", "Mug",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<!-- <ROW><ID>1</ID><Name>Old</Name></ROW> -->\n"
         "<ROW><ID>1</ID><Name>Mug</Name></ROW>\n</ROWS>\n",
         nullptr},
        {"xml-only-commented-row",
         "<?xml version=\"1.0\"?>\n<ROWS>\n<ROW><ID>2</ID><Name>Pen</Name></ROW>\n"
         "<!-- <ROW><ID>1</ID><Name>Old</Name></ROW> -->\n</ROWS>\n",
         "1", "Name", "Mug", "", "has no record 1"},
        // A character XML does not allow, even as a reference: the reader takes it, libxml2 not.
        {"xml-control-character",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID><Name>Pen</Name></ROW></ROWS>\n", "1",
         "Name", "a\x01z", "", "its XML would no longer be well-formed"},
        // A file that was no well-formed XML before is not held to it.
        {"xml-not-well-formed-before",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID><Name>Pen</Name></ROW>\n", "1", "Name",
         "a\x01z", "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>1</ID><Name>a\x01z</Name></ROW>\n",
         nullptr},
        // The field only in a comment of the record: the reader would still read the comment.
        {"xml-field-in-comment",
         "<?xml version=\"1.0\"?>\n<ROWS><ROW><ID>2</ID><Name>y</Name></ROW>"
         "<ROW><ID>1</ID><!-- <Name>x</Name> --></ROW></ROWS>\n",
         "1", "Name", "Mug", "", "would not read back"},
    };
    for (const UpdateCase& c : cases)
    {
        kx::ClearRecordedAlerts();
        folder.Write(c.name, c.before);
        const int32 status = Update(c.name, c.key, c.field, c.value);
        if (c.refusal)
        {
            EXPECT_EQ(status, 1) << c.name;
            EXPECT_EQ(folder.Read(c.name), c.before) << c.name;
            ASSERT_EQ(Alerts().size(), 1u) << c.name;
            EXPECT_NE(Alerts()[0].find(c.refusal), std::string::npos) << c.name << ": " << Alerts()[0];
        }
        else
        {
            EXPECT_EQ(status, 0) << c.name;
            EXPECT_EQ(folder.Read(c.name), c.after) << c.name;
            EXPECT_TRUE(Alerts().empty()) << c.name << ": " << Alerts()[0];
        }
    }
}

// A table of more than a megabyte, which the update reads a block at a time: the record across
// the first block's end and the last one (without a line end) change, in each encoding and
// form of line end; every other byte stays.
TEST_F(FileBaseUpdate, LargeTableKeepsItsEncodingAndLineEnds)
{
    struct Form
    {
        const char* name;
        std::string mark;
        const char* lineEnd;
        bool utf8; // else Windows-1252 (8-bit) or UTF-16
        bool utf16, bigEndian;
    };
    const Form forms[] = {
        {"ansi-crlf", "", "\r\n", false, false, false},
        {"utf8-mark-lf", "\xEF\xBB\xBF", "\n", true, false, false},
        {"utf16le-crlf", "\xFF\xFE", "\r\n", false, true, false},
        {"utf16be-cr", "\xFE\xFF", "\r", false, true, true},
    };
    for (const Form& form : forms)
    {
        // UTF-16 units of a text of Latin-1 characters, or its 8-bit or UTF-8 bytes.
        const auto encode = [&](std::string_view latin1)
        {
            std::string bytes;
            bytes.reserve(2 * latin1.size());
            for (const char c : latin1)
            {
                const auto unit = static_cast<unsigned char>(c);
                if (form.utf16)
                {
                    bytes.push_back(form.bigEndian ? '\0' : c);
                    bytes.push_back(form.bigEndian ? c : '\0');
                }
                else if (form.utf8 && unit >= 0x80)
                {
                    bytes.push_back(char(0xC0 | unit >> 6));
                    bytes.push_back(char(0x80 | (unit & 0x3F)));
                }
                else
                    bytes.push_back(c);
            }
            return bytes;
        };
        std::vector<std::string> rows{"ID\tName\tNote"};
        // Bytes of a text: each unit 2 in UTF-16, "\xE9" 2 in UTF-8, else 1.
        const auto sizeOf = [&](const std::string& row)
        {
            const std::size_t units = row.size() + std::strlen(form.lineEnd);
            return form.utf16 ? 2 * units : form.utf8 ? units + 1 : units;
        };
        std::size_t size = form.mark.size() + sizeOf(rows.back()) - (form.utf8 ? 1 : 0), across = 0;
        for (int id = 1; size < (std::size_t(1) << 20) + 40000; ++id)
        {
            rows.push_back(std::to_string(id) + "\tCaf\xE9 " + std::to_string(id) + "\tn");
            size += sizeOf(rows.back());
            if (across == 0 && size > (std::size_t(1) << 20))
                across = rows.size() - 1;
        }
        const auto file = [&](std::size_t changed, std::size_t last)
        {
            std::string text;
            for (std::size_t r = 0; r < rows.size(); ++r)
            {
                text += r == changed || r == last
                            ? rows[r].substr(0, rows[r].find('\t')) + "\tTh\xE9\tn"
                            : rows[r];
                if (r + 1 < rows.size())
                    text += form.lineEnd;
            }
            return form.mark + encode(text);
        };
        folder.Write(form.name, file(std::string::npos, std::string::npos));
        EXPECT_EQ(Update(form.name, std::to_string(across), "Name", "Th\xC3\xA9"), 0) << form.name;
        EXPECT_EQ(Update(form.name, std::to_string(rows.size() - 1), "Name", "Th\xC3\xA9"), 0)
            << form.name;
        EXPECT_TRUE(folder.Read(form.name) == file(across, rows.size() - 1)) << form.name;
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(FileBaseUpdate, TwiceWithAndWithoutMarkKeepsEveryRecord)
{
    for (const std::string& mark : {""s, "\xEF\xBB\xBF"s})
    {
        folder.Write("twice.txt", mark + "ID\tName\n1\tPen\n2\tCup\n3\tInk\n");
        EXPECT_EQ(Update("twice.txt", "1", "Name", "Caf\xC3\xA9"), 0);
        EXPECT_EQ(Update("twice.txt", "3", "Name", "Mug"), 0);
        const std::string cafe = mark.empty() ? "Caf\xE9" : "Caf\xC3\xA9";
        EXPECT_EQ(folder.Read("twice.txt"), mark + "ID\tName\n1\t" + cafe + "\n2\tCup\n3\tMug\n");
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(FileBaseUpdate, ReadOnlyFileIsRefusedAndKept)
{
    const std::string table = "ID\tName\n1\tPen\n";
    folder.Write("locked.txt", table);
    ::chmod(folder.Path("locked.txt").c_str(), 0444);
    EXPECT_EQ(Update("locked.txt", "1", "Name", "Cap"), 1);
    EXPECT_EQ(folder.Read("locked.txt"), table);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.Path("locked.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("read-only"), std::string::npos) << Alerts()[0];
}

TEST_F(FileBaseUpdate, FIFOAndFolderAreRefusedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(folder.Path("fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path("folder.txt"));
    InterfacePtr<IKXCORemote> remote = Remote();
    for (const char* name : {"fifo.txt", "folder.txt"})
    {
        kx::ClearRecordedAlerts();
        SettingsValues s;
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text(name);
        WideString answer;
        remote->GetColumnList(s.Text(), WideString(), answer);
        EXPECT_EQ(U8(answer), "") << name;
        EXPECT_EQ(Update(name, "1", "Name", "x"), 1) << name;
        ASSERT_EQ(Alerts().size(), 2u) << name;
        EXPECT_NE(Alerts()[0].find(std::string(name) + " is a "), std::string::npos) << Alerts()[0];
    }
}

// A write past the process's file-size limit (ulimit -f) fails as any write that the disk
// refuses: the host ignores the signal that would kill it, the update is refused with its
// reason, and neither the base nor a temporary beside it is left changed. In a child process,
// whose limit the test's own files do not meet.
TEST_F(FileBaseUpdate, AWritePastTheFileSizeLimitIsRefusedAndLeavesNoTemporary)
{
    std::string table = "ID\tName\n";
    for (int i = 0; table.size() < 64 * 1024; ++i)
        table += std::to_string(i) + "\tName of record " + std::to_string(i) + "\n";
    folder.Write("large.txt", table);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const struct rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int32 result = Update("large.txt", "1", "Name", "Cap");
        std::string said;
        for (const std::string& alert : Alerts())
            said += alert + "\n";
        const int out = ::open(folder.Path("said.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0)
        {
            [[maybe_unused]] const ssize_t written = ::write(out, said.data(), said.size());
            ::close(out);
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << "refused";
    const std::string said = folder.Read("said.out");
    EXPECT_EQ(said, "Cant Save" + folder.Text("large.txt") + "\n") << "the update's own refusal";
    EXPECT_EQ(folder.Read("large.txt"), table);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // The suite's lock file of the base stays (empty); no temporary does.
    EXPECT_EQ(files, (std::vector<std::string>{".large.txt.kxlock", "large.txt", "said.out"}));
}
