// Writers of one file base in processes of their own (KXCOFileBaseWriter, one edit each, as the
// write-back of a second pagehost makes it): one lock for one file, whatever name a writer gives
// it or whichever account made the lock file, a file another program saves while the new one is
// written keeps that program's change, and a base another program is writing in place is not
// taken. Each process says where it is, so that every meeting is made, not timed.
#include "ChildProcess.h"
#include "ConnectorFixture.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace kxco::test;

namespace
{

namespace fs = std::filesystem;

class FileBaseWriters : public ConnectorTest
{
protected:
    static constexpr const char* kOutcomeWritten = "outcome 0 ";

    // A table of 20 records, "value N" in the Name of each, one of them changed.
    static std::string Table(int changed = -1, const std::string& value = {})
    {
        std::string table = "ID\tName\n";
        for (int i = 0; i < 20; ++i)
            table += std::to_string(i) + "\t" +
                     (i == changed ? value : "value " + std::to_string(i)) + "\n";
        return table;
    }
    static std::string WithEdits(std::string table,
                                 const std::vector<std::pair<int, std::string>>& edits)
    {
        for (const auto& [key, value] : edits)
        {
            const std::string line = "\n" + std::to_string(key) + "\t";
            const std::size_t at = table.find(line) + line.size();
            table.replace(at, table.find('\n', at) - at, value);
        }
        return table;
    }
    // A writer of value into the Name of record key, made from "value KEY".
    static std::vector<std::string> Writer(const std::string& path, int key,
                                           const std::string& value, bool pause = false,
                                           const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments{KXCO_FILE_BASE_WRITER, path, "ID", std::to_string(key),
                                           "Name", "value " + std::to_string(key), value};
        if (pause)
            arguments.push_back("--pause-when-written");
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    // The 20 records of Table in a form ('t' TAB, 'c' comma, 'x' XML), the records `changed`
    // holding their values, followed by records "filler N" (N from 20) up to at least `bytes`.
    static std::string FormTable(char form, std::size_t bytes,
                                 const std::map<int, std::string>& changed = {})
    {
        std::string table = form == 'x'   ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWS>\n"
                            : form == 'c' ? "ID,Name\n"
                                          : "ID\tName\n";
        for (int i = 0; i < 20; ++i)
            table += Row(form, i, changed.contains(i) ? changed.at(i) : "value " + std::to_string(i));
        // 10,000 records over again (no filler is edited), made once for each form and size.
        static std::map<std::pair<char, std::size_t>, std::string> fillers;
        std::string& filler = fillers[{form, bytes}];
        if (filler.empty() && bytes > 0)
        {
            std::string block;
            for (int i = 20; i < 10020; ++i)
                block += Row(form, i, "filler " + std::to_string(i));
            filler.reserve(bytes + block.size());
            while (table.size() + filler.size() < bytes)
                filler += block;
        }
        return table + filler + (form == 'x' ? "</ROWS>\n" : "");
    }
    static std::string Row(char form, int key, const std::string& name)
    {
        const std::string id = std::to_string(key);
        return form == 'x'   ? "<ROW><ID>" + id + "</ID><Name>" + name + "</Name></ROW>\n"
               : form == 'c' ? id + ",\"" + name + "\"\n"
                             : id + "\t" + name + "\n";
    }
    // Whether the file at path holds bytes (told without printing 40 MB).
    static bool Holds(const std::string& path, const std::string& bytes)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string content(std::size_t(std::max<std::streamoff>(in.tellg(), 0)), '\0');
        in.seekg(0);
        in.read(content.data(), std::streamsize(content.size()));
        return content == bytes;
    }

    // Whether a lease on the file at path is being broken: another process's open for writing
    // waits for the lease's holder.
    static bool LeaseIsBroken(const std::string& path)
    {
        struct stat info{};
        if (::stat(path.c_str(), &info) != 0)
            return false;
        char file[64];
        std::snprintf(file, sizeof file, " %02x:%02x:%llu ", major(info.st_dev), minor(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino));
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find("LEASE") != std::string::npos &&
                line.find("BREAKING") != std::string::npos && line.find(file) != std::string::npos)
                return true;
        return false;
    }

    // A program saving base in place with the content of theirs, once it has opened the file:
    // blocked in its open by the update's lease, or (no lease taken) having written half.
    // Answers whether it said "half".
    static bool SaverAtWork(ChildProcess& saver, const std::string& base)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until)
        {
            if (LeaseIsBroken(base))
                return false;
            if (const auto said = saver.ReadLine(std::chrono::milliseconds(10)))
                return *said == "half";
        }
        ADD_FAILURE() << "the saver neither waits for the lease nor wrote half";
        return false;
    }

    static constexpr const char* kBeingWritten =
        " was not updated: it is being written by another program.";
    static constexpr std::size_t k40MB = 40u << 20;
};

} // namespace

// Two processes write one base at once, one naming it through a symbolic link, the other by its
// path: the second meets the lock the first holds, and both edits are in the file.
TEST_F(FileBaseWriters, ALinkAndThePathTakeOneLock)
{
    for (const bool firstByLink : {true, false})
    {
        SCOPED_TRACE(firstByLink ? "the link first" : "the path first");
        folder.Write("real.txt", Table());
        fs::remove(folder.Path("link.txt"));
        fs::create_symlink("real.txt", folder.Path("link.txt"));
        const std::string link = folder.Text("link.txt"), real = folder.Text("real.txt");

        ChildProcess first(Writer(firstByLink ? link : real, 3, "three", true));
        ASSERT_EQ(first.ReadLine(), "written");
        ChildProcess second(Writer(firstByLink ? real : link, 15, "fifteen"));
        EXPECT_EQ(second.ReadLine(), "lock busy");
        ASSERT_TRUE(first.WriteLine("go"));
        EXPECT_EQ(first.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(second.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
        EXPECT_EQ(folder.Read("real.txt"), WithEdits(Table(), {{3, "three"}, {15, "fifteen"}}));
        EXPECT_TRUE(fs::is_symlink(folder.Path("link.txt")));
    }
}

// A third program outside the suite saves the base while the first writer writes its new file
// (a whole new file renamed over it), a second writer, naming the base through a link, waiting
// for the lock: the first finds the file at the path is not the one it read, leaves it in place
// and makes its edit in it; the third program's change and both edits are in the file, and both
// writers say written. (A save written into the base meanwhile is a base being written:
// AnInPlaceSaveBegunDuringTheUpdateIsNotWrittenOver.)
TEST_F(FileBaseWriters, AThirdProgramSavingWhileTheNewFileIsWrittenKeepsItsChange)
{
    const struct
    {
        const char* name;
        const char* program;
    } saves[] = {{"renamed over it", "/bin/mv"}};
    // Their change makes the file longer: a change of the same length within the clock's tick
    // would look like the file read.
    const std::string theirs = Table(7, "their change of record 7");
    for (const auto& save : saves)
    {
        SCOPED_TRACE(save.name);
        folder.Write("base.txt", Table());
        folder.Write("theirs.txt", theirs);
        const std::string base = folder.Text("base.txt");
        fs::remove(folder.Path("link.txt"));
        fs::create_symlink(base, folder.Path("link.txt"));

        ChildProcess first(Writer(base, 3, "three", true));
        ASSERT_EQ(first.ReadLine(), "written");
        ChildProcess second(Writer(folder.Text("link.txt"), 15, "fifteen"));
        EXPECT_EQ(second.ReadLine(), "lock busy");
        ASSERT_EQ(RunProgram({save.program, folder.Text("theirs.txt"), base}), 0);
        ASSERT_TRUE(first.WriteLine("go"));
        EXPECT_EQ(first.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(second.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
        EXPECT_EQ(folder.Read("base.txt"), WithEdits(theirs, {{3, "three"}, {15, "fifteen"}}));
    }
}

// Two accounts write one base, the lock file made by one of them: the one the suite made (under
// a umask of 077) is taken by the other too, which waits for it; one the other cannot open, or
// that is a FIFO it cannot write, refuses the update with a sentence naming it, at once, and
// leaves the base as it was.
TEST_F(FileBaseWriters, ALockFileOfAnotherAccount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running writers as two other accounts needs root";
    const ChildProcess::Account maker{40001, 40001, 077}, other{40002, 40002, 022};
    fs::permissions(folder.Path(""), fs::perms::all);
    const std::string base = folder.Text("base.txt");
    const std::string lock = folder.Text(".base.txt.kxlock");
    const auto freshBase = [&]
    {
        fs::remove(lock);
        folder.Write("base.txt", Table());
        fs::permissions(base, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
    };

    {
        SCOPED_TRACE("made by the suite under a umask of 077");
        freshBase();
        ChildProcess first(Writer(base, 3, "three", true), maker);
        const std::optional<std::string> said = first.ReadLine();
        if (!said && first.Wait() == 127)
            GTEST_SKIP() << "the writer cannot be run by another account from this build folder";
        ASSERT_EQ(said, "written");
        ChildProcess second(Writer(base, 15, "fifteen"), other);
        EXPECT_EQ(second.ReadLine(), "lock busy");
        ASSERT_TRUE(first.WriteLine("go"));
        EXPECT_EQ(first.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(second.ReadLine(), kOutcomeWritten);
        EXPECT_EQ(folder.Read("base.txt"), WithEdits(Table(), {{3, "three"}, {15, "fifteen"}}));
        struct stat info{};
        ASSERT_EQ(::stat(lock.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, maker.uid);
        EXPECT_EQ(info.st_mode & 0777, 0666u) << "the base's";
    }
    const struct
    {
        const char* name;
        bool fifo;
    } refusals[] = {{"a file only its maker may open", false}, {"a FIFO it cannot write", true}};
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        freshBase();
        ASSERT_EQ(refusal.fifo ? ::mkfifo(lock.c_str(), 0644)
                               : ::close(::open(lock.c_str(), O_CREAT | O_WRONLY, 0600)),
                  0);
        ASSERT_EQ(::chown(lock.c_str(), maker.uid, maker.gid), 0);
        ChildProcess writer(Writer(base, 3, "three"), other);
        const std::optional<std::string> said = writer.ReadLine();
        ASSERT_TRUE(said.has_value()) << "the writer did not answer";
        EXPECT_TRUE(said->starts_with("outcome 1 The file base " + base + " was not updated: ")) << *said;
        EXPECT_NE(said->find("\"" + lock + "\""), std::string::npos) << *said;
        EXPECT_EQ(folder.Read("base.txt"), Table());
    }
}

// Another program saves the base in place, slowly (opened for writing, half written, paused),
// when a writer comes: the writer does not take the half file, its edit is refused as the base
// being written, and the other program's whole save is the base afterwards. TAB, comma and XML
// bases, small and of 40 MB.
TEST_F(FileBaseWriters, ABaseAnotherProgramIsWritingInPlaceIsNotTaken)
{
    for (const char form : {'t', 'c', 'x'})
        for (const std::size_t bytes : {std::size_t(0), k40MB})
        {
            SCOPED_TRACE(std::string(1, form) + ", " + std::to_string(bytes) + " bytes");
            folder.Write("base.txt", FormTable(form, bytes));
            const std::string theirs = FormTable(form, bytes, {{7, "their change of record 7"}});
            folder.Write("theirs.txt", theirs);
            const std::string base = folder.Text("base.txt");

            ChildProcess saver({KXCO_IN_PLACE_SAVER, base, folder.Text("theirs.txt")});
            ASSERT_EQ(saver.ReadLine(), "half");
            ChildProcess writer(Writer(base, 3, "three"));
            EXPECT_EQ(writer.ReadLine(), "outcome 13 The file base " + base + kBeingWritten);
            EXPECT_EQ(writer.Wait(), 0);
            ASSERT_TRUE(saver.WriteLine("go"));
            EXPECT_EQ(saver.ReadLine(), "saved");
            EXPECT_EQ(saver.Wait(), 0);
            EXPECT_TRUE(Holds(base, theirs)) << "the base is not their save";
        }
}

// Another program begins to save the base in place while a writer updates it: after the writer
// read it, or once the writer's new file is written beside it. Its open waits for the writer's
// lease, and the writer, finding the lease broken, does not put its new file in place: the edit
// is refused as the base being written, and the other program's save is the base afterwards;
// the next writer makes its edit in that save (of a small base). Where no lease can be had, the
// writer finds the file's time and size changed when it exchanges it, and refuses it the same
// way.
TEST_F(FileBaseWriters, AnInPlaceSaveBegunDuringTheUpdateIsNotWrittenOver)
{
    const struct
    {
        const char* name;
        char form;
        std::size_t bytes;
        bool pauseWhenWritten, lease;
    } cases[] = {
        {"TAB, after the read", 't', 0, false, true},
        {"comma, the new file written", 'c', 0, true, true},
        {"XML, the new file written", 'x', 0, true, true},
        {"XML of 40 MB, after the read", 'x', k40MB, false, true},
        {"TAB without a lease, after the read", 't', 0, false, false},
        {"XML without a lease, the new file written", 'x', 0, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("base.txt", FormTable(c.form, c.bytes));
        const std::map<int, std::string> change{{7, "their change of record 7"}};
        const std::string theirs = FormTable(c.form, c.bytes, change);
        folder.Write("theirs.txt", theirs);
        const std::string base = folder.Text("base.txt");

        std::vector<std::string> options;
        if (!c.pauseWhenWritten)
            options.push_back("--pause-when-read");
        if (!c.lease)
            options.push_back("--no-lease");
        ChildProcess writer(Writer(base, 3, "three", c.pauseWhenWritten, options));
        ASSERT_EQ(writer.ReadLine(), c.pauseWhenWritten ? "written" : "read");
        ChildProcess saver({KXCO_IN_PLACE_SAVER, base, folder.Text("theirs.txt")});
        const bool wroteHalf = SaverAtWork(saver, base);
        EXPECT_EQ(wroteHalf, !c.lease) << "its open waits for the lease";
        ASSERT_TRUE(writer.WriteLine("go"));
        EXPECT_EQ(writer.ReadLine(), "outcome 13 The file base " + base + kBeingWritten);
        EXPECT_EQ(writer.Wait(), 0);
        if (!wroteHalf)
        {
            ASSERT_EQ(saver.ReadLine(), "half");
        }
        ASSERT_TRUE(saver.WriteLine("go"));
        EXPECT_EQ(saver.ReadLine(), "saved");
        EXPECT_EQ(saver.Wait(), 0);
        EXPECT_TRUE(Holds(base, theirs)) << "the base is not their save";
        if (c.bytes > 0)
            continue;
        ChildProcess next(Writer(base, 15, "fifteen"));
        EXPECT_EQ(next.ReadLine(), kOutcomeWritten);
        std::map<int, std::string> both = change;
        both[15] = "fifteen";
        EXPECT_EQ(folder.Read("base.txt"), FormTable(c.form, c.bytes, both));
    }
}
