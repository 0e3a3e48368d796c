// The host's byte stream: documents write their fields through it, file streams read and write
// files. Reference counted: a new stream has one reference; Release() of the last one closes
// and deletes it (so InterfacePtr<IPMStream> can hold one).
//
// Byte order: multi-byte values are little-endian unless SetSwapping(kTrue), which makes them
// big-endian. Errors are sticky: after a failed or short transfer the state stays
// kStreamStateEOF (reading past the end) or kStreamStateFailure, further transfers do
// nothing, and reads give 0 / empty values. Nothing throws.
#pragma once

#include "PMReal.h"

#include <atomic>
#include <string>

class PMString;
class WideString;

enum StreamState : int32
{
    kStreamStateGood = 0,
    kStreamStateEOF = 1,
    kStreamStateFailure = 2,
};

enum SeekFromWhere : int32
{
    kSeekFromStart = 0,
    kSeekFromCurrent = 1,
    kSeekFromEnd = 2,
};

// Open modes of file streams (combinable): kOpenOut | kOpenTrunc (10) replaces a file.
enum StreamOpenMode : int32
{
    kOpenIn = 1,
    kOpenOut = 2,
    kOpenApp = 4,
    kOpenTrunc = 8,
};

class IPMStream
{
public:
    IPMStream(const IPMStream&) = delete;
    IPMStream& operator=(const IPMStream&) = delete;

    void AddRef() const { _refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one closes and deletes the stream.
    void Release() const;

    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const = 0;

    StreamState GetStreamState() const { return _state; }
    // Sets the state (for example back to kStreamStateGood after a handled EOF).
    void SetStreamState(StreamState state) { _state = state; }

    // Moves to offset bytes from the start, the current position or the end, and returns the
    // new position (so Seek(0, kSeekFromEnd) gives the length). Seeking to the start or end
    // also clears an EOF state. -1 and kStreamStateFailure when the position would be
    // negative or the stream is closed; a read stream cannot seek past its end.
    virtual int64 Seek(int64 offset, SeekFromWhere from) = 0;
    // The current position; -1 when closed.
    virtual int64 GetPosition() const = 0;
    // Writes buffered bytes through; kStreamStateFailure when that fails.
    virtual void Flush() = 0;
    // Ends all access; a write stream's last bytes are written (failure shows in the state).
    virtual void Close() = 0;

    // Reads or writes count bytes at buffer; returns how many were transferred. A short read
    // sets kStreamStateEOF and zeroes the rest of the buffer.
    int32 XferByte(uchar* buffer, int32 count);
    uchar XferByte(uchar& value);
    bool16 XferBool(bool16& value);  // one byte, 0 or 1
    int16 XferInt16(int16& value);   // two bytes
    uint16 XferInt16(uint16& value); // two bytes
    int32 XferInt32(int32& value);   // four bytes
    uint32 XferInt32(uint32& value); // four bytes
    int64 XferInt64(int64& value);   // eight bytes
    PMReal XferReal(PMReal& value);  // eight bytes, IEEE 754 double
    // A text: int32 count of UTF-16 code units, then the units as 16-bit values. A read that
    // fails or meets a negative count leaves the text empty and the state not good.
    void XferString(PMString& text);
    void XferString(WideString& text);

    // kTrue: multi-byte values are big-endian; kFalse (the default): little-endian.
    void SetSwapping(bool16 swapping) { _swapping = swapping; }
    bool16 IsSwapping() const { return _swapping; }

protected:
    IPMStream() = default;
    virtual ~IPMStream() = default;

    // Moves count bytes between buffer and the medium; returns how many were moved. Only
    // called while the state is good and count > 0.
    virtual int64 transferBytes(uchar* buffer, int64 count) = 0;

    StreamState _state = kStreamStateGood;

private:
    template <class T> T xferUnsigned(T& value);
    void xferUnits(std::u16string& units);

    mutable std::atomic<int32> _refCount{1};
    bool16 _swapping = kFalse;
};
