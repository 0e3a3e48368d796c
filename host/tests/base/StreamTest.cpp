// IPMStream transfers (every width, both byte orders), file streams and whole-file access.
#include "PMString.h"
#include "StreamUtil.h"
#include "WideString.h"
#include "FifoHangGuard.h"
#include "base/AtomicFileWrite.h"
#include "base/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace
{
using Bytes = std::vector<uint8>;

// Reads by stream iterators up to the end of the file. A file that cannot be opened gives empty
// Bytes, the same result as an empty file, so tests for a missing file ask the filesystem instead.
Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates an existing file but keeps the same file in place, with its mode and its
// links. The "written into it" case below needs this. The bytes have left the stream when the
// function returns, because the destructor closes it.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One row drives both directions: write produces the bytes, which must equal one of the two
// arrays, and readBack must then recover the value from them. The members are plain function
// pointers, so the lambdas of a row can capture nothing.
struct XferCase
{
    const char* name;
    void (*write)(IPMStream&);
    // Expected with swapping off; bigEndian is expected with swapping on.
    Bytes littleEndian;
    Bytes bigEndian;
    // Each readBack starts its variable at something other than the expected value, so a transfer
    // that leaves the variable untouched cannot pass.
    bool (*readBack)(IPMStream&);
};

// clang-format off
const XferCase kXferCases[] = {
    {"byte", [](IPMStream& s) { uchar b = 0xAB; s.XferByte(b); }, {0xAB}, {0xAB},
     [](IPMStream& s) { uchar b = 0; return s.XferByte(b) == 0xAB; }},
    {"bool", [](IPMStream& s) { bool16 b = kTrue; s.XferBool(b); }, {0x01}, {0x01},
     [](IPMStream& s) { bool16 b = kFalse; return s.XferBool(b) == kTrue; }},
    {"int16", [](IPMStream& s) { int16 v = -2; s.XferInt16(v); }, {0xFE, 0xFF}, {0xFF, 0xFE},
     [](IPMStream& s) { int16 v = 0; return s.XferInt16(v) == -2; }},
    {"uint16", [](IPMStream& s) { uint16 v = 0x1234; s.XferInt16(v); }, {0x34, 0x12}, {0x12, 0x34},
     [](IPMStream& s) { uint16 v = 0; return s.XferInt16(v) == 0x1234; }},
    {"int32", [](IPMStream& s) { int32 v = 0x01020304; s.XferInt32(v); }, {4, 3, 2, 1}, {1, 2, 3, 4},
     [](IPMStream& s) { int32 v = 0; return s.XferInt32(v) == 0x01020304; }},
    {"int32 negative", [](IPMStream& s) { int32 v = kMinInt32; s.XferInt32(v); },
     {0, 0, 0, 0x80}, {0x80, 0, 0, 0},
     [](IPMStream& s) { int32 v = 0; return s.XferInt32(v) == kMinInt32; }},
    {"uint32", [](IPMStream& s) { uint32 v = 0xDEADBEEF; s.XferInt32(v); },
     {0xEF, 0xBE, 0xAD, 0xDE}, {0xDE, 0xAD, 0xBE, 0xEF},
     [](IPMStream& s) { uint32 v = 0; return s.XferInt32(v) == 0xDEADBEEF; }},
    {"int64", [](IPMStream& s) { int64 v = 0x0102030405060708; s.XferInt64(v); },
     {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8},
     [](IPMStream& s) { int64 v = 0; return s.XferInt64(v) == 0x0102030405060708; }},
    {"real", [](IPMStream& s) { PMReal v = 1.5; s.XferReal(v); },
     {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0},
     [](IPMStream& s) { PMReal v = 0; return s.XferReal(v) == 1.5; }},
    {"string", [](IPMStream& s) { PMString t("A\xE2\x82\xAC"); s.XferString(t); },
     {2, 0, 0, 0, 0x41, 0, 0xAC, 0x20}, {0, 0, 0, 2, 0, 0x41, 0x20, 0xAC},
     [](IPMStream& s) { PMString t("old"); s.XferString(t); return t == PMString("A\xE2\x82\xAC"); }},
    {"wide string pair", [](IPMStream& s) { WideString t(u"\U0001F600"); s.XferString(t); },
     {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}, {0, 0, 0, 2, 0xD8, 0x3D, 0xDE, 0x00},
     [](IPMStream& s) { WideString t; s.XferString(t); return t == WideString(u"\U0001F600"); }},
    {"empty string", [](IPMStream& s) { PMString t; s.XferString(t); }, {0, 0, 0, 0}, {0, 0, 0, 0},
     [](IPMStream& s) { PMString t("x"); s.XferString(t); return t.IsEmpty() == kTrue; }},
};
// clang-format on

class Xfer : public testing::TestWithParam<XferCase>
{
};

TEST_P(Xfer, WritesTheBytesAndReadsTheValueBackInBothByteOrders)
{
    const XferCase& c = GetParam();
    for (bool swapping : {false, true})
    {
        // A new writer for each byte order keeps the buffer down to the bytes of this one value.
        IPMStreamPtr writer(BufferStream::CreateWrite());
        writer->SetSwapping(swapping ? kTrue : kFalse);
        c.write(*writer);
        EXPECT_EQ(writer->GetStreamState(), kStreamStateGood);
        // GetBuffer is reached through BufferStream, so the cast holds only for streams made by
        // its Create functions.
        const Bytes& written = static_cast<BufferStream&>(*writer).GetBuffer();
        EXPECT_EQ(written, swapping ? c.bigEndian : c.littleEndian) << (swapping ? "BE" : "LE");

        IPMStreamPtr reader(BufferStream::CreateRead(written));
        reader->SetSwapping(swapping ? kTrue : kFalse);
        EXPECT_TRUE(c.readBack(*reader));
        EXPECT_EQ(reader->GetStreamState(), kStreamStateGood);
        // Reading one byte more must hit the end and turn the 7 into 0. This proves that readBack
        // consumed exactly what write produced: the "string" row, for example, is a 4-byte count
        // plus two 2-byte units, 8 bytes in all.
        uchar extra = 7;
        reader->XferByte(extra);
        EXPECT_EQ(extra, 0);
        EXPECT_EQ(reader->GetStreamState(), kStreamStateEOF);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, Xfer, testing::ValuesIn(kXferCases),
                         [](const auto& info)
                         {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "int32 negative" becomes "int32_negative".
                             // Names must also stay unique after the replacement.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(Stream, ShortReadSetsStickyEofAndZeroes)
{
    // Three bytes cannot fill an int32. The value must become 0, neither keeping 99 nor holding
    // the three bytes that were there.
    IPMStreamPtr reader(BufferStream::CreateRead({1, 2, 3}));
    int32 value = 99;
    reader->XferInt32(value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reader->GetStreamState(), kStreamStateEOF);
    int16 after = 5;
    reader->Seek(0, kSeekFromCurrent); // does not clear the state
    reader->XferInt16(after);
    EXPECT_EQ(after, 0);
    // Only the seek to the start is shown to lift EOF. The byte read below is again the first one,
    // 1, so the stream is usable from its beginning.
    EXPECT_EQ(reader->Seek(0, kSeekFromStart), 0); // rewinding clears EOF
    EXPECT_EQ(reader->GetStreamState(), kStreamStateGood);
    uchar first = 0;
    EXPECT_EQ(reader->XferByte(first), 1);
}

TEST(Stream, DamagedStringCountGivesEmptyTextAndBadState)
{
    // The count is a 32-bit number of UTF-16 units, here in little-endian order. The second case
    // claims 0x7FFFFFFF units with two bytes following; the third claims 2 units, which is 4
    // bytes, and has only 2.
    const Bytes cases[] = {
        {0xFF, 0xFF, 0xFF, 0xFF},             // negative count
        {0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00}, // count far beyond the data
        {0x02, 0x00, 0x00, 0x00, 0x41, 0x00}, // one unit missing
        {0x02, 0x00},                         // count itself cut off
    };
    for (const Bytes& bytes : cases)
    {
        IPMStreamPtr reader(BufferStream::CreateRead(bytes));
        // Starting from "old" shows that a failed read empties the text and does not leave the
        // previous value for the caller to mistake for data.
        PMString text("old");
        reader->XferString(text);
        EXPECT_TRUE(text.IsEmpty());
        // Either bad state will do: the test does not fix whether a damaged count reports EOF or
        // failure.
        EXPECT_NE(reader->GetStreamState(), kStreamStateGood);
    }
}

TEST(Stream, SeekReportsPositionsAndRefusesToLeaveAReadStream)
{
    IPMStreamPtr reader(BufferStream::CreateRead({1, 2, 3, 4, 5}));
    // With five bytes, position 5 just behind the last byte is a valid place to be. From there -2
    // from the end gives 3, and 1 from the current position gives 4.
    EXPECT_EQ(reader->Seek(0, kSeekFromEnd), 5);
    EXPECT_EQ(reader->Seek(-2, kSeekFromEnd), 3);
    EXPECT_EQ(reader->Seek(1, kSeekFromCurrent), 4);
    EXPECT_EQ(reader->GetPosition(), 4);
    EXPECT_EQ(reader->Seek(-1, kSeekFromStart), -1);
    EXPECT_EQ(reader->GetStreamState(), kStreamStateFailure);
    // The failure is cleared by hand so that the next -1 comes from the position alone. Position 6
    // is the first one beyond the permitted end.
    reader->SetStreamState(kStreamStateGood);
    EXPECT_EQ(reader->Seek(6, kSeekFromStart), -1);
}

TEST(Stream, TransfersAfterCloseFail)
{
    IPMStreamPtr writer(BufferStream::CreateWrite());
    writer->Close();
    uchar b = 1;
    // This form returns the number of bytes transferred, so 0 tells the caller that nothing was
    // taken. The state changes to failure as well.
    EXPECT_EQ(writer->XferByte(&b, 1), 0);
    EXPECT_EQ(writer->GetStreamState(), kStreamStateFailure);
}

TEST(FileStream, WritesAndReadsAFile)
{
    TempFolder folder;
    const IDFile file(PMString(folder.file("data.bin")));
    {
        IPMStreamPtr writer(StreamUtil::CreateFileStreamWrite(file));
        ASSERT_NE(writer, nullptr);
        EXPECT_TRUE(writer->IsWriting());
        int32 n = 0x11223344;
        writer->XferInt32(n);
        PMString text("\xC3\x86");
        writer->XferString(text);
        // Closing explicitly allows the state to be checked afterwards: Close by itself leaves it
        // good, and only a later transfer would make it fail.
        writer->Close();
        EXPECT_EQ(writer->GetStreamState(), kStreamStateGood);
    }
    // The int32 0x11223344 comes lowest byte first, then the count 1, then one unit: the two UTF-8
    // bytes C3 86 are the single character U+00C6, stored as C6 00.
    EXPECT_EQ(fileBytes(folder.file("data.bin")),
              (Bytes{0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 0xC6, 0}));

    IPMStreamPtr reader(StreamUtil::CreateFileStreamRead(file));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->IsReading());
    // Ten bytes are 4 for the int32, 4 for the count and 2 for the one unit. Seeking to the end
    // thus yields the file size, and the next seek returns to the start for reading.
    EXPECT_EQ(reader->Seek(0, kSeekFromEnd), 10);
    EXPECT_EQ(reader->Seek(0, kSeekFromStart), 0);
    int32 n = 0;
    reader->XferInt32(n);
    EXPECT_EQ(n, 0x11223344);
    PMString text;
    reader->XferString(text);
    EXPECT_EQ(text, PMString("\xC3\x86"));
    uchar b = 0;
    reader->XferByte(b);
    EXPECT_EQ(reader->GetStreamState(), kStreamStateEOF);
    // As with the memory stream, the end itself, 10, is the last valid position and 11 is refused.
    EXPECT_EQ(reader->Seek(11, kSeekFromStart), -1);
}

TEST(FileStream, WriteReplacesOrAppendsByMode)
{
    TempFolder folder;
    const std::string path = folder.file("log.txt");
    writeBytes(path, {'o', 'l', 'd', '!'});
    const IDFile file{PMString(path)};
    {
        // The new text is shorter than "old!" on purpose: without truncation the file would end up
        // as "ned!".
        IPMStreamPtr writer(StreamUtil::CreateFileStreamWrite(file, kOpenOut | kOpenTrunc));
        uchar bytes[] = {'n', 'e'};
        EXPECT_EQ(writer->XferByte(bytes, 2), 2);
    }
    EXPECT_EQ(fileBytes(path), (Bytes{'n', 'e'}));
    {
        // There is no Close here or above. Leaving the scope releases the stream, and the bytes
        // must be in the file by then, since it is read straight afterwards.
        IPMStreamPtr writer(StreamUtil::CreateFileStreamWrite(file, kOpenOut | kOpenApp));
        uchar bytes[] = {'w'};
        writer->XferByte(bytes, 1);
    }
    EXPECT_EQ(fileBytes(path), (Bytes{'n', 'e', 'w'}));
}

TEST(FileStream, MissingOrUnopenableFilesGiveNoStream)
{
    TempFolder folder;
    // Failure to open is reported by a null pointer and not by a stream in a bad state, so callers
    // have to test the pointer before the first transfer.
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(PMString(folder.file("missing.txt")))),
              nullptr);
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(PMString(folder.path().string()))), nullptr);
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile()), nullptr);
    // Missing parent folders are not created for the caller.
    EXPECT_EQ(StreamUtil::CreateFileStreamWrite(IDFile(PMString(folder.file("no/such/dir.txt")))),
              nullptr);
    EXPECT_EQ(StreamUtil::CreateFileStreamWrite(IDFile(PMString(folder.path().string()))), nullptr);
}

// A FIFO would hold the reader until a writer comes, a device such as /dev/zero never ends.
TEST(FileStream, OnlyRegularFilesAreOpenedForReading)
{
    TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the folder that holds the FIFO
    // path still exists.
    const FifoHangGuard guard({folder.file("fifo")});
    // The result is wrapped in an IPMStreamPtr so that a stream returned against expectation is
    // still released when the comparison fails.
    for (const std::string& path : {folder.file("fifo"), std::string("/dev/zero")})
        EXPECT_EQ(IPMStreamPtr(StreamUtil::CreateFileStreamRead(IDFile(PMString(path)))), nullptr)
            << path;
    // Asked only after the opens, since before them it would say nothing about whether one of them
    // blocked.
    EXPECT_FALSE(guard.Fired()) << "the open waited for a writer";
}

TEST(FileStream, LazyWriteCreatesTheFileOnlyWhenUsed)
{
    TempFolder folder;
    const std::string path = folder.file("lazy.idms");
    {
        // The caller gets a stream although nothing has been opened yet; the first transfer
        // creates the file.
        IPMStreamPtr writer(StreamUtil::CreateFileStreamWriteLazy(IDFile(PMString(path)), 10));
        ASSERT_NE(writer, nullptr);
        EXPECT_FALSE(std::filesystem::exists(path));
        uchar b = 'x';
        writer->XferByte(b);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_EQ(fileBytes(path), (Bytes{'x'}));

    // Folder "x" does not exist, but creation still returns a stream. The error appears only as
    // the state after the first transfer, so a user of lazy streams must check the state, where
    // CreateFileStreamWrite would have given null.
    IPMStreamPtr broken(
        StreamUtil::CreateFileStreamWriteLazy(IDFile(PMString(folder.file("x/y")))));
    ASSERT_NE(broken, nullptr);
    uchar b = 'x';
    broken->XferByte(b);
    EXPECT_EQ(broken->GetStreamState(), kStreamStateFailure);
}

TEST(WholeFile, WritesAtomicallyAndReadsBack)
{
    TempFolder folder;
    const IDFile file{PMString(folder.file("prefs.xml"))};
    EXPECT_EQ(StreamUtil::WriteWholeFile(file, "first"), kSuccess);
    // The length is given explicitly because the text begins with a NUL: the 7 bytes are that NUL
    // and the six letters of "second". Built from the literal alone, the view would be empty.
    EXPECT_EQ(StreamUtil::WriteWholeFile(file, std::string_view("\0second", 7)), kSuccess);
    Bytes bytes;
    EXPECT_EQ(StreamUtil::ReadWholeFile(file, bytes), kSuccess);
    EXPECT_EQ(bytes, (Bytes{0, 's', 'e', 'c', 'o', 'n', 'd'}));
    // Only the file itself is left: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("empty"))}, ""), kSuccess);
    // A leftover byte shows that reading an empty file clears the vector and still counts as
    // success.
    bytes = {1};
    EXPECT_EQ(StreamUtil::ReadWholeFile(IDFile{PMString(folder.file("empty"))}, bytes), kSuccess);
    EXPECT_TRUE(bytes.empty());
}

// A file replaced only while it is the version read: a save of another program made while the
// new file is written (renamed over it, written into it, the file removed) is left as it made it,
// and nothing is left beside it; an unchanged file is replaced, through its link too.
TEST(WholeFile, ReplacedOnlyWhileItIsTheVersionRead)
{
    TempFolder folder;
    const std::string path = folder.file("base.txt");
    // The link's target is relative, so it is resolved from the folder that holds the link.
    std::filesystem::create_symlink("base.txt", folder.file("link.txt"));
    const IDFile file{PMString(path)}, link{PMString(folder.file("link.txt"))};
    // The pieces are written one after the other with nothing between them, giving "ours, in two
    // pieces".
    const std::vector<std::string_view> ours{"ours, ", "in two pieces"};
    // Each case names the interfering save, the result expected and what the path holds
    // afterwards; no value in left means that the path must not exist.
    const struct
    {
        const char* name;
        std::function<void()> save; // another program's, while the new file is written
        StreamUtil::ReplaceIfResult result;
        std::optional<std::string> left;
    } cases[] = {
        {"unchanged", [] {}, StreamUtil::ReplaceIfResult::kReplaced, "ours, in two pieces"},
        {"renamed over it",
         [&] {
             // The rename puts a different file at the path, while the next case changes the bytes
             // of the same file. Both kinds of change have to be noticed. The rename also uses up
             // theirs.txt, so the count of entries below stays valid.
             writeBytes(folder.file("theirs.txt"), {'t', 'h', 'e', 'i', 'r', 's'});
             std::filesystem::rename(folder.file("theirs.txt"), path);
         },
         StreamUtil::ReplaceIfResult::kNotTheVersionRead, "theirs"},
        {"written into it", [&] { writeBytes(path, {'t', 'h', 'e', 'i', 'r', 's'}); },
         StreamUtil::ReplaceIfResult::kNotTheVersionRead, "theirs"},
        {"removed", [&] { std::filesystem::remove(path); },
         StreamUtil::ReplaceIfResult::kNotTheVersionRead, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every round starts again from "old", because the round before has replaced or removed
        // the file.
        writeBytes(path, {'o', 'l', 'd'});
        // The version must be taken after the file is written and before the replacement starts.
        // Asking through the link has to give an equal version, since the replacement below is
        // called with the link.
        const StreamUtil::FileVersion read = StreamUtil::VersionOfFile(file);
        EXPECT_EQ(StreamUtil::VersionOfFile(link), read);
        PMString reason;
        // The save is handed in as a callback, which lets the test change the file at a fixed
        // point inside the call, after read was taken.
        EXPECT_EQ(StreamUtil::ReplaceWholeFileIfUnchanged(link, ours, read, &reason, c.save),
                  c.result)
            << reason.GetUTF8String();
        if (c.left)
            EXPECT_EQ(fileBytes(path), Bytes(c.left->begin(), c.left->end()));
        else
            EXPECT_FALSE(std::filesystem::exists(path));
        // Holds in the "removed" case too: is_symlink looks at the link itself, even when its
        // target is gone.
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.txt")));
        // Two entries are the file and its link; after the removal only the dangling link is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  c.left ? 2 : 1)
            << "nothing beside it";
    }
}

// A third program saves the file in the moment between the exchange that finds another save in
// place and the exchange that puts that save back: the third save, the latest, is what the path
// holds afterwards (as its own rename would have left it), not removed as the new file would be.
TEST(WholeFile, ASaveMadeWhileAnotherIsPutBackIsKept)
{
    TempFolder folder;
    const std::string path = folder.file("base.txt");
    writeBytes(path, {'o', 'l', 'd'});
    writeBytes(folder.file("theirs.txt"), {'t', 'h', 'e', 'i', 'r', 's'});
    writeBytes(folder.file("third.txt"), {'t', 'h', 'i', 'r', 'd'});
    // Saves by renaming, as many programs do. Each prepared file can be used only once, and once
    // both are used a single entry remains in the folder.
    const auto saveOver = [&](const char* name)
    { std::filesystem::rename(folder.file(name), path); };
    bool thirdSaved = false;
    std::string reason;
    // Calls the lower-level function directly because it takes the version check as a callback,
    // and that is where the third save can be slipped in. The order is: the last argument puts
    // "theirs" in place, the check is asked about it and puts "third" in place, and its refusal
    // starts the putting back.
    const kx::Replacement result = kx::ReplaceFileIfUnchanged(
        path, {"ours"},
        [&](const struct stat&)
        {
            // Asked once the file taken out is in hand: "theirs", no longer the one read.
            if (!std::exchange(thirdSaved, true))
                saveOver("third.txt");
            // The answer is false each time, so the file taken out is never accepted. The flag
            // limits the third save to the first call: a second rename of third.txt would throw,
            // because the file has moved.
            return false;
        },
        reason, [&] { saveOver("theirs.txt"); });
    EXPECT_EQ(result, kx::Replacement::kNotTheFileRead) << reason;
    // Confirms that the check was really reached, without which the rest would not exercise the
    // putting back.
    EXPECT_TRUE(thirdSaved);
    EXPECT_EQ(fileBytes(path), (Bytes{'t', 'h', 'i', 'r', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing beside it";
}

// Preference files are replaced as documents are: the mode kept, a link's target written, a
// read-only file refused, nothing left beside them.
TEST(WholeFile, ReplacementKeepsModeAndLinkAndRefusesReadOnlyFiles)
{
    TempFolder folder;
    writeBytes(folder.file("real.prefs"), {'o', 'l', 'd'});
    // Mode 0600 is narrower than what new files commonly get, so a replacement created with
    // default permissions would be noticed below.
    std::filesystem::permissions(folder.file("real.prefs"), std::filesystem::perms(0600));
    std::filesystem::create_symlink("real.prefs", folder.file("link.prefs"));
    EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("link.prefs"))}, "new"), kSuccess);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.prefs")));
    EXPECT_EQ(fileBytes(folder.file("real.prefs")), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(std::filesystem::status(folder.file("real.prefs")).permissions(), std::filesystem::perms(0600));
    // The real file and the link; a temporary file would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 2);

    std::filesystem::permissions(folder.file("real.prefs"), std::filesystem::perms(0444));
    PMString reason;
    // On POSIX systems a rename over a file needs write permission for the folder, not for the
    // file, so the refusal has to come from looking at the file's own mode.
    EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("real.prefs"))}, "lost", &reason), kFailure);
    EXPECT_TRUE(reason.Contains("is read-only")) << reason.GrabCString();
    EXPECT_EQ(fileBytes(folder.file("real.prefs")), (Bytes{'n', 'e', 'w'}));
}

TEST(WholeFile, ReadingRefusesWhatIsNoRegularFileWithoutWaiting)
{
    TempFolder folder;
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    for (const std::string& path : {folder.file("fifo"), std::string("/dev/zero")}) {
        // The vector starts filled, to show that a refused read empties it.
        Bytes bytes{1};
        PMString reason;
        EXPECT_EQ(StreamUtil::ReadWholeFile(IDFile{PMString(path)}, bytes, &reason), kFailure);
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(reason.Contains("is not a regular file")) << reason.GrabCString();
    }
}

TEST(WholeFile, FailuresSayWhyAndLeaveTheOldFile)
{
    TempFolder folder;
    Bytes bytes{1, 2};
    PMString reason;
    EXPECT_EQ(StreamUtil::ReadWholeFile(IDFile{PMString(folder.file("missing"))}, bytes, &reason),
              kFailure);
    EXPECT_TRUE(bytes.empty());
    // The reason has to contain both the path and the system's error text, so that a user can tell
    // which file failed and why.
    EXPECT_TRUE(reason.Contains("missing")) << reason.GrabCString();
    EXPECT_TRUE(reason.Contains("No such file")) << reason.GrabCString();

    // The same reason string is passed again, so each check looks for a text that the earlier
    // message did not contain.
    EXPECT_EQ(StreamUtil::ReadWholeFile(IDFile{PMString(folder.path().string())}, bytes, &reason),
              kFailure);
    EXPECT_TRUE(reason.Contains("is a folder")) << reason.GrabCString();

    EXPECT_EQ(
        StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("no/dir/file"))}, "x", &reason),
        kFailure);
    EXPECT_TRUE(reason.Contains("no/dir/file")) << reason.GrabCString();

    // Replacing a folder by a file fails and leaves the folder.
    std::filesystem::create_directory(folder.file("sub"));
    // The reason argument may be left out; the result alone then reports the failure.
    EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("sub"))}, "x"), kFailure);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("sub")));
}

// Several files are replaced all or none: the second refused (read-only), the first keeps its
// old bytes and no temporary file stays.
TEST(WholeFile, SeveralFilesAreReplacedAllOrNone)
{
    TempFolder folder;
    writeBytes(folder.file("job.inds"), {'o', 'l', 'd'});
    writeBytes(folder.file("job.ist"), {'o', 'l', 'd'});
    std::filesystem::permissions(folder.file("job.ist"), std::filesystem::perms(0444));
    // The order matters: job.inds comes before the read-only job.ist, so replacing the files one
    // by one would already have changed it when the refusal came. The third file does not exist
    // yet, so it must not appear after the failure.
    const std::vector<std::pair<IDFile, std::string_view>> files = {
        {IDFile{PMString(folder.file("job.inds"))}, "new design"},
        {IDFile{PMString(folder.file("job.ist"))}, "new info"},
        {IDFile{PMString(folder.file("job.jpg"))}, "new preview"}};
    PMString reason;
    EXPECT_EQ(StreamUtil::WriteWholeFiles(files, &reason), kFailure);
    EXPECT_TRUE(reason.Contains("job.ist\" is read-only")) << reason.GrabCString();
    EXPECT_EQ(fileBytes(folder.file("job.inds")), (Bytes{'o', 'l', 'd'}));
    // Still only the two old files: neither job.jpg nor a temporary file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 2);

    std::filesystem::permissions(folder.file("job.ist"), std::filesystem::perms(0644));
    // The same list is used again; its views point to string literals, so they are still valid.
    // The sizes below are the lengths of the texts: 10, 8 and 11.
    EXPECT_EQ(StreamUtil::WriteWholeFiles(files), kSuccess);
    EXPECT_EQ(fileBytes(folder.file("job.inds")).size(), 10u);
    EXPECT_EQ(fileBytes(folder.file("job.ist")).size(), 8u);
    EXPECT_EQ(fileBytes(folder.file("job.jpg")).size(), 11u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 3);
}

// Writes of a batch replace files as single writes do; the batch clears the folder of stale
// temporaries of any file once and leaves those of running processes.
TEST(WholeFile, BatchedWritesReplaceFilesAsSingleWritesDo)
{
    TempFolder folder;
    // The child exists only to supply a process id that is no longer in use. It leaves with _exit
    // so that it neither runs the test program's exit handlers nor flushes output buffers copied
    // from the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Waiting is part of the setup: until it is reaped, an ended child remains a zombie and its id
    // still counts as a process.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The process id stands between ".saving-" and the final letters. This is how a temporary of
    // an ended process differs from the one below, whose id 1 belongs to the init process and is
    // therefore running.
    const std::string stale = "other.dkp.saving-" + std::to_string(child) + "-Ab3xYz";
    const std::string running = "other.dkp.saving-1-Qr7sTu";
    writeBytes(folder.file(stale), {'x'});
    writeBytes(folder.file(running), {'y'});
    writeBytes(folder.file("kept.dkp"), {'o', 'l', 'd'});
    std::filesystem::permissions(folder.file("kept.dkp"), std::filesystem::perms(0640));
    writeBytes(folder.file("locked.dkp"), {'o', 'l', 'd'});
    std::filesystem::permissions(folder.file("locked.dkp"), std::filesystem::perms(0444));
    {
        StreamUtil::WholeFileWriteBatch outer;
        {
            // Batches may be nested. The inner one ends here while the outer goes on, and the
            // writes after it must still work as part of the outer batch.
            StreamUtil::WholeFileWriteBatch inner;
            EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("1.dkp"))}, "one"), kSuccess);
        }
        EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("kept.dkp"))}, "new"), kSuccess);
        // A refused write reports its failure at once and does not undo the other writes of the
        // batch.
        EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("locked.dkp"))}, "lost"), kFailure);
        // Readable at once, before the batch ends.
        EXPECT_EQ(fileBytes(folder.file("1.dkp")), (Bytes{'o', 'n', 'e'}));
    }
    EXPECT_EQ(fileBytes(folder.file("kept.dkp")), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(std::filesystem::status(folder.file("kept.dkp")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(fileBytes(folder.file("locked.dkp")), (Bytes{'o', 'l', 'd'}));
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The list shows the stale temporary gone and the one with id 1 kept, although neither belongs
    // to a file written here.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1.dkp", "kept.dkp", "locked.dkp", running}));
    // After the batch, single writes are as before.
    EXPECT_EQ(StreamUtil::WriteWholeFile(IDFile{PMString(folder.file("2.dkp"))}, "two"), kSuccess);
    EXPECT_EQ(fileBytes(folder.file("2.dkp")), (Bytes{'t', 'w', 'o'}));
}
} // namespace

namespace
{
TEST(Stream, LongTextsCrossBlockBoundariesInBothByteOrders)
{
    WideString text;
    // Every third character lies outside the Basic Multilingual Plane and takes two UTF-16 units.
    // Of 5000 characters, 1667 do so, which makes 6667 units, and surrogate pairs occur all along
    // the text.
    for (int i = 0; i < 5000; ++i)
        text.Append(UTF32TextChar(i % 3 == 0 ? 0x1F600 + uint32(i % 50) : 0x41 + uint32(i % 26)));
    for (bool16 swapping : {kFalse, kTrue})
    {
        IPMStreamPtr writer(BufferStream::CreateWrite());
        writer->SetSwapping(swapping);
        // XferString serves both directions and so takes a variable it may change; the copy keeps
        // text as the reference for the comparison.
        WideString copy = text;
        writer->XferString(copy);
        PMString name("after");
        name.ReadWrite(writer.get());
        const Bytes& bytes = static_cast<BufferStream&>(*writer).GetBuffer();
        // Two counts of 4 bytes, 13334 bytes of long text and 10 bytes for "after", 13352 in all.
        EXPECT_EQ(bytes.size(), 4 + 2 * std::size_t(text.NumUTF16TextChars()) + 4 + 10);

        IPMStreamPtr reader(BufferStream::CreateRead(bytes));
        reader->SetSwapping(swapping);
        WideString back;
        // The short name behind the long text is the check on position: if the long read took one
        // byte too many or too few, nameBack would be wrong.
        reader->XferString(back);
        PMString nameBack;
        nameBack.ReadWrite(reader.get());
        EXPECT_EQ(back, text);
        EXPECT_EQ(nameBack, PMString("after"));
        EXPECT_EQ(reader->GetStreamState(), kStreamStateGood);
    }
}
} // namespace

namespace
{
TEST(Stream, SeeksThatWouldOverflowOrExhaustMemoryFail)
{
    IPMStreamPtr reader(BufferStream::CreateRead({1, 2}));
    // From position 1, adding the largest int64 would overflow, so the sum has to be checked
    // before it is formed.
    reader->Seek(1, kSeekFromStart);
    EXPECT_EQ(reader->Seek(std::numeric_limits<int64>::max(), kSeekFromCurrent), -1);
    EXPECT_EQ(reader->GetStreamState(), kStreamStateFailure);

    IPMStreamPtr writer(BufferStream::CreateWrite());
    // Unlike a reader, a writer may go beyond its end. The gap is filled with zeros, so a byte
    // written at position 3 gives four bytes.
    EXPECT_EQ(writer->Seek(3, kSeekFromStart), 3);
    uchar b = 9;
    writer->XferByte(b);
    EXPECT_EQ(static_cast<BufferStream&>(*writer).GetBuffer(), (Bytes{0, 0, 0, 9}));
    // A gap of this size could never be allocated, so the seek is refused with -1.
    EXPECT_EQ(writer->Seek(std::numeric_limits<int64>::max(), kSeekFromStart), -1);

    TempFolder folder;
    const std::string path = folder.file("f");
    {
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before it is opened for reading.
        std::ofstream(path) << "abc";
    }
    IPMStreamPtr file(StreamUtil::CreateFileStreamRead(IDFile(PMString(path))));
    file->Seek(2, kSeekFromStart);
    EXPECT_EQ(file->Seek(std::numeric_limits<int64>::max(), kSeekFromCurrent), -1);
    // With the state reset, the position can be asked for: the refused seek has left it at 2.
    file->SetStreamState(kStreamStateGood);
    EXPECT_EQ(file->GetPosition(), 2);
}
} // namespace
