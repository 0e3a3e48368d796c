// A full disk: the docs folder lies on a small tmpfs (tests/peers/SmallDisk.h), mounted in a
// mount namespace of this process alone, so the mount goes with the process. Needs root
// (CAP_SYS_ADMIN); skipped otherwise.
#include "Globale.h"
#include "InstallerFixture.h"
#include "MainWIN.h"
#include "SmallDisk.h"

namespace installer_test
{
namespace
{

class FullDiskTest : public InstallerTest
{
protected:
    static void SetUpTestSuite() { problem = kx::test::EnterPrivateMountNamespace(); }
    void SetUp() override
    {
        if (!problem.empty())
            GTEST_SKIP() << problem;
        InstallerTest::SetUp();
        disk = root / "disk";
        fs::create_directories(disk);
        if (const std::string why = kx::test::MountSmallDisk(disk, "128k"); !why.empty())
            GTEST_SKIP() << why;
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            kx::test::UnmountSmallDisk(disk);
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
