#pragma once
// Streaming helpers for the host's persistent implementations. Reads of counts are bounded so
// that a damaged document cannot make a reader allocate without limit.

#include "IPMStream.h"
#include "PMMatrix.h"
#include "UIDRef.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace kx {

inline constexpr int32 kMaxPersistCount = 1 << 20;

// While set (by DocumentDataBase::Capture for a snippet export), every UID that XferUID writes
// adds its offset in the stream here, so that the reference can be remapped in another
// document.
inline thread_local std::vector<int64>* tUIDReferenceOffsets = nullptr;

// Writes the values as one transfer, each in the bytes that the stream's Xfer of its size writes
// (Int32 for four bytes, Real as the double's bits for eight): long lists are imaged for undo at
// every command that changes them, and a transfer per value made that their main cost.
template <class Bits, class Value, class ToBits>
void WriteAllAtOnce(IPMStream* stream, const std::vector<Value>& values, ToBits toBits)
{
    if (values.empty() || stream->GetStreamState() != kStreamStateGood)
        return;
    const bool bigEndian = stream->IsSwapping() != kFalse;
    std::vector<uchar> bytes(values.size() * sizeof(Bits));
    uchar* at = bytes.data();
    for (const Value& value : values) {
        const Bits bits = toBits(value);
        for (std::size_t i = 0; i < sizeof(Bits); ++i)
            *at++ = uchar(bits >> (8 * (bigEndian ? sizeof(Bits) - 1 - i : i)));
    }
    stream->XferByte(bytes.data(), static_cast<int32>(bytes.size()));
}

// Reads `count` values that WriteAllAtOnce wrote, appending them to `values`, a block at a time
// (placing a snippet reads every path of its items: a transfer per value made that its main
// cost). As value by value: the values up to the end of the data, a value cut off by it as 0,
// then no more.
template <class Bits, class Value, class FromBits>
void ReadAllAtOnce(IPMStream* stream, int32 count, std::vector<Value>& values, FromBits fromBits)
{
    constexpr int32 kBlockValues = 512;
    uchar bytes[kBlockValues * sizeof(Bits)];
    const bool bigEndian = stream->IsSwapping() != kFalse;
    for (int32 done = 0; done < count && stream->GetStreamState() == kStreamStateGood;)
    {
        const int32 wanted = std::min(kBlockValues, count - done);
        const int32 whole =
            stream->XferByte(bytes, wanted * int32(sizeof(Bits))) / int32(sizeof(Bits));
        for (int32 v = 0; v < whole; ++v)
        {
            Bits bits = 0;
            for (std::size_t i = 0; i < sizeof(Bits); ++i)
                bits = Bits(bits | Bits(bytes[std::size_t(v) * sizeof(Bits) + i])
                                       << (8 * (bigEndian ? sizeof(Bits) - 1 - i : i)));
            values.push_back(fromBits(bits));
        }
        if (whole < wanted)
        {
            values.push_back(fromBits(Bits(0)));
            return;
        }
        done += wanted;
    }
}

inline void XferUID(IPMStream* stream, UID& uid)
{
    uint32 value = uid.Get();
    if (tUIDReferenceOffsets != nullptr && stream->IsWriting() && stream->GetStreamState() == kStreamStateGood)
        tUIDReferenceOffsets->push_back(stream->GetPosition());
    stream->XferInt32(value);
    if (stream->IsReading())
        uid = UID(value);
}

inline void XferUIDs(IPMStream* stream, std::vector<UID>& uids)
{
    int32 count = static_cast<int32>(uids.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        uids.clear();
        if (count < 0 || count > kMaxPersistCount) {
            stream->SetStreamState(kStreamStateFailure);
            return;
        }
    }
    if (stream->IsWriting() && tUIDReferenceOffsets == nullptr && count <= kMaxPersistCount) {
        WriteAllAtOnce<uint32>(stream, uids, [](UID uid) { return uid.Get(); });
        return;
    }
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        UID uid = stream->IsReading() ? kInvalidUID : uids[static_cast<std::size_t>(i)];
        XferUID(stream, uid);
        if (stream->IsReading())
            uids.push_back(uid);
    }
}

inline void XferRect(IPMStream* stream, PMRect& rect)
{
    PMReal l = rect.Left(), t = rect.Top(), r = rect.Right(), b = rect.Bottom();
    stream->XferReal(l);
    stream->XferReal(t);
    stream->XferReal(r);
    stream->XferReal(b);
    if (stream->IsReading())
        rect = PMRect(l, t, r, b);
}

inline void XferMatrix(IPMStream* stream, PMMatrix& matrix)
{
    PMReal a = matrix.A(), b = matrix.B(), c = matrix.C(), d = matrix.D(), tx = matrix.Tx(), ty = matrix.Ty();
    for (PMReal* value : {&a, &b, &c, &d, &tx, &ty})
        stream->XferReal(*value);
    if (stream->IsReading())
        matrix = PMMatrix(a, b, c, d, tx, ty);
}

inline void XferReals(IPMStream* stream, std::vector<PMReal>& values)
{
    int32 count = static_cast<int32>(values.size());
    stream->XferInt32(count);
    if (stream->IsReading()) {
        values.clear();
        if (count < 0 || count > kMaxPersistCount) {
            stream->SetStreamState(kStreamStateFailure);
            return;
        }
    }
    if (stream->IsWriting() && count <= kMaxPersistCount) {
        WriteAllAtOnce<uint64>(stream, values, [](PMReal value) { return std::bit_cast<uint64>(double(value)); });
        return;
    }
    if (stream->IsReading())
    {
        ReadAllAtOnce<uint64>(stream, count, values,
                              [](uint64 bits) { return PMReal(std::bit_cast<double>(bits)); });
        return;
    }
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        PMReal value = stream->IsReading() ? PMReal(0) : values[static_cast<std::size_t>(i)];
        stream->XferReal(value);
        if (stream->IsReading())
            values.push_back(value);
    }
}

} // namespace kx
