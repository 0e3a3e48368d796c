// Document files with many objects that hold no data, at UIDs far apart or side by side, made
// from the file of a real document: for tests and benchmarks of the memory a document takes.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sparse_document
{

// A document file: "PGHDOC" 0 1, version, next UID, root UID, object count, the objects (UID,
// class, blob count, blobs), then the CRC-32 of everything before it; numbers little-endian.
constexpr std::size_t kNextUIDAt = 12;
constexpr std::size_t kCountAt = 20;

inline std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

inline void Set32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void Append32(std::string& bytes, std::uint32_t value)
{
    bytes.append(4, '\0');
    Set32(bytes, bytes.size() - 4, value);
}

// `file` (the bytes of a whole document file) with `count` objects of `classID` and no data
// added after its own, at UIDs `spacing` apart (1: side by side).
inline std::string WithEmptyObjects(std::string file, std::uint32_t classID, std::uint32_t count,
                                    std::uint32_t spacing)
{
    file.resize(file.size() - 4); // its checksum
    std::uint32_t uid = Get32(file, kNextUIDAt);
    for (std::uint32_t i = 0; i < count; ++i, uid += spacing)
    {
        Append32(file, uid);
        Append32(file, classID);
        Append32(file, 0); // no blobs
    }
    Set32(file, kNextUIDAt, uid);
    Set32(file, kCountAt, Get32(file, kCountAt) + count);
    Append32(file, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data()),
                                                    static_cast<uInt>(file.size()))));
    return file;
}

} // namespace sparse_document
