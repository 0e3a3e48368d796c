#pragma once
// Streaming helpers for the host's persistent implementations. Reads of counts are bounded so
// that a damaged document cannot make a reader allocate without limit.

#include "IPMStream.h"
#include "PMMatrix.h"
#include "UIDRef.h"

#include <vector>

namespace kx {

inline constexpr int32 kMaxPersistCount = 1 << 20;

// While set (by DocumentDataBase::Capture for a snippet export), every UID that XferUID writes
// adds its offset in the stream here, so that the reference can be remapped in another
// document.
inline thread_local std::vector<int64>* tUIDReferenceOffsets = nullptr;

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
    for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
        PMReal value = stream->IsReading() ? PMReal(0) : values[static_cast<std::size_t>(i)];
        stream->XferReal(value);
        if (stream->IsReading())
            values.push_back(value);
    }
}

} // namespace kx
