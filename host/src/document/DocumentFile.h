#pragma once
// The document file: a versioned binary image of every object of a database.
//
//   "PGHDOC" 0x00 0x01 | version u32 | next UID u32 | root UID u32 | object count u32 |
//   objects: UID u32, class u32, blob count u32, blobs: implementation u32, length u32, bytes |
//   CRC-32 of everything before it, u32. All numbers little-endian.

#include "document/DocumentDataBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// The checksum that ends a document image: the CRC-32 of ISO-HDLC (zlib's, PNG's) of everything
// before it.
uint32 Crc32(const uint8* data, std::size_t size);

// Told after each object read or written: its index (from 0) and the number of objects.
using DocumentObjectProgress = std::function<void(std::size_t index, std::size_t count)>;

std::vector<uint8> WriteDocumentImage(const DocumentDataBase& dataBase,
                                      const DocumentObjectProgress& progress = {});
// Replaces the file at `path` atomically (base/AtomicFileWrite.h: a link's target, the file's
// mode kept, a read-only file refused); false and `error` on failure, the old file untouched.
bool SaveDocumentFile(const DocumentDataBase& dataBase, const std::string& path, std::string& error,
                      const DocumentObjectProgress& progress = {});

// The largest document file that is read.
inline constexpr std::size_t kMaxDocumentFileBytes = std::size_t(1) << 30;
// The bytes of the document file at `path`: a regular file that begins like a document (checked
// before the rest is read) and is no larger than kMaxDocumentFileBytes; false and `error` else.
bool ReadDocumentFile(const std::string& path, std::vector<uint8>& bytes, std::string& error);
// A database read from the bytes; nullptr and `error` for a foreign or damaged image.
std::unique_ptr<DocumentDataBase> ReadDocumentImage(const std::vector<uint8>& bytes,
                                                    std::string& error,
                                                    const DocumentObjectProgress& progress = {});
// Why the last save through the document commands (IDocumentCommands) failed; empty after a
// successful one.
const std::string& LastDocumentSaveError();

// Whether the file begins like a document file (its contents are not checked).
bool HasDocumentHeader(const std::string& path);
// Whether bytes begin like a document file.
bool BeginsLikeDocument(const std::vector<uint8>& bytes);

} // namespace kx
