// The catalogue update hands on to the linked-record plug-in: built items show their changed
// records; a host without that plug-in leaves the saved document as it was.
#include "KxMainFixture.h"

#include "objectmodel/BuildPlugInsWithout.h"

#include "ErrorUtils.h"

#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace kxmain::test;

namespace
{

// Two hosts one after the other: the first builds and saves, the second opens the saved file.
class KxMainUpdateTest : public testing::Test
{
protected:
    TempFolder folder;

    static InterfacePtr<IKxMainRemote> Main()
    {
        return InterfacePtr<IKxMainRemote>(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    }
    static std::string StoryOfFirstItem(const UIDRef& document)
    {
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<IHierarchy> spreadItems(spread, UseDefaultIID());
        InterfacePtr<IHierarchy> layer(spreadItems->QueryChild(1));
        if (layer == nullptr || layer->GetChildCount() == 0)
            return "<no item>";
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(
            UIDRef(document.GetDataBase(), layer->GetChildUID(0))));
        if (story == nullptr)
            return "<no story>";
        WideString text;
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }
    static std::vector<uint8> Image(const UIDRef& document)
    {
        return kx::WriteDocumentImage(*kx::DocumentDataBase::Of(document.GetDataBase()));
    }
    std::string Settings() const
    {
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text("base.txt");
        s[13] = folder.Text("styling.txt");
        s[17] = folder.Text("designs") + "/";
        return s.Text();
    }
    // With every plug-in: one item built from record R1 ("Old"), saved, then the record changes.
    void BuildAndSave(const std::string& path)
    {
        kx::Host host{kx::HostOptions{BuildPlugInFolders(), folder.Path("user")}};
        std::filesystem::create_directories(folder.Path("designs"));
        folder.Write("base.txt", "Code\tName\rR1\tOld\r");
        folder.Write("styling.txt", "no such text\tx\r");
        UIDRef source;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(source, 1), kSuccess);
        InterfacePtr<ISpreadList> spreads(source, UseDefaultIID());
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        InterfacePtr<IHierarchy> spreadItems(spread, UseDefaultIID());
        InterfacePtr<IHierarchy> layer(spreadItems->QueryChild(1));
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(
            ::GetUIDRef(layer.get()), PMRect(0, 0, 200, 30), WideString("[Name]"));
        InterfacePtr<IKXSQLRemote> linked(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
        linked->RemoteExportToFile(UIDList(frame), folder.Text("designs/Box.inds").c_str(), false);

        UIDRef document;
        ASSERT_EQ(Utils<IDocumentCommands>()->New(document, 1), kSuccess);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        ASSERT_EQ(Main()->CreateCatalogWithGrid(doc, 1, 1, 1, 0, 0,
                                                folder.Text("designs/Box.inds").c_str(), 1, true,
                                                "", 100, 100, Settings().c_str()),
                  0);
        ASSERT_EQ(StoryOfFirstItem(document), "Old");
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(PMString(path.c_str()))),
                  kSuccess);
        folder.Write("base.txt", "Code\tName\rR1\tNew\r");
        // With the linked-record plug-in the update shows the changed record.
        EXPECT_EQ(Main()->UpdateCatalog(doc, "", "", false, ""), 0);
        EXPECT_EQ(StoryOfFirstItem(document), "New");
    }
    // BuildAndSave, then another host with every plug-in (kept for the test) opens the document.
    void ReopenBuilt(UIDRef& document)
    {
        const std::string path = folder.Text("built.indd");
        BuildAndSave(path);
        ASSERT_FALSE(HasFatalFailure());
        reopened.emplace(kx::HostOptions{BuildPlugInFolders(), folder.Path("user")});
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(PMString(path.c_str()))),
                  kSuccess);
    }

    std::optional<kx::Host> reopened;
};

TEST_F(KxMainUpdateTest, WithoutTheLinkedRecordPlugInTheUpdateChangesNothing)
{
    const std::string path = folder.Text("built.indd");
    BuildAndSave(path);
    ASSERT_FALSE(HasFatalFailure());

    kx::Host host{kx::HostOptions{
        {kx::test::BuildPlugInsWithout(folder.Path("plug-ins"), {"Quillmark.pln"})},
        folder.Path("user")}};
    ASSERT_EQ(InterfacePtr<IKXSQLRemote>(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss)), nullptr);
    UIDRef document;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(PMString(path.c_str()))),
              kSuccess);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const std::vector<uint8> before = Image(document);
    EXPECT_EQ(Main()->UpdateCatalog(doc, "", "", false, ""), 0);
    EXPECT_EQ(StoryOfFirstItem(document), "Old");
    EXPECT_EQ(Image(document), before);
}

// The update reads the data to name the records without a card; a person who cancels that read
// in its word styling cancels the update: nothing changes, and the cancel is not left behind
// for the commands after it.
TEST_F(KxMainUpdateTest, ACancelWhileTheDataIsReadEndsTheUpdate)
{
    UIDRef document;
    ReopenBuilt(document);
    ASSERT_FALSE(HasFatalFailure());
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // Many records, each run through a long replacement table: seconds of word styling.
    std::string base = "Code\tName\rR1\tNewer\r";
    for (int i = 2; i <= 1000; ++i)
        base += "R" + std::to_string(i) + "\tName " + std::to_string(i) + "\r";
    folder.Write("base.txt", base);
    std::string replacements;
    for (int i = 0; i < 100000; ++i)
        replacements += "no such text " + std::to_string(i) + "\tx\r";
    folder.Write("styling.txt", replacements);
    std::vector<std::string> bars;
    const kx::ScopedProgressResponder cancel(
        [&bars](const kx::ProgressRecord& progress)
        {
            bars.push_back(progress.title);
            return progress.title == "Reading the data with its word styling";
        });
    const std::vector<uint8> before = Image(document);
    EXPECT_EQ(Main()->UpdateCatalog(doc, "", "", false, ""), 0);
    EXPECT_EQ(bars, std::vector<std::string>{"Reading the data with its word styling"});
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(StoryOfFirstItem(document), "Old");
    EXPECT_EQ(Image(document), before);
}

// A base another program is writing when the update comes is told once, by its own cause: not as
// a base without its key field, nor its records as gone from the data.
TEST_F(KxMainUpdateTest, ABaseBeingWrittenIsToldOnceByItsOwnCause)
{
    UIDRef document;
    ReopenBuilt(document);
    ASSERT_FALSE(HasFatalFailure());
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    folder.Write("base.txt", "Code\tName\rR1\tNewer\r");
    const int writer = ::open(folder.Text("base.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    kx::ClearRecordedAlerts();
    EXPECT_EQ(Main()->UpdateCatalog(doc, "", "", false, ""), 0);
    ::close(writer);
    std::vector<std::string> alerts;
    for (const kx::AlertRecord& alert : kx::RecordedAlerts())
        alerts.push_back(alert.message);
    EXPECT_EQ(alerts, std::vector<std::string>{"The file base \"" + folder.Text("base.txt") +
                                               "\" is being written by another program."});
    EXPECT_EQ(StoryOfFirstItem(document), "Old");
}

} // namespace
