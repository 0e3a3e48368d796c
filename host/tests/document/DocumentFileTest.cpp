// Saving and opening documents: round trips, atomic replacement, damaged and foreign files.

#include "document/DocumentFixture.h"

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

} // namespace
} // namespace kx::test
