// A full disk: the docs folder lies on a small tmpfs, mounted in a mount namespace of this
// process alone, so the mount goes with the process. Needs root (CAP_SYS_ADMIN); skipped
// otherwise.
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace installer_test
{
namespace
{

class FullDiskTest : public InstallerTest
{
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
            problem = "needs root to mount a small tmpfs";
        else if (unshare(CLONE_NEWNS) != 0)
            problem = std::string("no private mount namespace: ") + std::strerror(errno);
        else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            problem = std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    void SetUp() override
    {
        if (!problem.empty())
            GTEST_SKIP() << problem;
        InstallerTest::SetUp();
        disk = root / "disk";
        fs::create_directories(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=128k") != 0)
            GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(disk.c_str(), MNT_DETACH);
        InstallerTest::TearDown();
    }

    static inline std::string problem;
    fs::path disk;
    bool mounted = false;
};

TEST_F(FullDiskTest, CopyThatDoesNotFitIsAFailureWithItsReason)
{
    MakePackage();
    WriteFile(files / "Dorvel Docs" / "Big.pdf", std::string(512 * 1024, 'b'));
    folderAnswers = {disk};
    MainWIN& w = MainWIN::Get();
    for (int i = 0; i < 4; ++i)
        w.ContinueBTN.Push();

    EXPECT_FALSE(Globale::stop);
    EXPECT_EQ(Globale::Failures, std::vector<std::string>{"\"Big.pdf\": No space left on device"});
    EXPECT_NE(Globale::StatusLog.find("An error occured while trying to install \"Big.pdf\": "
                                      "No space left on device.\r\n"),
              std::string::npos);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "The installation is incomplete.");
    EXPECT_EQ(w.StepTXT.Text(), "Installation incomplete");
    EXPECT_EQ(w.InfoFLD.Text().find("Done!"), std::string::npos);
    // The partial copy is gone; what fits was installed.
    const fs::path docs = disk / "Dorvel Docs";
    EXPECT_FALSE(fs::exists(docs / "Big.pdf"));
    for (const auto& entry : fs::directory_iterator(docs))
        EXPECT_EQ(entry.path().filename().string().find("installing"), std::string::npos);
    EXPECT_EQ(ReadFile(docs / "Guide.pdf"), "%PDF guide");
}

} // namespace
} // namespace installer_test
