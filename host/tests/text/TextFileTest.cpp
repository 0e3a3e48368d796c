// Stories with runs, styles, tables and inline objects are saved and opened unchanged; a
// damaged story is refused.

#include "IInlineData.h"
#include "ITableModel.h"
#include "ITextStyles.h"
#include "StreamUtil.h"
#include "text/StoryModel.h"
#include "text/TextFixture.h"

#include <filesystem>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

using TextFileTest = TextFixture;

TEST_F(TextFileTest, SaveCloseOpenGivesTheSameStories)
{
    InterfacePtr<ITextModel> story;
    NewFrame("Heading\rx\ty\rz\tw\rend", story);
    ASSERT_EQ(ApplyPointSize(story, 0, 7, 20), kSuccess);
    auto align = MakeAttribute<ITextAttrAlign>(kTextAttrAlignmentBoss);
    align->SetAlignment(ParagraphAlignment::kRight);
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 1, align, kParaAttrStrandBoss)), kSuccess);
    // Units 8 to 15 are "x\ty\rz\tw\r". The last separator goes into the table, so "end" follows
    // the anchor directly in the text checked below.
    ASSERT_NE(Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(8, 16), WideString("\t"), WideString("\r"), 1,
                  kInvalidUID),
        UIDRef());
    const UID storyUID = ::GetUID(story);
    // Released before the document closes, so that no interface into the old database outlives it.
    // The UID saved above finds the story again after opening.
    story.reset();
    const std::vector<uint8> before = Image();
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("pagehost-text-" + std::to_string(::getpid()) + ".pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
    // Removed before the checks, so that one which ends the test leaves no file behind.
    fs::remove(file);
    EXPECT_EQ(Image(), before);
    InterfacePtr<ITextModel> reread(UIDRef(DataBase(), storyUID), UseDefaultIID());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Text(reread), "Heading\r\x16" "end\r");
    EXPECT_EQ(PointSizeAt(reread, 3), 20);
    InterfacePtr<ITableModel> table(Utils<ITableUtils>()->GetTableModel(reread, 8), UseDefaultIID());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCellText(1, 1).GetUTF8String(), "w");
}

// A story image whose counts or attribute sizes are damaged does not read back.
TEST(StoryDataTest, DamagedImagesAreRefused)
{
    StoryData story;
    // Two paragraphs and a run with an attribute, so the image contains text, counts and attribute
    // bytes to damage.
    story.Insert(0, u"ab\rcd", CharRun{0, kInvalidUID, {AttrImage{kTextAttrPointSizeBoss, {1, 2, 3}}}});
    IPMStreamPtr writer(BufferStream::CreateWrite());
    story.ReadWrite(writer.get());
    const std::vector<uint8> bytes = static_cast<BufferStream*>(writer.get())->GetBuffer();
    {
        IPMStreamPtr reader(BufferStream::CreateRead(bytes));
        StoryData copy;
        // ReadWrite goes both ways: the kind of stream decides whether it writes the story or
        // fills it.
        copy.ReadWrite(reader.get());
        EXPECT_EQ(reader->GetStreamState(), kStreamStateGood);
        EXPECT_TRUE(copy == story);
    }
    // Every truncation and every single flipped byte either fails or reads a consistent story.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        IPMStreamPtr reader(BufferStream::CreateRead(std::vector<uint8>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut))));
        StoryData copy;
        copy.ReadWrite(reader.get());
        EXPECT_NE(reader->GetStreamState(), kStreamStateGood) << "cut at " << cut;
        EXPECT_TRUE(copy == StoryData()) << "cut at " << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::vector<uint8> damaged = bytes;
        // Inverts all eight bits of one byte. The stream state is not checked, since a changed
        // letter, for example, can still read as a valid story; whatever is read must be
        // consistent.
        damaged[at] ^= 0xFF;
        IPMStreamPtr reader(BufferStream::CreateRead(damaged));
        StoryData copy;
        copy.ReadWrite(reader.get());
        EXPECT_TRUE(copy.IsConsistent()) << "byte " << at;
    }
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// Cells keep the character runs of their text: into the table, through save and open, and back.
TEST_F(TextFileTest, TableCellsKeepTheirRunsBothWaysAndThroughSave)
{
    InterfacePtr<ITextModel> story;
    NewFrame("<a\tbb\rc\td>", story);
    ASSERT_EQ(ApplyPointSize(story, 3, 2, 20), kSuccess); // bb
    ASSERT_EQ(ApplyPointSize(story, 8, 1, 9), kSuccess);  // d
    // Units 1 to 8 of "<a\tbb\rc\td>" go into the table, with "bb" at 3 and 4 and "d" at 8. The
    // sizes set above must now live in the cells, because the story keeps just the anchor.
    ASSERT_NE(Utils<ITableUtils>()->ConvertTextToTable(story, RangeData(1, 9), WideString("\t"), WideString("\r"), 1,
                  kInvalidUID),
        UIDRef());
    ASSERT_EQ(Text(story), "<\x16>\r");
    const UID storyUID = ::GetUID(story);
    story.reset();
    const std::vector<uint8> withTable = Image();
    const fs::path file = fs::temp_directory_path() / ("pagehost-cells-" + std::to_string(::getpid()) + ".pgdoc");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(m_document), kSuccess);
    m_document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&m_document, IDFile(file)), kSuccess);
    fs::remove(file);
    EXPECT_EQ(Image(), withTable);
    InterfacePtr<ITextModel> reread(UIDRef(DataBase(), storyUID), UseDefaultIID());
    InterfacePtr<ITableCommands> table(Utils<ITableUtils>()->GetTableModel(reread, 1), UseDefaultIID());
    ASSERT_NE(table, nullptr);
    // Run on the reopened document, so the sizes checked below have come from the file and not
    // from objects left in memory.
    ASSERT_EQ(table->ConvertToText(WideString("\t"), WideString("\r")), kSuccess);
    EXPECT_EQ(Text(reread), "<a\tbb\rc\td>\r");
    EXPECT_EQ(PointSizeAt(reread, 1), 12);
    EXPECT_EQ(PointSizeAt(reread, 3), 20);
    // Both units of "bb" keep 20, and the separator right after them does not inherit it: cell
    // runs end with the cell's text.
    EXPECT_EQ(PointSizeAt(reread, 4), 20);
    EXPECT_EQ(PointSizeAt(reread, 5), 12) << "the row separator takes the anchor's attributes";
    EXPECT_EQ(PointSizeAt(reread, 8), 9);
}

} // namespace
} // namespace kx::test
