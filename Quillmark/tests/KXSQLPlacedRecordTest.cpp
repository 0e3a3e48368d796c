// The record a design's placement merged an item from, as the document file keeps it (stream
// 0xEED27): read back as written; a damaged count of its fields or version refuses the document;
// a later version's record is passed over, the rest of the document read.
#include "QuillmarkFixture.h"

#include "IKXSQLPlacedRecord.h"
#include "KXSQLID.h"
#include "document/DocumentFile.h"

#include <cstring>

using namespace kxsql::test;

namespace
{

class KXSQLPlacedRecordTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        m_document = NewDocument();
        m_item = NewFrame(m_document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame, 0, "x");
        InterfacePtr<IKXSQLPlacedRecord>(m_item, UseDefaultIID())->Set(kPlaced);
        m_image = Image(m_document);
        Utils<IDocumentCommands>()->Close(m_document);
        m_blob = BlobOfRecord();
    }

    // Where the bytes of the item's record start in the image (after the blob's implementation
    // and length); 0 when it holds none.
    std::size_t BlobOfRecord() const
    {
        std::size_t at = 8 + 4; // the magic, the version
        const auto number = [&](std::size_t where)
        {
            uint32 value = 0;
            std::memcpy(&value, m_image.data() + where, 4);
            return value;
        };
        at += 8; // the next and the root UID
        const uint32 objects = number(at);
        at += 4;
        for (uint32 o = 0; o < objects; ++o)
        {
            const uint32 uid = number(at), blobs = number(at + 8);
            at += 12;
            for (uint32 b = 0; b < blobs; ++b)
            {
                const uint32 implementation = number(at), length = number(at + 4);
                at += 8;
                if (uid == m_item.GetUID().Get() &&
                    implementation == kKXSQLPlacedRecordPersistImpl.Get())
                    return at;
                at += length;
            }
        }
        return 0;
    }
    // The image read again with its checksum made anew; the item's record, or nullopt with why
    // the image was refused.
    std::optional<KXSQLPlacedRecord> ReadAgain(std::string& error)
    {
        m_image.resize(m_image.size() - 4);
        const uint32 crc = kx::Crc32(m_image.data(), m_image.size());
        m_image.insert(m_image.end(), reinterpret_cast<const uint8*>(&crc),
                       reinterpret_cast<const uint8*>(&crc) + 4);
        const std::unique_ptr<kx::DocumentDataBase> read = kx::ReadDocumentImage(m_image, error);
        if (read == nullptr)
            return std::nullopt;
        InterfacePtr<IKXSQLPlacedRecord> record(UIDRef(read.get(), m_item.GetUID()),
                                                UseDefaultIID());
        EXPECT_NE(record, nullptr);
        return record != nullptr ? record->Get() : std::nullopt;
    }
    // The record's count of fields in the image.
    std::size_t CountOfFields() const
    {
        return m_blob + 2 + 1 + 4 + 2 * kPlaced.key.GetUTF16String().size();
    }

    const KXSQLPlacedRecord kPlaced{PMString("KX\xC3\xA9"
                                             "005"),
                                    {WideString("Price"), WideString("N\xC3\xA4me"), WideString()},
                                    {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}};
    UIDRef m_document, m_item;
    std::vector<uint8> m_image;
    std::size_t m_blob = 0;
};

TEST_F(KXSQLPlacedRecordTest, TheRecordReadsBackAsWritten)
{
    ASSERT_NE(m_blob, 0u);
    std::string error;
    EXPECT_EQ(ReadAgain(error), kPlaced) << error;
}

// A count of fields other than written, or a version no version wrote.
TEST_F(KXSQLPlacedRecordTest, ADamagedRecordRefusesTheDocument)
{
    ASSERT_NE(m_blob, 0u);
    for (const int32 damaged : {-1, 4, 1 << 30, int32(0x7FFFFFFF)})
    {
        SCOPED_TRACE(damaged);
        std::vector<uint8> image = m_image;
        std::memcpy(m_image.data() + CountOfFields(), &damaged, 4);
        std::string error;
        EXPECT_EQ(ReadAgain(error), std::nullopt);
        EXPECT_EQ(error, "the document is damaged");
        m_image = image;
    }
    for (const uint8 version : {0, 0xFF})
    {
        SCOPED_TRACE(int(version));
        std::vector<uint8> image = m_image;
        m_image[m_blob] = m_image[m_blob + 1] = version; // the version 0, or -1
        std::string error;
        EXPECT_EQ(ReadAgain(error), std::nullopt);
        EXPECT_EQ(error, "the document is damaged");
        m_image = image;
    }
}

// A later version of the stream, longer than this one's: the item keeps no record (the refresh
// takes it as an earlier version's placement), and the document opens.
TEST_F(KXSQLPlacedRecordTest, ALaterVersionsRecordIsPassedOver)
{
    ASSERT_NE(m_blob, 0u);
    m_image[m_blob] = 2;
    const uint32 more = 6;
    uint32 length = 0;
    std::memcpy(&length, m_image.data() + m_blob - 4, 4);
    length += more;
    std::memcpy(m_image.data() + m_blob - 4, &length, 4);
    m_image.insert(m_image.begin() + std::ptrdiff_t(m_blob + length - more), more, uint8(0x5A));
    std::string error;
    EXPECT_EQ(ReadAgain(error), std::nullopt);
    EXPECT_EQ(error, "");
}

} // namespace
