// Writers of one file base in processes of their own (KXCOFileBaseWriter, one edit each, as the
// write-back of a second pagehost makes it): one lock for one file, whatever name a writer gives
// it or whichever account made the lock file, and a file another program saves while the new
// one is written keeps that program's change. Each writer says where it is, so that every
// meeting is made, not timed.
#include "ChildProcess.h"
#include "ConnectorFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
                                           const std::string& value, bool pause = false)
    {
        std::vector<std::string> arguments{KXCO_FILE_BASE_WRITER, path, "ID", std::to_string(key),
                                           "Name", "value " + std::to_string(key), value};
        if (pause)
            arguments.push_back("--pause-when-written");
        return arguments;
    }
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
// (renamed over it, or written into it), a second writer, naming the base through a link,
// waiting for the lock: the first finds the file at the path is not the one it read, leaves it
// in place and makes its edit in it; the third program's change and both edits are in the file,
// and both writers say written.
TEST_F(FileBaseWriters, AThirdProgramSavingWhileTheNewFileIsWrittenKeepsItsChange)
{
    const struct
    {
        const char* name;
        const char* program;
    } saves[] = {{"renamed over it", "/bin/mv"}, {"written into it", "/bin/cp"}};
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
