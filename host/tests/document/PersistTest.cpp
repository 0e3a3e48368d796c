// Lists of UIDs and reals are written in one transfer: the bytes must be those that one Xfer per
// value writes, in either byte order, and must read back through the per-value reader.

#include "StreamUtil.h"
#include "document/Persist.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kx::test {
namespace {

// Runs a write function on a fresh memory stream in the chosen byte order and returns the bytes it
// left. The first test feeds it the same values twice, once through the list transfer and once
// value by value, compares the two buffers and reads the first one back into an empty list. The
// second test ignores the bytes and looks at the offsets recorded while writing.
std::vector<uint8> Written(bool16 swapping, const std::function<void(IPMStream*)>& write)
{
    IPMStreamPtr stream(BufferStream::CreateWrite());
    stream->SetSwapping(swapping);
    write(stream.get());
    EXPECT_EQ(stream->GetStreamState(), kStreamStateGood);
    return static_cast<BufferStream*>(stream.get())->GetBuffer();
}

TEST(PersistTest, ListsWrittenAtOnceHaveTheBytesOfOneXferPerValue)
{
    // The four bytes of 0x12345678 all differ, so a wrong byte order cannot go unnoticed.
    const std::vector<UID> uids = {UID(1), UID(0x12345678), UID(0xFFFFFFFEu), kInvalidUID};
    const std::vector<PMReal> reals = {0.0, -0.0, 1.5, -1e300, std::numeric_limits<double>::denorm_min(), 72.125};
    for (const bool16 swapping : {kFalse, kTrue}) {
        SCOPED_TRACE(swapping ? "big-endian" : "little-endian");
        // The empty list must still write its count, and nothing else.
        for (const auto& list : {std::vector<UID>{}, uids}) {
            // The transfer functions read or write through the same reference, so they get a copy
            // and the original stays fit for comparison.
            std::vector<UID> copy = list;
            const std::vector<uint8> atOnce = Written(swapping, [&](IPMStream* s) { XferUIDs(s, copy); });
            const std::vector<uint8> oneByOne = Written(swapping, [&](IPMStream* s) {
                // The expected layout: a 32-bit count first, then the values in list order.
                int32 count = static_cast<int32>(list.size());
                s->XferInt32(count);
                for (UID uid : list)
                    XferUID(s, uid);
            });
            EXPECT_EQ(atOnce, oneByOne);
            IPMStreamPtr read(BufferStream::CreateRead(atOnce));
            // The bytes do not tell their order; the reader has to be set to the one used for
            // writing.
            read->SetSwapping(swapping);
            std::vector<UID> back;
            XferUIDs(read.get(), back);
            EXPECT_EQ(back, list);
        }
        std::vector<PMReal> copy = reals;
        const std::vector<uint8> atOnce = Written(swapping, [&](IPMStream* s) { XferReals(s, copy); });
        const std::vector<uint8> oneByOne = Written(swapping, [&](IPMStream* s) {
            int32 count = static_cast<int32>(reals.size());
            s->XferInt32(count);
            for (PMReal value : reals)
                s->XferReal(value);
        });
        EXPECT_EQ(atOnce, oneByOne);
        IPMStreamPtr read(BufferStream::CreateRead(atOnce));
        read->SetSwapping(swapping);
        std::vector<PMReal> back;
        XferReals(read.get(), back);
        ASSERT_EQ(back.size(), reals.size());
        // Compared bit by bit, since 0.0 == -0.0 would hide a lost sign.
        for (std::size_t i = 0; i < reals.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64>(double(back[i])), std::bit_cast<uint64>(double(reals[i])));
    }
}

TEST(PersistTest, UIDReferenceOffsetsAreStillRecordedForEveryUID)
{
    std::vector<UID> uids = {UID(7), UID(8), UID(9)};
    std::vector<int64> offsets;
    tUIDReferenceOffsets = &offsets;
    Written(kFalse, [&](IPMStream* s) { XferUIDs(s, uids); });
    // The pointer refers to a local vector, so it must be cleared before the test returns, or
    // later transfers would write through it.
    tUIDReferenceOffsets = nullptr;
    // The count fills bytes 0 to 3 and each UID takes four bytes, so the three start at 4, 8 and
    // 12. The count itself is not recorded.
    EXPECT_EQ(offsets, (std::vector<int64>{4, 8, 12}));
}

} // namespace
} // namespace kx::test
