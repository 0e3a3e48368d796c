// Documents on hostile or unusual files: folders, FIFOs and devices where a document is
// expected, files too large to read, and saves that must keep the file's mode, follow links,
// leave planted names alone and say why they failed; documents whose objects lie far apart or
// need more memory than the process may have.

#include "SparseDocument.h"
#include "document/DocumentFile.h"
#include "document/DocumentFixture.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class DocumentFileSafetyTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_folder = fs::temp_directory_path() / ("pagehost-safety-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        DocumentFixture::TearDown();
        fs::remove_all(m_folder);
    }
    fs::path Path(const char* name) const { return m_folder / name; }

    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static mode_t ModeOf(const fs::path& path)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    ErrorCode SaveAs(const fs::path& path) { return Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(path)); }
    std::string Saved() const
    {
        const std::vector<uint8> image = Image();
        return std::string(image.begin(), image.end());
    }
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
};

TEST_F(DocumentFileSafetyTest, OpeningWhatIsNoDocumentFileSaysWhyAndReadsNoMore)
{
    fs::create_directory(Path("folder.pgdoc"));
    ASSERT_EQ(::mkfifo(Path("fifo.pgdoc").c_str(), 0600), 0);
    // A file that begins like a document but is larger than a document may be: sparse, so
    // nothing is written, and the refusal reads no more than its header.
    ASSERT_EQ(SaveAs(Path("small.pgdoc")), kSuccess);
    fs::copy_file(Path("small.pgdoc"), Path("huge.pgdoc"));
    fs::resize_file(Path("huge.pgdoc"), kMaxDocumentFileBytes + 1);

    struct Case {
        fs::path file;
        const char* reason;
    };
    const Case cases[] = {
        {Path("folder.pgdoc"), "is a folder, not a file"},
        {Path("fifo.pgdoc"), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {Path("huge.pgdoc"), "is larger than 1024 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        UIDRef opened;
        PMString reason;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(c.file), kSuppressUI, 0, &reason), kFailure);
        EXPECT_EQ(opened, UIDRef());
        EXPECT_NE(reason.GetUTF8String().find(c.reason), std::string::npos) << reason.GetUTF8String();
        EXPECT_NE(reason.GetUTF8String().find(c.file.string()), std::string::npos) << reason.GetUTF8String();
        // The open-file service asks first, without waiting or reading much.
        EXPECT_EQ(HasDocumentHeader(c.file.string()), c.file == Path("huge.pgdoc"));
    }
}

TEST_F(DocumentFileSafetyTest, SaveKeepsTheModeOfTheFileItReplaces)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        WriteAll(Path("mode.pgdoc"), "old");
        fs::permissions(Path("mode.pgdoc"), fs::perms(mode));
        ASSERT_EQ(SaveAs(Path("mode.pgdoc")), kSuccess) << LastDocumentSaveError();
        EXPECT_EQ(ModeOf(Path("mode.pgdoc")), mode);
        EXPECT_EQ(ReadAll(Path("mode.pgdoc")), Saved());
    }
    // A new file gets the usual mode for the process's mask.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(SaveAs(Path("new.pgdoc")), kSuccess);
    ::umask(mask);
    EXPECT_EQ(ModeOf(Path("new.pgdoc")), mode_t(0644));
}

TEST_F(DocumentFileSafetyTest, ReadOnlyDocumentIsRefusedWithItsReasonAndStaysAsItWas)
{
    WriteAll(Path("locked.pgdoc"), "old");
    fs::permissions(Path("locked.pgdoc"), fs::perms(0444));
    EXPECT_EQ(SaveAs(Path("locked.pgdoc")), kFailure);
    EXPECT_NE(LastDocumentSaveError().find("\"" + Path("locked.pgdoc").string() + "\" is read-only"), std::string::npos)
        << LastDocumentSaveError();
    EXPECT_EQ(ModeOf(Path("locked.pgdoc")), mode_t(0444));
    EXPECT_EQ(ReadAll(Path("locked.pgdoc")), "old");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"locked.pgdoc"});

    // Any failure keeps its reason: here the file's folder is missing.
    EXPECT_EQ(SaveAs(Path("absent/doc.pgdoc")), kFailure);
    EXPECT_NE(LastDocumentSaveError().find("No such file or directory"), std::string::npos) << LastDocumentSaveError();
    ASSERT_EQ(SaveAs(Path("fine.pgdoc")), kSuccess);
    EXPECT_EQ(LastDocumentSaveError(), "");
}

TEST_F(DocumentFileSafetyTest, SaveThroughALinkWritesItsTargetAndKeepsTheLink)
{
    fs::create_directory(Path("real"));
    WriteAll(Path("real/target.pgdoc"), "old");
    fs::create_symlink("real/target.pgdoc", Path("link.pgdoc"));
    ASSERT_EQ(SaveAs(Path("link.pgdoc")), kSuccess) << LastDocumentSaveError();
    EXPECT_TRUE(fs::is_symlink(Path("link.pgdoc")));
    EXPECT_EQ(fs::read_symlink(Path("link.pgdoc")), fs::path("real/target.pgdoc"));
    EXPECT_EQ(ReadAll(Path("real/target.pgdoc")), Saved());
    // The temporary was made beside the target, and nothing is left of it.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"link.pgdoc", "real"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("real")), fs::directory_iterator()), 1);
}

// A path as long as the system allows (4,095 bytes, in folders of 200 bytes a name) is written
// as well as it is read: the temporary beside the file is named within its folder, not by a
// path longer than the target's. A short file name leaves no room to shorten it.
TEST_F(DocumentFileSafetyTest, APathAsLongAsTheSystemAllowsIsWrittenAndOpenedAgain)
{
    constexpr std::size_t kLongestPath = PATH_MAX - 1;
    const std::string name = "/d.pgdoc";
    std::string folder = m_folder.string();
    for (std::size_t room; (room = kLongestPath - name.size() - folder.size()) > 0;) {
        const std::size_t part = room <= 201 ? room - 1 : (room - 201 < 2 ? 198 : 200);
        folder += "/" + std::string(part, 'd');
        ASSERT_TRUE(fs::create_directory(folder)) << folder.size();
    }
    const fs::path path = folder + name;
    ASSERT_EQ(path.string().size(), kLongestPath);
    ASSERT_EQ(SaveAs(path), kSuccess) << LastDocumentSaveError();
    EXPECT_EQ(ReadAll(path), Saved());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    UIDRef opened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&opened, IDFile(path)), kSuccess);
    EXPECT_EQ(WriteDocumentImage(*DocumentDataBase::Of(opened.GetDataBase())), Image());
    Utils<IDocumentCommands>()->Close(opened);
}

TEST_F(DocumentFileSafetyTest, PlantedNamesAreLeftAloneAndStaleTemporariesRemoved)
{
    // A link planted at the name the host used to write its temporary to.
    WriteAll(Path("victim"), "precious");
    const std::string oldStyle = "doc.pgdoc.saving-" + std::to_string(::getpid());
    fs::create_symlink(Path("victim"), Path(oldStyle.c_str()));
    // What a save killed part way leaves behind: its process is gone.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string stale = "doc.pgdoc.saving-" + std::to_string(child) + "-Ab3xYz";
    WriteAll(Path(stale.c_str()), "half a document");
    // A running process's temporary, and a link at a stale-looking name, stay.
    const std::string running = "doc.pgdoc.saving-1-Qr7sTu";
    WriteAll(Path(running.c_str()), "being written");
    const std::string staleLink = "doc.pgdoc.saving-" + std::to_string(child) + "-Lnk000";
    fs::create_symlink(Path("victim"), Path(staleLink.c_str()));

    ASSERT_EQ(SaveAs(Path("doc.pgdoc")), kSuccess) << LastDocumentSaveError();
    EXPECT_EQ(ReadAll(Path("doc.pgdoc")), Saved());
    EXPECT_EQ(ReadAll(Path("victim")), "precious");
    EXPECT_TRUE(fs::is_symlink(Path(oldStyle.c_str())));
    EXPECT_TRUE(fs::is_symlink(Path(staleLink.c_str())));
    std::vector<std::string> expected = {"doc.pgdoc", oldStyle, running, staleLink, "victim"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(), expected);
}

// A save killed while its temporary exists leaves the document whole, and the next save
// removes what the killed one left.
TEST_F(DocumentFileSafetyTest, ASaveKilledPartWayLeavesAWholeDocument)
{
    const fs::path path = Path("killed.pgdoc");
    ASSERT_EQ(SaveAs(path), kSuccess);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(AddSpread(), kSuccess);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            SaveAs(path);
    }
    const std::string mark = "killed.pgdoc.saving-" + std::to_string(child) + "-";
    bool seen = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!seen && std::chrono::steady_clock::now() < giveUp)
        for (const std::string& name : FolderNames())
            seen = seen || name.starts_with(mark);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(seen);

    std::vector<uint8> bytes;
    std::string error;
    ASSERT_TRUE(ReadDocumentFile(path.string(), bytes, error)) << error;
    EXPECT_NE(ReadDocumentImage(bytes, error), nullptr) << error;
    ASSERT_EQ(SaveAs(path), kSuccess);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"killed.pgdoc"});
}

// Opens the file in a child process whose address space may grow by `budget` bytes at most;
// answers "opened", or "refused: " and the reason, or how the child ended.
[[maybe_unused]] std::string OpenWithin(const fs::path& file, std::size_t budget)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        struct rlimit limit {};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = pages * std::size_t(::sysconf(_SC_PAGESIZE)) + budget;
        ::setrlimit(RLIMIT_AS, &limit);
        UIDRef opened;
        PMString reason;
        const std::string said =
            Utils<IDocumentCommands>()->Open(&opened, IDFile(file), kSuppressUI, 0, &reason) == kSuccess
                ? "opened"
                : "refused: " + reason.GetUTF8String();
        const bool written = ::write(channel[1], said.data(), said.size()) == ssize_t(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + said + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(status)) + " (" + said + ")";
    return said;
}

// A document's memory follows its objects, not the UIDs between them (a file names any UID);
// a document that needs more memory than the process may have is refused with a sentence.
TEST_F(DocumentFileSafetyTest, MemoryFollowsTheObjectsAndTooLittleOfItIsARefusal)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#else
    ASSERT_EQ(SaveAs(Path("base.pgdoc")), kSuccess);
    const std::string base = ReadAll(Path("base.pgdoc"));
    constexpr std::size_t kMB = std::size_t(1) << 20;
    struct Case {
        const char* name;
        uint32 objects;
        uint32 spacing;
        std::size_t budget;
        const char* outcome; // the start of what OpenWithin answers
    };
    const Case cases[] = {
        // 20,000 pages of 8 KB each where a page held every 1,024 UIDs.
        {"far-apart.pgdoc", 20000, 1024, 64 * kMB, "opened"},
        {"side-by-side.pgdoc", 20000, 1, 64 * kMB, "opened"},
        {"too-many.pgdoc", 400000, 1, 48 * kMB, "refused: there is not enough memory to open the document: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(c.name), sparse_document::WithEmptyObjects(base, kDocumentLayerBoss.Get(), c.objects, c.spacing));
        const std::string outcome = OpenWithin(Path(c.name), c.budget);
        EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;
        if (std::string(c.outcome) != "opened") {
            EXPECT_TRUE(outcome.ends_with(Path(c.name).string())) << outcome;
        }
    }
#endif
}

} // namespace
} // namespace kx::test
