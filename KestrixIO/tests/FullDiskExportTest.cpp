// Every export road on a full disk: the export answers 1 and the earlier file at its path stays
// as it was, with no partial or temporary file beside it. The folder lies on a small tmpfs in a
// mount namespace of this process alone (tests/peers/SmallDisk.h; as root, skipped otherwise).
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
    ExportTo exportTo;
};

const ExportRoad kRoads[] = {
    {"PDF",
     {"cat.pdf"},
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsPDF(document, disk + "cat.pdf", "[Press Quality]", "ALL", false, log); }},
    {"EPS",
     {"cat.eps"},
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsEPS(document, disk + "cat.eps", "", 0, log); }},
    {"PostScript",
     {"cat.ps"},
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsPRINT(document, disk + "cat.ps", "[Default]", "ALL", false, log); }},
    {"JPEG",
     {"cat-1.jpg"},
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log) {
         return io.ExportAsJPG(document, disk + "cat.indd", 100, 0, 72, false, false, "", 0, 0,
                               log);
     }},
    {"SWF",
     {"cat.swf"},
     [](IKxIOInputOutput& io, IDocument* document, const PMString& disk, const PMString& log)
     { return io.ExportAsSWF(document, disk + "cat.swf", 0, "984 x 588", "ALL", log); }},
};

class KxIOFullDiskTest : public KxIOFixture
{
protected:
    static void SetUpTestSuite() { problem = kx::test::EnterPrivateMountNamespace(); }
    void SetUp() override
    {
        KxIOFixture::SetUp();
        if (!problem.empty())
            GTEST_SKIP() << problem;
        std::filesystem::create_directories(File("disk"));
        if (const std::string why = kx::test::MountSmallDisk(File("disk"), "2m"); !why.empty())
            GTEST_SKIP() << why;
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            kx::test::UnmountSmallDisk(File("disk"));
        KxIOFixture::TearDown();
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

TEST_F(KxIOFullDiskTest, EveryExportKeepsTheEarlierFile)
{
    const PMString disk = Path("disk/");
    const UIDRef earlier = NewDocument(1, 300, 200);
    std::map<std::string, std::string> earlierBytes;
    for (const ExportRoad& road : kRoads)
    {
        ASSERT_EQ(road.exportTo(*Service(), DocumentOf(earlier).get(), disk, LogPath()), 0)
            << road.name << ": " << Log();
        for (const std::string& name : road.files)
            earlierBytes[name] = ReadFile(File("disk/" + name));
    }
    ASSERT_NO_FATAL_FAILURE(FillTheDisk());

    // More than the earlier files: a road that truncated its file first would not find room.
    const UIDRef larger = NewDocument(20, 600, 800);
    for (const ExportRoad& road : kRoads)
    {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.exportTo(*Service(), DocumentOf(larger).get(), disk, LogPath()), 1);
        for (const std::string& name : road.files)
            EXPECT_TRUE(ReadFile(File("disk/" + name)) == earlierBytes[name])
                << name << " is no longer the earlier file";
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File("disk")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cat-1.jpg", "cat.eps", "cat.pdf", "cat.ps",
                                               "cat.swf", "filler"}));
}

} // namespace
} // namespace kxio::test
