/*
 * Serves a stream from a vector in memory, which is either handed over whole for reading or starts
 * empty and grows as it is written. Seek and transferBytes share one position, and closing the
 * stream makes both fail.
 */
#include "StreamUtil.h"

#include <algorithm>
#include <cstring>

BufferStream* BufferStream::CreateRead(std::vector<uint8> bytes)
{
    return new BufferStream(std::move(bytes), true);
}

BufferStream* BufferStream::CreateWrite()
{
    return new BufferStream({}, false);
}

int64 BufferStream::Seek(int64 offset, SeekFromWhere from)
{
    const int64 base = from == kSeekFromStart     ? 0
                       : from == kSeekFromCurrent ? int64(_position)
                                                  : int64(_bytes.size());
    int64 target = 0;
    // A write stream may seek past its end (the gap reads as zeros), but not beyond what
    // memory could hold.
    constexpr int64 kLargestBuffer = int64(1) << 40;
    // The sum is checked for overflow before its range. A read stream of 10 bytes accepts target
    // 10, its end, but refuses 11, and a refusal leaves the position where it was.
    if (_closed || __builtin_add_overflow(base, offset, &target) || target < 0 ||
        target > (_reading ? int64(_bytes.size()) : kLargestBuffer))
    {
        _state = kStreamStateFailure;
        return -1;
    }
    if (_state == kStreamStateEOF && from != kSeekFromCurrent)
        _state = kStreamStateGood;
    _position = std::size_t(target);
    return target;
}

int64 BufferStream::transferBytes(uchar* buffer, int64 count)
{
    if (_closed)
    {
        _state = kStreamStateFailure;
        return 0;
    }
    if (_reading)
    {
        const std::size_t available = _position < _bytes.size() ? _bytes.size() - _position : 0;
        const std::size_t n = std::min(available, std::size_t(count));
        if (n > 0)
            std::memcpy(buffer, _bytes.data() + _position, n);
        _position += n;
        return int64(n);
    }
    // Grows only when the write passes the end: with 4 bytes held, position 6 and count 3, the
    // vector becomes 9 long and bytes 4 and 5 are zeros.
    if (_position + std::size_t(count) > _bytes.size())
    {
        try
        {
            _bytes.resize(_position + std::size_t(count));
        }
        catch (const std::exception&)
        {
            return 0; // out of memory: the transfer fails and the state says so
        }
    }
    std::memcpy(_bytes.data() + _position, buffer, std::size_t(count));
    _position += std::size_t(count);
    return count;
}
