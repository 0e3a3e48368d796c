// The document reader against damaged input: the committed corpus (a sound document and damaged
// variants, also the fuzzer's seeds) and every truncation and many byte flips of a fresh
// document. Nothing may crash; everything but the sound files is refused.

#include "document/DocumentFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder()
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "host/tests/document/corpus";
}

std::vector<uint8> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using DocumentReaderCorpusTest = DocumentFixture;

TEST_F(DocumentReaderCorpusTest, CommittedCorpusIsReadOrRefusedCleanly)
{
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CorpusFolder())) {
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        std::unique_ptr<DocumentDataBase> read = ReadDocumentImage(ReadAll(entry.path()), error);
        // Files named sound-* are whole documents; all others are damaged.
        const bool sound = entry.path().filename().string().starts_with("sound-");
        EXPECT_EQ(read != nullptr, sound) << error;
        EXPECT_EQ(error.empty(), sound);
        ++files;
    }
    EXPECT_GE(files, 4);
}

TEST_F(DocumentReaderCorpusTest, TruncatedAndFlippedDocumentsAreRefused)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(AddGuide(true, 30).GetUID(), kInvalidUID);
    const std::vector<uint8> sound = Image();
    std::string error;
    ASSERT_NE(ReadDocumentImage(sound, error), nullptr) << error;
    for (std::size_t length = 0; length < sound.size(); length += 1 + length / 64) {
        std::vector<uint8> truncated(sound.begin(), sound.begin() + std::ptrdiff_t(length));
        error.clear();
        EXPECT_EQ(ReadDocumentImage(truncated, error), nullptr) << "length " << length;
        EXPECT_FALSE(error.empty());
    }
    for (std::size_t at = 0; at < sound.size(); at += 3) {
        std::vector<uint8> flipped = sound;
        flipped[at] ^= static_cast<uint8>(1u << (at % 8));
        error.clear();
        EXPECT_EQ(ReadDocumentImage(flipped, error), nullptr) << "byte " << at;
    }
}

// Writes the committed corpus again: --gtest_also_run_disabled_tests --gtest_filter=*WriteCorpus*
TEST_F(DocumentReaderCorpusTest, DISABLED_WriteCorpus)
{
    ASSERT_EQ(AddSpread(), kSuccess);
    ASSERT_NE(AddGuide(false, 120).GetUID(), kInvalidUID);
    const std::vector<uint8> sound = Image();
    auto write = [](const char* name, const std::vector<uint8>& bytes) {
        std::ofstream out(CorpusFolder() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("sound-two-spreads.pgdoc", sound);
    write("truncated-header.pgdoc", std::vector<uint8>(sound.begin(), sound.begin() + 10));
    write("truncated-half.pgdoc", std::vector<uint8>(sound.begin(), sound.begin() + std::ptrdiff_t(sound.size() / 2)));
    std::vector<uint8> flipped = sound;
    flipped[sound.size() / 3] ^= 0x10;
    write("flipped-middle.pgdoc", flipped);
    std::vector<uint8> version = sound;
    version[8] = 9;
    write("foreign-version.pgdoc", version);
}

} // namespace
} // namespace kx::test
