// Saving and opening documents: round trips, atomic replacement, damaged and foreign files.

#include "IApplication.h"
#include "IK2ServiceRegistry.h"
#include "IOpenFileCmdData.h"
#include "ISession.h"
#include "document/DocumentFixture.h"
#include "ui/AlertCenter.h"
#include "ui/Choosers.h"
#include "ui/Responders.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class DocumentFileTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_folder = fs::temp_directory_path() / ("pagehost-docs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                                                   + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        DocumentFixture::TearDown();
        fs::remove_all(m_folder);
    }
    IDFile File(const char* name) const { return IDFile(m_folder / name); }

    static std::vector<uint8> ReadAll(const IDFile& file)
    {
        std::ifstream in(file.GetPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const IDFile& file, const std::vector<uint8>& bytes)
    {
        std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path m_folder;
};

TEST_F(DocumentFileTest, SaveCloseOpenGivesTheSameDocument)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(AddGuide(true, 12.5).GetUID(), kInvalidUID);
    const std::vector<uint8> before = Image();
    const IDFile file = File("round.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_EQ(Document()->GetDocumentName(), PMString("round.pgdoc"));
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();

    PMString reason;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, file, kSuppressUI, 0, &reason), kSuccess) << reason.GrabCString();
    EXPECT_EQ(Image(), before);
    InterfacePtr<IPageList> pages(m_document, UseDefaultIID());
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(DataBase()->GetFilePath(), file.GetString());
}

// A document of many objects opens and saves with a progress bar over its objects, told at
// every hundredth of them; a small one shows none.
TEST_F(DocumentFileTest, ALargeDocumentOpensAndSavesWithAProgressBar)
{
    const auto told = [](const char* title)
    {
        std::vector<ProgressRecord> records;
        for (const ProgressRecord& record : RecordedProgress())
            if (record.title == title)
                records.push_back(record);
        return records;
    };
    const auto saveAndOpen = [&](const char* name)
    {
        ClearRecordedProgress();
        const IDFile file = File(name);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
        m_document = UIDRef();
        PMString reason;
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, file, kSuppressUI, 0, &reason),
                  kSuccess)
            << reason.GrabCString();
    };

    saveAndOpen("small.pgdoc");
    EXPECT_TRUE(told("Saving Document").empty());
    EXPECT_TRUE(told("Opening Document").empty());

    for (int i = 0; i < 10000; ++i)
        ASSERT_NE(AddGuide(i % 2 == 0, i % 500).GetUID(), kInvalidUID);
    const int32 objects = int32(DocumentDataBase::Of(DataBase())->UIDs().size());
    saveAndOpen("large.pgdoc");
    for (const char* title : {"Saving Document", "Opening Document"})
    {
        SCOPED_TRACE(title);
        const std::vector<ProgressRecord> records = told(title);
        ASSERT_GE(records.size(), 100u);
        EXPECT_LE(records.size(), 102u);
        EXPECT_EQ(records.front().position, 0);
        EXPECT_EQ(records.back().position, objects - 1);
        for (const ProgressRecord& record : records)
        {
            EXPECT_EQ(record.maximum, objects);
            EXPECT_FALSE(record.cancelButton);
        }
    }
    ClearRecordedProgress();
}

TEST_F(DocumentFileTest, SaveACopyKeepsFileAndModifiedState)
{
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, File("own.pgdoc")), kSuccess);
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveACopy(m_document, File("copy.pgdoc")), kSuccess);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(DataBase()->GetFilePath(), File("own.pgdoc").GetString());
    EXPECT_EQ(ReadAll(File("copy.pgdoc")), Image());
}

TEST_F(DocumentFileTest, FailedSaveLeavesTheOldFileWhole)
{
    const IDFile file = File("keep.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
    const std::vector<uint8> saved = ReadAll(file);
    ASSERT_EQ(AddSpread(), kSuccess);
    // The file's folder becomes a file's path: the temporary file cannot be made.
    EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(m_folder / "keep.pgdoc" / "inner.pgdoc")), kFailure);
    EXPECT_EQ(ReadAll(file), saved);
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(DocumentFileTest, DamagedAndForeignFilesAreRefusedWithAReason)
{
    const IDFile file = File("good.pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
    const std::vector<uint8> good = ReadAll(file);

    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        const char* reason;
    };
    std::vector<uint8> flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 7));
    const std::vector<Case> cases = {
        {"empty.pgdoc", {}, "not a document"},
        {"text.pgdoc", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a document"},
        {"flipped.pgdoc", flipped, "the document is damaged"},
        {"truncated.pgdoc", truncated, "the document is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(File(c.name), c.bytes);
        UIDRef opened;
        PMString reason;
        EXPECT_EQ(Utils<IDocumentCommands>()->Open(&opened, File(c.name), kSuppressUI, 0, &reason), kFailure);
        EXPECT_EQ(opened, UIDRef());
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
        EXPECT_TRUE(std::string(reason.GrabCString()).starts_with(c.reason)) << reason.GrabCString();
    }
    UIDRef missing;
    EXPECT_EQ(Utils<IDocumentCommands>()->Open(&missing, File("absent.pgdoc")), kFailure);
}

// Opening as a plug-in does it: the open-file service, the open-file command, then a layout
// window on the command's item list.
TEST_F(DocumentFileTest, OpenFileCommandThenLayoutWindow)
{
    const IDFile file = File("by-command.pgdoc");
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, file), kSuccess);
    const std::vector<uint8> saved = Image();
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    WriteAll(File("note.txt"), {'n', 'o', 't', 'e'});

    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(registry, nullptr);
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryDefaultServiceProvider(kOpenFileService));
    InterfacePtr<IImportManager> manager(provider, UseDefaultIID());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->CanOpen(file));
    EXPECT_FALSE(manager->CanOpen(File("note.txt")));
    EXPECT_FALSE(manager->CanOpen(File("absent.pgdoc")));

    InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
    InterfacePtr<IOpenFileCmdData> data(open, UseDefaultIID());
    ASSERT_NE(data, nullptr);
    data->Set(file, kFullUI, 0, 0, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(open), kSuccess);
    ASSERT_EQ(open->GetItemList()->Length(), 1);
    m_document = open->GetItemList()->GetRef(0);
    EXPECT_EQ(Image(), saved);
    EXPECT_EQ(CmdUtils::UndoStepCount(Document()), 0); // opening is no step of the document
    EXPECT_EQ(Utils<ILayoutUIUtils>()->GetFrontDocument(), nullptr);

    InterfacePtr<ICommand> window(CmdUtils::CreateCommand(kOpenLayoutWindowCmdBoss));
    window->SetItemList(*open->GetItemList());
    ASSERT_EQ(CmdUtils::ProcessCommand(window), kSuccess);
    EXPECT_EQ(Utils<ILayoutUIUtils>()->GetFrontDocument(), Document().get());
    EXPECT_FALSE(Document()->IsModified());
}

TEST_F(DocumentFileTest, OpenFileCommandRefusesWhatItCannotOpen)
{
    WriteAll(File("text.pgdoc"), {'h', 'e', 'l', 'l', 'o'});
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    const int32 before = documents->GetDocCount();
    for (const char* name : {"text.pgdoc", "absent.pgdoc"}) {
        SCOPED_TRACE(name);
        InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
        InterfacePtr<IOpenFileCmdData> data(open, UseDefaultIID());
        data->Set(File(name));
        EXPECT_EQ(CmdUtils::ProcessCommand(open), kFailure);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
        EXPECT_TRUE(open->GetItemList()->IsEmpty());
        EXPECT_FALSE(data->GetOpenError().empty());
    }
    EXPECT_EQ(documents->GetDocCount(), before);

    // With the user interface (as a plug-in opens a document in a window) the user is told why;
    // without it only the caller is.
    WriteAll(File("empty.pgdoc"), {});
    const struct {
        const char* name;
        UIFlags flags;
        std::vector<std::string> alerts;
    } told[] = {
        {"text.pgdoc", kFullUI, {"The document could not be opened. not a document: " + (m_folder / "text.pgdoc").string()}},
        {"empty.pgdoc", kFullUI,
         {"The document could not be opened. not a document (the file is empty): " + (m_folder / "empty.pgdoc").string()}},
        {"text.pgdoc", kSuppressUI, {}},
    };
    for (const auto& c : told) {
        SCOPED_TRACE(c.name);
        ClearRecordedAlerts();
        InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenFileCmdBoss));
        InterfacePtr<IOpenFileCmdData> data(open, UseDefaultIID());
        data->Set(File(c.name), c.flags);
        EXPECT_EQ(CmdUtils::ProcessCommand(open), kFailure);
        std::vector<std::string> alerts;
        for (const AlertRecord& alert : RecordedAlerts())
            alerts.push_back(alert.message);
        EXPECT_EQ(alerts, c.alerts);
    }
    ClearRecordedAlerts();

    // A window needs a document.
    InterfacePtr<ICommand> window(CmdUtils::CreateCommand(kOpenLayoutWindowCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(window), kFailure);
}

// A document without a file is saved under the name the user gives; cancelled, nothing is
// written, and without an interface it cannot be saved at all.
TEST_F(DocumentFileTest, SavingADocumentWithoutAFileAsksForAName)
{
    InterfacePtr<IDocFileHandler> handler(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document));
    ASSERT_NE(handler, nullptr);
    const std::string name = Document()->GetDocumentName().GetUTF8String();
    handler->Save(m_document, kSuppressUI);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);

    std::optional<std::string> answer;
    ClearRecordedChoosers();
    ScopedChooserResponder chooser([&](const ChooserRecord&) { return answer; });
    handler->Save(m_document, kFullUI);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kCancel);
    ASSERT_EQ(RecordedChoosers().size(), 1u);
    EXPECT_EQ(RecordedChoosers()[0].kind, ChooserKind::SaveFile);
    EXPECT_EQ(RecordedChoosers()[0].defaultPath, name + ".indd");
    EXPECT_TRUE(fs::is_empty(m_folder));

    answer = File("named.indd").GetUTF8Path();
    handler->Save(m_document, kFullUI);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_TRUE(fs::exists(*answer));
    EXPECT_EQ(Document()->GetDocumentName(), PMString("named.indd"));
}

// Callers read the global error code after the file handler's save and close.
TEST_F(DocumentFileTest, FileHandlerLeavesItsResultInTheErrorCode)
{
    InterfacePtr<IDocFileHandler> handler(Utils<IDocumentUtils>()->QueryDocFileHandler(m_document));
    ASSERT_NE(handler, nullptr);
    const IDFile file = File("handled.pgdoc");
    ErrorUtils::PMSetGlobalErrorCode(kFailure); // left over from an earlier failure
    handler->SaveAs(m_document, &file, kSuppressUI, 0, kInvalidFileTypeInfoID);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(handler->CanSave(m_document));
    handler->SaveAs(m_document, nullptr, kSuppressUI, 0, kInvalidFileTypeInfoID);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ASSERT_TRUE(handler->CanClose(m_document));
    handler->Close(m_document, kSuppressUI, kFalse, 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(handler->CanClose(m_document));
    m_document = UIDRef();
}

} // namespace
} // namespace kx::test
