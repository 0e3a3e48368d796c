// Opening, saving and closing documents through the service.
#include "ErrorUtils.h"
#include "ILayoutControlData.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "KxIOFixture.h"

namespace kxio::test
{
namespace
{

// The tests here judge a service call from several sides at once: its return code, the state of
// the document, the log and the recorded alerts. StoryTexts lets two documents be compared by
// content, since a document read back from disk has another UIDRef than the one that was saved.
class KxIOOpenSaveCloseTest : public KxIOFixture
{
protected:
    // The texts of the document's stories, in list order.
    static std::vector<std::string> StoryTexts(const UIDRef& document)
    {
        std::vector<std::string> texts;
        InterfacePtr<IStoryList> stories(document, UseDefaultIID());
        // Without a story list the loop never runs and the result is empty, so a comparison with
        // expected texts fails instead of the test crashing.
        for (int32 i = 0; stories != nullptr && i < stories->GetUserAccessibleStoryCount(); ++i)
        {
            InterfacePtr<ITextModel> story(stories->GetNthUserAccessibleStoryUID(i),
                                           UseDefaultIID());
            WideString text;
            // A story ends in a paragraph mark of its own, which TotalLength counts: "Page 1" has
            // length 7, and 6 characters are copied.
            story->CopyRange(0, story->TotalLength() - 1, text);
            texts.push_back(text.GetUTF8String());
        }
        return texts;
    }

    UIDRef SavedDocument(const std::string& name)
    {
        const UIDRef document = NewDocument(2);
        EXPECT_EQ(Service()->SaveDocAs(document, Path(name), LogPath()), 0);
        EXPECT_EQ(Service()->CloseDoc(document, LogPath()), 0);
        return document;
    }
};

TEST_F(KxIOOpenSaveCloseTest, SavedDocumentReopensWithAndWithoutAWindowWithTheSameContent)
{
    const UIDRef original = NewDocument(2);
    const std::vector<std::string> texts = StoryTexts(original);
    // Pins the starting content, so that the later comparisons cannot pass by matching two empty
    // lists.
    ASSERT_EQ(texts, (std::vector<std::string>{"Page 1", "Page 2"}));
    ASSERT_EQ(Service()->SaveDocAs(original, Path("cat.indd"), LogPath()), 0);
    EXPECT_FALSE(DocumentOf(original)->IsModified());
    ASSERT_EQ(Service()->CloseDoc(original, LogPath()), 0);
    EXPECT_FALSE(IsOpen(original));

    UIDRef hidden;
    ASSERT_EQ(Service()->OpenDocWithOutWindow(hidden, Path("cat.indd"), LogPath()), 0);
    ASSERT_NE(hidden.GetDataBase(), nullptr);
    // Reached only with a database at hand, because a failed ASSERT ends the test: no empty
    // reference gets into the fixture's list.
    m_documents.push_back(hidden);
    EXPECT_EQ(StoryTexts(hidden), texts);
    // The original is closed and this copy has no window, so there is no front document at all.
    EXPECT_EQ(Utils<ILayoutUIUtils>()->GetFrontDocument(), nullptr);

    UIDRef shown;
    ASSERT_EQ(Service()->OpenDocWithWindow(shown, Path("cat.indd")), 0);
    ASSERT_NE(shown.GetDataBase(), nullptr);
    m_documents.push_back(shown);
    // The same file is now open twice, each time with its own database; this is what lets the
    // front document below be told from the hidden one.
    EXPECT_NE(shown.GetDataBase(), hidden.GetDataBase());
    EXPECT_EQ(StoryTexts(shown), texts);
    IDocument* front = Utils<ILayoutUIUtils>()->GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocumentDataBase(), shown.GetDataBase());

    // No dialog or alert was asked on the way, and nothing was logged.
    EXPECT_TRUE(kx::RecordedAlerts().empty());
    EXPECT_EQ(Log(), "");
}

// Without a window the refusal is only logged; with one the host's full interface tells the user
// why, in one alert of its own.
TEST_F(KxIOOpenSaveCloseTest, AFileThatIsNoDocumentLeavesTheReferenceEmpty)
{
    std::ofstream(File("notes.indd")) << "not a document";
    // One file exists with the wrong content and the other was never created; both must give the
    // same answers.
    for (const std::string& name : {std::string("notes.indd"), std::string("missing.indd")})
    {
        SCOPED_TRACE(name);
        // Alerts and log lines pile up from call to call. Without this reset the second name would
        // also find what the first one left.
        kx::ClearRecordedAlerts();
        std::filesystem::remove(File("log.txt"));
        UIDRef hidden;
        EXPECT_EQ(Service()->OpenDocWithOutWindow(hidden, Path(name), LogPath()), 1);
        EXPECT_EQ(hidden.GetDataBase(), nullptr);
        EXPECT_EQ(Log(), "Error:Open Document");
        EXPECT_TRUE(kx::RecordedAlerts().empty());

        UIDRef shown;
        // This call takes no log path, so the failure shows in the return value, the global error
        // code and the alert.
        EXPECT_EQ(Service()->OpenDocWithWindow(shown, Path(name)), 1);
        EXPECT_EQ(shown.GetDataBase(), nullptr);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
        ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
        EXPECT_TRUE(
            kx::RecordedAlerts()[0].message.starts_with("The document could not be opened. "))
            << kx::RecordedAlerts()[0].message;
        EXPECT_NE(kx::RecordedAlerts()[0].message.find(File(name)), std::string::npos)
            << kx::RecordedAlerts()[0].message;
    }
}

TEST_F(KxIOOpenSaveCloseTest, SaveToAnUnwritablePlaceIsALoggedFailure)
{
    const UIDRef document = NewDocument(1);
    EXPECT_EQ(Service()->SaveDocAs(document, Path("no-such-folder/cat.indd"), LogPath()), 1);
    // An empty path is treated like a missing folder: the answer is 1 and the same line is logged.
    EXPECT_EQ(Service()->SaveDocAs(document, PMString(), LogPath()), 1);
    EXPECT_EQ(Log(), "Error:Save Document;Error:Save Document");
    EXPECT_FALSE(Exists(File("no-such-folder/cat.indd")));
    EXPECT_TRUE(IsOpen(document));
    EXPECT_TRUE(kx::RecordedAlerts().empty());
}

TEST_F(KxIOOpenSaveCloseTest, ADocumentLeftUnsavedIsSavedAgainWithTheHostsInterface)
{
    const UIDRef document = NewDocument(1);
    ASSERT_EQ(Service()->SaveDocAs(document, Path("cat.indd"), LogPath()), 0);
    // The bytes on disk are kept to show later that the failed save did not touch the earlier
    // file.
    const std::string saved = ReadFile(File("cat.indd"));
    // A change after a successful save is what this test adds: the same bad path then ends in an
    // alert and kKxIOFailureShown, not in a plain 1.
    WriteOnPage(document, 1, "changed");
    ASSERT_TRUE(DocumentOf(document)->IsModified());

    // The quiet save fails and leaves changes the host could save: the second save, with the
    // host's interface, tells the user why.
    EXPECT_EQ(Service()->SaveDocAs(document, Path("no-such-folder/cat.indd"), LogPath()),
              kKxIOFailureShown);
    ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(kx::RecordedAlerts()[0].message.rfind("The document could not be saved.", 0), 0u);
    // Two saves were tried but one line is logged: the second one reports through its alert alone.
    EXPECT_EQ(Log(), "Error:Save Document");
    EXPECT_TRUE(DocumentOf(document)->IsModified());
    EXPECT_EQ(ReadFile(File("cat.indd")), saved);
    EXPECT_FALSE(Exists(File("no-such-folder/cat.indd")));
}

TEST_F(KxIOOpenSaveCloseTest, ADocumentAtWorkIsNotClosed)
{
    const UIDRef document = NewDocument(1);
    // The close is tried while this sequence is open, and the sequence must end before the close
    // at the bottom can succeed.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(Service()->CloseDoc(document, LogPath()), 1);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    EXPECT_TRUE(IsOpen(document));
    ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
    EXPECT_EQ(kx::RecordedAlerts().back().message, "CANT DO THIS FAILED PROCESS Close");
    EXPECT_EQ(Log(), "CANT DO THIS FAILED PROCESS Close");

    // The same call works once the sequence has ended, so the refusal left nothing behind. The
    // alerts were not cleared, and a count still at 1 means this close raised none.
    EXPECT_EQ(Service()->CloseDoc(document, LogPath()), 0);
    EXPECT_FALSE(IsOpen(document));
    EXPECT_EQ(kx::RecordedAlerts().size(), 1u);
}

TEST_F(KxIOOpenSaveCloseTest, ShowMsgAndSaveDocChangeNothing)
{
    const UIDRef document = NewDocument(1);
    InterfacePtr<IDocument> doc = DocumentOf(document);
    // The flag is compared with its own earlier value, so the test holds whichever state
    // NewDocument leaves it in.
    const bool modified = doc->IsModified();
    EXPECT_EQ(Service()->ShowMsg(), 0);
    EXPECT_EQ(Service()->SaveDoc(doc), 0);
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_TRUE(IsOpen(document));
}

} // namespace
} // namespace kxio::test
