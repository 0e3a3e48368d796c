// A file base is read whole or not at all: one another program has open for writing is told (at
// once outside a build), and within a build every read is of the state its first read found.
#include "ConnectorFixture.h"
#include "IKXCOBaseCheck.h"
#include "IKXCOWaitScope.h"

#include <fcntl.h>
#include <unistd.h>

using namespace kxco::test;

namespace
{

constexpr const char* kTable = "ID\tName\n1\tPen\n2\tCup\n3\tInk\n";

class FileBaseWhole : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        folder.Write("base.txt", kTable);
    }

    std::string Settings() const
    {
        SettingsValues s;
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text("base.txt");
        return s.Text();
    }

    // The build's grouped loop: its records, or "refused: " and why.
    std::string Records() const
    {
        InterfacePtr<IKXCORemote> remote = Remote();
        WideString header, data;
        remote->GetColumnsAndGroupDataLoop(PMString(Settings()), WideString(), header, data,
                                           PMString());
        const std::string why = remote->WhyDataNotRead().GetUTF8String();
        return why.empty() ? U8(data) : "refused: " + why;
    }

    // Another program's whole save, put in place by a rename.
    void SavedWhole(const std::string& content) const
    {
        folder.Write("saving.tmp", content);
        std::filesystem::rename(folder.Path("saving.tmp"), folder.Path("base.txt"));
    }
};

} // namespace

TEST_F(FileBaseWhole, ABaseOpenForWritingIsToldAtOnceOutsideABuildAndReadOnceClosed)
{
    const std::string sentence =
        "The file base \"" + folder.Text("base.txt") + "\" is being written by another program.";
    const int writer = ::open(folder.Text("base.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(Records(), "refused: " + sentence);
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    EXPECT_EQ(check->WhyUnreadable(PMString(Settings())).GetUTF8String(), sentence);
    // The record lookup, which tells no caller why, shows it.
    WideString header;
    Remote()->GetColumnList(PMString(Settings()), WideString(), header);
    EXPECT_EQ(U8(header), "");
    EXPECT_EQ(Alerts(), std::vector<std::string>{sentence});
    ::close(writer);

    EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
    EXPECT_EQ(check->WhyUnreadable(PMString(Settings())).GetUTF8String(), "");
}

TEST_F(FileBaseWhole, EveryReadOfABuildIsOfTheStateItsFirstReadFound)
{
    {
        InterfacePtr<IKXCOWaitScope> build(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
        build->HoldFileBasesForBuild();
        EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
        EXPECT_EQ(Records(), "1\tPen\t\r2\tCup\t\r3\tInk\t\r");
        SavedWhole("ID\tName\n1\tPen\n");
        EXPECT_EQ(Records(), "refused: The file base \"" + folder.Text("base.txt") +
                                 "\" changed while the catalogue was built: another program saved "
                                 "it after the build had read it. Build again once it is saved.");
    }
    // The next build reads it as it is now.
    InterfacePtr<IKXCOWaitScope> next(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    next->HoldFileBasesForBuild();
    EXPECT_EQ(Records(), "1\tPen\t\r");
}
