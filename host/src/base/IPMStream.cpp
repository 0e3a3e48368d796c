/*
 * Moves typed values through a stream, with the same calls for reading and writing; the stream's
 * mode decides the direction. Integers, reals and strings are turned into bytes here and end up in
 * XferByte(buffer, count), which calls transferBytes and keeps the state. Once the state is no
 * longer good, no more bytes move and reads give zeros, so a caller can run a series of transfers
 * and check the state at the end. Numbers are stored low byte first, or high byte first when
 * _swapping is set.
 */
#include "IPMStream.h"

#include "PMString.h"
#include "WideString.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

void IPMStream::Release() const
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last owner. The
    // acquire-release order makes the other owners' writes visible before the object is closed and
    // deleted.
    if (_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        auto* self = const_cast<IPMStream*>(this);
        self->Close();
        delete self;
    }
}

// Returns the number of bytes really moved. If 8 are wanted and 3 arrive, the other 5 are zeroed,
// the state becomes EOF and the result is 3; a short write sets the failure state instead.
int32 IPMStream::XferByte(uchar* buffer, int32 count)
{
    if (!buffer || count <= 0)
        return 0;
    int64 moved = 0;
    if (_state == kStreamStateGood)
        moved = std::clamp<int64>(transferBytes(buffer, count), 0, count);
    if (moved < count)
    {
        if (IsReading())
            std::memset(buffer + moved, 0, std::size_t(count - moved));
        // Changes the state only from good, so the first cause of trouble is kept.
        if (_state == kStreamStateGood)
            _state = IsReading() ? kStreamStateEOF : kStreamStateFailure;
    }
    return int32(moved);
}

uchar IPMStream::XferByte(uchar& value)
{
    XferByte(&value, 1);
    return value;
}

bool16 IPMStream::XferBool(bool16& value)
{
    uchar byte = value ? 1 : 0;
    XferByte(&byte, 1);
    // Any nonzero byte reads as kTrue.
    value = byte ? kTrue : kFalse;
    return value;
}

template <class T> T IPMStream::xferUnsigned(T& value)
{
    static_assert(std::is_unsigned_v<T>);
    uchar bytes[sizeof(T)];
    if (IsWriting())
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
        {
            // Shifting makes the byte order independent of the machine: 0x1234 is written as 34
            // 12, or as 12 34 when swapping. The reading loop below must use the same shifts.
            const std::size_t shift = 8 * (_swapping ? sizeof(T) - 1 - i : i);
            bytes[i] = uchar(value >> shift);
        }
        XferByte(bytes, int32(sizeof(T)));
        return value;
    }
    if (XferByte(bytes, int32(sizeof(T))) < int32(sizeof(T)))
    {
        // A value cut off by the end of the data reads as 0, not as a mix of bytes.
        value = 0;
        return value;
    }
    T result = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        const std::size_t shift = 8 * (_swapping ? sizeof(T) - 1 - i : i);
        result = T(result | (T(bytes[i]) << shift));
    }
    value = result;
    return value;
}

int16 IPMStream::XferInt16(int16& value)
{
    // Signed values travel as the unsigned value with the same bits, so -2 is written as 0xFFFE.
    uint16 bits = uint16(value);
    xferUnsigned(bits);
    value = int16(bits);
    return value;
}

uint16 IPMStream::XferInt16(uint16& value)
{
    return xferUnsigned(value);
}

int32 IPMStream::XferInt32(int32& value)
{
    uint32 bits = uint32(value);
    xferUnsigned(bits);
    value = int32(bits);
    return value;
}

uint32 IPMStream::XferInt32(uint32& value)
{
    return xferUnsigned(value);
}

int64 IPMStream::XferInt64(int64& value)
{
    uint64 bits = uint64(value);
    xferUnsigned(bits);
    value = int64(bits);
    return value;
}

PMReal IPMStream::XferReal(PMReal& value)
{
    // Moves the bit pattern of the double, so nothing is rounded.
    uint64 bits = std::bit_cast<uint64>(double(value));
    xferUnsigned(bits);
    value = std::bit_cast<double>(bits);
    return value;
}

// The stored form is an int32 count of UTF-16 units, not characters or bytes, followed by the
// units in the stream's byte order.
void IPMStream::xferUnits(std::u16string& units)
{
    // Units move in blocks; a block holds at most kBlockUnits units.
    constexpr std::size_t kBlockUnits = 4096;
    uchar block[2 * kBlockUnits];
    auto unitFrom = [this](const uchar* p)
    { return char16_t(_swapping ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8)); };
    if (IsWriting())
    {
        int32 count = int32(std::min<std::size_t>(units.size(), std::size_t(kMaxInt32)));
        XferInt32(count);
        for (std::size_t done = 0; done < std::size_t(count) && _state == kStreamStateGood;)
        {
            // 5000 units go out as blocks of 4096 and 904.
            const std::size_t n = std::min(kBlockUnits, std::size_t(count) - done);
            for (std::size_t i = 0; i < n; ++i)
            {
                const char16_t unit = units[done + i];
                block[2 * i] = uchar(_swapping ? unit >> 8 : unit & 0xFF);
                block[2 * i + 1] = uchar(_swapping ? unit & 0xFF : unit >> 8);
            }
            XferByte(block, int32(2 * n));
            done += n;
        }
        return;
    }
    units.clear();
    int32 count = 0;
    XferInt32(count);
    if (count < 0 && _state == kStreamStateGood)
        _state = kStreamStateFailure;
    // Grows with what actually arrives, so a damaged count cannot allocate a huge buffer.
    for (std::size_t done = 0;
         done < std::size_t(std::max(count, 0)) && _state == kStreamStateGood;)
    {
        const std::size_t n = std::min(kBlockUnits, std::size_t(count) - done);
        if (XferByte(block, int32(2 * n)) < int32(2 * n))
            break;
        for (std::size_t i = 0; i < n; ++i)
            units.push_back(unitFrom(block + 2 * i));
        done += n;
    }
    // A string that was cut short is dropped as a whole, so the caller gets either the full text
    // or an empty one.
    if (_state != kStreamStateGood)
        units.clear();
}

void IPMStream::XferString(PMString& text)
{
    std::u16string units = text.GetUTF16String();
    xferUnits(units);
    // A failed read also replaces the old text, with an empty one.
    if (IsReading())
        text = PMString(std::move(units));
}

void IPMStream::XferString(WideString& text)
{
    std::u16string units = text.GetUTF16String();
    xferUnits(units);
    if (IsReading())
        text = WideString(std::move(units));
}
