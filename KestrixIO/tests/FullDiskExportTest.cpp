// Every export road on a full disk, in a read-only folder and over a read-only file: the export
// answers 1, logs the host's reason after its own entry, and the earlier file at its path stays
// as it was, with no partial or temporary file beside it. The full and the read-only folder lie
// on a small tmpfs in a mount namespace of this process alone (tests/peers/SmallDisk.h; as root,
// skipped otherwise); a read-only file needs no privilege.
#include "KxIOFixture.h"
#include "SmallDisk.h"

#include <sys/statvfs.h>

#include <functional>
#include <map>

namespace kxio::test
{
namespace
{

using ExportTo =
    std::function<int32(IKxIOInputOutput&, IDocument*, const PMString& disk, const PMString& log)>;

struct ExportRoad
{
    const char* name;
    std::vector<std::string> files; // what the road writes into the folder
    const char* entry;              // its log entry, before ": " and the host's reason
    ExportTo exportTo;
};

const ExportRoad kRoads[] = {
    {"PDF",
     {"cat.pdf"},
     "Error:PDF Export",
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsPDF(document, disk + "cat.pdf", "[Press Quality]", "ALL", false, log); }},
    {"EPS",
     {"cat.eps"},
     "Error:EPS Export",
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsEPS(document, disk + "cat.eps", "", 0, log); }},
    {"PostScript",
     {"cat.ps"},
     "Error:Print Job",
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsPRINT(document, disk + "cat.ps", "[Default]", "ALL", false, log); }},
    {"JPEG",
     {"cat-1.jpg"},
     "Error:JPG Export",
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log) {
         return io.ExportAsJPG(document, disk + "cat.indd", 100, 0, 72, false, false, "", 0, 0,
                               log);
     }},
    {"SWF",
     {"cat.swf"},
     "Flash file cannot be written",
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsSWF(document, disk + "cat.swf", 0, "984 x 588", "ALL", log); }},
};

// The roads' exports into the folder "disk".
class KxIOExportRoadsTest : public KxIOFixture
{
protected:
    void SetUp() override
    {
        KxIOFixture::SetUp();
        std::filesystem::create_directories(File("disk"));
    }

    // Writes the earlier file of every road into the disk folder; their bytes by name.
    std::map<std::string, std::string> ExportEarlierFiles()
    {
        const UIDRef earlier = NewDocument(1, 300, 200);
        std::map<std::string, std::string> earlierBytes;
        for (const ExportRoad& road : kRoads)
        {
            EXPECT_EQ(road.exportTo(*Service(), DocumentOf(earlier).get(), Path("disk/"),
                                    LogPath()),
                      0)
                << road.name << ": " << Log();
            for (const std::string& name : road.files)
                earlierBytes[name] = ReadFile(File("disk/" + name));
        }
        return earlierBytes;
    }

    // Exports a larger document by every road into the disk folder, which cannot take it: each
    // answers 1, logs its entry with the host's reason, which holds `why`, and leaves the earlier
    // file as it was, and nothing else in the folder.
    void ExpectEveryRoadFails(const std::map<std::string, std::string>& earlierBytes,
                              const std::string& why)
    {
        // More than the earlier files: a road that truncated its file first would not find room.
        const UIDRef larger = NewDocument(20, 600, 800);
        for (const ExportRoad& road : kRoads)
        {
            SCOPED_TRACE(road.name);
            std::filesystem::remove(File("log.txt"));
            EXPECT_EQ(road.exportTo(*Service(), DocumentOf(larger).get(), Path("disk/"),
                                    LogPath()),
                      1);
            const std::string log = Log();
            EXPECT_EQ(log.rfind(std::string(road.entry) + ": ", 0), 0u) << log;
            EXPECT_NE(log.find(why), std::string::npos) << log;
            EXPECT_EQ(log.find(';'), std::string::npos) << "one entry: " << log;
            for (const std::string& name : road.files)
                EXPECT_TRUE(ReadFile(File("disk/" + name)) == earlierBytes.at(name))
                    << name << " is no longer the earlier file";
        }
    }

    std::vector<std::string> DiskFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(File("disk")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(KxIOExportRoadsTest, EveryExportOverAReadOnlyFileSaysWhyAndKeepsIt)
{
    const std::map<std::string, std::string> earlierBytes = ExportEarlierFiles();
    for (const auto& [name, bytes] : earlierBytes)
        std::filesystem::permissions(File("disk/" + name), std::filesystem::perms::owner_read);
    ExpectEveryRoadFails(earlierBytes, "\" is read-only");
    EXPECT_EQ(DiskFiles(),
              (std::vector<std::string>{"cat-1.jpg", "cat.eps", "cat.pdf", "cat.ps", "cat.swf"}));
}

// The disk folder is a small tmpfs of its own.
class KxIOFullDiskTest : public KxIOExportRoadsTest
{
protected:
    static void SetUpTestSuite() { problem = kx::test::EnterPrivateMountNamespace(); }
    void SetUp() override
    {
        KxIOExportRoadsTest::SetUp();
        if (!problem.empty())
            GTEST_SKIP() << problem;
        if (const std::string why = kx::test::MountSmallDisk(File("disk"), "2m"); !why.empty())
            GTEST_SKIP() << why;
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            kx::test::UnmountSmallDisk(File("disk"));
        KxIOExportRoadsTest::TearDown();
    }

    // Takes every byte still free on the small disk.
    void FillTheDisk()
    {
        struct statvfs disk = {};
        ASSERT_EQ(::statvfs(File("disk").c_str(), &disk), 0);
        std::ofstream(File("disk/filler"), std::ios::binary)
            << std::string(std::size_t(disk.f_bavail) * disk.f_frsize, 'f');
        ASSERT_EQ(::statvfs(File("disk").c_str(), &disk), 0);
        ASSERT_EQ(disk.f_bavail, 0u);
    }

    static inline std::string problem;
    bool mounted = false;
};

TEST_F(KxIOFullDiskTest, EveryExportOnAFullDiskSaysWhyAndKeepsTheEarlierFile)
{
    const std::map<std::string, std::string> earlierBytes = ExportEarlierFiles();
    ASSERT_NO_FATAL_FAILURE(FillTheDisk());
    ExpectEveryRoadFails(earlierBytes, ": No space left on device");
    EXPECT_EQ(DiskFiles(), (std::vector<std::string>{"cat-1.jpg", "cat.eps", "cat.pdf", "cat.ps",
                                                     "cat.swf", "filler"}));
}

TEST_F(KxIOFullDiskTest, EveryExportInAReadOnlyFolderSaysWhyAndKeepsTheEarlierFile)
{
    const std::map<std::string, std::string> earlierBytes = ExportEarlierFiles();
    if (const std::string why = kx::test::RemountReadOnly(File("disk")); !why.empty())
        GTEST_SKIP() << why;
    ExpectEveryRoadFails(earlierBytes, "\" is read-only");
    EXPECT_EQ(DiskFiles(),
              (std::vector<std::string>{"cat-1.jpg", "cat.eps", "cat.pdf", "cat.ps", "cat.swf"}));
}

} // namespace
} // namespace kxio::test
