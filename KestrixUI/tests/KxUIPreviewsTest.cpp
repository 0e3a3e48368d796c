// Previews through the build engine's stand-in: an item design placed and labelled n-Preview,
// the page preview drawn into the template opened with Option; opening a document by its name
// without ".indd".
#include "IKXSQLRemote.h"
#include "KxUIBuiltRemote.h"
#include "KxUIFixture.h"
#include "ui/Responders.h"

#include <cstdlib>

namespace kxui::test
{
namespace
{

class KxUIPreviewsTest : public KxUITest
{
protected:
    KxUIPreviewsTest() : KxUITest({KXUI_STAND_IN_PLUGINS_DIR}, "KestrixMain.pln") {}
    fs::path calls = folder.Path("engine-calls.txt");
    void SetUp() override
    {
        KxUITest::SetUp();
        setenv("KXMAIN_STAND_IN_CALLS", calls.c_str(), 1);
        NewDocumentInWindow();
    }
    void TearDown() override
    {
        // The path belongs to this test's own folder, so the variable must not reach the next test
        // in the same process.
        unsetenv("KXMAIN_STAND_IN_CALLS");
        KxUITest::TearDown();
    }
    // Gives one entry per line, in the order of the calls. When the file does not exist, the
    // result is simply empty.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(calls);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(KxUIPreviewsTest, AnItemDesignIsPlacedWithNumberedPreviewLabels)
{
    UIDList items(AddRectangle(PMRect(10, 10, 60, 60)));
    items.Append(AddRectangle(PMRect(100, 10, 160, 60)).GetUID());
    items.Append(AddTextFrame(PMRect(10, 100, 160, 160), "text").GetUID());
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    ASSERT_NE(remote, nullptr);
    // Exported into the design folder, because the command below gets just the bare name "I" and
    // has to find the file itself.
    remote->RemoteExportToFile(items, PMString(designs + "I.idms"), true);
    ASSERT_TRUE(fs::exists(designs + "I.idms"));

    CreateItemPreviewCmd("I");
    // The old preview is deleted before the first label is set. Three items give the numbers 1 to
    // 3, without a gap.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"DeletePreview", "Label|1-Preview",
                                                 "Label|2-Preview", "Label|3-Preview"}));
}

TEST_F(KxUIPreviewsTest, OptionDrawsThePagePreviewIntoTheTemplateJustOpened)
{
    // The template "T" in the template folder, named in field 17 of the page file.
    UIDRef other;
    const PMRect size(0, 0, 300, 300);
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other, 1, &size), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(other, IDFile(fs::path(templates + "T.indd"))),
              kSuccess);
    // Closed again, so that the preview command has to open the template from disk.
    Utils<IDocumentCommands>()->Close(other);
    const std::string pageFile = designs + "P.dkp";
    // Six filled fields and ten empty ones stand before the T, which puts it in field 17.
    WriteBytes(pageFile, "Preview\t1\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\tT\t\t\r");
    // The same line, but its name leads out of the template folder with "../".
    WriteBytes(designs + "Bad.dkp", "Preview\t1\t0\t100\t100\t1\t\t\t\t\t\t\t\t\t\t\t../T\t\t\r");
    {
        kx::ScopedModifierKeys alt(kx::kOptionAltKey);
        CreatePagePreviewCmd(PMString(designs + "Bad.dkp")); // refused name: nothing opened
        CreatePagePreviewCmd(PMString(pageFile));
    }
    const std::vector<std::string> got = Calls();
    // Each command leaves two calls, so entries 1 and 3 are the page previews of the bad and the
    // good file.
    ASSERT_EQ(got.size(), 4u);
    // A search from the end that may start at position 0 at the latest is a test for the beginning
    // of the line.
    EXPECT_EQ(got[1].rfind("CreatePagePreview|1|doc|1|" + designs + "Bad.dkp|", 0), 0u);
    EXPECT_EQ(got[1].find("|T"), std::string::npos);
    // The page file says "T"; the engine is told the name of the opened document, "T.indd".
    EXPECT_EQ(got[3], "CreatePagePreview|1|doc|1|" + pageFile + "|T.indd");
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    Utils<IDocumentCommands>()->Close(::GetUIDRef(front));
}

TEST_F(KxUIPreviewsTest, DoOpenAddsTheExtensionWhenNoFileHasThePath)
{
    UIDRef other;
    ASSERT_EQ(Utils<IDocumentCommands>()->New(other), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(other, IDFile(folder.Path("Shop.indd"))),
              kSuccess);
    Utils<IDocumentCommands>()->Close(other);
    // No file has exactly this path; the one saved above is "Shop.indd", so the open succeeds by
    // way of the added extension.
    DoOpen(PMString(folder.Path("Shop").string()));
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocumentName(), PMString("Shop.indd"));
    Utils<IDocumentCommands>()->Close(::GetUIDRef(front));
}

} // namespace
} // namespace kxui::test
